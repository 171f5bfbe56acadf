#ifndef MITOITIN_BASE_INTEGER_TEXT_H_
#define MITOITIN_BASE_INTEGER_TEXT_H_

#include <optional>
#include <string>

#include "base/error.h"

namespace mitoitin {

// "'%s' is not a valid integer value"
class ConversionError : public Error {
 public:
  explicit ConversionError(const std::string& text)
      : Error("'" + text + "' is not a valid integer value") {}
};

// Strict integer text: leading spaces, an optional sign, decimal digits, or
// hexadecimal after "$", "x" or "0x" (either case). The whole text must be
// that and fit 32 bits; nullopt otherwise.
std::optional<int> TryStrToInt(const std::string& text);

// TryStrToInt or ConversionError.
int StrToInt(const std::string& text);

// Never fails: the value of the leading number; its sign only when nothing
// follows the digits; 0 without digits. Out-of-range values saturate.
int ParseIntLoose(const std::string& text);

}  // namespace mitoitin

#endif  // MITOITIN_BASE_INTEGER_TEXT_H_
