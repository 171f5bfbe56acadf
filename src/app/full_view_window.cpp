/*
 * Shows a picture at its real size in a borderless scroll area over a tiled background, and sizes
 * the window to the picture within the screen's available area. showPicture gives the label its
 * pixmap and size, then fitToScreen fixes the client size and keeps the framed window on screen.
 * showEvent and moveEvent fit again once the frame size is known or changes, compared against
 * fittedFrame_. Until the first picture, the label stays hidden and the tiles from paintEvent show
 * through.
 */
#include "app/full_view_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace mitoitin {

FullViewWindow::FullViewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      Image1(new QLabel),
      scroll_(new QScrollArea(this)),
      tile_(QStringLiteral(":/tausta.png")) {
  setWindowTitle(QStringLiteral("Täysikokoinen kuva"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(Image1);
  // The tiles show through until the first picture.
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  Image1->setAutoFillBackground(false);
  Image1->move(0, 0);
  // Hidden until showPicture, so the isVisibleTo checks in showEvent and moveEvent skip fitting
  // while there is no picture.
  Image1->hide();
  move(209, 77);
  // A fixed size keeps the user from resizing; each fit replaces it.
  setFixedSize(115, 74);
}

void FullViewWindow::showPicture(const QImage& picture) {
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->resize(picture.size());
  Image1->show();
  fitToScreen();
}

// The client area is the picture, plus a scroll bar along each side that
// does not fit; the window with its frame stays inside the available area.
void FullViewWindow::fitToScreen() {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr) {
    // Without a screen the client area is the picture alone, with no bars or clamping.
    setFixedSize(Image1->size());
    return;
  }
  const QRect area = shownOn->availableGeometry();
  // Outer size minus client size; it can be zero before the window manager adds its frame.
  const QSize frame = frameGeometry().size() - geometry().size();
  fittedFrame_ = frame;
  const QSize room = area.size() - frame;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);

  QSize size = Image1->size();
  // Example with room 1000x700 and bar 16: a 1200x690 picture needs a horizontal bar, which makes
  // the height 706 > 700, so a vertical bar is added too. The size becomes 1216x706, then is
  // bounded to 1000x700.
  bool across = size.width() > room.width();
  bool down = size.height() > room.height();
  if (across && !down) down = size.height() + bar > room.height();
  if (down && !across) across = size.width() + bar > room.width();
  if (across) size.rheight() += bar;
  if (down) size.rwidth() += bar;
  size = size.boundedTo(room);
  setFixedSize(size);

  const QSize outer = size + frame;
  // QRect::right() is inclusive, hence the +1. Because size never exceeds room, the upper bound is
  // never below the lower one.
  const int x = std::clamp(frameGeometry().x(), area.left(), area.right() + 1 - outer.width());
  const int y = std::clamp(frameGeometry().y(), area.top(), area.bottom() + 1 - outer.height());
  move(x, y);
}

void FullViewWindow::paintEvent(QPaintEvent*) {
  if (tile_.isNull()) return;
  QPainter painter(this);
  for (int y = 0; y < height(); y += tile_.height()) {
    for (int x = 0; x < width(); x += tile_.width()) painter.drawPixmap(x, y, tile_);
  }
}

void FullViewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (Image1->isVisibleTo(this)) fitToScreen();
}

void FullViewWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The move made by fitToScreen itself leaves the frame unchanged, so it does not refit again.
  if (Image1->isVisibleTo(this) && frameGeometry().size() - geometry().size() != fittedFrame_) {
    fitToScreen();
  }
}

void FullViewWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace mitoitin
