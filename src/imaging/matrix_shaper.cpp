#include "imaging/matrix_shaper.h"

#include <algorithm>
#include <cmath>

#include <lcms2.h>

#include "imaging/srgb_reference.h"

namespace mitoitin {

namespace {

constexpr int kFractionBits = 14;
constexpr std::int32_t kOne = 1 << kFractionBits;

constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                           cmsSigBlueColorantTag};
constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

// Columns: the XYZ of each primary.
std::optional<ColourMatrix> Colorants(cmsHPROFILE profile) {
  ColourMatrix m{};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
    if (xyz == nullptr) return std::nullopt;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  return m;
}

std::optional<ColourMatrix> Inverse(const ColourMatrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return std::nullopt;
  ColourMatrix inv;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  }
  return inv;
}

std::int64_t Fixed(double value) { return std::llround(value * kOne); }

}  // namespace

std::optional<MatrixShaper> MatrixShaper::Build(void* handle) {
  const auto profile = static_cast<cmsHPROFILE>(handle);
  if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile)) return std::nullopt;
  const std::optional<ColourMatrix> source = Colorants(profile);
  if (!source) return std::nullopt;
  const std::optional<ColourMatrix> fromXyz = Inverse(SrgbColorants());
  if (!fromXyz) return std::nullopt;

  // Rows: linear sRGB red, green, blue; columns: linear source red, green, blue.
  ColourMatrix matrix;
  for (int r = 0; r < 3; ++r) {
    double magnitude = 0;
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += (*fromXyz)[r][k] * (*source)[k][c];
      magnitude += std::fabs(sum);
      matrix[r][c] = sum;
    }
    // Far beyond any real pair of profiles (about 1.5); keeps every sum of
    // shares inside 32 bits. Little CMS takes the rest.
    if (!std::isfinite(magnitude) || magnitude > 4) return std::nullopt;
  }
  // shares[j][v][k]: byte j of a B, G, R pixel at value v, towards output
  // k (B, G, R): the matrix and the linear value each in 1.14, as Little CMS
  // rounds them, their product 2.28.
  std::array<std::array<std::array<std::int64_t, 3>, 256>, 3> shares;
  std::array<std::int64_t, 3> lowestSum{}, highestSum{};
  for (int j = 0; j < 3; ++j) {
    const int c = 2 - j;
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[c]));
    if (curve == nullptr || cmsEvalToneCurveFloat(curve, 0) != 0) return std::nullopt;
    std::array<std::int64_t, 3> low{}, high{};
    for (int v = 0; v < 256; ++v) {
      const float linear = std::clamp(cmsEvalToneCurveFloat(curve, v / 255.0f), 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) {
        shares[j][v][k] = Fixed(matrix[2 - k][c]) * Fixed(linear);
        low[k] = std::min(low[k], shares[j][v][k]);
        high[k] = std::max(high[k], shares[j][v][k]);
      }
    }
    for (int k = 0; k < 3; ++k) lowestSum[k] += low[k], highestSum[k] += high[k];
  }
  // Index `origin` of encode_ is linear 0 and no sum falls below it: the
  // first byte's shares carry it, with the rounding half.
  std::int64_t origin = 0;
  for (int k = 0; k < 3; ++k) origin = std::max(origin, (-lowestSum[k] >> kFractionBits) + 1);
  const std::int64_t offset = (origin << kFractionBits) + (kOne >> 1);
  std::int64_t largest = 0;
  for (int k = 0; k < 3; ++k) {
    if (highestSum[k] + offset >= (std::int64_t{1} << 31)) return std::nullopt;
    largest = std::max(largest, (highestSum[k] + offset) >> kFractionBits);
  }
  MatrixShaper shaper;
  for (int j = 0; j < 3; ++j) {
    for (int v = 0; v < 256; ++v) {
      for (int k = 0; k < 3; ++k) {
        const auto share = shares[j][v][k] + (j == 0 ? offset : 0);
        shaper.share_[j][v][k] = static_cast<std::uint32_t>(share);
      }
    }
  }
  const std::vector<std::uint8_t>& srgb = SrgbEncodeTable();
  if (srgb.empty()) return std::nullopt;
  shaper.encode_.resize(static_cast<std::size_t>(largest) + 1);
  for (std::int64_t i = 0; i <= largest; ++i) {
    const std::int64_t level = std::clamp<std::int64_t>(i - origin, 0, kOne);
    shaper.encode_[i] = srgb[static_cast<std::size_t>(level)];
  }
  return shaper;
}

void MatrixShaper::Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const {
  const std::uint8_t* encode = encode_.data();
#pragma GCC unroll 4
  for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
    const Shares sum = (share_[0][in[0]] + share_[1][in[1]] + share_[2][in[2]]) >> kFractionBits;
    out[0] = encode[sum[0]];
    out[1] = encode[sum[1]];
    out[2] = encode[sum[2]];
  }
}

}  // namespace mitoitin
