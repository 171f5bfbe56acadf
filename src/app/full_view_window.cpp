#include "app/full_view_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace mitoitin {

TForm3::TForm3(QWidget* parent)
    : QWidget(parent, Qt::Window), Image1(new QLabel(this)), tile_(QStringLiteral(":/tausta.png")) {
  setWindowTitle(QStringLiteral("Täysikokoinen kuva"));
  move(209, 77);
  setFixedSize(115, 74);
  Image1->move(0, 0);
  Image1->hide();
}

void TForm3::showPicture(const QImage& picture) {
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setGeometry(0, 0, picture.width(), picture.height());
  Image1->show();
  setFixedSize(picture.size());
}

void TForm3::paintEvent(QPaintEvent*) {
  if (tile_.isNull()) return;
  QPainter painter(this);
  for (int y = 0; y < height(); y += tile_.height()) {
    for (int x = 0; x < width(); x += tile_.width()) painter.drawPixmap(x, y, tile_);
  }
}

void TForm3::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace mitoitin
