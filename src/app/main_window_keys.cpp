#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "app/full_view_window.h"
#include "app/main_window.h"

namespace mitoitin {

namespace {

// Long enough to span the notches of one turn of the wheel, short enough not
// to feel like a wait.
constexpr int kWheelRest = 250;  // ms

}  // namespace

// The window's own keys: they work wherever the focus is in it.
void MainWindow::connectKeyboard() {
  const auto add = [this](const char* name, const QKeySequence& keys,
                          const std::function<void()>& handler) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(keys);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { guarded(handler); });
  };
  // Ctrl+S is the save button's key: nothing while the button is off.
  add("tallennanappain", QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    if (saveButton_->isEnabled()) saveShownPicture();
  });
  add("ohjenappain", QKeySequence(Qt::Key_F1), [this] { showHelp(); });
  wheelRest_ = new QTimer(this);
  wheelRest_->setSingleShot(true);
  wheelRest_->setInterval(kWheelRest);
  connect(wheelRest_, &QTimer::timeout, this, [this] { renderAfterWheel(); });
  if (fullView_ == nullptr) return;
  // Esc closes the full-size view from either window, as its close button
  // does: "Näytä kuva" is unticked.
  add("suljekuvanappain", QKeySequence(Qt::Key_Escape), [this] {
    if (fullView_->isVisible()) fullView_->close();
  });
  auto* inView = new QShortcut(QKeySequence(Qt::Key_Escape), fullView_);
  connect(inView, &QShortcut::activated, fullView_, &QWidget::close);
}

// As the click on a picture: nothing while a command runs through the list.
void MainWindow::onPictureKeyed() {
  if (busy_ || pictureList_->currentItem() == nullptr) return;
  const QString name = pictureList_->currentItem()->text(0);
  guarded([this, name] { loadPicture(name); });
}

// Seen before the slider takes the key: the value when the key went down,
// the value it moved to when the key comes up.
void MainWindow::noteSliderKey(QObject* watched, const QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return;
  const auto bar = std::find(trackBars_.begin(), trackBars_.end(), watched);
  if (bar == trackBars_.end() || static_cast<const QKeyEvent*>(event)->isAutoRepeat()) return;
  if (type == QEvent::KeyPress) {
    keyedSlider_ = *bar;
    keyedSliderValue_ = (*bar)->value();
    return;
  }
  const bool moved = keyedSlider_ == *bar && (*bar)->value() != keyedSliderValue_;
  keyedSlider_ = nullptr;
  if (moved) renderAfterControl();
}

// Seen before the slider takes the turn. A turn of another slider ends the
// one before it.
void MainWindow::noteSliderWheel(QObject* watched, const QEvent* event) {
  if (event->type() != QEvent::Wheel) return;
  const auto bar = std::find(trackBars_.begin(), trackBars_.end(), watched);
  if (bar == trackBars_.end()) return;
  if (wheeledSlider_ != nullptr && wheeledSlider_ != *bar) renderAfterWheel();
  if (wheeledSlider_ == nullptr) {
    wheeledSlider_ = *bar;
    wheeledSliderValue_ = (*bar)->value();
  }
  wheelRest_->start();
}

void MainWindow::renderAfterWheel() {
  wheelRest_->stop();
  const bool moved = wheeledSlider_ != nullptr && wheeledSlider_->value() != wheeledSliderValue_;
  wheeledSlider_ = nullptr;
  if (moved) renderAfterControl();
}

// What a slider's mouse release does: the shown picture rendered again.
void MainWindow::renderAfterControl() {
  if (!working_) return;
  guarded([this] { renderShownPicture(); });
}

}  // namespace mitoitin
