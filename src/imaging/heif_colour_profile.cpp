/*
 * Gives the colour profile of a HEIF file's primary image as ICC bytes. An embedded ICC profile is
 * returned as stored. Failing that, the image's nclx description (primaries and transfer code) is
 * rebuilt into an ICC profile with Little CMS. An empty vector comes back when the file cannot be
 * opened, when there is no profile, when the nclx values already describe sRGB, or when they
 * cannot be turned into a profile.
 */
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>
#include <libheif/heif.h>

#include "imaging/heif_file.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

// These deleters let unique_ptr release libheif and Little CMS objects on every early return
// below.
struct NclxFree {
  void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct CurveFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct MluFree {
  void operator()(cmsMLU* mlu) const { cmsMLUfree(mlu); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFree>;

std::vector<std::uint8_t> RawProfile(const heif_image_handle* handle) {
  const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
  // A size of zero means the image carries no raw ICC profile, though it may still carry nclx.
  if (size == 0) return {};
  std::vector<std::uint8_t> icc(size);
  // A failed copy also gives an empty vector, so the caller falls back to nclx.
  if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) return {};
  return icc;
}

// The decoding curve (encoded value to linear light) of an nclx transfer
// characteristic; nothing for those no ICC curve can hold in 8 bits.
Curve TransferCurve(heif_transfer_characteristics transfer) {
  switch (transfer) {
    case heif_transfer_characteristic_unspecified:
    case heif_transfer_characteristic_IEC_61966_2_1: {
      // These are Little CMS parametric type 4 parameters {g, a, b, c, d}: Y = (aX+b)^g for X >=
      // d, else Y = cX. At X = 0.04045 the linear branch gives 0.04045/12.92 ≈ 0.00313.
      const double srgb[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
      return Curve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    }
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: {
      // This is the same shape with the BT.709 constants: X/4.5 below 0.081, else
      // ((X+0.099)/1.099)^(1/0.45). BT.601 and both BT.2020 codes share it.
      const double bt709[] = {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5, 0.081};
      return Curve(cmsBuildParametricToneCurve(nullptr, 4, bt709));
    }
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
      // Plain power-law curves. The 2.2 and 2.8 exponents are the System M and System B/G gammas,
      // and 1.0 is identity.
      return Curve(cmsBuildGamma(nullptr, 2.2));
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
      return Curve(cmsBuildGamma(nullptr, 2.8));
    case heif_transfer_characteristic_linear:
      return Curve(cmsBuildGamma(nullptr, 1.0));
    default:
      return nullptr;
  }
}

// Each coordinate must lie strictly inside (0, 1). The zeros libheif leaves for unknown primaries
// fail this.
bool IsChromaticity(float x, float y) { return x > 0 && x < 1 && y > 0 && y < 1; }

std::vector<std::uint8_t> NclxProfile(const heif_color_profile_nclx& nclx) {
  const bool bt709Primaries = nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                              nclx.color_primaries == heif_color_primaries_unspecified;
  const bool srgbTransfer =
      nclx.transfer_characteristics == heif_transfer_characteristic_IEC_61966_2_1 ||
      nclx.transfer_characteristics == heif_transfer_characteristic_unspecified;
  // BT.709 primaries with the sRGB curve are sRGB itself, so no profile is built for them.
  if (bt709Primaries && srgbTransfer) return {};

  // The copy lets the BT.709 chromaticities be filled in without touching the caller's struct.
  heif_color_profile_nclx primaries = nclx;
  // libheif leaves the chromaticities of "unspecified" empty.
  if (bt709Primaries) {
    primaries.color_primary_red_x = 0.64f;
    primaries.color_primary_red_y = 0.33f;
    primaries.color_primary_green_x = 0.30f;
    primaries.color_primary_green_y = 0.60f;
    primaries.color_primary_blue_x = 0.15f;
    primaries.color_primary_blue_y = 0.06f;
    primaries.color_primary_white_x = 0.3127f;
    primaries.color_primary_white_y = 0.3290f;
  }
  if (!IsChromaticity(primaries.color_primary_red_x, primaries.color_primary_red_y) ||
      !IsChromaticity(primaries.color_primary_green_x, primaries.color_primary_green_y) ||
      !IsChromaticity(primaries.color_primary_blue_x, primaries.color_primary_blue_y) ||
      !IsChromaticity(primaries.color_primary_white_x, primaries.color_primary_white_y)) {
    // Any missing or out-of-range chromaticity would give a degenerate colour matrix, so no
    // profile is made.
    return {};
  }
  const Curve curve = TransferCurve(nclx.transfer_characteristics);
  // Transfer codes that TransferCurve does not list produce no profile.
  if (!curve) return {};

  const cmsCIExyY white{primaries.color_primary_white_x, primaries.color_primary_white_y, 1.0};
  const cmsCIExyYTRIPLE rgb{
      {primaries.color_primary_red_x, primaries.color_primary_red_y, 1.0},
      {primaries.color_primary_green_x, primaries.color_primary_green_y, 1.0},
      {primaries.color_primary_blue_x, primaries.color_primary_blue_y, 1.0},
  };
  // All three channels share the one decoding curve.
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const std::unique_ptr<void, ProfileClose> profile(cmsCreateRGBProfile(&white, &rgb, curves));
  if (!profile) return {};

  // The description records the two numeric codes; for example, codes 9 and 14 give "HEIF nclx
  // 9/14".
  const std::string name = "HEIF nclx " + std::to_string(nclx.color_primaries) + "/" +
                           std::to_string(nclx.transfer_characteristics);
  const std::unique_ptr<cmsMLU, MluFree> description(cmsMLUalloc(nullptr, 1));
  if (!description || !cmsMLUsetASCII(description.get(), "en", "US", name.c_str()) ||
      !cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description.get())) {
    return {};
  }
  cmsUInt32Number size = 0;
  // The first save with a null buffer only reports the size needed.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<std::uint8_t> icc(size);
  if (!cmsSaveProfileToMem(profile.get(), icc.data(), &size)) return {};
  // Trim to the size the second save reports having written.
  icc.resize(size);
  return icc;
}

}  // namespace

// A file that cannot be opened yields an empty profile rather than an exception.
std::vector<std::uint8_t> HeifColourProfile(const std::uint8_t* data, std::size_t size) {
  const HeifPrimary primary = OpenHeifPrimary(data, size);
  if (!primary.handle) return {};
  std::vector<std::uint8_t> icc = RawProfile(primary.handle.get());
  // An embedded ICC profile takes precedence over nclx values.
  if (!icc.empty()) return icc;
  heif_color_profile_nclx* nclx = nullptr;
  const heif_error error = heif_image_handle_get_nclx_color_profile(primary.handle.get(), &nclx);
  // Owned even on an error: libheif may have made it before finding a code
  // it does not know.
  const std::unique_ptr<heif_color_profile_nclx, NclxFree> owned(nclx);
  // Both a libheif error and a null struct mean there is no usable nclx.
  if (error.code != heif_error_Ok || !owned) return {};
  return NclxProfile(*owned);
}

}  // namespace mitoitin::formats
