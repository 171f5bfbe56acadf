#ifndef MITOITIN_APP_HELP_WINDOW_H_
#define MITOITIN_APP_HELP_WINDOW_H_

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace mitoitin {

// The help window "Ohjeet": the help text in a read-only box filling it.
// Modeless; created hidden and kept for the whole run.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(const QString& siteName, QWidget* parent = nullptr);

  // Names the image host in the text; an empty name leaves it unnamed.
  void setSiteName(const QString& siteName);

  QPlainTextEdit* Memo1;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_HELP_WINDOW_H_
