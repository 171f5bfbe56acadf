#include <cstring>
#include <optional>

#include "imaging/jpeg_reader.h"
#include "imaging/picture_correction.h"
#include "imaging/picture_formats.h"
#include "picture_fuzz.h"

namespace mitoitin::fuzz {
namespace {

// The loader streams a JPEG's rows, converted from its profile, into the
// resampler instead of decoding it whole; both ways must give the same
// pixels, and a picture one way refuses the other way refuses too.
void CompareStreamedRead(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || std::memcmp(data, "\xFF\xD8\xFF", 3) != 0) return;
  EditSettings settings;
  settings.preset = data[size - 1] % 7;
  if (settings.preset == 6) return;

  std::optional<Bitmap> whole;
  try {
    Bitmap picture = DecodePicture(data, size, "picture.jpg");
    const Size target = PresetSize({picture.width(), picture.height()}, settings);
    if (static_cast<long long>(target.width) * target.height > kMaxRenderedPixels) return;
    ResampleBitmap(target.width, target.height, picture);
    whole = std::move(picture);
  } catch (const Error&) {
  }

  std::optional<Bitmap> streamed;
  try {
    JpegDecoder decoder(data, size);
    if (decoder.ReadHeader()) {
      // A picture to be turned is resized before its turn; that is not
      // what this compares.
      PictureCorrection correction(data, size);
      if (correction.turn() != kNoTurn) return;
      correction.PrepareJpeg(decoder);
      formats::CheckPictureSize("picture.jpg", decoder.width(), decoder.height());
      const Size target = PresetSize({decoder.width(), decoder.height()}, settings);
      if (static_cast<long long>(target.width) * target.height > kMaxRenderedPixels) return;
      RowResampler resampler(decoder.width(), decoder.height(), target.width, target.height);
      if (decoder.DecodeRows([&](const std::uint8_t* const* rows, int count) {
            resampler.AddRows(rows, count);
          })) {
        streamed = resampler.Finish();
      }
    }
  } catch (const Error&) {
  }
  if (whole.has_value() != streamed.has_value()) __builtin_trap();
  if (whole && !SamePixels(*whole, *streamed)) __builtin_trap();
}

}  // namespace
}  // namespace mitoitin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mitoitin::fuzz::CompareStreamedRead(data, size);
  return mitoitin::fuzz::RunPicture(data, size, "picture.jpg");
}
