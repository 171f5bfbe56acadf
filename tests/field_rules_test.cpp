/*
 * Checks how typed field text is held in range. A custom size outside 100 to 1200 is moved to the
 * nearer bound, and text that is empty or not a number gives 500. A colour adjustment is held to
 * -255 to 255.
 */
#include "pipeline/field_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace mitoitin {
namespace {

TEST(FieldRules, CustomSizeShowsWhatItsFieldMustHold) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"640", "640"}, {"100", "100"},   {"1200", "1200"}, {"99", "100"},   {"-5", "100"},
      {"1201", "1200"}, {"99999", "1200"}, {"", "500"},   {"12a", "500"}, {"0640", "0640"},
  };
  // Text already in range comes back as typed, leading zero included ("0640"). Only out-of-range
  // or unreadable text is replaced.
  for (const auto& c : cases) EXPECT_EQ(ClampCustomSize(c.typed), c.shown) << c.typed;
}

TEST(FieldRules, ColourAdjustmentIsReadLooselyAndHeldInRange) {
  const struct {
    const char* typed;
    int value;
  } cases[] = {{"0", 0}, {"255", 255}, {"256", 255}, {"-255", -255}, {"-300", -255}, {"40", 40}};
  for (const auto& c : cases) EXPECT_EQ(ClampColourAdjustment(c.typed), c.value) << c.typed;
}

}  // namespace
}  // namespace mitoitin
