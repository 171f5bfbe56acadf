#ifndef MITOITIN_APP_SAVE_FAILURE_TEXT_H_
#define MITOITIN_APP_SAVE_FAILURE_TEXT_H_

#include <QString>
#include <string>

namespace mitoitin {

// The box text of a failed save: the fixed first line, then the reason the
// save gave.
QString SaveFailureText(const std::string& message);

}  // namespace mitoitin

#endif  // MITOITIN_APP_SAVE_FAILURE_TEXT_H_
