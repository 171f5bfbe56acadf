#ifndef MITOITIN_IMAGING_PICTURE_METADATA_H_
#define MITOITIN_IMAGING_PICTURE_METADATA_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mitoitin {

// What a picture file says about how to show its pixels.
struct PictureMetadata {
  int orientation = 1;                     // Exif orientation 1..8
  std::vector<std::uint8_t> iccProfile;    // empty when there is none
};

// Scans the file's bytes for its orientation and embedded ICC profile without
// decoding any pixels: JPEG (APP1 Exif, APP2 ICC_PROFILE in any number of
// segments), PNG (eXIf, iCCP), TIFF (tags 274 and 34675), WebP (EXIF,
// ICCP) and HEIF/AVIF (the colour profile only: libheif applies the file's
// own turns), told apart by content. Damaged or incomplete metadata counts as
// absent; other formats have none.
PictureMetadata ReadPictureMetadata(const std::uint8_t* data, std::size_t size);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PICTURE_METADATA_H_
