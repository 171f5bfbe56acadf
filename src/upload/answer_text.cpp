/*
 * Converts the host's answer bytes to UTF-8. The decoder is chosen from the Content-Type charset;
 * without a recognised label, it is chosen by whether the bytes are valid UTF-8. Latin-1 is the
 * last fallback.
 */
#include "upload/answer_text.h"

#include <array>

#include "base/utf8.h"

namespace mitoitin {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The charset parameter's value, lower-cased and unquoted; empty without one.
std::string Charset(std::string_view contentType) {
  std::string lower;
  for (char c : contentType) lower += Lower(c);
  // Takes the first "charset=" anywhere in the lower-cased header. The value ends at ';' or a
  // space, and quotes are dropped: `text/html; Charset="UTF-8"` gives "utf-8".
  std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return "";
  at += 8;
  std::string value;
  for (; at < lower.size() && lower[at] != ';' && lower[at] != ' '; ++at) {
    if (lower[at] != '"' && lower[at] != '\'') value += lower[at];
  }
  return value;
}

bool IsWindows1252Label(const std::string& charset) {
  static constexpr std::array<std::string_view, 17> kLabels = {
      "windows-1252", "cp1252",    "x-cp1252",   "iso-8859-1", "iso8859-1", "iso_8859-1",
      "iso88591",     "latin1",    "l1",         "cp819",      "ibm819",    "us-ascii",
      "ascii",        "iso-ir-100", "csisolatin1", "iso_8859-1:1987", "ansi_x3.4-1968"};
  for (std::string_view label : kLabels) {
    if (charset == label) return true;
  }
  return false;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Each byte 0x80..0xFF becomes two UTF-8 bytes; for example, 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string DecodeAnswerText(std::string_view bytes, std::string_view contentType) {
  if (IsWindows1252Label(Charset(contentType))) return Windows1252ToUtf8(bytes);
  // A declared UTF-8 answer with invalid bytes still falls through to Latin-1.
  if (IsValidUtf8(bytes)) {
    // A byte order mark is no part of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return Latin1ToUtf8(bytes);
}

}  // namespace mitoitin
