#ifndef MITOITIN_APP_BOX_PANEL_H_
#define MITOITIN_APP_BOX_PANEL_H_

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

class QPushButton;

namespace mitoitin {

// The look that every message and input box shares.
QFont BoxFont();
inline const QColor kBoxDarkColour{0x00, 0x59, 0xB3};

// A frameless modal box painted as a light-blue gradient panel with a raised
// edge. The title is kept for the window list although nothing draws it.
class BoxPanel : public QDialog {
 public:
  BoxPanel(QWidget* parent, const QString& title);

  // A flat themed button at `place`; clicking it ends the box with `result`.
  QPushButton* addButton(const QString& caption, const QRect& place, int result);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_BOX_PANEL_H_
