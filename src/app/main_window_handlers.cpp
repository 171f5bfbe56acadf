/*
 * Wires the window's controls to their handlers and filters their events. connectHandlers routes
 * most signals through guarded and installs the window as event filter on the edit fields, the
 * target-folder field and the picture list's viewport. eventFilter then sorts what arrives. Clicks
 * on the list with other buttons are swallowed, and a left release loads a picture; a slider
 * release renders. Leaving an edit field, or pressing Enter in it, runs that field's handler
 * through runFieldHandler. The field handlers clamp the typed value and write it back before
 * rendering, so each field shows the value that is used.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "app/full_view_window.h"
#include "app/main_window.h"
#include "pipeline/field_rules.h"

namespace mitoitin {

namespace {

void ClampSizeField(QLineEdit* field) {
  // The text is set only when clamping changed it.
  const QString shown = QString::fromStdString(ClampCustomSize(field->text().toStdString()));
  if (shown != field->text()) field->setText(shown);
}

bool IsEnter(const QEvent* event) {
  // Valid only for key events; the caller checks the type first.
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a character; Tab only moves the focus.
bool TypesCharacter(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Tab and Backtab carry text too, so they are excluded by key.
  return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

// Leaving a field means moving to another control of the window, not the
// window losing the focus to a box or another window.
bool LeavesField(const QEvent* event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  // Focus lost to the window being deactivated or to a popup does not count.
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void MainWindow::connectHandlers() {
  connect(presetButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // idToggled fires for the button turned off as well as the one turned on; only the checked one
    // reacts, so a preset change renders once.
    if (checked) guarded([this] { onPresetChosen(); });
  });
  // Quality only updates its field here; nothing renders.
  connect(qualitySlider_, &QSlider::valueChanged, this, [this] { showQuality(); });
  for (QSlider* bar : {brightnessSlider_, contrastSlider_, lightnessSlider_}) {
    // The fields follow every value change, while rendering waits for the release, the key-up or
    // the wheel's rest.
    connect(bar, &QSlider::valueChanged, this, [this] { showColourValues(); });
  }
  connect(fullSizeCheck_, &QCheckBox::toggled, this, [this] { onFullSizeToggled(); });
  // Turning off enlargement takes the same path as choosing a preset.
  connect(noEnlargeCheck_, &QCheckBox::toggled, this, [this] { guarded([this] { onPresetChosen(); }); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    // onPageLeaving saves currentPage_ before it is updated, so previousPage_ holds the page that
    // was left.
    onPageLeaving();
    onPageChosen(page);
    // Read from pages_ and not from page, since onPageChosen may have switched back under a signal
    // blocker.
    currentPage_ = pages_->currentIndex();
  });
  // activated is emitted only for the user's choice, so setCurrentIndex in resetSettings renders
  // nothing.
  connect(textPlacementList_, &QComboBox::activated, this, [this] { guarded([this] { onTextPlacementChosen(); }); });
  connect(textColourList_, &QComboBox::activated, this,
          [this](int index) { guarded([this, index] { onTextColourChosen(index); }); });
  connect(logoPlacementList_, &QComboBox::activated, this, [this] { guarded([this] { onLogoPlacementChosen(); }); });
  // The logo placement list is editable, and typing in it runs the same handler.
  connect(logoPlacementList_->lineEdit(), &QLineEdit::textEdited, this,
          [this] { guarded([this] { onLogoPlacementChosen(); }); });
  connect(logoBrowseButton_, &QPushButton::clicked, this, [this] { guarded([this] { chooseLogo(); }); });
  connect(logoClearButton_, &QPushButton::clicked, this, [this] { guarded([this] { clearLogo(); }); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { guarded([this] { saveShownPicture(); }); });
  connect(browseButton_, &QPushButton::clicked, this, [this] { guarded([this] { chooseTargetFolder(); }); });
  connect(uploadButton_, &QPushButton::clicked, this, [this] { guarded([this] { uploadResult(); }); });
  targetFolderField_->installEventFilter(this);
  connect(folderTree_, &QTreeView::doubleClicked, this, [this] { guarded([this] { onFolderChosen(); }); });
  // Mouse events go to the viewport, not to the tree widget.
  pictureList_->viewport()->installEventFilter(this);
  for (QLineEdit* field : {customWidthField_, customHeightField_, brightnessField_, contrastField_, lightnessField_, textField_, textSizeField_, textXField_, textYField_, logoWidthField_,
                           logoXField_, logoYField_}) {
    field->installEventFilter(this);
  }
  connectSizeLimit();
  if (fullView_ != nullptr) {
    connect(fullView_, &FullViewWindow::closed, this, [this] { fullSizeCheck_->setChecked(false); });
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Slider keys and wheel turns are noted for every event without consuming it.
  noteSliderKey(watched, event);
  noteSliderWheel(watched, event);
  if (watched == pictureList_->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    // Only the left button picks a picture; another would select one
    // without loading it.
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (watched == pictureList_->viewport()) {
      // Loading on the release lets the press change the selection first.
      if (button == Qt::LeftButton) guarded([this] { onPictureClicked(); });
    } else if (std::find(trackBars_.begin(), trackBars_.end(), watched) != trackBars_.end()) {
      onSliderReleased(button);
    }
  } else if (watched == targetFolderField_ && type == QEvent::KeyPress) {
    if (TypesCharacter(event)) explainTargetFolder();
  } else if ((type == QEvent::FocusOut && LeavesField(event)) ||
             (type == QEvent::KeyPress && IsEnter(event))) {
    // Returning false still passes the key or focus event to the field; objects without a handler
    // fall through to the base class.
    if (runFieldHandler(watched)) return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The handler of an edit field, for leaving it or pressing Enter in it; the
// key itself goes on to the field.
bool MainWindow::runFieldHandler(QObject* field) {
  std::function<void()> handler;
  if (field == customWidthField_ || field == customHeightField_) {
    handler = [this] { onCustomSizeEdited(); };
  } else if (field == brightnessField_) {
    handler = [this] { onBrightnessEdited(); };
  } else if (field == contrastField_) {
    handler = [this] { onContrastEdited(); };
  } else if (field == lightnessField_) {
    handler = [this] { onLightnessEdited(); };
  } else if (field == textField_ || field == textSizeField_ || field == textXField_ || field == textYField_) {
    handler = [this] { onTextFieldEdited(); };
  } else if (field == logoWidthField_) {
    handler = [this] { onLogoWidthEdited(); };
  } else if (field == logoXField_) {
    handler = [this] { onLogoXEdited(); };
  } else if (field == logoYField_) {
    handler = [this] { onLogoYEdited(); };
  } else if (field == limitField_) {
    handler = [this] { limitFieldDone(); };
  } else {
    return false;
  }
  // One guarded call serves every field handler.
  guarded(handler);
  return true;
}

void MainWindow::onPresetChosen() {
  // Save and upload are switched off before the picture is loaded again with the new setting.
  saveButton_->setEnabled(false);
  uploadButton_->setEnabled(false);
  onPictureClicked();
}

void MainWindow::onCustomSizeEdited() {
  ClampSizeField(customWidthField_);
  ClampSizeField(customHeightField_);
  // The custom size matters only for presets above 3: with preset 2 the fields are still clamped,
  // but nothing renders.
  if (preset() > 3) onPictureClicked();
}

void MainWindow::showQuality() { qualityField_->setText(QString::number(qualitySlider_->value())); }

void MainWindow::showColourValues() {
  lightnessField_->setText(QString::number(lightnessSlider_->value()));
  brightnessField_->setText(QString::number(brightnessSlider_->value()));
  contrastField_->setText(QString::number(contrastSlider_->value()));
}

// A typed value that moves the slider renders, as moving it would.
void MainWindow::colourField(QLineEdit* field, QSlider* bar) {
  const int before = bar->value();
  // Text that is out of range or not a number is clamped, and the field is rewritten with the
  // slider's value, so it shows what is used.
  bar->setValue(ClampColourAdjustment(field->text().toStdString()));
  field->setText(QString::number(bar->value()));
  // Renders only when the slider really moved, so the same value typed again does nothing.
  if (bar->value() != before) renderAfterControl();
}

void MainWindow::onBrightnessEdited() { colourField(brightnessField_, brightnessSlider_); }
void MainWindow::onContrastEdited() { colourField(contrastField_, contrastSlider_); }
void MainWindow::onLightnessEdited() { colourField(lightnessField_, lightnessSlider_); }

// Only a left-button release renders, once for a whole drag; a key renders
// when it is let go (noteSliderKey).
void MainWindow::onSliderReleased(Qt::MouseButton button) {
  // Other buttons do not render.
  if (button == Qt::LeftButton) renderAfterControl();
}

void MainWindow::onPageLeaving() { previousPage_ = currentPage_; }

void MainWindow::onPageChosen(int page) {
  // Pages from index 2 on need a loaded picture. The blocker keeps the switch back from
  // re-entering this handler, and the connection then records previousPage_ as current.
  if (page >= 2 && !pictureLoaded_) {
    setStatus("Valitse kuvatiedosto ensin..", StatusLook::Refused);
    const QSignalBlocker quiet(pages_);
    pages_->setCurrentIndex(previousPage_);
    return;
  }
  setStatus("Valmis..", StatusLook::Plain);
}

}  // namespace mitoitin
