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
  const QString shown = QString::fromStdString(ClampCustomSize(field->text().toStdString()));
  if (shown != field->text()) field->setText(shown);
}

bool IsEnter(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a character; Tab only moves the focus.
bool TypesCharacter(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

// Leaving a field means moving to another control of the window, not the
// window losing the focus to a box or another window.
bool LeavesField(const QEvent* event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void MainWindow::connectHandlers() {
  connect(presetButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) guarded([this] { onPresetChosen(); });
  });
  connect(qualitySlider, &QSlider::valueChanged, this, [this] { showQuality(); });
  for (QSlider* bar : {brightnessSlider, contrastSlider, lightnessSlider}) {
    connect(bar, &QSlider::valueChanged, this, [this] { showColourValues(); });
  }
  connect(fullSizeCheck, &QCheckBox::toggled, this, [this] { onFullSizeToggled(); });
  connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
    onPageLeaving();
    onPageChosen(page);
    currentPage_ = pages->currentIndex();
  });
  connect(textPlacementList, &QComboBox::activated, this, [this] { guarded([this] { onTextPlacementChosen(); }); });
  connect(textColourList, &QComboBox::activated, this,
          [this](int index) { guarded([this, index] { onTextColourChosen(index); }); });
  connect(logoPlacementList, &QComboBox::activated, this, [this] { guarded([this] { onLogoPlacementChosen(); }); });
  connect(logoPlacementList->lineEdit(), &QLineEdit::textEdited, this,
          [this] { guarded([this] { onLogoPlacementChosen(); }); });
  connect(logoBrowseButton, &QPushButton::clicked, this, [this] { guarded([this] { chooseLogo(); }); });
  connect(logoClearButton, &QPushButton::clicked, this, [this] { guarded([this] { clearLogo(); }); });
  connect(saveButton, &QPushButton::clicked, this, [this] { guarded([this] { saveShownPicture(); }); });
  connect(browseButton, &QPushButton::clicked, this, [this] { guarded([this] { chooseTargetFolder(); }); });
  connect(uploadButton, &QPushButton::clicked, this, [this] { guarded([this] { uploadResult(); }); });
  targetFolderField->installEventFilter(this);
  connect(folderTree, &QTreeView::doubleClicked, this, [this] { guarded([this] { onFolderChosen(); }); });
  pictureList->viewport()->installEventFilter(this);
  for (QLineEdit* field : {customWidthField, customHeightField, brightnessField, contrastField, lightnessField, textField, textSizeField, textXField, textYField, logoWidthField,
                           logoXField, logoYField}) {
    field->installEventFilter(this);
  }
  connectSizeLimit();
  if (fullView_ != nullptr) {
    connect(fullView_, &FullViewWindow::closed, this, [this] { fullSizeCheck->setChecked(false); });
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == pictureList->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    // Only the left button picks a picture; another would select one
    // without loading it.
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (watched == pictureList->viewport()) {
      if (button == Qt::LeftButton) guarded([this] { onPictureClicked(); });
    } else if (std::find(trackBars_.begin(), trackBars_.end(), watched) != trackBars_.end()) {
      onSliderReleased(button);
    }
  } else if (watched == targetFolderField && type == QEvent::KeyPress) {
    if (TypesCharacter(event)) explainTargetFolder();
  } else if ((type == QEvent::FocusOut && LeavesField(event)) ||
             (type == QEvent::KeyPress && IsEnter(event))) {
    if (runFieldHandler(watched)) return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The handler of an edit field, for leaving it or pressing Enter in it; the
// key itself goes on to the field.
bool MainWindow::runFieldHandler(QObject* field) {
  std::function<void()> handler;
  if (field == customWidthField || field == customHeightField) {
    handler = [this] { onCustomSizeEdited(); };
  } else if (field == brightnessField) {
    handler = [this] { onBrightnessEdited(); };
  } else if (field == contrastField) {
    handler = [this] { onContrastEdited(); };
  } else if (field == lightnessField) {
    handler = [this] { onLightnessEdited(); };
  } else if (field == textField || field == textSizeField || field == textXField || field == textYField) {
    handler = [this] { onTextFieldEdited(); };
  } else if (field == logoWidthField) {
    handler = [this] { onLogoWidthEdited(); };
  } else if (field == logoXField) {
    handler = [this] { onLogoXEdited(); };
  } else if (field == logoYField) {
    handler = [this] { onLogoYEdited(); };
  } else if (field == limitField) {
    handler = [this] { limitFieldDone(); };
  } else {
    return false;
  }
  guarded(handler);
  return true;
}

void MainWindow::onPresetChosen() {
  saveButton->setEnabled(false);
  uploadButton->setEnabled(false);
  onPictureClicked();
}

void MainWindow::onCustomSizeEdited() {
  ClampSizeField(customWidthField);
  ClampSizeField(customHeightField);
  if (preset() > 3) onPictureClicked();
}

void MainWindow::showQuality() { qualityField->setText(QString::number(qualitySlider->value())); }

void MainWindow::showColourValues() {
  lightnessField->setText(QString::number(lightnessSlider->value()));
  brightnessField->setText(QString::number(brightnessSlider->value()));
  contrastField->setText(QString::number(contrastSlider->value()));
}

void MainWindow::colourField(QLineEdit* field, QSlider* bar) {
  bar->setValue(ClampColourAdjustment(field->text().toStdString()));
  field->setText(QString::number(bar->value()));
}

void MainWindow::onBrightnessEdited() { colourField(brightnessField, brightnessSlider); }
void MainWindow::onContrastEdited() { colourField(contrastField, contrastSlider); }
void MainWindow::onLightnessEdited() { colourField(lightnessField, lightnessSlider); }

// Only a left-button release renders; keyboard moves take effect at the next
// render.
void MainWindow::onSliderReleased(Qt::MouseButton button) {
  if (button != Qt::LeftButton || !working_) return;
  guarded([this] { renderShownPicture(); });
}

void MainWindow::onPageLeaving() { previousPage = currentPage_; }

void MainWindow::onPageChosen(int page) {
  if (page >= 2 && !pictureLoaded) {
    setStatus("Valitse kuvatiedosto ensin..", StatusLook::Refused);
    const QSignalBlocker quiet(pages);
    pages->setCurrentIndex(previousPage);
    return;
  }
  setStatus("Valmis..", StatusLook::Plain);
}

}  // namespace mitoitin
