// An embedded ICC profile: opened and turned into transforms on its own, then
// carried by an RGB and a CMYK JPEG through the whole pipeline.
#include "imaging/colour_profile.h"
#include "metadata_fuzz.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mitoitin;
  if (const std::optional<ColourProfile> profile = ColourProfile::Open({data, size})) {
    profile->isSrgb();
    for (const PixelLayout layout : {PixelLayout::kBgr, PixelLayout::kCmyk}) {
      if (const std::optional<ColourTransform> transform = ColourTransform::ToSrgb(*profile, layout)) {
        const std::uint8_t in[8] = {0, 64, 128, 255, 255, 128, 64, 0};
        std::uint8_t out[6];
        transform->Convert(in, out, 2);
      }
    }
  }

  static const fuzz::Bytes rgb = fuzz::SmallJpeg(false);
  static const fuzz::Bytes cmyk = fuzz::SmallJpeg(true);
  const fuzz::Bytes segment = fuzz::Prefixed("ICC_PROFILE\0\1\1", 14, data, size);
  for (const fuzz::Bytes* jpeg : {&rgb, &cmyk}) {
    const fuzz::Bytes profiled = fuzz::WithSegments(*jpeg, {{0xE2, segment}});
    fuzz::RunPicture(profiled.data(), profiled.size(), "picture.jpg");
  }
  return 0;
}
