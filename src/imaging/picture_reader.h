#ifndef MITOITIN_IMAGING_PICTURE_READER_H_
#define MITOITIN_IMAGING_PICTURE_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "base/picture_limits.h"
#include "imaging/bitmap.h"
#include "imaging/picture_correction.h"

namespace mitoitin {

// Reads a JPEG, PNG, GIF (first image), TIFF (first directory), BMP, HEIC/HEIF
// or AVIF (primary image) or WebP (first frame) file into a 24-bit bitmap;
// transparency is dropped onto white. The reader is chosen by
// the first bytes; the extension decides only when no reader recognises them.
// Throws ReadError naming the file and the reason.
// The picture comes out upright and in sRGB: its Exif orientation and ICC
// profile are applied; `info`, when given, tells what was found.
Bitmap ReadPicture(const std::string& path, PictureInfo* info = nullptr);

// ReadPicture for a logo: a PNG, GIF, HEIF/AVIF or WebP with some
// transparent pixel keeps its straight colours and its alpha plane
// (Bitmap::has_alpha); every other picture is what ReadPicture gives.
Bitmap ReadPictureWithAlpha(const std::string& path);

struct ResizedPicture {
  Bitmap bitmap;
  int originalWidth = 0;   // upright
  int originalHeight = 0;
  PictureInfo info;
};

// ReadPicture and then ResampleBitmap to the size `newSize` gives for the
// picture's own (upright) width and height: the same pixels and the same
// errors, except that a picture to be turned is resized as stored and turned
// after, which costs a turn of the small result only. A JPEG goes through the
// resampler as it is decoded and is never held whole.
// `handTurn` comes after the automatic turn, before the size rule.
using NewSizeRule = std::function<std::pair<int, int>(int width, int height)>;
ResizedPicture ReadPictureResized(const std::string& path, const NewSizeRule& newSize,
                                  Turn handTurn = kNoTurn);

// The picture in sRGB but as stored, not yet turned; UprightTurn of
// info.orientation turns it upright.
Bitmap ReadStoredPicture(const std::string& path, PictureInfo& info);

// The same as ReadPicture from bytes in memory; `name` is used in errors and for the
// extension fallback.
Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name,
                     PictureInfo* info = nullptr);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PICTURE_READER_H_
