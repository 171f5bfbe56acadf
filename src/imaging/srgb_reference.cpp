#include "imaging/srgb_reference.h"

#include <cmath>

#include <lcms2.h>

namespace mitoitin {

namespace {

ColourMatrix MakeSrgbColorants() {
  cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  ColourMatrix m{};
  // Without tone curves: only the colorants are wanted.
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, nullptr);
  if (profile == nullptr) return m;
  constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                             cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
    if (xyz == nullptr) continue;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  cmsCloseProfile(profile);
  return m;
}

}  // namespace

const ColourMatrix& SrgbColorants() {
  static const ColourMatrix colorants = MakeSrgbColorants();
  return colorants;
}

double SrgbToLinear(double encoded) {
  if (encoded <= 0.04045) return encoded / 12.92;
  return std::pow((encoded + 0.055) / 1.055, 2.4);
}

}  // namespace mitoitin
