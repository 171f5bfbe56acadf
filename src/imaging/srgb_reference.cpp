/*
 * Builds the reference data for sRGB conversion and keeps each piece after its first use.
 * SrgbColorants reads the three colorant tags from a profile that Little CMS builds from the white
 * point and primaries. SrgbEncodeTable maps 1.14 linear light to 8-bit sRGB through Little CMS's
 * reversed tone curve. SrgbToLinear gives the closed-form curve that the table search starts from.
 */
#include "imaging/srgb_reference.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <lcms2.h>

namespace mitoitin {

namespace {

ColourMatrix MakeSrgbColorants() {
  cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  ColourMatrix m{};
  // Without tone curves: only the colorants are wanted.
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, nullptr);
  // If Little CMS cannot build the profile, the matrix stays all zero. A tag that cannot be read
  // leaves its column zero.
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

struct CurveDeleter {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveDeleter>;

constexpr int kOne = 1 << 14;

// Little CMS's own reverse of sRGB's curve, evaluated where the levels
// change only: found from the closed form, then settled on its values.
std::vector<std::uint8_t> MakeSrgbEncodeTable() {
  // This is parametric type 4 with the same constants as SrgbToLinear, so the reversed curve and
  // the closed form agree almost everywhere.
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  const Curve curve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
  const Curve reverse(curve ? cmsReverseToneCurve(curve.get()) : nullptr);
  if (!reverse) return {};
  const auto level = [&](int i) {
    const float value = cmsEvalToneCurveFloat(reverse.get(), static_cast<float>(i) / kOne);
    return std::lround(std::clamp(value, 0.0f, 1.0f) * 255);
  };
  // Entry i is the level for linear value i / 16384, so the table has kOne + 1 entries.
  std::vector<std::uint8_t> table(kOne + 1, 0);
  int start = 0;  // where the current level begins
  for (int n = 1; n <= 255; ++n) {
    // This is the first index where the closed form rounds to n. For n = 1: 0.5 / 255 / 12.92 *
    // 16384 = 2.49, which rounds up to 3. level(2) is 0 and level(3) is 1, so entries 0..2 get 0.
    // The two loops then move i to Little CMS's own boundary.
    const int boundary = static_cast<int>(std::ceil(SrgbToLinear((n - 0.5) / 255) * kOne));
    // The clamp keeps boundaries from moving back before the previous level, so the table never
    // decreases.
    int i = std::clamp(boundary, start, kOne + 1);
    while (i > start && level(i - 1) >= n) --i;
    while (i <= kOne && level(i) < n) ++i;
    std::fill(table.begin() + start, table.begin() + i, static_cast<std::uint8_t>(n - 1));
    start = i;
  }
  std::fill(table.begin() + start, table.end(), std::uint8_t{255});
  return table;
}

}  // namespace

const std::vector<std::uint8_t>& SrgbEncodeTable() {
  // Built on the first call. C++ makes this happen once, even when several threads call at the
  // same time.
  static const std::vector<std::uint8_t> table = MakeSrgbEncodeTable();
  return table;
}

const ColourMatrix& SrgbColorants() {
  static const ColourMatrix colorants = MakeSrgbColorants();
  return colorants;
}

double SrgbToLinear(double encoded) {
  if (encoded <= 0.04045) return encoded / 12.92;
  return std::pow((encoded + 0.055) / 1.055, 2.4);
}

}  // namespace mitoitin
