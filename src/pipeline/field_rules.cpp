#include "pipeline/field_rules.h"

#include <algorithm>
#include <optional>

#include "base/integer_text.h"

namespace mitoitin {

std::string ClampCustomSize(const std::string& typed) {
  const std::optional<int> value = TryStrToInt(typed);
  if (!value) return "500";
  if (*value < kMinCustomSize) return std::to_string(kMinCustomSize);
  if (*value > kMaxCustomSize) return std::to_string(kMaxCustomSize);
  return typed;
}

int ClampColourAdjustment(const std::string& typed) {
  return std::clamp(ParseIntLoose(typed), -kColourAdjustmentLimit, kColourAdjustmentLimit);
}

}  // namespace mitoitin
