#ifndef MITOITIN_UPLOAD_REGEX_GROUP_H_
#define MITOITIN_UPLOAD_REGEX_GROUP_H_

#include <string>
#include <string_view>

namespace mitoitin {

// The group `group` (a number, 0 for the whole match, or a name) of the
// first match of the PCRE2 `pattern` in `subject` (UTF-8); an unset group
// gives empty text. The match runs under limits of steps and memory, so a
// hostile pattern or answer ends with an error instead of a hang. Error
// (Finnish) for an invalid or over-long pattern, no match, an unknown group
// or a limit reached.
std::string RegexGroup(std::string_view pattern, std::string_view subject, std::string_view group);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_REGEX_GROUP_H_
