#ifndef MITOITIN_IMAGING_JPEG_CODEC_H_
#define MITOITIN_IMAGING_JPEG_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace mitoitin {

// A complete JPEG file at `quality` (0..100, passed to the library unchanged)
// with every other parameter at libjpeg's defaults. Throws Error on failure.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

// Decodes JPEG bytes at full scale with the library's default settings.
// Throws Error on failure.
Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_JPEG_CODEC_H_
