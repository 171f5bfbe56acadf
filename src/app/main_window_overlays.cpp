#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "imaging/picture_reader.h"
#include "base/integer_text.h"
#include "pipeline/picture_job.h"
#include "pipeline/placement.h"

namespace mitoitin {

namespace {

std::string Std(const QLineEdit* field) { return field->text().toStdString(); }

void Show(QLineEdit* field, const std::string& text) {
  field->setText(QString::fromStdString(text));
}

}  // namespace

// Both overlays placed by their presets against the loaded picture.
void MainWindow::placeOverlays() {
  EditSettings s;
  s.text = Std(textField);
  s.textPlacement = textPlacementList->currentIndex();
  s.logoPath = Std(logoPathField);
  s.logoPlacement = logoPlacementList->findText(logoPlacementList->currentText(), Qt::MatchExactly);
  const OverlayFields placed =
      PlaceOverlays({{Std(textSizeField), Std(textXField), Std(textYField)}, {Std(logoXField), Std(logoYField)}}, s,
                    {working_->width(), working_->height()},
                    logoScaled_ ? &*logoScaled_ : nullptr, OverlayChoices{});
  Show(logoXField, placed.logo.x);
  Show(logoYField, placed.logo.y);
  showTextFields(placed.text);
}

// The measuring label carries the text and size of the last placement.
void MainWindow::showTextFields(const TextFields& fields) {
  Show(textSizeField, fields.size);
  Show(textXField, fields.x);
  Show(textYField, fields.y);
  QFont font = textMeasure->font();
  font.setPointSize(StrToInt(fields.size));
  textMeasure->setFont(font);
  textMeasure->setText(textField->text());
}

void MainWindow::onTextFieldEdited() {
  if (!pictureLoaded) return;
  showTextFields(FitTextFields({Std(textSizeField), Std(textXField), Std(textYField)}, Std(textField),
                       {working_->width(), working_->height()}));
  renderShownPicture();
}

// Without a shown picture there is no size to place against; the next load
// places the text again anyway.
void MainWindow::onTextPlacementChosen() {
  if (!pictureLoaded) return;
  const TextFields fields = mitoitin::PlaceTextByPreset({Std(textSizeField), Std(textXField), Std(textYField)},
                                                   Std(textField), textPlacementList->currentIndex(),
                                                   {working_->width(), working_->height()});
  Show(textXField, fields.x);
  Show(textYField, fields.y);
  onTextFieldEdited();
}

void MainWindow::onTextColourChosen(int index) {
  if (index == 0) {
    const QColor initial(customColour_.r, customColour_.g, customColour_.b);
    if (const std::optional<QColor> chosen = dialogs_.chooseColour(this, initial)) {
      customColour_ = {static_cast<std::uint8_t>(chosen->red()),
                       static_cast<std::uint8_t>(chosen->green()),
                       static_cast<std::uint8_t>(chosen->blue())};
    }
  }
  onTextFieldEdited();
}

void MainWindow::chooseLogo() {
  const QString initial = logoPathField->text().isEmpty() ? shownPictureFolder() : logoPathField->text();
  if (const std::optional<QString> path = dialogs_.choosePicture(this, initial)) {
    openLogo(*path);
  }
}

// Everything is read and scaled before anything changes, so a logo that
// cannot be used leaves the previous one in place.
void MainWindow::openLogo(const QString& path) {
  Bitmap original = ReadPictureWithAlpha(path.toStdString());
  Bitmap scaled = ScaleLogo(original, StrToInt(Std(logoWidthField)));
  logoPathField->setText(path);
  logoSourceWidth = original.width();
  logoSourceHeight = original.height();
  logoOriginal_ = std::move(original);
  logoScaled_ = std::move(scaled);
  renderShownPicture();
}

void MainWindow::rescaleLogo() {
  if (logoOriginal_) logoScaled_ = ScaleLogo(*logoOriginal_, StrToInt(Std(logoWidthField)));
}

// The width is limited by the picture, so without one there is nothing to do.
void MainWindow::onLogoWidthEdited() {
  if (!working_ || working_->empty()) return;
  Show(logoWidthField, ClampLogoWidth(Std(logoWidthField), {working_->width(), working_->height()}));
  rescaleLogo();
  onLogoPlacementChosen();
}

void MainWindow::onLogoXEdited() {
  Show(logoXField, ClampCoordinate(Std(logoXField), working_ ? working_->width() : 0));
  renderShownPicture();
}

void MainWindow::onLogoYEdited() {
  Show(logoYField, ClampCoordinate(Std(logoYField), working_ ? working_->height() : 0));
  renderShownPicture();
}

void MainWindow::clearLogo() {
  logoPathField->clear();
  renderShownPicture();
}

// Presets need both the picture and the logo; until both exist the typed
// position stands.
void MainWindow::onLogoPlacementChosen() {
  if (working_ && !working_->empty() && logoScaled_) {
    const LogoPosition position = mitoitin::PlaceLogoByPreset(
        {Std(logoXField), Std(logoYField)}, logoPlacementList->findText(logoPlacementList->currentText(), Qt::MatchExactly),
        {working_->width(), working_->height()}, {logoScaled_->width(), logoScaled_->height()});
    Show(logoXField, position.x);
    Show(logoYField, position.y);
  }
  renderShownPicture();
}

}  // namespace mitoitin
