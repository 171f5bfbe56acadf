#ifndef MITOITIN_IMAGING_SRGB_REFERENCE_H_
#define MITOITIN_IMAGING_SRGB_REFERENCE_H_

#include <array>
#include <cstdint>
#include <vector>

namespace mitoitin {

// Rows X, Y, Z; columns red, green, blue.
using ColourMatrix = std::array<std::array<double, 3>, 3>;

// sRGB's colorants as Little CMS's own sRGB profile holds them (adapted to
// D50), made once: making that profile whole costs its tone curve's table.
const ColourMatrix& SrgbColorants();

// sRGB's tone curve from an encoded value to linear light, both 0..1.
double SrgbToLinear(double encoded);

// Linear light in 1.14 (0..16384) -> sRGB 8 bits, rounded as Little CMS's
// 8-bit matrix-shaper path rounds it; made once. Empty if Little CMS could
// not make its curve.
const std::vector<std::uint8_t>& SrgbEncodeTable();

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_SRGB_REFERENCE_H_
