#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "app/main_window.h"
#include "output/settings_file.h"

namespace mitoitin {

namespace {

std::string Std(const QLineEdit* field) { return field->text().toStdString(); }
QString FromStd(const std::string& text) { return QString::fromStdString(text); }

void SelectEntry(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

std::string MainWindow::settingsFolder() const {
  return SettingsFolder(executableFolder_.toStdString());
}

StoredSettings MainWindow::storedSettings() const {
  StoredSettings s;
  s.targetFolder = Std(targetFolderField);
  s.useTargetFolder = targetFolderCheck->isChecked();
  s.targetFolderEnabled = targetFolderCheck->isEnabled();
  s.customWidth = Std(customWidthField);
  s.customHeight = Std(customHeightField);
  s.preset = preset();
  s.quality = qualitySlider->value();
  s.showFullSize = fullSizeCheck->isChecked();
  s.namePrefix = namePrefix.toStdString();
  s.text = Std(textField);
  s.textSize = Std(textSizeField);
  s.textColour = textColourList->currentIndex();
  s.textPlacement = textPlacementList->currentIndex();
  s.textTransparency = textTransparencySlider->value();
  s.logoPath = Std(logoPathField);
  s.logoWidth = Std(logoWidthField);
  s.logoTransparency = logoTransparencySlider->value();
  s.logoPlacement = logoPlacementList->findText(logoPlacementList->currentText(), Qt::MatchExactly);
  s.maxKilobytes = limitCheck->isChecked() ? limitKilobytes_ : 0;
  return s;
}

// Controls set here fire their handlers only when the value changes; texts
// and list entries fire nothing.
void MainWindow::applyStoredSettings(const StoredSettings& s) {
  targetFolderField->setText(FromStd(s.targetFolder));
  targetFolderCheck->setEnabled(s.targetFolderEnabled);
  customWidthField->setText(FromStd(s.customWidth));
  customHeightField->setText(FromStd(s.customHeight));
  targetFolderCheck->setChecked(s.useTargetFolder);
  setPreset(s.preset);
  qualitySlider->setValue(s.quality);
  fullSizeCheck->setChecked(s.showFullSize);
  namePrefix = FromStd(s.namePrefix);
  textField->setText(FromStd(s.text));
  textSizeField->setText(FromStd(s.textSize));
  SelectEntry(textColourList, s.textColour);
  SelectEntry(textPlacementList, s.textPlacement);
  textTransparencySlider->setValue(s.textTransparency);
  logoPathField->setText(FromStd(s.logoPath));
  logoWidthField->setText(FromStd(s.logoWidth));
  logoTransparencySlider->setValue(s.logoTransparency);
  SelectEntry(logoPlacementList, s.logoPlacement);
  if (s.maxKilobytes > 0) {
    limitKilobytes_ = s.maxKilobytes;
    limitField->setText(QString::number(s.maxKilobytes));
  }
  limitCheck->setChecked(s.maxKilobytes > 0);
}

void MainWindow::loadStoredSettings() {
  const std::string path = SettingsFilePath(executableFolder_.toStdString());
  StoredSettings s = LoadSettingsFile(path, storedSettings());
  const bool keepLogo = KeepExistingLogo(s);
  applyStoredSettings(s);
  if (keepLogo) openLogo(FromStd(s.logoPath));
}

}  // namespace mitoitin
