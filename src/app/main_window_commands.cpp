#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QTreeView>
#include <QTreeWidget>

#include "app/desktop_shortcut.h"
#include "app/dialogs.h"
#include "app/full_view_window.h"
#include "app/help_text.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "output/conversion_plan.h"
#include "output/output_naming.h"
#include "output/save.h"
#include "output/settings_file.h"
#include "pipeline/defaults.h"
#include "upload/host_address.h"

namespace mitoitin {

namespace {

const char kSaveFailed[] = "Kuvan tallennus epäonnistui!";

// The fixed first line, then the reason the save gave.
QString SaveFailureText(const SaveError& error) {
  const QString head = QString::fromUtf8(kSaveFailed);
  QString reason = QString::fromStdString(error.what());
  if (reason.startsWith(head + " (") && reason.endsWith(')')) {
    reason = reason.mid(head.size() + 2).chopped(1);
  }
  return head + '\n' + reason;
}

}  // namespace

void TForm1::buildCommandMenus() {
  const auto add = [this](QMenu* menu, const char* name, const QString& caption,
                          void (TForm1::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  add(menuToiminnot, "Muutahakemistonkaikkikuvat1", "Muuta hakemiston kaikki kuvat",
      &TForm1::Muutahakemistonkaikkikuvat1Click);
  add(menuAsetukset, "tallennaaset", "Tallenna asetukset", &TForm1::tallennaasetClick);
  menuAsetukset->addSeparator();
  add(menuAsetukset, "palautaase", "Palauta oletusasetukset", &TForm1::palautaaseClick);
  add(menuAsetukset, "pikakuvake", "Luo pikakuvake työpöydälle", &TForm1::pikakuvakeClick);
  add(menuAsetukset, "tkuvannimi", "Tallennettavan kuvan nimi", &TForm1::tkuvannimiClick);
  add(menuAsetukset, "kuvapalvelin", "Kuvapalvelimen osoite...", &TForm1::kuvapalvelinClick);
  add(menuAsetukset, "kuvapalvelinvalinta", "Kuvapalvelin...", &TForm1::kuvapalvelinvalintaClick);
  add(menuTiedot, "ohje", "Käyttöohje", &TForm1::ohjeClick);
  add(menuTiedot, "About1", "About", &TForm1::About1Click);
}

// The helper windows close with the main window, so that closing it ends the
// program.
void TForm1::closeEvent(QCloseEvent* event) {
  closing_ = true;
  if (fullView_ != nullptr) fullView_->hide();
  if (help_ != nullptr) help_->hide();
  QMainWindow::closeEvent(event);
}

bool TForm1::talleta(const QString& listName) {
  const std::string path =
      OutputPath(currentFolder.toStdString(), listName.toStdString(), namePrefix.toStdString(),
                 cb1->isChecked(), e2->text().toStdString());
  const auto mayOverwrite = [this](const std::string& existing) {
    const QString question =
        QString("Tiedosto on jo olemassa, korvataanko %1").arg(QString::fromStdString(existing));
    return dialogs_.confirm(this, question) == BoxAnswer::Yes;
  };
  try {
    if (SaveJpeg(resultJpeg_, path, mayOverwrite) == SaveOutcome::kSkipped) return false;
  } catch (const SaveError& error) {
    dialogs_.inform(this, SaveFailureText(error));
    return false;
  }
  setStatus("Kuva tallennettu nimellä: " + QString::fromStdString(path), StatusLook::Finished);
  return true;
}

// The file is named after the picture that is shown. That is the selected
// entry, except after a folder conversion, or when the entry clicked last
// could not be loaded: then the shown picture keeps its own name.
void TForm1::Tallennakuva() {
  if (busy_ || loadedName_.isEmpty()) return;
  pakkaa();
  talleta(loadedName_);
}

void TForm1::valitsekansio() {
  if (busy_) return;
  const std::optional<QString> chosen =
      dialogs_.chooseFolder(this, "Valitse kansio", shownPictureFolder());
  if (!chosen) return;
  QString folder = *chosen;
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  e2->setText(folder);
  cb1->setEnabled(true);
  cb1->setChecked(true);
}

void TForm1::viesti() { dialogs_.inform(this, "Käytä \"selaa..\" nappia muuttaaksesi polkua."); }

void TForm1::tkuvannimiClick() {
  if (busy_) return;
  for (;;) {
    namePrefix =
        dialogs_.askText(this, QString(), "Kuva tallennetaan lisäämällä nimeen:", namePrefix)
            .value_or(namePrefix);
    if (IsValidPrefix(namePrefix.toStdString())) return;
    namePrefix = kDefaultNamePrefix;
    dialogs_.inform(this,
                    "Tiedostonnimi ei voi sisältää kaikkia merkkejä. Käytä vain kirjaimia "
                    "ja numeroita!");
  }
}

// Each picture goes through the loader, the renderer and the save as by hand,
// in the order the core plans for any run: no picture replaced before it has
// been read, one picture per output name. Events are let through after each
// one; closing the window ends the run there, between two complete saves.
void TForm1::Muutahakemistonkaikkikuvat1Click() {
  if (busy_) return;
  if (tw->topLevelItemCount() == 0) {
    dialogs_.inform(this, "Valitussa hakemistossa ei ole kuvia!");
    return;
  }
  if (!cb1->isChecked()) {
    dialogs_.inform(this, "Valitse ensin kansio, johon kuvat tallennetaan! (Selaa..)");
    return;
  }
  QStringList names;
  std::vector<std::string> paths;
  const QString folder = currentFolder.endsWith('/') ? currentFolder : currentFolder + '/';
  for (int i = 0; i < tw->topLevelItemCount(); ++i) {
    names << tw->topLevelItem(i)->text(0);
    paths.push_back((folder + names.back()).toStdString());
  }
  const std::vector<PlannedPicture> plan = PlanConversion(
      paths, NamingSettings{namePrefix.toStdString(), cb1->isChecked(), e2->text().toStdString()});

  const QPointer<TForm1> alive(this);
  const BusyScope busy(this);
  bool lastSaved = false;
  for (std::size_t step = 0; step < plan.size(); ++step) {
    const QString& name = names[static_cast<qsizetype>(plan[step].index)];
    const QString progress =
        QString("Muunnetaan %1/%2: %3").arg(step + 1).arg(names.size()).arg(name);
    setStatus(progress, StatusLook::Plain);
    sb1->repaint();
    lastSaved = false;
    if (const std::optional<std::size_t> first = plan[step].sameNameAs) {
      dialogs_.inform(this, QString::fromStdString(
                                SameNameText(names[static_cast<qsizetype>(*first)].toStdString())));
      if (!alive || closing_) return;
      continue;
    }
    // A file gone since the listing has nothing to save; the shown picture
    // is another one.
    bool loaded = false;
    try {
      loaded = valitsekuva(name);
    } catch (...) {
      // The run ends here; the loader's "Odota.." would stay for good.
      setStatus("Valmis..", StatusLook::Plain);
      throw;
    }
    if (!loaded) continue;
    setStatus(progress, StatusLook::Plain);
    pakkaa();
    lastSaved = talleta(name);
    QCoreApplication::processEvents();
    if (!alive || closing_) return;
  }
  if (!lastSaved) setStatus("Valmis..", StatusLook::Plain);
}

void TForm1::tallennaasetClick() {
  if (busy_) return;
  SaveSettingsFile(SettingsFilePath(executableFolder_.toStdString()), storedSettings());
  dialogs_.inform(this, "Asetukset tallennettu!");
}

void TForm1::palautaaseClick() {
  if (busy_) return;
  StoredSettings defaults;
  defaults.quality = kDefaultQuality;
  defaults.textPlacement = kResetTextPlacement;
  // The choice of target folder is forgotten, its switch left as it is.
  defaults.useTargetFolder = cb1->isChecked();
  applyStoredSettings(defaults);
  tkirkkaus->setValue(0);
  tkontrasti->setValue(0);
  tvaloisuus->setValue(0);
  resetSizeLimit();
  // Sliders already at 0 fire nothing, but their fields may hold typed values.
  varit();
  sw->setFocus();
  dialogs_.inform(this, "Asetukset palautettu!");
}

void TForm1::pikakuvakeClick() {
  if (busy_) return;
  CreateDesktopShortcut();
  dialogs_.inform(this, "Pikakuvake luotu!");
}

// An address that is not valid is explained and asked again with what was
// typed; "Peruuta" keeps the stored one, an empty address removes it.
void TForm1::kuvapalvelinClick() {
  if (busy_) return;
  const std::string folder = settingsFolder();
  QString text = QString::fromStdString(ReadHostAddress(folder));
  for (;;) {
    const std::optional<QString> typed =
        dialogs_.askText(this, QString(), "Kuvapalvelimen osoite (http://...):", text);
    if (!typed) return;
    text = *typed;
    try {
      if (!text.trimmed().isEmpty()) RequireHostAddress(text.toStdString());
      break;
    } catch (const Error& error) {
      dialogs_.inform(this, QString::fromStdString(error.what()));
    }
  }
  try {
    CreateSettingsFolder(folder);
  } catch (const Error& error) {
    throw Error(std::string("Kuvapalvelimen osoitetta ei voi tallentaa: ") + error.what());
  }
  WriteHostAddress(folder, text.toStdString());
  if (help_ != nullptr) {
    help_->setSiteName(QString::fromStdString(HostAddressSite(ReadHostAddress(folder))));
  }
}

void TForm1::setHelpWindow(TForm2* help) {
  help_ = help;
  guarded([this] {
    help_->setSiteName(QString::fromStdString(HostAddressSite(ReadHostAddress(settingsFolder()))));
  });
}

void TForm1::ohjeClick() {
  if (help_ != nullptr && !help_->isVisible()) help_->show();
}

void TForm1::About1Click() { dialogs_.inform(this, AboutText()); }

}  // namespace mitoitin
