/*
 * Computes the pixel geometry of the program's own message and input boxes from their font, and
 * measures and draws their wrapped text. Distances are kept in dialog units and converted through
 * the average character size. Measuring and drawing share one line-breaking routine, so the drawn
 * block has the measured size. The message layout stacks icon and text above a centred button row;
 * the input layout uses fixed unit positions.
 */
#include "app/message_box_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace mitoitin {
namespace {

// These are dialog units: a horizontal unit is a quarter of cw, a vertical one an eighth of ch.
constexpr int kHorzMargin = 8;
constexpr int kVertMargin = 8;
constexpr int kHorzSpacing = 10;
constexpr int kVertSpacing = 10;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// Lines the text into `layout`; returns the size of the block.
QSizeF LayOut(QTextLayout& layout, int maxWidth) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal width = 0;
  qreal height = 0;
  layout.beginLayout();
  // Every line gets the full maxWidth and goes under the previous one. The width returned is the
  // widest natural line, so a short message yields a narrow block.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(maxWidth);
    line.setPosition(QPointF(0, height));
    height += line.height();
    width = std::max(width, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSizeF(width, height);
}

QString LayoutText(const QString& text) {
  QString shown = BoxDisplayText(text);
  // QTextLayout breaks lines at the Unicode line separator, so each newline left by BoxDisplayText
  // becomes a forced break.
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return shown;
}

}  // namespace

QSize AverageCharSize(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

// Adding half the divisor rounds to the nearest pixel: n = 10 and cw = 7 give (70 + 2) / 4 = 18
// for 17.5.
int HorizontalUnits(int n, int cw) { return (n * cw + 2) / 4; }

int VerticalUnits(int n, int ch) { return (n * ch + 4) / 8; }

QString BoxDisplayText(const QString& text) {
  QString shown = text;
  // The two-character ending goes first so that "\r\n" becomes one break rather than two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QSize MeasureTextBlock(const QFont& font, const QString& text, int maxWidth) {
  QTextLayout layout(LayoutText(text), font);
  const QSizeF size = LayOut(layout, maxWidth);
  // Rounded up so that the reserved area is not smaller than the laid-out text.
  return QSize(static_cast<int>(std::ceil(size.width())),
               static_cast<int>(std::ceil(size.height())));
}

void DrawTextBlock(QPainter& painter, QPoint topLeft, const QFont& font, const QString& text,
                   int maxWidth) {
  QTextLayout layout(LayoutText(text), font);
  LayOut(layout, maxWidth);
  layout.draw(&painter, topLeft);
}

MessageBoxLayout ComputeMessageBoxLayout(int cw, int ch, QSize textBlock, bool icon,
                                         int buttonCount) {
  const int horzMargin = HorizontalUnits(kHorzMargin, cw);
  const int vertMargin = VerticalUnits(kVertMargin, ch);
  const int horzSpacing = HorizontalUnits(kHorzSpacing, cw);
  const int vertSpacing = VerticalUnits(kVertSpacing, ch);
  const int buttonWidth = HorizontalUnits(kButtonWidth, cw);
  const int buttonHeight = VerticalUnits(kButtonHeight, ch);
  const int buttonGap = HorizontalUnits(kButtonGap, cw);

  MessageBoxLayout layout;
  int iconPart = 0;
  int blockHeight = textBlock.height();
  if (icon) {
    layout.icon = QRect(horzMargin, vertMargin, kBoxIconSize, kBoxIconSize);
    iconPart = kBoxIconSize + horzSpacing;
    blockHeight = std::max(blockHeight, kBoxIconSize);
  }
  layout.text = QRect(QPoint(horzMargin + iconPart, vertMargin), textBlock);

  // For example, cw = 7 gives buttons of (350 + 2) / 4 = 88 px and gaps of 7 px, so two buttons
  // make a 183 px row.
  const int rowWidth = buttonCount * buttonWidth + std::max(buttonCount - 1, 0) * buttonGap;
  layout.box = QSize(std::max(iconPart + textBlock.width(), rowWidth) + 2 * horzMargin,
                     blockHeight + buttonHeight + vertSpacing + 2 * vertMargin);

  // The row is centred in the box, which is at least as wide as the row plus margins; an odd
  // remainder leaves the extra pixel on the right.
  const int rowLeft = (layout.box.width() - rowWidth) / 2;
  const int rowTop = blockHeight + vertMargin + vertSpacing;
  for (int i = 0; i < buttonCount; ++i) {
    layout.buttons.emplace_back(rowLeft + i * (buttonWidth + buttonGap), rowTop, buttonWidth,
                                buttonHeight);
  }
  return layout;
}

// The input box's size and positions depend only on the character size, never on the prompt or the
// text.
InputBoxLayout ComputeInputBoxLayout(int cw, int ch) {
  const int buttonWidth = HorizontalUnits(50, cw);
  const int buttonHeight = VerticalUnits(14, ch);
  const int buttonTop = VerticalUnits(41, ch);
  InputBoxLayout layout;
  layout.box = QSize(HorizontalUnits(180, cw), VerticalUnits(63, ch));
  layout.prompt = QPoint(HorizontalUnits(8, cw), VerticalUnits(8, ch));
  layout.edit = QPoint(HorizontalUnits(8, cw), VerticalUnits(19, ch));
  layout.editWidth = HorizontalUnits(164, cw);
  layout.ok = QRect(HorizontalUnits(38, cw), buttonTop, buttonWidth, buttonHeight);
  layout.cancel = QRect(HorizontalUnits(92, cw), buttonTop, buttonWidth, buttonHeight);
  return layout;
}

QPoint CentredBoxPosition(const QRect& screen, QSize box) {
  return QPoint(screen.left() + screen.width() / 2 - box.width() / 2,
                screen.top() + screen.height() / 2 - box.height() / 2);
}

}  // namespace mitoitin
