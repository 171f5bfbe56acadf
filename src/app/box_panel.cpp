/*
 * Gives the message and input boxes their shared look: a Tahoma bold font, a frameless panel
 * painted as a gradient, and flat buttons styled alike.
 */
#include "app/box_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace mitoitin {
namespace {

const QColor kPanelBottom{0xC1, 0xE0, 0xFF};
const QColor kLightEdge{0x4D, 0x96, 0xF0};

const char kButtonStyle[] =
    "QPushButton { background-color: #C1E0FF; border: 1px solid #0059B3; color: black; }"
    "QPushButton:focus { border: 2px solid #0059B3; }"
    "QPushButton:hover { background-color: #9BCDFF; }"
    "QPushButton:pressed { background-color: #82C0FF; }";

}  // namespace

QFont BoxFont() { return QFont(QStringLiteral("Tahoma"), 10, QFont::Bold); }

BoxPanel::BoxPanel(QWidget* parent, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle(title);
  setModal(true);
  setFont(BoxFont());
}

QPushButton* BoxPanel::addButton(const QString& caption, const QRect& place, int result) {
  auto* button = new QPushButton(caption, this);
  button->setStyleSheet(QString::fromLatin1(kButtonStyle));
  button->setGeometry(place);
  // The lambda keeps this button's own result, so done() ends the modal box and exec() returns
  // that value.
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  return button;
}

void BoxPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, kPanelBottom);
  // White at the top fades to light blue at the bottom; the light top and left lines and the dark
  // right and bottom lines make the panel look raised.
  painter.fillRect(area, gradient);
  painter.setPen(kLightEdge);
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  painter.setPen(kBoxDarkColour);
  painter.drawLine(area.topRight(), area.bottomRight());
  painter.drawLine(area.bottomLeft(), area.bottomRight());
}

}  // namespace mitoitin
