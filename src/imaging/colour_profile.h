#ifndef MITOITIN_IMAGING_COLOUR_PROFILE_H_
#define MITOITIN_IMAGING_COLOUR_PROFILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "imaging/bitmap.h"

namespace mitoitin {

class MatrixShaper;

// How the samples handed to a colour transform are laid out, 8 bits each.
enum class PixelLayout {
  kBgr,
  kCmyk,          // ink: 255 is full ink
  kInvertedCmyk,  // Adobe's CMYK JPEGs: 255 is no ink
};

// An embedded ICC profile opened with Little CMS.
class ColourProfile {
 public:
  // Nothing when the bytes are not a profile Little CMS can open.
  static std::optional<ColourProfile> Open(std::span<const std::uint8_t> icc);

  ~ColourProfile();
  ColourProfile(ColourProfile&&) noexcept;
  ColourProfile& operator=(ColourProfile&&) noexcept;

  // The profile's description in printable ASCII; empty when it has none.
  const std::string& description() const { return description_; }
  bool isRgb() const;
  bool isCmyk() const;
  // sRGB by name, or by primaries and tone curves equal to sRGB's.
  bool isSrgb() const;

 private:
  explicit ColourProfile(void* handle);
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> handle_;
  std::string description_;

  friend class ColourTransform;
};

// A conversion from a profile's colours to sRGB, written as B, G, R. Relative
// colorimetric with black-point compensation: in-gamut colours keep their
// exact appearance, and the darkest shadows of the source stay distinct
// instead of being clipped into sRGB black.
class ColourTransform {
 public:
  // Nothing when the profile does not suit samples laid out as `layout` (a
  // grey or CMYK profile on RGB samples), is sRGB itself on RGB samples, or
  // Little CMS finds it unusable.
  static std::optional<ColourTransform> ToSrgb(const ColourProfile& profile, PixelLayout layout);

  ~ColourTransform();
  ColourTransform(ColourTransform&&) noexcept;
  ColourTransform& operator=(ColourTransform&&) noexcept;

  // `pixels` samples from `in` to B, G, R at `out`; `in` may be `out` for BGR.
  void Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const;
  // Every row of a BGR picture, in place.
  void ConvertPicture(Bitmap& picture) const;

 private:
  explicit ColourTransform(void* handle);
  struct Deleter {
    void operator()(void* handle) const;
  };
  // Little CMS's transform, or for matrix-shaper profiles (nearly all RGB
  // ones) the shaper's tables in its place.
  std::unique_ptr<void, Deleter> handle_;
  std::shared_ptr<const MatrixShaper> shaper_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_COLOUR_PROFILE_H_
