#ifndef MITOITIN_PIPELINE_FIELD_RULES_H_
#define MITOITIN_PIPELINE_FIELD_RULES_H_

#include <string>

#include "pipeline/defaults.h"

namespace mitoitin {

// A typed custom size as its field must show it: kDefaultCustomSide when not
// a whole number, one out of range the nearer limit, otherwise as typed.
std::string ClampCustomSize(const std::string& typed);

// A typed colour adjustment read loosely (ParseIntLoose) and held within
// -kMaxColourAdjustment..kMaxColourAdjustment.
int ClampColourAdjustment(const std::string& typed);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_FIELD_RULES_H_
