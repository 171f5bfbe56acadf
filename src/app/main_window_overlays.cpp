#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "base/integer_text.h"
#include "imaging/picture_reader.h"
#include "pipeline/placement.h"

namespace mitoitin {

namespace {

std::string Std(const QLineEdit* field) { return field->text().toStdString(); }

void Show(QLineEdit* field, const std::string& text) {
  field->setText(QString::fromStdString(text));
}

}  // namespace

// The measuring label carries the text and size of the last placement.
void TForm1::katso() {
  if (!pictureLoaded) return;
  const TextFields fields = FitTextFields({Std(Edit2), Std(Edit3), Std(Edit4)}, Std(Edit1),
                                  {working_->width(), working_->height()});
  Show(Edit2, fields.size);
  Show(Edit3, fields.x);
  Show(Edit4, fields.y);
  QFont font = apu->font();
  font.setPointSize(StrToInt(fields.size));
  apu->setFont(font);
  apu->setText(Edit1->text());
  pakkaa();
}

// Without a shown picture there is no size to place against; the next load
// places the text again anyway.
void TForm1::Paikanvaihto() {
  if (!pictureLoaded) return;
  const TextFields fields = mitoitin::PlaceTextByPreset({Std(Edit2), Std(Edit3), Std(Edit4)},
                                                   Std(Edit1), cb->currentIndex(),
                                                   {working_->width(), working_->height()});
  Show(Edit3, fields.x);
  Show(Edit4, fields.y);
  katso();
}

void TForm1::Color1Change(int index) {
  if (index == 0) {
    const QColor initial(customColour_.r, customColour_.g, customColour_.b);
    if (const std::optional<QColor> chosen = dialogs_.chooseColour(this, initial)) {
      customColour_ = {static_cast<std::uint8_t>(chosen->red()),
                       static_cast<std::uint8_t>(chosen->green()),
                       static_cast<std::uint8_t>(chosen->blue())};
    }
  }
  katso();
}

void TForm1::Avaakuva() {
  const QString initial = Edit9->text().isEmpty() ? shownPictureFolder() : Edit9->text();
  if (const std::optional<QString> path = dialogs_.choosePicture(this, initial)) {
    Avaaskuva(*path);
  }
}

// Everything is read and scaled before anything changes, so a logo that
// cannot be used leaves the previous one in place.
void TForm1::Avaaskuva(const QString& path) {
  Bitmap original = ReadPictureWithAlpha(path.toStdString());
  Bitmap scaled = ScaleLogo(original, StrToInt(Std(Edit10)));
  Edit9->setText(path);
  logoSourceWidth = original.width();
  logoSourceHeight = original.height();
  logoOriginal_ = std::move(original);
  logoScaled_ = std::move(scaled);
  pakkaa();
}

void TForm1::rescaleLogo() {
  if (logoOriginal_) logoScaled_ = ScaleLogo(*logoOriginal_, StrToInt(Std(Edit10)));
}

// The width is limited by the picture, so without one there is nothing to do.
void TForm1::tleveys() {
  if (!working_ || working_->empty()) return;
  Show(Edit10, ClampLogoWidth(Std(Edit10), {working_->width(), working_->height()}));
  rescaleLogo();
  Paikanvaihto2();
}

void TForm1::tposx() {
  Show(Edit11, ClampCoordinate(Std(Edit11), working_ ? working_->width() : 0));
  pakkaa();
}

void TForm1::tposy() {
  Show(Edit12, ClampCoordinate(Std(Edit12), working_ ? working_->height() : 0));
  pakkaa();
}

void TForm1::tyhjaa() {
  Edit9->clear();
  pakkaa();
}

// Presets need both the picture and the logo; until both exist the typed
// position stands.
void TForm1::Paikanvaihto2() {
  if (working_ && !working_->empty() && logoScaled_) {
    const LogoPosition position = mitoitin::PlaceLogoByPreset(
        {Std(Edit11), Std(Edit12)}, cb2->findText(cb2->currentText(), Qt::MatchExactly),
        {working_->width(), working_->height()}, {logoScaled_->width(), logoScaled_->height()});
    Show(Edit11, position.x);
    Show(Edit12, position.y);
  }
  if (!inPictureLoad) pakkaa();
}

}  // namespace mitoitin
