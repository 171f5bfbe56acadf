#ifndef MITOITIN_APP_PICTURE_LIST_WIDGET_H_
#define MITOITIN_APP_PICTURE_LIST_WIDGET_H_

#include <QTreeWidget>
#include <functional>

namespace mitoitin {

// The picture list, telling when a key moved its current entry onto a
// selected picture. Held down, the key tells once when it is let go, so that
// the pictures passed on the way are not each loaded.
class PictureListWidget : public QTreeWidget {
 public:
  PictureListWidget(QWidget* parent, std::function<void()> onKeyboardMove);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  std::function<void()> onKeyboardMove_;
  bool movePending_ = false;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_PICTURE_LIST_WIDGET_H_
