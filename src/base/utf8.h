#ifndef MITOITIN_BASE_UTF8_H_
#define MITOITIN_BASE_UTF8_H_

#include <string>
#include <string_view>

namespace mitoitin {

// Well-formed UTF-8: shortest forms only, no surrogates, at most U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Windows-1252 to UTF-8; its five unassigned bytes map to the C1 controls of
// the same value, as Windows itself converts them.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace mitoitin

#endif  // MITOITIN_BASE_UTF8_H_
