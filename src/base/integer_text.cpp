/*
 * Parses integer text for TryStrToInt, StrToInt and ParseIntLoose through one shared scanner,
 * ScanNumber. The scanner records the sign, the base, a saturated value, the digit count and where
 * the digits ended. The strict functions reject trailing text or values outside 32 bits, while
 * ParseIntLoose clamps and keeps what it can.
 */
#include "base/integer_text.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace mitoitin {

namespace {

// -1 marks a character that ends the digits. Letters count only in hexadecimal.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Scan {
  bool negative = false;
  bool hex = false;
  std::uint64_t value = 0;  // saturates at 2^40, far beyond any 32-bit value
  std::size_t digits = 0;
  std::size_t end = 0;  // index of the first character after the digits
};

// Blanks, sign, optional hexadecimal prefix, then as many digits as follow.
Scan ScanNumber(const std::string& text) {
  Scan s;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    s.negative = text[i] == '-';
    ++i;
  }
  // "$", "x" and "X" on their own also start hexadecimal, so "$1F" and "x1f" both give 31. Only
  // spaces, not tabs, are skipped before the sign.
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    s.hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    s.hex = true;
    i += 2;
  }
  const std::uint64_t base = s.hex ? 16 : 10;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], s.hex);
    if (d < 0) break;
    s.value = s.value * base + static_cast<std::uint64_t>(d);
    // Saturating keeps value*base within 64 bits on long digit strings. A saturated value is
    // already out of 32-bit range, so the callers still reject it or clamp it.
    if (s.value > (std::uint64_t{1} << 40)) s.value = std::uint64_t{1} << 40;
    ++s.digits;
  }
  s.end = i;
  return s;
}

}  // namespace

std::optional<int> TryStrToInt(const std::string& text) {
  const Scan s = ScanNumber(text);
  // Trailing characters, spaces included, or no digits at all give nullopt: " 12" passes but "12 "
  // fails.
  if (s.digits == 0 || s.end != text.size()) return std::nullopt;
  std::int64_t value;
  if (s.hex) {
    // Hexadecimal text names the 32-bit pattern: $FFFFFFFF is -1.
    if (s.value > 0xFFFFFFFFull) return std::nullopt;
    // "$FFFFFFFF" casts to int32 -1, and "-$FFFFFFFF" then becomes 1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.value));
  } else {
    value = static_cast<std::int64_t>(s.value);
  }
  if (s.negative) value = -value;
  // "-2147483648" passes because the magnitude is negated before this check, while "2147483648"
  // fails.
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

int StrToInt(const std::string& text) {
  const std::optional<int> value = TryStrToInt(text);
  if (!value) throw ConversionError(text);
  return *value;
}

int ParseIntLoose(const std::string& text) {
  const Scan s = ScanNumber(text);
  // The magnitude clamps to INT_MAX, so "-99999999999" gives -2147483647 and "$FFFFFFFF" gives
  // INT_MAX rather than -1.
  const std::int64_t magnitude =
      s.value > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<std::int64_t>(s.value);
  if (s.end == text.size()) return static_cast<int>(s.negative ? -magnitude : magnitude);
  // Anything after the digits drops the sign: "-12px" gives 12, and "abc" gives 0 because no
  // digits were read.
  return static_cast<int>(magnitude);
}

}  // namespace mitoitin
