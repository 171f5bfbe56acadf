/*
 * Finds one tag in the first directory of a TIFF-structured block, classic or BigTIFF, in either
 * byte order. Every offset and length is checked against the block before it is read. The tag's
 * type, count and value bytes are returned as a span into the block. ExifOrientation removes an
 * optional "Exif\0\0" prefix and reads the orientation tag as one SHORT. It falls back to 1
 * whenever the tag is missing, malformed or out of range.
 */
#include "imaging/exif.h"

#include <cstring>

namespace mitoitin {

namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kShortType = 3;

// Sizes of the TIFF field types 1..18 in bytes; 0 for types that do not exist.
std::size_t TypeSize(std::uint16_t type) {
  // The table is indexed by type number, so its 19 entries cover types 0..18, and type 0 and types
  // 14 and 15 have size 0.
  static constexpr std::uint8_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
  return type < sizeof kSizes ? kSizes[type] : 0;
}

class Reader {
 public:
  Reader(std::span<const std::uint8_t> block, bool bigEndian) : block_(block), big_(bigEndian) {}

  // Comparing the length with the space left, rather than adding the two, keeps the test from
  // overflowing.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= block_.size() && length <= block_.size() - offset;
  }
  std::uint64_t Read(std::uint64_t offset, int bytes) const {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // Read does not check bounds, so callers must call Has first. For example, bytes 2A 00 read
      // in "II" order give 42.
      const std::uint64_t b = block_[offset + (big_ ? i : bytes - 1 - i)];
      value = (value << 8) | b;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> block_;
  bool big_;
};

}  // namespace

std::optional<TiffTag> FindFirstDirectoryTag(std::span<const std::uint8_t> block, std::uint16_t tag) {
  // This covers the 8-byte classic header: byte order, version and the offset of the first
  // directory.
  if (block.size() < 8) return std::nullopt;
  bool big;
  if (block[0] == 'I' && block[1] == 'I') {
    big = false;
  } else if (block[0] == 'M' && block[1] == 'M') {
    big = true;
  } else {
    return std::nullopt;
  }
  const Reader r(block, big);
  const std::uint64_t version = r.Read(2, 2);
  // Classic TIFF: 2-byte entry counts, 12-byte entries, 4-byte offsets.
  // BigTIFF: 8-byte counts, 20-byte entries, 8-byte offsets.
  const bool bigTiff = version == 43;
  if (version != 42 && !bigTiff) return std::nullopt;
  const int offsetBytes = bigTiff ? 8 : 4;
  const int countBytes = bigTiff ? 8 : 2;
  const std::uint64_t entryBytes = bigTiff ? 20 : 12;
  std::uint64_t directory;
  if (bigTiff) {
    // A BigTIFF header needs 16 bytes. Its offset size at byte 4 must be 8, and its 8-byte
    // directory offset follows at byte 8.
    if (!r.Has(4, 12) || r.Read(4, 2) != 8) return std::nullopt;
    directory = r.Read(8, 8);
  } else {
    // These bytes lie inside the 8 checked above.
    directory = r.Read(4, 4);
  }
  if (!r.Has(directory, countBytes)) return std::nullopt;
  const std::uint64_t entries = r.Read(directory, countBytes);
  const std::uint64_t first = directory + countBytes;
  // A huge entry count from the file only runs until the first entry that falls outside the block.
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = first + i * entryBytes;
    if (!r.Has(entry, entryBytes)) return std::nullopt;
    // Only the first entry with the tag is returned, and later duplicates are ignored.
    if (r.Read(entry, 2) != tag) continue;
    TiffTag found;
    found.type = static_cast<std::uint16_t>(r.Read(entry + 2, 2));
    // The count field is as wide as an offset: 4 bytes in classic TIFF and 8 in BigTIFF.
    found.count = r.Read(entry + 4, offsetBytes);
    found.bigEndian = big;
    const std::size_t size = TypeSize(found.type);
    // This also keeps count × size from overflowing, since a larger count could never fit in the
    // block.
    if (size == 0 || found.count > block.size() / size) return std::nullopt;
    const std::uint64_t bytes = found.count * size;
    const std::uint64_t valueField = entry + 4 + offsetBytes;
    // Values that fit in the value field are stored inline there, e.g. a single SHORT of 2 bytes.
    // Otherwise the field holds the value's offset.
    const std::uint64_t at = bytes <= static_cast<std::uint64_t>(offsetBytes)
                                 ? valueField
                                 : r.Read(valueField, offsetBytes);
    if (!r.Has(at, bytes)) return std::nullopt;
    found.value = block.subspan(at, bytes);
    return found;
  }
  return std::nullopt;
}

int ExifOrientation(std::span<const std::uint8_t> exif) {
  if (exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0) exif = exif.subspan(6);
  const std::optional<TiffTag> tag = FindFirstDirectoryTag(exif, kOrientationTag);
  // Any other type or count, or a missing tag, gives orientation 1.
  if (!tag || tag->type != kShortType || tag->count != 1) return 1;
  // The two bytes are combined in the block's own byte order.
  const int value = tag->bigEndian ? (tag->value[0] << 8) | tag->value[1]
                                   : (tag->value[1] << 8) | tag->value[0];
  // A value outside 1..8 is treated as orientation 1.
  return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace mitoitin
