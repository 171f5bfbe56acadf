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

std::string TForm1::settingsFolder() const {
  return SettingsFolder(executableFolder_.toStdString());
}

StoredSettings TForm1::storedSettings() const {
  StoredSettings s;
  s.targetFolder = Std(e2);
  s.useTargetFolder = cb1->isChecked();
  s.targetFolderEnabled = cb1->isEnabled();
  s.customWidth = Std(e1);
  s.customHeight = Std(e3);
  s.preset = preset();
  s.quality = Tb1->value();
  s.showFullSize = cb3->isChecked();
  s.namePrefix = namePrefix.toStdString();
  s.text = Std(Edit1);
  s.textSize = Std(Edit2);
  s.textColour = Color1->currentIndex();
  s.textPlacement = cb->currentIndex();
  s.textTransparency = vesit->value();
  s.logoPath = Std(Edit9);
  s.logoWidth = Std(Edit10);
  s.logoTransparency = tb2->value();
  s.logoPlacement = cb2->findText(cb2->currentText(), Qt::MatchExactly);
  s.maxKilobytes = limitCheck->isChecked() ? limitKilobytes_ : 0;
  return s;
}

// Controls set here fire their handlers only when the value changes; texts
// and list entries fire nothing.
void TForm1::applyStoredSettings(const StoredSettings& s) {
  e2->setText(FromStd(s.targetFolder));
  cb1->setEnabled(s.targetFolderEnabled);
  e1->setText(FromStd(s.customWidth));
  e3->setText(FromStd(s.customHeight));
  cb1->setChecked(s.useTargetFolder);
  setPreset(s.preset);
  Tb1->setValue(s.quality);
  cb3->setChecked(s.showFullSize);
  namePrefix = FromStd(s.namePrefix);
  Edit1->setText(FromStd(s.text));
  Edit2->setText(FromStd(s.textSize));
  SelectEntry(Color1, s.textColour);
  SelectEntry(cb, s.textPlacement);
  vesit->setValue(s.textTransparency);
  Edit9->setText(FromStd(s.logoPath));
  Edit10->setText(FromStd(s.logoWidth));
  tb2->setValue(s.logoTransparency);
  SelectEntry(cb2, s.logoPlacement);
  if (s.maxKilobytes > 0) {
    limitKilobytes_ = s.maxKilobytes;
    limitField->setText(QString::number(s.maxKilobytes));
  }
  limitCheck->setChecked(s.maxKilobytes > 0);
}

void TForm1::loadStoredSettings() {
  const std::string path = SettingsFilePath(executableFolder_.toStdString());
  StoredSettings s = LoadSettingsFile(path, storedSettings());
  const bool keepLogo = KeepExistingLogo(s);
  applyStoredSettings(s);
  if (keepLogo) Avaaskuva(FromStd(s.logoPath));
}

}  // namespace mitoitin
