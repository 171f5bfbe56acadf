#ifndef MITOITIN_BASE_ASCII_TEXT_H_
#define MITOITIN_BASE_ASCII_TEXT_H_

#include <string>
#include <string_view>

namespace mitoitin {

// `c` in lower case when it is an ASCII capital; any other byte as it is, so
// UTF-8 text keeps every byte in its place.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// True when `text` starts with `prefix`, ASCII capitals taken as small
// letters; `prefix` is written in small letters.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace mitoitin

#endif  // MITOITIN_BASE_ASCII_TEXT_H_
