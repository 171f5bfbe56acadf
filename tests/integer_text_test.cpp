/*
 * Runs table tests for the three conversions from text to integer: strict TryStrToInt, throwing
 * StrToInt, and ParseIntLoose, which always yields a number.
 */
#include "base/integer_text.h"

#include <gtest/gtest.h>

namespace mitoitin {
namespace {

struct StrictCase {
  const char* text;
  std::optional<int> value;
};

TEST(IntegerText, StrictConversionAcceptsOnlyWholeNumbers) {
  // Hex is accepted after $, x or 0X and wraps into 32 bits, so $FFFFFFFF is -1 while nine hex
  // digits are refused. Leading blanks pass but trailing ones do not.
  const StrictCase cases[] = {
      {"0", 0},          {"250", 250},         {"-300", -300},     {"+7", 7},
      {"  42", 42},      {"$1F", 31},          {"x1f", 31},        {"0X10", 16},
      {"-$10", -16},     {"$FFFFFFFF", -1},    {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},        {"2147483648", std::nullopt},
      {"", std::nullopt}, {" ", std::nullopt}, {"42 ", std::nullopt}, {"12abc", std::nullopt},
      {"abc", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt}, {"1.5", std::nullopt},
      {"$100000000", std::nullopt},
  };
  for (const StrictCase& c : cases) {
    EXPECT_EQ(TryStrToInt(c.text), c.value) << "text: '" << c.text << "'";
  }
}

TEST(IntegerText, StrictConversionErrorNamesTheText) {
  try {
    StrToInt("12a");
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
  }
}

TEST(IntegerText, LooseConversionNeverFails) {
  // Loose reading keeps the leading number, gives 0 when there is none and clamps overflow to plus
  // or minus 2147483647.
  const std::pair<const char*, int> cases[] = {
      {"250", 250}, {"-300", -300}, {"  42", 42}, {"12abc", 12}, {"-12x", 12},
      {"abc", 0},   {"$1F", 31},    {"", 0},      {"-", 0},      {"300x", 300},
      {"+5", 5},    {"99999999999", 2147483647},  {"-99999999999", -2147483647},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseIntLoose(text), value) << "text: '" << text << "'";
  }
}

}  // namespace
}  // namespace mitoitin
