#ifndef MITOITIN_APP_MESSAGE_BOX_LAYOUT_H_
#define MITOITIN_APP_MESSAGE_BOX_LAYOUT_H_

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QFont;
class QPainter;

namespace mitoitin {

// Every size of a box derives from its font: cw is the average width of the
// 52 letters A-Z a-z (integer division), ch the font's height.
QSize AverageCharSize(const QFont& font);

// Dialog units to pixels: horizontal n * cw / 4, vertical n * ch / 8, each
// rounded to the nearest integer.
int HorizontalUnits(int n, int cw);
int VerticalUnits(int n, int ch);

// Line breaks as the callers write them: "\r\n", "\r" and "\n" each end a
// line, so "a\r\rb" is two lines with an empty one between.
QString BoxDisplayText(const QString& text);

// The message laid out in the box font, wrapped at word boundaries within
// maxWidth, and broken inside a word only when the word alone is wider.
QSize MeasureTextBlock(const QFont& font, const QString& text, int maxWidth);
void DrawTextBlock(QPainter& painter, QPoint topLeft, const QFont& font, const QString& text,
                   int maxWidth);

inline constexpr int kBoxIconSize = 32;

struct MessageBoxLayout {
  QSize box;
  QRect icon;  // null without an icon
  QRect text;
  std::vector<QRect> buttons;  // left to right
};

// Places icon, text and buttons of a message box whose wrapped text measures
// textBlock; coordinates are relative to the box.
MessageBoxLayout ComputeMessageBoxLayout(int cw, int ch, QSize textBlock, bool icon,
                                         int buttonCount);

struct InputBoxLayout {
  QSize box;
  QPoint prompt;
  QPoint edit;
  int editWidth;
  QRect ok;
  QRect cancel;
};

InputBoxLayout ComputeInputBoxLayout(int cw, int ch);

// Top-left corner that centres a box on the screen, halves by integer division.
QPoint CentredBoxPosition(const QRect& screen, QSize box);

}  // namespace mitoitin

#endif  // MITOITIN_APP_MESSAGE_BOX_LAYOUT_H_
