/*
 * Builds the main window and reads its controls into edit settings. The constructor sets the font
 * and tiled background, then builds menus, layout, handlers and keyboard handling, sizes and
 * centres the window, and runs startUp to apply stored settings. Resizes re-place the anchored
 * controls and re-centre the preview. guarded turns thrown std::exceptions into an error box.
 * readSettings builds on sizeSettings, and both read a field only when its stage would use it.
 */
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
#include "app/conversion_job.h"
#include "app/dialogs.h"
#include "app/image_conversion.h"
#include "base/integer_text.h"
#include "imaging/rounding.h"
#include "pipeline/picture_job.h"

namespace mitoitin {

namespace {

constexpr int kPreviewBand = 400;

// Whatever StrToInt does with text that is not a number reaches the caller unchanged.
int FieldValue(const QLineEdit* field) { return StrToInt(field->text().toStdString()); }

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, FullViewWindow* fullView, const QString& programFolder,
                       QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      fullView_(fullView),
      executableFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                : programFolder) {
  // Done here as well, so ":/tausta.png" resolves below even when the window is built outside
  // main.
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
  // Without auto-fill, the palette's tiled Window brush would not be painted behind the client
  // area.
  setAutoFillBackground(true);

  // The menus must exist before the commands fill them, and the controls before handlers and
  // keyboard handling attach to them.
  buildMenus();
  buildCommandMenus();
  buildLayout();
  connectHandlers();
  connectKeyboard();
  takeDropsOverFields();

  // The sizes exclude the menu bar, so the client area below it is 799x537 whatever the menu bar's
  // height.
  const int menuHeight = menuBar()->sizeHint().height();
  resize(799, 537 + menuHeight);
  setMinimumSize(792, 526 + menuHeight);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Last, because it sets the sliders and the stored settings on controls that now exist.
  startUp();
}

MainWindow::~MainWindow() = default;

// Start-up defaults; the controls already hold the window's own defaults.
void MainWindow::startUp() {
  resultJpeg_.clear();
  // Lets eventFilter see the sliders' key and wheel events.
  for (QSlider* bar : trackBars_) bar->installEventFilter(this);
  namePrefix_ = kDefaultNamePrefix;
  // A settings file that cannot be read is reported; start-up goes on with
  // what was applied.
  guarded([this] { loadStoredSettings(); });
  // A quality still at 0 after loading becomes 90.
  if (qualitySlider_->value() == 0) qualitySlider_->setValue(90);
  // Ends in "/" like the listed folder it stands for until one is listed.
  currentFolder_ = QCoreApplication::applicationDirPath() + "/";
  pictureLoaded_ = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Resize events can arrive while client_ is still null, and placement is skipped then.
  if (client_ == nullptr) return;
  placeAnchored();
  centrePreview();
}

// The preview_ stays centred over the 400-pixel band below the header strip.
void MainWindow::centrePreview() {
  // Examples: a 300-wide preview gives (400-300)/2 = 50. A 303-wide one gives 48.5, which rounds
  // half-even to 48. One wider than 400 gets a negative offset and overhangs the band on both
  // sides.
  const int left = RoundHalfEven(static_cast<long double>(kPreviewBand - preview_->width()) / 2);
  preview_->move(left + previewHeader_->x(), preview_->y());
}

void MainWindow::guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.showError(this, QString::fromStdString(error.what()));
  }
}

void MainWindow::setStatus(const QString& text, StatusLook look) {
  QPalette colours = statusLabel_->palette();
  QFont font = statusLabel_->font();
  // Reset on every call so the red of DoesNotFit does not carry into the next look.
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
    // Sent changes only the background, and the label keeps the boldness it had before.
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
  statusLabel_->setPalette(colours);
  statusLabel_->setFont(font);
  statusLabel_->setText(text);
}

QString MainWindow::headerText(int section) const {
  return previewHeader_->model()->headerData(section, Qt::Horizontal).toString();
}

void MainWindow::setHeaderTexts(const QString& s0, const QString& s1, const QString& s2) {
  // static_cast does no check, so the header's model must be a QStandardItemModel.
  auto* model = static_cast<QStandardItemModel*>(previewHeader_->model());
  const QString texts[] = {s0, s1, s2};
  for (int i = 0; i < 3; ++i) {
    model->setHeaderData(i, Qt::Horizontal, texts[i]);
    // Only the first two sections are sized, to their text width plus 8 pixels; the third keeps
    // the header's own sizing.
    if (i < 2) previewHeader_->resizeSection(i, previewHeader_->fontMetrics().horizontalAdvance(texts[i]) + 8);
  }
}

// -1 when no preset button is checked.
int MainWindow::preset() const { return presetButtons_->checkedId(); }

void MainWindow::setPreset(int index) {
  // An index with no button is ignored and the checked button stays.
  if (QAbstractButton* button = presetButtons_->button(index)) button->setChecked(true);
}

Rgb MainWindow::textColour() const {
  const int index = textColourList_->currentIndex();
  // Index 0, no selection (-1) and any index past the table all give the custom colour.
  if (index <= 0 || index >= kColourCount) return customColour_;
  return kColourList[index].rgb;
}

// Each field is converted only when its stage will read it, as the stages
// themselves would.
EditSettings MainWindow::sizeSettings() const {
  EditSettings s;
  s.preset = preset();
  // Preset 4 uses the custom width and preset 5 the custom height. An invalid unused field is
  // never converted, so it cannot throw.
  if (s.preset == 4) s.customWidth = FieldValue(customWidthField_);
  if (s.preset == 5) s.customHeight = FieldValue(customHeightField_);
  s.noEnlarge = noEnlargeCheck_->isChecked();
  s.turn = handTurn_;
  return s;
}

EditSettings MainWindow::readSettings() const {
  EditSettings s = sizeSettings();
  s.quality = qualitySlider_->value();
  // The last accepted limit is used, not the field's current text, and only while the box is
  // ticked.
  if (limitCheck_->isChecked()) s.maxKilobytes = limitKilobytes_;
  s.text = textField_->text().toStdString();
  s.textColour = textColour();
  s.textPlacement = textPlacementList_->currentIndex();
  s.textTransparency = textTransparencySlider_->value();
  // With no text, a bad size or position does not stop the render.
  if (!s.text.empty()) {
    s.textSize = FieldValue(textSizeField_);
    s.textX = FieldValue(textXField_);
    s.textY = FieldValue(textYField_);
  }
  s.logoPath = logoPathField_->text().toStdString();
  // The index of the first entry whose text equals the shown text, or -1 when none matches.
  s.logoPlacement = logoPlacementList_->findText(logoPlacementList_->currentText(), Qt::MatchExactly);
  s.logoTransparency = logoTransparencySlider_->value();
  // Logo positions are converted only when the logo file exists.
  if (LogoFileExists(s.logoPath)) {
    s.logoX = FieldValue(logoXField_);
    s.logoY = FieldValue(logoYField_);
  }
  // The colour fields are always converted, so an invalid one makes readSettings fail.
  s.brightness = FieldValue(brightnessField_);
  s.contrast = FieldValue(contrastField_);
  s.lightness = FieldValue(lightnessField_);
  return s;
}

}  // namespace mitoitin
