/*
 * Reports keyboard moves of the list's current entry through the callback, but only when the entry
 * changed and is selected. A single press reports at once. Auto-repeated presses only mark a
 * pending move, which the key's real release reports once.
 */
#include "app/picture_list_widget.h"

#include <QKeyEvent>
#include <utility>

namespace mitoitin {

PictureListWidget::PictureListWidget(QWidget* parent, std::function<void()> onKeyboardMove)
    : QTreeWidget(parent), onKeyboardMove_(std::move(onKeyboardMove)) {}

void PictureListWidget::keyPressEvent(QKeyEvent* event) {
  const QTreeWidgetItem* before = currentItem();
  QTreeWidget::keyPressEvent(event);
  const QTreeWidgetItem* now = currentItem();
  if (now == nullptr || now == before || !now->isSelected()) return;
  if (event->isAutoRepeat()) {
    movePending_ = true;
  } else {
    movePending_ = false;
    onKeyboardMove_();
  }
}

void PictureListWidget::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  if (event->isAutoRepeat() || !movePending_) return;
  movePending_ = false;
  const QTreeWidgetItem* now = currentItem();
  if (now != nullptr && now->isSelected()) onKeyboardMove_();
}

}  // namespace mitoitin
