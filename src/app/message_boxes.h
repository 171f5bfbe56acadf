#ifndef MITOITIN_APP_MESSAGE_BOXES_H_
#define MITOITIN_APP_MESSAGE_BOXES_H_

#include <QString>
#include <optional>

#include "app/dialogs.h"

class QWidget;

namespace mitoitin {

// Information: "Tiedote" with the information icon; Confirmation: "Varmistus"
// with the question icon; Error: the report of an error nobody handled.
enum class MessageKind { Information, Confirmation, Error };

// A set of buttons; the box shows them in the order yes, no, OK, cancel.
enum BoxButton : unsigned { kYesButton = 1, kNoButton = 2, kOkButton = 4, kCancelButton = 8 };
using BoxButtons = unsigned;

// Enter: OK if present, else yes. Esc: cancel if present, else no, else OK.
std::optional<BoxAnswer> DefaultAnswer(BoxButtons buttons);
std::optional<BoxAnswer> CancelAnswer(BoxButtons buttons);

// Modal, frameless, centred on the screen; returns the button that closed it.
// An empty set shows "OK" so that the box can always be closed.
BoxAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind,
                         BoxButtons buttons);
void ShowInfoMessage(QWidget* parent, const QString& text);

// The error of a picture a run cannot read, with "Ohita" (true: go on with
// the next pictures) and "Lopeta" (false: end the run; Enter and Esc too).
bool AskSkipPicture(QWidget* parent, const QString& text);

struct TextAnswer {
  bool ok;       // closed with "OK"
  QString text;  // the edited text after "OK", `initial` otherwise
};

// Input box titled `caption`, its edit field pre-filled with `initial`, all
// selected, at most 255 characters.
TextAnswer AskText(QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& initial);

inline constexpr int kInputMaxLength = 255;

}  // namespace mitoitin

#endif  // MITOITIN_APP_MESSAGE_BOXES_H_
