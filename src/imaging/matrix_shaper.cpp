#include "imaging/matrix_shaper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <lcms2.h>

namespace mitoitin {

namespace {

constexpr int kFractionBits = 14;
constexpr std::int32_t kOne = 1 << kFractionBits;

using Matrix = std::array<std::array<double, 3>, 3>;

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
struct CurveDeleter {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                           cmsSigBlueColorantTag};
constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

// Columns: the XYZ of each primary.
std::optional<Matrix> Colorants(cmsHPROFILE profile) {
  Matrix m{};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
    if (xyz == nullptr) return std::nullopt;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  return m;
}

std::optional<Matrix> Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (!std::isfinite(det) || std::fabs(det) < 1e-9) return std::nullopt;
  Matrix inv;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  }
  return inv;
}

std::int32_t Fixed(double value) { return static_cast<std::int32_t>(std::lround(value * kOne)); }

}  // namespace

std::optional<MatrixShaper> MatrixShaper::Build(void* handle) {
  const auto profile = static_cast<cmsHPROFILE>(handle);
  if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile)) return std::nullopt;
  const std::unique_ptr<void, ProfileCloser> srgb(cmsCreate_sRGBProfile());
  if (!srgb) return std::nullopt;
  const std::optional<Matrix> source = Colorants(profile);
  const std::optional<Matrix> target = Colorants(static_cast<cmsHPROFILE>(srgb.get()));
  if (!source || !target) return std::nullopt;
  const std::optional<Matrix> fromXyz = Inverse(*target);
  if (!fromXyz) return std::nullopt;

  // Rows: linear sRGB red, green, blue; columns: linear source red, green, blue.
  std::array<std::array<std::int32_t, 3>, 3> matrix;
  for (int r = 0; r < 3; ++r) {
    double magnitude = 0;
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += (*fromXyz)[r][k] * (*source)[k][c];
      magnitude += std::fabs(sum);
      matrix[r][c] = std::isfinite(sum) ? Fixed(std::clamp(sum, -4.0, 4.0)) : 0;
    }
    // Far beyond any real pair of profiles (about 1.5); keeps every sum of
    // shares inside 32 bits.
    if (!std::isfinite(magnitude) || magnitude > 4) return std::nullopt;
  }
  MatrixShaper shaper;
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[c]));
    if (curve == nullptr || cmsEvalToneCurveFloat(curve, 0) != 0) return std::nullopt;
    for (int v = 0; v < 256; ++v) {
      const float linear = std::clamp(cmsEvalToneCurveFloat(curve, v / 255.0f), 0.0f, 1.0f);
      const std::int64_t fixed = Fixed(linear);
      // Source channel c is at byte 2 - c of a B, G, R pixel; outputs in B, G, R order.
      for (int out = 0; out < 3; ++out) {
        shaper.share_[2 - c][v][out] = static_cast<std::int32_t>(matrix[2 - out][c] * fixed);
      }
    }
  }
  const auto* srgbCurve =
      static_cast<const cmsToneCurve*>(cmsReadTag(static_cast<cmsHPROFILE>(srgb.get()), kCurves[0]));
  if (srgbCurve == nullptr) return std::nullopt;
  const std::unique_ptr<cmsToneCurve, CurveDeleter> encode(cmsReverseToneCurve(srgbCurve));
  if (!encode) return std::nullopt;
  shaper.encode_.resize(kOne + 1);
  for (std::int32_t i = 0; i <= kOne; ++i) {
    const float value = cmsEvalToneCurveFloat(encode.get(), static_cast<float>(i) / kOne);
    shaper.encode_[i] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
  }
  return shaper;
}

void MatrixShaper::Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const {
  const std::uint8_t* encode = encode_.data();
  for (std::size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
    const auto& b = share_[0][in[0]];
    const auto& g = share_[1][in[1]];
    const auto& r = share_[2][in[2]];
    std::uint8_t result[3];
    for (int k = 0; k < 3; ++k) {
      const std::int32_t v = (b[k] + g[k] + r[k] + (kOne >> 1)) >> kFractionBits;
      result[k] = encode[std::clamp(v, 0, kOne)];
    }
    out[0] = result[0];
    out[1] = result[1];
    out[2] = result[2];
  }
}

}  // namespace mitoitin
