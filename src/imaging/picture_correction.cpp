/*
 * Reads the file's metadata once, when constructed, to settle the upright turn and open its ICC
 * profile, with an RGB-to-sRGB transform for B,G,R pixels when one can be built. PrepareJpeg runs
 * after the decoder's header is read. It gives the decoder a row filter for RGB data or a CMYK
 * converter, and records which one. ApplyColour then converts only what decoding left alone. The
 * profile's description reaches info() only when a conversion used the profile or the profile is
 * sRGB.
 */
#include "imaging/picture_correction.h"

#include <memory>

#include "imaging/picture_metadata.h"

namespace mitoitin {

PictureCorrection::PictureCorrection(const std::uint8_t* data, std::size_t size) {
  const PictureMetadata metadata = ReadPictureMetadata(data, size);
  info_.orientation = metadata.orientation;
  turn_ = UprightTurn(metadata.orientation);
  profile_ = ColourProfile::Open(metadata.iccProfile);
  if (profile_) rgb_ = ColourTransform::ToSrgb(*profile_, PixelLayout::kBgr);
}

// Needs profile_ engaged: both callers check it before calling.
void PictureCorrection::Describe() {
  if (!profile_->description().empty()) info_.iccDescription = profile_->description();
}

void PictureCorrection::DescribeRgbProfile() {
  if (!fromCmyk_ && profile_ && profile_->isRgb() && (rgb_ || profile_->isSrgb())) {
    Describe();
  }
}

void PictureCorrection::PrepareJpeg(JpegDecoder& decoder) {
  fromCmyk_ = decoder.cmyk();
  DescribeRgbProfile();
  if (!fromCmyk_ && rgb_) {
    decoder.SetRowFilter([this](std::uint8_t* bgr, int width) {
      rgb_->Convert(bgr, bgr, static_cast<std::size_t>(width));
    });
    convertedWhileDecoding_ = true;
    return;
  }
  if (!fromCmyk_ || !profile_) return;
  const PixelLayout layout =
      decoder.invertedCmyk() ? PixelLayout::kInvertedCmyk : PixelLayout::kCmyk;
  std::optional<ColourTransform> transform = ColourTransform::ToSrgb(*profile_, layout);
  if (!transform) return;
  // Held through a shared_ptr so the lambda that std::function stores stays copyable, and every
  // copy of it uses one transform.
  auto shared = std::make_shared<ColourTransform>(std::move(*transform));
  decoder.SetCmykConverter([shared](const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
    shared->Convert(cmyk, bgr, static_cast<std::size_t>(width));
  });
  Describe();
}

void PictureCorrection::ApplyColour(Bitmap& picture) {
  if (!fromCmyk_ && !convertedWhileDecoding_ && rgb_) rgb_->ConvertPicture(picture);
  DescribeRgbProfile();
}

}  // namespace mitoitin
