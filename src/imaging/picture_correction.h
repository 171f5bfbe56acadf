#ifndef MITOITIN_IMAGING_PICTURE_CORRECTION_H_
#define MITOITIN_IMAGING_PICTURE_CORRECTION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/colour_profile.h"
#include "imaging/jpeg_reader.h"
#include "imaging/orientation.h"

namespace mitoitin {

// What reading a picture found besides its pixels.
struct PictureInfo {
  int orientation = 1;  // the file's Exif orientation, 1 when it has none
  // The description of the ICC profile the colours were read through (sRGB
  // included); nothing without a profile, with one that was unusable or one
  // without a description.
  std::optional<std::string> iccDescription;
};

// What a file's metadata asks of its pixels: to be converted from its ICC
// profile to sRGB and turned upright. A profile that does not suit the
// pixels is ignored. The turn is left to the caller, who may resize first.
class PictureCorrection {
 public:
  PictureCorrection(const std::uint8_t* data, std::size_t size);

  // What turns the picture upright.
  Turn turn() const { return turn_; }
  // Has the decoder convert its rows from the profile as it makes them (CMYK
  // samples through a CMYK one); call after ReadHeader, also when the JPEG is
  // decoded as it is. The decoder must not outlive this.
  void PrepareJpeg(JpegDecoder& decoder);
  // Converts a picture read as RGB from an RGB profile, unless the decoder
  // did or its colours came from CMYK samples; leaves it as stored.
  void ApplyColour(Bitmap& picture);

  const PictureInfo& info() const { return info_; }

 private:
  void Describe();
  void DescribeRgbProfile();

  Turn turn_;
  std::optional<ColourProfile> profile_;
  std::optional<ColourTransform> rgb_;
  bool fromCmyk_ = false;
  bool convertedWhileDecoding_ = false;
  PictureInfo info_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PICTURE_CORRECTION_H_
