#include "imaging/matrix_shaper.h"

#include <algorithm>
#include <cmath>

#include <lcms2.h>

#include "imaging/srgb_reference.h"

namespace mitoitin {

namespace {

// Each share in 1.14, as Little CMS rounds its linear values; a field is
// 16 bits, so that it comes out of the sum whole, with no shift or mask.
constexpr int kFractionBits = 14;
constexpr std::int32_t kOne = 1 << kFractionBits;
constexpr int kFieldBits = 16;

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
    // Far beyond any real pair of profiles (about 1.5); Little CMS takes the
    // rest, as it does those whose field sums would not fit in 16 bits.
    if (!std::isfinite(magnitude) || magnitude > 4) return std::nullopt;
  }
  // shares[j][v][k]: byte j of a B, G, R pixel at value v, towards output
  // k (B, G, R), 1.14.
  std::array<std::array<std::array<std::int64_t, 3>, 256>, 3> shares;
  std::array<std::array<std::int64_t, 3>, 3> lowest;
  for (int j = 0; j < 3; ++j) {
    const int c = 2 - j;
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[c]));
    if (curve == nullptr || cmsEvalToneCurveFloat(curve, 0) != 0) return std::nullopt;
    lowest[j].fill(0);
    for (int v = 0; v < 256; ++v) {
      const double linear = std::clamp(cmsEvalToneCurveFloat(curve, v / 255.0f), 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) {
        shares[j][v][k] = std::llround(std::ldexp(matrix[2 - k][c] * linear, kFractionBits));
        lowest[j][k] = std::min(lowest[j][k], shares[j][v][k]);
      }
    }
  }
  // Index `origin` of encode_ is linear 0, and no field's sum is below it.
  std::int64_t origin = 0;
  std::array<std::int64_t, 3> lowestSum{};
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) lowestSum[k] += lowest[j][k];
    origin = std::max(origin, -lowestSum[k]);
  }
  MatrixShaper shaper;
  std::int64_t largest = 0;
  for (int k = 0; k < 3; ++k) {
    // The first byte's shares carry the field's offset, so that no share is
    // negative and the sum is the true one plus `origin`.
    std::int64_t highest = 0;
    for (int j = 0; j < 3; ++j) {
      const std::int64_t extra = j == 0 ? lowestSum[k] + origin : 0;
      std::int64_t high = 0;
      for (int v = 0; v < 256; ++v) {
        const std::int64_t share = shares[j][v][k] - lowest[j][k] + extra;
        high = std::max(high, share);
        shaper.share_[j][v] += static_cast<std::uint64_t>(share) << (kFieldBits * k);
      }
      highest += high;
    }
    if (highest >= (std::int64_t{1} << kFieldBits)) return std::nullopt;
    largest = std::max(largest, highest);
  }
  // Level n begins where sRGB's curve gives n - 0.5: 255 evaluations of the
  // curve instead of one per entry.
  shaper.encode_.resize(static_cast<std::size_t>(largest) + 1);
  std::int64_t index = origin;
  for (int level = 1; level <= 255; ++level) {
    const double start = SrgbToLinear((level - 0.5) / 255);
    const std::int64_t end =
        std::min(largest + 1, origin + static_cast<std::int64_t>(std::ceil(start * kOne)));
    for (; index < end; ++index) shaper.encode_[index] = static_cast<std::uint8_t>(level - 1);
  }
  for (; index <= largest; ++index) shaper.encode_[index] = 255;
  return shaper;
}

void MatrixShaper::Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const {
  const std::uint8_t* encode = encode_.data();
  const std::uint64_t* b = share_[0].data();
  const std::uint64_t* g = share_[1].data();
  const std::uint64_t* r = share_[2].data();
#pragma GCC unroll 4
  for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
    const std::uint64_t sum = b[in[0]] + g[in[1]] + r[in[2]];
    out[0] = encode[static_cast<std::uint16_t>(sum)];
    out[1] = encode[static_cast<std::uint32_t>(sum) >> kFieldBits];
    out[2] = encode[sum >> (2 * kFieldBits)];
  }
}

}  // namespace mitoitin
