#ifndef MITOITIN_IMAGING_PICTURE_READER_H_
#define MITOITIN_IMAGING_PICTURE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/bitmap.h"

namespace mitoitin {

// Larger pictures are refused before any pixel memory is taken:
// "Kuva on liian suuri: W x H".
inline constexpr long long kMaxPicturePixels = 250'000'000;
inline constexpr int kMaxPictureSide = 65'535;

// Reads a JPEG, PNG, GIF (first image), TIFF (first directory) or BMP file into
// a 24-bit bitmap; transparency is dropped onto white. The reader is chosen by
// the first bytes; the extension decides only when no reader recognises them.
// Throws ReadError naming the file and the reason.
Bitmap ReadPicture(const std::string& path);

// The same from bytes in memory; `name` is used in errors and for the
// extension fallback.
Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PICTURE_READER_H_
