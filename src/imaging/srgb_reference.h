#ifndef MITOITIN_IMAGING_SRGB_REFERENCE_H_
#define MITOITIN_IMAGING_SRGB_REFERENCE_H_

#include <array>

namespace mitoitin {

// Rows X, Y, Z; columns red, green, blue.
using ColourMatrix = std::array<std::array<double, 3>, 3>;

// sRGB's colorants as Little CMS's own sRGB profile holds them (adapted to
// D50), made once: making that profile whole costs its tone curve's table.
const ColourMatrix& SrgbColorants();

// sRGB's tone curve from an encoded value to linear light, both 0..1.
double SrgbToLinear(double encoded);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_SRGB_REFERENCE_H_
