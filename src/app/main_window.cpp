#include "app/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <exception>

#include "app/app_resources.h"
#include "app/dialogs.h"
#include "app/image_conversion.h"
#include "base/integer_text.h"
#include "imaging/rounding.h"
#include "pipeline/picture_job.h"

namespace mitoitin {

namespace {

constexpr int kPreviewBand = 400;

int FieldValue(const QLineEdit* field) { return StrToInt(field->text().toStdString()); }

}  // namespace

TForm1::TForm1(Dialogs& dialogs, TForm3* fullView, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      fullView_(fullView),
      executableFolder_(QCoreApplication::applicationDirPath()) {
  InitAppResources();
  setObjectName("Form1");
  setWindowTitle("Mitoitin");
  // 8 points at 96 dpi: the layout is in pixels, so the font is too. The
  // captions were measured in a narrow sans serif; Arial's metrics (Liberation
  // Sans where Arial is missing) fit them, the wider default sans does not.
  QFont windowFont = QApplication::font();
  windowFont.setFamilies({"Arial", "Liberation Sans"});
  windowFont.setPixelSize(11);
  setFont(windowFont);

  QPalette tiles = palette();
  tiles.setBrush(QPalette::Window, QBrush(QPixmap(":/tausta.png")));
  setPalette(tiles);
  setAutoFillBackground(true);

  buildMenus();
  buildCommandMenus();
  buildLayout();
  connectHandlers();

  const int menuHeight = menuBar()->sizeHint().height();
  resize(799, 537 + menuHeight);
  setMinimumSize(792, 526 + menuHeight);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  alusta();
}

TForm1::~TForm1() = default;

// Start-up defaults; the controls already hold the window's own defaults.
void TForm1::alusta() {
  resultJpeg_.clear();
  for (QSlider* bar : trackBars_) bar->installEventFilter(this);
  namePrefix = kDefaultNamePrefix;
  // A settings file that cannot be read is reported; start-up goes on with
  // what was applied.
  guarded([this] { loadStoredSettings(); });
  if (Tb1->value() == 0) Tb1->setValue(90);
  currentFolder = QCoreApplication::applicationDirPath() + "/";
  pictureLoaded = false;
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (client_ == nullptr) return;
  placeAnchored();
  keskita();
}

// The preview stays centred over the 400-pixel band below the header strip.
void TForm1::keskita() {
  const int left = RoundHalfEven(static_cast<long double>(kPreviewBand - image1->width()) / 2);
  image1->move(left + he1->x(), image1->y());
}

void TForm1::guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.showError(this, QString::fromStdString(error.what()));
  }
}

void TForm1::setStatus(const QString& text, StatusLook look) {
  QPalette colours = sb1->palette();
  QFont font = sb1->font();
  colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  limitMissedShown_ = look == StatusLook::DoesNotFit;
  switch (look) {
    case StatusLook::Plain:
      colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
      font.setBold(false);
      break;
    case StatusLook::Refused:
      colours.setColor(QPalette::Window, Qt::yellow);
      font.setBold(false);
      break;
    case StatusLook::Finished:
      colours.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
      font.setBold(true);
      break;
    case StatusLook::Sent:
      colours.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
      break;
    case StatusLook::DoesNotFit:
      // The red of the upload's error states.
      colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
      colours.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
      font.setBold(true);
      break;
  }
  sb1->setPalette(colours);
  sb1->setFont(font);
  sb1->setText(text);
}

QString TForm1::headerText(int section) const {
  return he1->model()->headerData(section, Qt::Horizontal).toString();
}

void TForm1::setHeaderTexts(const QString& s0, const QString& s1, const QString& s2) {
  auto* model = static_cast<QStandardItemModel*>(he1->model());
  const QString texts[] = {s0, s1, s2};
  for (int i = 0; i < 3; ++i) {
    model->setHeaderData(i, Qt::Horizontal, texts[i]);
    if (i < 2) he1->resizeSection(i, he1->fontMetrics().horizontalAdvance(texts[i]) + 8);
  }
}

int TForm1::preset() const { return rgButtons->checkedId(); }

void TForm1::setPreset(int index) {
  if (QAbstractButton* button = rgButtons->button(index)) button->setChecked(true);
}

Rgb TForm1::textColour() const {
  const int index = Color1->currentIndex();
  if (index <= 0 || index >= kColourCount) return customColour_;
  return kColourList[index].rgb;
}

// Each field is converted only when its stage will read it, as the stages
// themselves would.
EditSettings TForm1::sizeSettings() const {
  EditSettings s;
  s.preset = preset();
  if (s.preset == 4) s.customWidth = FieldValue(e1);
  if (s.preset == 5) s.customHeight = FieldValue(e3);
  return s;
}

EditSettings TForm1::readSettings() const {
  EditSettings s = sizeSettings();
  s.quality = Tb1->value();
  if (limitCheck->isChecked()) s.maxKilobytes = limitKilobytes_;
  s.text = Edit1->text().toStdString();
  s.textColour = textColour();
  s.textPlacement = cb->currentIndex();
  s.textTransparency = vesit->value();
  if (!s.text.empty()) {
    s.textSize = FieldValue(Edit2);
    s.textX = FieldValue(Edit3);
    s.textY = FieldValue(Edit4);
  }
  s.logoPath = Edit9->text().toStdString();
  s.logoPlacement = cb2->findText(cb2->currentText(), Qt::MatchExactly);
  s.logoTransparency = tb2->value();
  if (LogoFileExists(s.logoPath)) {
    s.logoX = FieldValue(Edit11);
    s.logoY = FieldValue(Edit12);
  }
  s.brightness = FieldValue(Edit6);
  s.contrast = FieldValue(Edit7);
  s.lightness = FieldValue(Edit8);
  return s;
}

}  // namespace mitoitin
