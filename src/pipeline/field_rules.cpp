/*
 * Turns what is typed into two fields into the values the window keeps: a custom side stays text,
 * either as typed or replaced by the default or the nearer limit, while a colour adjustment
 * becomes a clamped integer.
 */
#include "pipeline/field_rules.h"

#include <algorithm>
#include <optional>

#include "base/integer_text.h"

namespace mitoitin {

std::string ClampCustomSize(const std::string& typed) {
  const std::optional<int> value = TryStrToInt(typed);
  if (!value) return std::to_string(kDefaultCustomSide);
  if (*value < kMinCustomSide) return std::to_string(kMinCustomSide);
  if (*value > kMaxCustomSide) return std::to_string(kMaxCustomSide);
  return typed;
}

int ClampColourAdjustment(const std::string& typed) {
  return std::clamp(ParseIntLoose(typed), -kMaxColourAdjustment, kMaxColourAdjustment);
}

}  // namespace mitoitin
