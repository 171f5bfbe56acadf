#ifndef MITOITIN_BASE_ERROR_H_
#define MITOITIN_BASE_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace mitoitin {

// `text` with every control character (a NUL, a line break, an escape, and
// the UTF-8 forms of U+0080..U+009F such as the one-character CSI) shown as
// "?": a name from a file or folder, or an image host's answer, cannot cut a
// message short or steer a terminal.
inline std::string PrintableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      printable += '?';
      ++i;
    } else {
      printable += (byte < 0x20 || byte == 0x7F) ? '?' : text[i];
    }
  }
  return printable;
}

// Every failure the core reports. The text is shown to the user as it stands,
// so it is Finnish wherever the user meets it.
class Error : public std::runtime_error {
 public:
  explicit Error(std::string_view what) : std::runtime_error(PrintableText(what)) {}
  explicit Error(const std::string& what) : Error(std::string_view(what)) {}
  explicit Error(const char* what) : Error(std::string_view(what)) {}
};

// A picture file that cannot be read: "Kuvaa ei voi lukea: <file>: <why>".
class ReadError : public Error {
 public:
  ReadError(const std::string& file, const std::string& why)
      : Error("Kuvaa ei voi lukea: " + file + ": " + why) {}
};

}  // namespace mitoitin

#endif  // MITOITIN_BASE_ERROR_H_
