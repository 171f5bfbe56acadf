#ifndef MITOITIN_APP_FULL_VIEW_WINDOW_H_
#define MITOITIN_APP_FULL_VIEW_WINDOW_H_

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace mitoitin {

// "Täysikokoinen kuva": the compressed result at its real size, over the
// tiled background. The user cannot resize it; closing only hides it.
class FullViewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FullViewWindow(QWidget* parent = nullptr);

  // Shows `picture` at the top-left corner and fits the client area to it,
  // within the screen's available area; scroll bars reach the rest.
  void showPicture(const QImage& picture);

  QLabel* Image1;

 signals:
  // The user closed the window; the main window unticks its "Näytä kuva".
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;  // maalaa
  void closeEvent(QCloseEvent* event) override;  // sulje
  // The window's frame is known once it is shown, with a window manager a
  // little later, when the frame moves the window: fits again with it.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void fitToScreen();

  QScrollArea* scroll_;
  QPixmap tile_;
  // The frame's size in the last fit.
  QSize fittedFrame_;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_FULL_VIEW_WINDOW_H_
