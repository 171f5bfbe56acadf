/*
 * Wraps Little CMS profiles and their conversions to sRGB. Open parses embedded ICC bytes and
 * stores a printable description, and isSrgb recognises sRGB first by that description and then by
 * comparing matrix-shaper colorants and tone curves with reference values. ToSrgb refuses profiles
 * that do not need or cannot do the conversion. For RGB it first tries MatrixShaper tables, and
 * otherwise it builds a Little CMS transform into a freshly created sRGB profile. Convert sends
 * pixels to whichever of the two was built.
 */
#include "imaging/colour_profile.h"

#include <cmath>
#include <string_view>

#include <lcms2.h>

#include "imaging/matrix_shaper.h"
#include "imaging/srgb_reference.h"

namespace mitoitin {

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION;

// Names sRGB profiles go by, including table-based ones that the primaries
// test cannot recognise.
constexpr std::string_view kSrgbNames[] = {
    "sRGB IEC61966-2.1",
    "sRGB IEC61966-2-1 black scaled",
    "sRGB IEC61966-2-1 no black scaling",
    "sRGB built-in",
    "sRGB",
};

// Close enough that no 8-bit sample changes.
constexpr double kColorantTolerance = 0.0015;
// In the 0..1 scale of the curves this is under half of one 8-bit step.
constexpr double kCurveTolerance = 0.4 / 255;

cmsHPROFILE Profile(void* handle) { return static_cast<cmsHPROFILE>(handle); }

// Made afresh for each use: a profile handle is not to be shared by threads.
struct ProfileCloser {
  void operator()(void* handle) const { cmsCloseProfile(Profile(handle)); }
};
using SrgbProfile = std::unique_ptr<void, ProfileCloser>;
// This holds null when Little CMS cannot create the profile, and ToSrgb checks for that.
SrgbProfile Srgb() { return SrgbProfile(cmsCreate_sRGBProfile()); }

constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                           cmsSigBlueColorantTag};
constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};

bool SrgbColorant(cmsHPROFILE profile, int c) {
  const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, kColorants[c]));
  const ColourMatrix& srgb = SrgbColorants();
  // Column c of the reference matrix holds the X, Y and Z of primary c, and a missing tag fails
  // the test.
  return xyz != nullptr && std::fabs(xyz->X - srgb[0][c]) < kColorantTolerance &&
         std::fabs(xyz->Y - srgb[1][c]) < kColorantTolerance &&
         std::fabs(xyz->Z - srgb[2][c]) < kColorantTolerance;
}

bool SrgbCurve(cmsHPROFILE profile, int c) {
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, kCurves[c]));
  if (curve == nullptr) return false;
  // Each of the 256 evenly spaced inputs from 0 to 1 must match SrgbToLinear within the tolerance.
  for (int i = 0; i < 256; ++i) {
    const float v = static_cast<float>(i) / 255;
    const double error = std::fabs(cmsEvalToneCurveFloat(curve, v) - SrgbToLinear(v));
    if (error > kCurveTolerance) return false;
  }
  return true;
}

std::string PrintableDescription(cmsHPROFILE profile) {
  char text[256] = {};
  // A zero return means there is no description, and the profile then gets an empty one.
  if (cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text) == 0) {
    return {};
  }
  std::string description;
  for (const char c : std::string_view(text)) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes 0x20..0x7E are kept, so control and non-ASCII characters are dropped rather than
    // replaced.
    if (byte >= 0x20 && byte < 0x7F) description += c;
  }
  return description;
}

cmsUInt32Number Format(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kCmyk: return TYPE_CMYK_8;
    case PixelLayout::kInvertedCmyk: return TYPE_CMYK_8_REV;
    case PixelLayout::kBgr: break;
  }
  // BGR samples, and any layout without a case, are read as 8-bit B, G, R.
  return TYPE_BGR_8;
}

}  // namespace

void ColourProfile::Closer::operator()(void* handle) const { ProfileCloser()(handle); }

