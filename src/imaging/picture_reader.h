#ifndef MITOITIN_IMAGING_PICTURE_READER_H_
#define MITOITIN_IMAGING_PICTURE_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "base/picture_limits.h"
#include "imaging/bitmap.h"

namespace mitoitin {

// Reads a JPEG, PNG, GIF (first image), TIFF (first directory), BMP, HEIC/HEIF
// or AVIF (primary image) or WebP (first frame) file into a 24-bit bitmap;
// transparency is dropped onto white. The reader is chosen by
// the first bytes; the extension decides only when no reader recognises them.
// Throws ReadError naming the file and the reason.
Bitmap ReadPicture(const std::string& path);

// ReadPicture for a logo: a PNG, GIF, HEIF/AVIF or WebP with some
// transparent pixel keeps its straight colours and its alpha plane
// (Bitmap::has_alpha); every other picture is what ReadPicture gives.
Bitmap ReadPictureWithAlpha(const std::string& path);

struct ResizedPicture {
  Bitmap bitmap;
  int originalWidth = 0;
  int originalHeight = 0;
};

// ReadPicture and then ResampleBitmap to the size `newSize` gives for the
// picture's own width and height: the same pixels and the same errors. A JPEG
// goes through the resampler as it is decoded and is never held whole.
using NewSizeRule = std::function<std::pair<int, int>(int width, int height)>;
ResizedPicture ReadPictureResized(const std::string& path, const NewSizeRule& newSize);

// The same from bytes in memory; `name` is used in errors and for the
// extension fallback.
Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PICTURE_READER_H_
