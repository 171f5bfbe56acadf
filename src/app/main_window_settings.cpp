/*
 * Moves the window's settings between its controls and a StoredSettings record. storedSettings
 * reads every control, and applyStoredSettings writes the same fields back. loadStoredSettings
 * connects both to the settings file: it hands LoadSettingsFile the path and the current values,
 * decides whether to reopen the logo, applies the result, and only then opens the logo.
 */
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

// An index outside the list, such as 7 for a five-entry list or -1, leaves the current entry
// selected.
void SelectEntry(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

std::string MainWindow::settingsFolder() const {
  return SettingsFolder(executableFolder_.toStdString());
}

StoredSettings MainWindow::storedSettings() const {
  StoredSettings s;
  s.targetFolder = Std(targetFolderField_);
  s.useTargetFolder = targetFolderCheck_->isChecked();
  s.targetFolderEnabled = targetFolderCheck_->isEnabled();
  s.customWidth = Std(customWidthField_);
  s.customHeight = Std(customHeightField_);
  s.preset = preset();
  s.quality = qualitySlider_->value();
  s.showFullSize = fullSizeCheck_->isChecked();
  s.namePrefix = namePrefix_.toStdString();
  s.text = Std(textField_);
  s.textSize = Std(textSizeField_);
  s.textColour = textColourList_->currentIndex();
  s.textPlacement = textPlacementList_->currentIndex();
  s.textTransparency = textTransparencySlider_->value();
  s.logoPath = Std(logoPathField_);
  s.logoWidth = Std(logoWidthField_);
  s.logoTransparency = logoTransparencySlider_->value();
  // Typed text that matches no entry is stored as -1.
  s.logoPlacement = logoPlacementList_->findText(logoPlacementList_->currentText(), Qt::MatchExactly);
  // 0 stands for no limit; limitKilobytes_ is still kept for the next time the box is checked.
  s.maxKilobytes = limitCheck_->isChecked() ? limitKilobytes_ : 0;
  s.noEnlarge = noEnlargeCheck_->isChecked();
  return s;
}

// Controls set here fire their handlers only when the value changes; texts
// and list entries fire nothing.
void MainWindow::applyStoredSettings(const StoredSettings& s) {
  targetFolderField_->setText(FromStd(s.targetFolder));
  targetFolderCheck_->setEnabled(s.targetFolderEnabled);
  customWidthField_->setText(FromStd(s.customWidth));
  customHeightField_->setText(FromStd(s.customHeight));
  // Set only after the enabled state has been restored.
  targetFolderCheck_->setChecked(s.useTargetFolder);
  setPreset(s.preset);
  qualitySlider_->setValue(s.quality);
  fullSizeCheck_->setChecked(s.showFullSize);
  namePrefix_ = FromStd(s.namePrefix);
  textField_->setText(FromStd(s.text));
  textSizeField_->setText(FromStd(s.textSize));
  SelectEntry(textColourList_, s.textColour);
  SelectEntry(textPlacementList_, s.textPlacement);
  textTransparencySlider_->setValue(s.textTransparency);
  logoPathField_->setText(FromStd(s.logoPath));
  logoWidthField_->setText(FromStd(s.logoWidth));
  logoTransparencySlider_->setValue(s.logoTransparency);
  SelectEntry(logoPlacementList_, s.logoPlacement);
  // A stored 0 unchecks the limit but leaves the current limit value and field text.
  if (s.maxKilobytes > 0) {
    limitKilobytes_ = s.maxKilobytes;
    limitField_->setText(QString::number(s.maxKilobytes));
  }
  limitCheck_->setChecked(s.maxKilobytes > 0);
  noEnlargeCheck_->setChecked(s.noEnlarge);
}

void MainWindow::loadStoredSettings() {
  const std::string path = SettingsFilePath(executableFolder_.toStdString());
  StoredSettings s = LoadSettingsFile(path, storedSettings());
  // Decided on the loaded record before it is applied.
  const bool keepLogo = KeepExistingLogo(s);
  applyStoredSettings(s);
  // Runs after the apply, so openLogo scales to the stored width that is now in logoWidthField_.
  if (keepLogo) openLogo(FromStd(s.logoPath));
}

}  // namespace mitoitin
