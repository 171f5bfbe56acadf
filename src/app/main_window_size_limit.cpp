/*
 * Adds an optional upper bound in kilobytes on the rendered result, using a check box, a
 * digits-only field and a unit label on the compression page. limitKilobytes_ holds the last
 * accepted value, and acceptLimitField either adopts the field's value or writes that last value
 * back. While the box is checked, showRenderQuality moves the quality slider to the quality the
 * render reports, and any user move of the slider unchecks the box. A result that does not fit
 * turns the size field red and shows a warning in the status label.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <optional>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "base/integer_text.h"
#include "pipeline/quality_search.h"

namespace mitoitin {

namespace {

constexpr int kDefaultLimit = 100;
const QColor kErrorRed(0xFF, 0x00, 0x00);
// The message shown when the field holds no usable limit.
const char kBadLimit[] = "Anna koko kilotavuina, kokonaisluku väliltä 1-100000!";

// The limit the field holds, when the field may hold it.
std::optional<int> FieldLimit(const QLineEdit* field) {
  const std::optional<int> value = TryStrToInt(field->text().toStdString());
  // Empty text, non-numbers and values outside 1..kMaxKilobytesLimit all give nullopt; for
  // example, "0" is rejected and "250" is accepted.
  if (!value || *value < 1 || *value > kMaxKilobytesLimit) return std::nullopt;
  return value;
}

}  // namespace

// The right end of "Pakkaus" is free below the slider's value field.
void MainWindow::buildSizeLimit(QWidget* page) {
  limitCheck_ = new QCheckBox("Enintään", page);
  limitCheck_->setObjectName("limitCheck");
  QFont font = limitCheck_->font();
  font.setPixelSize(13);
  limitCheck_->setFont(font);
  limitCheck_->adjustSize();
  limitCheck_->move(300, 58);

  limitField_ = new QLineEdit(QString::number(kDefaultLimit), page);
  limitField_->setObjectName("limitField");
  limitField_->setGeometry(302, 80, 41, 21);
  // Six digits can exceed the allowed range, so FieldLimit still checks it.
  limitField_->setMaxLength(6);
  limitField_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*"), limitField_));
  // Matches the field's initial text.
  limitKilobytes_ = kDefaultLimit;

  auto* unit = new QLabel("kt", page);
  unit->setObjectName("limitUnit");
  unit->setFont(font);
  unit->adjustSize();
  unit->move(346, 83);
}

void MainWindow::connectSizeLimit() {
  connect(limitCheck_, &QCheckBox::toggled, this,
          [this](bool on) { guarded([this, on] { limitToggled(on); }); });
  // Only the user's moves: the renderer's own setValue triggers no action.
  connect(qualitySlider_, &QSlider::actionTriggered, this, [this] { limitCheck_->setChecked(false); });
  // Events of the field reach MainWindow's event filter.
  limitField_->installEventFilter(this);
}

bool MainWindow::acceptLimitField() {
  if (const std::optional<int> value = FieldLimit(limitField_)) {
    limitKilobytes_ = *value;
    // Rewrites the field in normal form, for example "0050" becomes "50".
    limitField_->setText(QString::number(*value));
    return true;
  }
  dialogs_.inform(this, QString::fromUtf8(kBadLimit));
  // A rejected entry is replaced by the last accepted limit.
  limitField_->setText(QString::number(limitKilobytes_));
  return false;
}

void MainWindow::limitToggled(bool on) {
  if (on) {
    // The render runs even when the entry is rejected, using the previous limit.
    acceptLimitField();
    renderShownPicture();
  } else {
    // The result stays as rendered; only the warning goes.
    showRenderQuality(qualitySlider_->value(), true);
  }
}

// An empty field is only wrong while the limit is in use.
void MainWindow::limitFieldDone() {
  // An empty field with the limit off is left as it is, with no message.
  if (limitField_->text().isEmpty() && !limitCheck_->isChecked()) return;
  const int before = limitKilobytes_;
  // Renders again only when a new value was accepted and the limit is in use.
  if (acceptLimitField() && limitKilobytes_ != before && limitCheck_->isChecked()) renderShownPicture();
}

void MainWindow::showRenderQuality(int quality, bool fits) {
  // The slider follows the render only while the limit decides the quality.
  if (limitCheck_->isChecked()) qualitySlider_->setValue(quality);
  QPalette colours = sizeField_->palette();
  colours.setColor(QPalette::Text, fits ? QApplication::palette().color(QPalette::Text) : kErrorRed);
  sizeField_->setPalette(colours);
  if (!fits) {
    setStatus(QString::fromStdString(DoesNotFitText(limitKilobytes_)), StatusLook::DoesNotFit);
  } else if (limitMissedShown_) {
    setStatus("Valmis..", StatusLook::Plain);
  }
}

void MainWindow::resetSizeLimit() {
  // Unchecking fires limitToggled, which clears any warning before the default is restored.
  limitCheck_->setChecked(false);
  limitKilobytes_ = kDefaultLimit;
  limitField_->setText(QString::number(kDefaultLimit));
}

}  // namespace mitoitin
