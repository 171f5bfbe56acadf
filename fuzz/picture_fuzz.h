#ifndef MITOITIN_FUZZ_PICTURE_FUZZ_H_
#define MITOITIN_FUZZ_PICTURE_FUZZ_H_

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "imaging/bitmap.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "imaging/resample.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"
#include "pipeline/renderer.h"

namespace mitoitin::fuzz {

// Rendering runs the same code whatever the picture held, so past the
// Huutonet size it only costs fuzzing speed: bigger results are left there.
inline constexpr long long kMaxRenderedPixels = 1 << 19;

// What a click on a picture does with `data`, read as a file named `name`:
// decode, resize by the preset the last byte picks, render, and decode the
// result again for the preview. Refusals are fine; anything else escapes to
// the fuzzer.
inline int RunPicture(const std::uint8_t* data, std::size_t size, const char* name) {
  try {
    Bitmap working = DecodePicture(data, size, name);
    const Size original{working.width(), working.height()};
    EditSettings settings;
    settings.preset = size == 0 ? 0 : data[size - 1] % 7;
    if (settings.preset != 6) {
      const Size target = PresetSize(original, settings);
      ResampleBitmap(target.width, target.height, working);
    }
    if (static_cast<long long>(working.width()) * working.height() > kMaxRenderedPixels) return 0;
    const RenderResult result = Render(working, settings, nullptr);
    DecodeJpeg(result.jpeg.data(), result.jpeg.size());
  } catch (const Error&) {
  }
  return 0;
}

}  // namespace mitoitin::fuzz

#endif  // MITOITIN_FUZZ_PICTURE_FUZZ_H_
