/*
 * Gives the save error as heading, newline and reason. A message that already reads heading plus "
 * (reason)" is unwrapped first, so the heading is not shown twice.
 */
#include "app/save_failure_text.h"

namespace mitoitin {

namespace {

const char kSaveFailed[] = "Kuvan tallennus epäonnistui!";

}  // namespace

QString SaveFailureText(const std::string& message) {
  const QString head = QString::fromUtf8(kSaveFailed);
  QString reason = QString::fromStdString(message);
  if (reason.startsWith(head + " (") && reason.endsWith(')')) {
    reason = reason.mid(head.size() + 2).chopped(1);
  }
  return head + '\n' + reason;
}

}  // namespace mitoitin
