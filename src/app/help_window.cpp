#include "app/help_window.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/help_text.h"

namespace mitoitin {

HelpWindow::HelpWindow(const QString& siteName, QWidget* parent)
    : QWidget(parent, Qt::Window), Memo1(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Ohjeet"));
  // Outer size 769 x 569; Qt sizes the client area, so a typical frame
  // (4-pixel borders, 22-pixel title bar) is taken off.
  move(297, 55);
  resize(769 - 8, 569 - 26);

  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  Memo1->setFont(font);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  setSiteName(siteName);
}

void HelpWindow::setSiteName(const QString& siteName) {
  Memo1->setPlainText(HelpLines(siteName).join(QLatin1Char('\n')));
}

}  // namespace mitoitin
