/*
 * Implements the window's menu commands, the save of the shown picture and the settings dialogs.
 * buildCommandMenus routes each menu action through guarded, so every handler runs inside that
 * wrapper. Most commands return at once while busy_ is set, which covers a running conversion.
 * Saving builds the path from the current folder, namePrefix_ and the target-folder controls, and
 * asks confirmOverwrite before a file is replaced; the conversion uses the same question.
 * resetSettings puts back the controls that the preset, text, logo and colour handlers read.
 */
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTreeView>
#include <QTreeWidget>

#include "app/desktop_shortcut.h"
#include "app/dialogs.h"
#include "app/full_view_window.h"
#include "app/help_text.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/save_failure_text.h"
#include "output/output_naming.h"
#include "output/save.h"
#include "output/settings_file.h"
#include "pipeline/defaults.h"
#include "upload/host_address.h"

namespace mitoitin {

void MainWindow::buildCommandMenus() {
  // Each action gets an object name and its triggered signal is routed through guarded.
  const auto add = [this](QMenu* menu, const char* name, const QString& caption,
                          void (MainWindow::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  add(actionsMenu_, "Muutahakemistonkaikkikuvat1", "Muuta hakemiston kaikki kuvat",
      &MainWindow::convertFolder);
  add(actionsMenu_, "muutavalitut", "Muuta valitut kuvat", &MainWindow::convertSelected);
  addTurnCommands();
  add(settingsMenu_, "tallennaaset", "Tallenna asetukset", &MainWindow::saveSettings);
  settingsMenu_->addSeparator();
  add(settingsMenu_, "palautaase", "Palauta oletusasetukset", &MainWindow::resetSettings);
  add(settingsMenu_, "pikakuvake", "Luo pikakuvake työpöydälle", &MainWindow::makeDesktopShortcut);
  add(settingsMenu_, "tkuvannimi", "Tallennettavan kuvan nimi", &MainWindow::askNamePrefix);
  add(settingsMenu_, "kuvapalvelin", "Kuvapalvelimen osoite...", &MainWindow::askHostAddress);
  add(settingsMenu_, "kuvapalvelinvalinta", "Kuvapalvelin...", &MainWindow::kuvapalvelinvalintaClick);
  add(infoMenu_, "ohje", "Käyttöohje", &MainWindow::showHelp);
  add(infoMenu_, "About1", "About", &MainWindow::showAbout);
}

// The helper windows close with the main window, so that closing it ends the
// program; a running conversion stops after the picture being saved.
void MainWindow::closeEvent(QCloseEvent* event) {
  closing_ = true;
  // Drops the job and its progress dialog and clears busy_ before the window goes.
  endConversion();
  rememberFolder();
  if (fullView_ != nullptr) fullView_->hide();
  if (help_ != nullptr) help_->hide();
  QMainWindow::closeEvent(event);
}

// Shared by the single save and the conversion's overwrite question; only Yes counts as consent,
// so a closed box keeps the file.
bool MainWindow::confirmOverwrite(const std::string& existing) {
  const QString question =
      QString("Tiedosto on jo olemassa, korvataanko %1").arg(QString::fromStdString(existing));
  return dialogs_.confirm(this, question) == BoxAnswer::Yes;
}

// Returns false when the overwrite is declined (kSkipped) or when SaveJpeg throws SaveError, whose
// text is shown here and not rethrown; any other exception goes on to the caller.
bool MainWindow::saveResultAs(const QString& listName) {
  const std::string path =
      OutputPath(currentFolder_.toStdString(), listName.toStdString(), namePrefix_.toStdString(),
                 targetFolderCheck_->isChecked(), targetFolderField_->text().toStdString());
  const auto mayOverwrite = [this](const std::string& existing) {
    return confirmOverwrite(existing);
  };
  try {
    if (SaveJpeg(resultJpeg_, path, mayOverwrite) == SaveOutcome::kSkipped) return false;
  } catch (const SaveError& error) {
    dialogs_.inform(this, SaveFailureText(error.what()));
    return false;
  }
  setStatus("Kuva tallennettu nimellä: " + QString::fromStdString(path), StatusLook::Finished);
  return true;
}

// The file is named after the picture that is shown. That is the selected
// entry, except after a folder conversion, or when the entry clicked last
// could not be loaded: then the shown picture keeps its own name.
void MainWindow::saveShownPicture() {
  // Does nothing during a run or before any picture has been loaded.
  if (busy_ || loadedName_.isEmpty()) return;
  // Renders again first, with the controls as they are now.
  renderShownPicture();
  saveResultAs(loadedName_);
}

void MainWindow::chooseTargetFolder() {
  if (busy_) return;
  // The box opens at the shown picture's folder; a cancel leaves the field and the check as they
  // were.
  const std::optional<QString> chosen =
      dialogs_.chooseFolder(this, "Valitse kansio", shownPictureFolder());
  if (!chosen) return;
  QString folder = *chosen;
  // Backslashes become slashes and exactly one slash ends the path: "C:\kuvat" becomes
  // "C:/kuvat/", while "C:/kuvat/" stays as it is.
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  targetFolderField_->setText(folder);
  // The check can be used only after a folder has been chosen; resetSettings turns it off again.
  targetFolderCheck_->setEnabled(true);
  targetFolderCheck_->setChecked(true);
}

// Reached from eventFilter when a key that types a character is pressed in the target-folder
// field.
void MainWindow::explainTargetFolder() { dialogs_.inform(this, "Käytä \"selaa..\" nappia muuttaaksesi polkua."); }

void MainWindow::askNamePrefix() {
  if (busy_) return;
  // A cancel keeps the prefix the box showed. An invalid entry is replaced by kDefaultNamePrefix,
  // and the box is asked again with that prefix.
  for (;;) {
    namePrefix_ =
        dialogs_.askText(this, QString(), "Kuva tallennetaan lisäämällä nimeen:", namePrefix_)
            .value_or(namePrefix_);
    if (IsValidPrefix(namePrefix_.toStdString())) return;
    namePrefix_ = kDefaultNamePrefix;
    dialogs_.inform(this,
                    "Tiedostonnimi ei voi sisältää kaikkia merkkejä. Käytä vain kirjaimia "
                    "ja numeroita!");
  }
}

void MainWindow::saveSettings() {
  if (busy_) return;
  // The file goes beside the executable. An error from writing it propagates to guarded, so the
  // message below appears only on success.
  SaveSettingsFile(SettingsFilePath(executableFolder_.toStdString()), storedSettings());
  dialogs_.inform(this, "Asetukset tallennettu!");
}

void MainWindow::resetSettings() {
  if (busy_) return;
  targetFolderField_->clear();
  targetFolderCheck_->setEnabled(false);
  customWidthField_->setText(QString::number(kDefaultCustomSide));
  customHeightField_->setText(QString::number(kDefaultCustomSide));
  setPreset(kDefaultPreset);
  qualitySlider_->setValue(kDefaultQuality);
  fullSizeCheck_->setChecked(false);
  noEnlargeCheck_->setChecked(kDefaultNoEnlarge);
  namePrefix_ = kDefaultNamePrefix;
  textField_->clear();
  textSizeField_->setText(QString::number(kDefaultTextSize));
  textColourList_->setCurrentIndex(kDefaultTextColourIndex);
  // The text placement uses its own reset constant, not kDefaultPlacement, which the logo list
  // gets below.
  textPlacementList_->setCurrentIndex(kResetTextPlacement);
  textTransparencySlider_->setValue(kDefaultTextTransparency);
  logoPathField_->clear();
  logoWidthField_->setText(QString::number(kDefaultLogoWidth));
  logoTransparencySlider_->setValue(kDefaultLogoTransparency);
  logoPlacementList_->setCurrentIndex(kDefaultPlacement);
  brightnessSlider_->setValue(0);
  contrastSlider_->setValue(0);
  lightnessSlider_->setValue(0);
  resetSizeLimit();
  // Sliders already at 0 fire nothing, but their fields may hold typed values.
  showColourValues();
  folderTree_->setFocus();
  dialogs_.inform(this, "Asetukset palautettu!");
}

void MainWindow::makeDesktopShortcut() {
  if (busy_) return;
  // The message appears only if CreateDesktopShortcut returns without throwing.
  CreateDesktopShortcut();
  dialogs_.inform(this, "Pikakuvake luotu!");
}

// An address that is not valid is explained and asked again with what was
// typed; "Peruuta" keeps the stored one, an empty address removes it.
void MainWindow::askHostAddress() {
  if (busy_) return;
  const std::string folder = settingsFolder();
  // The box starts with the stored address.
  QString text = QString::fromStdString(ReadHostAddress(folder));
  for (;;) {
    const std::optional<QString> typed =
        dialogs_.askText(this, QString(), "Kuvapalvelimen osoite (http://...):", text);
    // A cancel returns before anything is written.
    if (!typed) return;
    text = *typed;
    try {
      // Whitespace-only text skips the check as well. RequireHostAddress throws Error for an
      // invalid address; the error is shown and the loop asks again.
      if (!text.trimmed().isEmpty()) RequireHostAddress(text.toStdString());
      break;
    } catch (const Error& error) {
      dialogs_.inform(this, QString::fromStdString(error.what()));
    }
  }
  try {
    CreateSettingsFolder(folder);
  } catch (const Error& error) {
    // Rethrown with a prefix, so the message says the address was not saved; WriteHostAddress is
    // never reached.
    throw Error(std::string("Kuvapalvelimen osoitetta ei voi tallentaa: ") + error.what());
  }
  WriteHostAddress(folder, text.toStdString());
  if (help_ != nullptr) {
    // Reads back what was stored rather than using the typed text, so the help window names the
    // site as it is kept.
    help_->setSiteName(QString::fromStdString(HostAddressSite(ReadHostAddress(folder))));
  }
}

void MainWindow::setHelpWindow(HelpWindow* help) {
  help_ = help;
  // help_ is already set when reading the address fails; that failure is left to guarded.
  guarded([this] {
    help_->setSiteName(QString::fromStdString(HostAddressSite(ReadHostAddress(settingsFolder()))));
  });
}

void MainWindow::showHelp() {
  // Without a help window, and while it is open, this does nothing.
  if (help_ != nullptr && !help_->isVisible()) help_->show();
}

void MainWindow::showAbout() { dialogs_.inform(this, AboutText()); }

}  // namespace mitoitin
