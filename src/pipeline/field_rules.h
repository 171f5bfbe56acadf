#ifndef MITOITIN_PIPELINE_FIELD_RULES_H_
#define MITOITIN_PIPELINE_FIELD_RULES_H_

#include <string>

namespace mitoitin {

// The custom width and height (presets 4 and 5) in pixels.
inline constexpr int kMinCustomSize = 100;
inline constexpr int kMaxCustomSize = 1200;
// Brightness, contrast and lightness reach this far either way.
inline constexpr int kColourAdjustmentLimit = 255;

// A typed custom size as its field must show it: "500" when not a whole
// number, one out of range the nearer limit, otherwise as typed.
std::string ClampCustomSize(const std::string& typed);

// A typed colour adjustment read loosely (ParseIntLoose) and held within
// -kColourAdjustmentLimit..kColourAdjustmentLimit.
int ClampColourAdjustment(const std::string& typed);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_FIELD_RULES_H_
