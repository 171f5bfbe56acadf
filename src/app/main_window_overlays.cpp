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
  s.text = Std(textField_);
  s.textPlacement = textPlacementList_->currentIndex();
  s.logoPath = Std(logoPathField_);
  s.logoPlacement = logoPlacementList_->findText(logoPlacementList_->currentText(), Qt::MatchExactly);
  const OverlayFields placed =
      PlaceOverlays({{Std(textSizeField_), Std(textXField_), Std(textYField_)}, {Std(logoXField_), Std(logoYField_)}}, s,
                    {working_->width(), working_->height()},
                    logoScaled_ ? &*logoScaled_ : nullptr, OverlayChoices{});
  Show(logoXField_, placed.logo.x);
  Show(logoYField_, placed.logo.y);
  showTextFields(placed.text);
}

// The measuring label carries the text and size of the last placement.
void MainWindow::showTextFields(const TextFields& fields) {
  Show(textSizeField_, fields.size);
  Show(textXField_, fields.x);
  Show(textYField_, fields.y);
  QFont font = textMeasure_->font();
  font.setPointSize(StrToInt(fields.size));
  textMeasure_->setFont(font);
  textMeasure_->setText(textField_->text());
}

void MainWindow::onTextFieldEdited() {
  if (!pictureLoaded_) return;
  showTextFields(FitTextFields({Std(textSizeField_), Std(textXField_), Std(textYField_)}, Std(textField_),
                       {working_->width(), working_->height()}));
  renderShownPicture();
}

// Without a shown picture there is no size to place against; the next load
// places the text again anyway.
void MainWindow::onTextPlacementChosen() {
  if (!pictureLoaded_) return;
  const TextFields fields = mitoitin::PlaceTextByPreset({Std(textSizeField_), Std(textXField_), Std(textYField_)},
                                                   Std(textField_), textPlacementList_->currentIndex(),
                                                   {working_->width(), working_->height()});
  Show(textXField_, fields.x);
  Show(textYField_, fields.y);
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
  const QString initial = logoPathField_->text().isEmpty() ? shownPictureFolder() : logoPathField_->text();
  if (const std::optional<QString> path = dialogs_.choosePicture(this, initial)) {
    openLogo(*path);
  }
}

// Everything is read and scaled before anything changes, so a logo that
// cannot be used leaves the previous one in place.
void MainWindow::openLogo(const QString& path) {
  Bitmap original = ReadPictureWithAlpha(path.toStdString());
  Bitmap scaled = ScaleLogo(original, StrToInt(Std(logoWidthField_)));
  logoPathField_->setText(path);
  logoSourceWidth_ = original.width();
  logoSourceHeight_ = original.height();
  logoOriginal_ = std::move(original);
  logoScaled_ = std::move(scaled);
  renderShownPicture();
}

void MainWindow::rescaleLogo() {
  if (logoOriginal_) logoScaled_ = ScaleLogo(*logoOriginal_, StrToInt(Std(logoWidthField_)));
}

// The width is limited by the picture, so without one there is nothing to do.
void MainWindow::onLogoWidthEdited() {
  if (!working_ || working_->empty()) return;
  Show(logoWidthField_, ClampLogoWidth(Std(logoWidthField_), {working_->width(), working_->height()}));
  rescaleLogo();
  onLogoPlacementChosen();
}

void MainWindow::onLogoXEdited() {
  Show(logoXField_, ClampCoordinate(Std(logoXField_), working_ ? working_->width() : 0));
  renderShownPicture();
}

void MainWindow::onLogoYEdited() {
  Show(logoYField_, ClampCoordinate(Std(logoYField_), working_ ? working_->height() : 0));
  renderShownPicture();
}

void MainWindow::clearLogo() {
  logoPathField_->clear();
  renderShownPicture();
}

// Presets need both the picture and the logo; until both exist the typed
// position stands.
void MainWindow::onLogoPlacementChosen() {
  if (working_ && !working_->empty() && logoScaled_) {
    const LogoPosition position = mitoitin::PlaceLogoByPreset(
        {Std(logoXField_), Std(logoYField_)}, logoPlacementList_->findText(logoPlacementList_->currentText(), Qt::MatchExactly),
        {working_->width(), working_->height()}, {logoScaled_->width(), logoScaled_->height()});
    Show(logoXField_, position.x);
    Show(logoYField_, position.y);
  }
  renderShownPicture();
}

}  // namespace mitoitin
