#ifndef MITOITIN_IMAGING_COLOUR_ADJUST_H_
#define MITOITIN_IMAGING_COLOUR_ADJUST_H_

#include <cstdint>

#include "imaging/bitmap.h"

namespace mitoitin {

std::uint8_t IntToByte(int value);

// Brightness, contrast and lightness, each -255..255, every term computed from
// the unadjusted channel value and the sum clamped once. `output` must have
// input's extents (it may be the same bitmap). Once called UE.
void AdjustColours(const Bitmap& input, Bitmap& output, int brightness, int contrast,
                   int lightness);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_COLOUR_ADJUST_H_