ColourProfile::ColourProfile(void* handle) : handle_(handle) {
  // The description is read once here and then used by description() and isSrgb.
  description_ = PrintableDescription(Profile(handle));
}

ColourProfile::~ColourProfile() = default;
ColourProfile::ColourProfile(ColourProfile&&) noexcept = default;
ColourProfile& ColourProfile::operator=(ColourProfile&&) noexcept = default;

std::optional<ColourProfile> ColourProfile::Open(std::span<const std::uint8_t> icc) {
  // An empty span returns without calling Little CMS.
  if (icc.empty()) return std::nullopt;
  cmsHPROFILE handle = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  if (handle == nullptr) return std::nullopt;
  return ColourProfile(handle);
}

bool ColourProfile::isRgb() const { return cmsGetColorSpace(Profile(handle_.get())) == cmsSigRgbData; }

bool ColourProfile::isCmyk() const {
  return cmsGetColorSpace(Profile(handle_.get())) == cmsSigCmykData;
}

bool ColourProfile::isSrgb() const {
  if (!isRgb()) return false;
  // Matching by name first lets table-based sRGB profiles pass, which the tests below reject.
  for (const std::string_view name : kSrgbNames) {
    if (description_ == name) return true;
  }
  const cmsHPROFILE profile = Profile(handle_.get());
  if (!cmsIsMatrixShaper(profile)) return false;
  for (int c = 0; c < 3; ++c) {
    if (!SrgbColorant(profile, c) || !SrgbCurve(profile, c)) return false;
  }
  return true;
}

void ColourTransform::Deleter::operator()(void* handle) const {
  cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle));
}

ColourTransform::ColourTransform(void* handle) : handle_(handle) {}
ColourTransform::~ColourTransform() = default;
ColourTransform::ColourTransform(ColourTransform&&) noexcept = default;
ColourTransform& ColourTransform::operator=(ColourTransform&&) noexcept = default;

std::optional<ColourTransform> ColourTransform::ToSrgb(const ColourProfile& profile,
                                                       PixelLayout layout) {
  const bool rgb = layout == PixelLayout::kBgr;
  // On BGR samples, a non-RGB profile or sRGB itself gives nothing. On either CMYK layout, the
  // profile must be CMYK.
  if (rgb ? !profile.isRgb() || profile.isSrgb() : !profile.isCmyk()) return std::nullopt;
  const cmsHPROFILE source = Profile(profile.handle_.get());
  // A matrix-shaper profile whose tables could be made converts without
  // Little CMS's transform, which costs more to make than the tables.
  if (rgb) {
    if (std::optional<MatrixShaper> shaper = MatrixShaper::Build(source)) {
      // The null handle is never passed to cmsDoTransform, because Convert uses shaper_ first
      // whenever it is set.
      ColourTransform made(nullptr);
      // The tables are held as const through a shared pointer, so they are never changed after
      // they are built.
      made.shaper_ = std::make_shared<const MatrixShaper>(std::move(*shaper));
      return made;
    }
  }
  // A profile that cannot read pixels (one with only the way into it) gives
  // no transform.
  const SrgbProfile srgb = Srgb();
  if (!srgb) return std::nullopt;
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, Format(layout), Profile(srgb.get()), TYPE_BGR_8, kIntent, kFlags);
  if (transform == nullptr) return std::nullopt;
  return ColourTransform(transform);
}

void ColourTransform::Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const {
  if (shaper_) {
    shaper_->Convert(in, out, pixels);
    return;
  }
  cmsDoTransform(static_cast<cmsHTRANSFORM>(handle_.get()), in, out,
                 static_cast<cmsUInt32Number>(pixels));
}

void ColourTransform::ConvertPicture(Bitmap& picture) const {
  for (int y = 0; y < picture.height(); ++y) {
    // Each row is converted in place, so the input and output share one buffer.
    Convert(picture.row(y), picture.row(y), static_cast<std::size_t>(picture.width()));
  }
}

}  // namespace mitoitin
