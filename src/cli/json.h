#ifndef MITOITIN_CLI_JSON_H_
#define MITOITIN_CLI_JSON_H_

#include <string>

namespace mitoitin::cli {

// A JSON string literal, quotes included. Bytes that are not valid UTF-8
// (file names may hold any) become U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace mitoitin::cli

#endif  // MITOITIN_CLI_JSON_H_
