#ifndef MITOITIN_APP_DIALOGS_H_
#define MITOITIN_APP_DIALOGS_H_

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace mitoitin {

enum class BoxAnswer { Yes, No, Ok, Cancel };

// Everything the main window asks of the user or tells the user in a modal
// box goes through this seam, so tests can answer instead of a person.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Information box "Tiedote" with "OK".
  virtual void inform(QWidget* parent, const QString& text) = 0;
  // Confirmation box "Varmistus" with "Kyllä", "Ei", "Peruuta".
  virtual BoxAnswer confirm(QWidget* parent, const QString& text) = 0;
  // Input box: the edited text after "OK", nullopt after "Peruuta".
  virtual std::optional<QString> askText(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial) = 0;
  // A picture a run cannot read: its error with "Ohita" (true: go on with the
  // next pictures) and "Lopeta" (false: end the run; the default).
  virtual bool askSkipPicture(QWidget* parent, const QString& text) = 0;
  // The application's error report for an error nobody handled.
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // Folder chooser opening at `start`; nullopt when cancelled.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                              const QString& start) = 0;
  // Open-picture dialog for the logo, opening at the file or folder
  // `initial`; nullopt when cancelled.
  virtual std::optional<QString> choosePicture(QWidget* parent, const QString& initial) = 0;
  // Colour dialog for the custom text colour; nullopt when cancelled.
  virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_DIALOGS_H_
