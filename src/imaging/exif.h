#ifndef MITOITIN_IMAGING_EXIF_H_
#define MITOITIN_IMAGING_EXIF_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace mitoitin {

// The bytes of one tag of a TIFF-structured block's first directory (IFD0):
// a TIFF file itself or an Exif block. Only the first directory is read, so a
// directory chain that loops costs nothing; a value whose bytes lie outside
// the block counts as absent.
struct TiffTag {
  std::uint16_t type = 0;
  std::uint64_t count = 0;
  std::span<const std::uint8_t> value;
  bool bigEndian = false;
};
std::optional<TiffTag> FindFirstDirectoryTag(std::span<const std::uint8_t> block, std::uint16_t tag);

// The Orientation tag (274) of an Exif block, with or without its "Exif\0\0"
// header: 1..8, and 1 when it is absent, damaged or outside 1..8.
int ExifOrientation(std::span<const std::uint8_t> exif);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_EXIF_H_
