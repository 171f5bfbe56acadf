/*
 * Decodes a BMP file held in memory into a Bitmap. Decode runs the steps in a fixed order: header,
 * format check, size check, palette, colour masks for 16- and 32-bit pixels, then the pixel
 * offset. It then chooses run-length decoding or plain row decoding. Each step reads and fills the
 * decoder's shared header_, palette_ and channel members, so later steps rely on earlier ones.
 * Every problem is thrown as a ReadError that names the file.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "base/error.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

// These are the values of the compression field in the info header.
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6,
};

// The info header starts right after these 14 bytes, and the file header's bytes 10..13 hold the
// pixel data offset.
constexpr std::size_t kFileHeaderBytes = 14;

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// One colour channel of a 16- or 32-bit pixel: its bits, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t top = 0;  // the channel's largest value

  std::uint8_t Of(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    // This scales with rounding to 0..255, e.g. a 5-bit channel has top 31, so value 31 gives
    // (7905 + 15) / 31 = 255 and value 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
  }
};

// False for masks whose bits are not contiguous.
bool MakeChannel(std::uint32_t mask, Channel* channel) {
  channel->mask = mask;
  if (mask == 0) return true;
  // Shifting by the count of trailing zeros moves the mask's lowest set bit to bit 0, e.g. 0x7C00
  // gives shift 10 and top 31.
  channel->shift = std::countr_zero(mask);
  channel->top = mask >> channel->shift;
  // The bits are contiguous exactly when top + 1 is a power of two: 31 & 32 is 0, but a mask of
  // 0x5 gives 5 & 6 = 4 and is rejected.
  return (channel->top & (channel->top + 1)) == 0;
}

struct Header {
  std::uint32_t header_bytes = 0;
  // These are wider than the 32-bit header fields, so negating the most negative height cannot
  // overflow.
  long long width = 0;
  long long height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  bool has_masks = false;
  // This is zero unless a 40-byte header is followed by masks, and ReadPalette adds it to find
  // where the palette starts.
  std::size_t masks_after_header = 0;  // bytes of masks stored after a 40-byte header
};

class BmpDecoder {
 public:
  BmpDecoder(const std::uint8_t* data, std::size_t size, const std::string& file)
      : data_(data), size_(size), file_(file) {}

  Bitmap Decode();

 private:
  [[noreturn]] void Fail(const std::string& detail) const {
    throw ReadError(file_, Damaged(detail));
  }
  [[noreturn]] void Unsupported() const {
    throw ReadError(file_, "BMP-muotoa ei tueta (" + std::to_string(header_.bits) +
                               " bittiä, pakkaus " + std::to_string(header_.compression) + ")");
  }

  void ReadHeader();
  void CheckFormat() const;
  std::size_t ReadPalette();
  void ReadMasks();
  void DecodeRows(Bitmap& picture, std::size_t offset) const;
  void DecodeRle(Bitmap& picture, std::size_t offset) const;
  bool AnyAlpha(std::size_t offset, std::size_t stride) const;
  // Bottom-up files store the last picture row first, e.g. with height 10, file row 0 goes to
  // picture row 9.
  std::uint8_t* Row(Bitmap& picture, long long from_file_start) const {
    return picture.row(static_cast<int>(header_.top_down ? from_file_start
                                                         : header_.height - 1 - from_file_start));
  }

  const std::uint8_t* data_;
  std::size_t size_;
  // Only a reference is kept, so the decoder must not outlive the file name it was given.
  const std::string& file_;
  Header header_;
  std::uint8_t palette_[256][3] = {};  // B, G, R; indexes past the file's palette are black
  Channel red_, green_, blue_, alpha_;
};

void BmpDecoder::ReadHeader() {
  // At least the four bytes that give the info header's length must be present.
  if (size_ < kFileHeaderBytes + 4) Fail("otsake katkeaa");
  Header& h = header_;
  h.header_bytes = Le32(data_ + kFileHeaderBytes);
  const std::uint32_t n = h.header_bytes;
  if (n != 12 && n != 40 && n != 52 && n != 56 && n != 64 && n != 108 && n != 124) {
    Fail("tuntematon BMP-otsake, " + std::to_string(n) + " tavua");
  }
  if (size_ < kFileHeaderBytes + n) Fail("otsake katkeaa");
  const std::uint8_t* p = data_ + kFileHeaderBytes;
  // The 12-byte core header has unsigned 16-bit extents and no compression field, so compression
  // stays kRgb and rows are always bottom-up.
  if (n == 12) {
    h.width = Le16(p + 4);
    h.height = Le16(p + 6);
    h.bits = static_cast<int>(Le16(p + 10));
    return;
  }
  h.width = static_cast<std::int32_t>(Le32(p + 4));
  h.height = static_cast<std::int32_t>(Le32(p + 8));
  // A negative height marks rows stored from the top.
  if (h.height < 0) {
    h.top_down = true;
    h.height = -h.height;
  }
  h.bits = static_cast<int>(Le16(p + 14));
  h.compression = Le32(p + 16);
  h.colours_used = Le32(p + 32);
  // OS/2 2.x reuses 3 and 4 for Huffman and 24-bit RLE.
  if (n == 64 && h.compression >= kBitfields) Unsupported();
  if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
    h.has_masks = true;
    // After a 40-byte header the masks follow it; longer headers hold them.
    int count = h.compression == kAlphaBitfields ? 4 : 3;
    const std::uint8_t* masks = p + 40;
    if (n == 40) {
      h.masks_after_header = 4 * static_cast<std::size_t>(count);
      if (size_ < kFileHeaderBytes + n + h.masks_after_header) Fail("otsake katkeaa");
    } else {
      count = n >= 56 ? 4 : 3;
    }
    for (int i = 0; i < count; ++i) h.masks[i] = Le32(masks + 4 * i);
  }
}

void BmpDecoder::CheckFormat() const {
  const int bits = header_.bits;
  switch (header_.compression) {
    case kRgb:
      // These are the only bit depths accepted uncompressed; RLE8 needs 8 bits, RLE4 needs 4, and
      // bit fields need 16 or 32.
      if (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) return;
      break;
    case kRle8:
      if (bits == 8) return;
      break;
    case kRle4:
      if (bits == 4) return;
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (bits == 16 || bits == 32) return;
      break;
  }
  // This is reached for every other combination, including compression codes that have no case
  // above.
  Unsupported();
}

// Returns where the palette ends, which is where the pixels start when the
// file header gives no offset.
std::size_t BmpDecoder::ReadPalette() {
  const std::size_t start = kFileHeaderBytes + header_.header_bytes + header_.masks_after_header;
  if (header_.bits > 8) return start;
  // Core headers use 3-byte palette entries and the others use 4, and only the first three bytes
  // of each entry are copied.
  const std::size_t entry = header_.header_bytes == 12 ? 3 : 4;
  const std::size_t limit = std::size_t{1} << header_.bits;
  std::size_t count =
      header_.colours_used == 0 ? limit : std::min<std::size_t>(header_.colours_used, limit);
  // Writers that overstate the palette put the pixels where it would go on.
  const std::size_t offset = Le32(data_ + 10);
  // For example, with the palette at 54, pixels at 118 and 4-byte entries, at most 16 entries are
  // read. An offset of 0 or one at or before the start changes nothing.
  if (offset > start) count = std::min(count, (offset - start) / entry);
  if (start + count * entry > size_) Fail("väripaletti katkeaa");
  for (std::size_t i = 0; i < count; ++i) std::memcpy(palette_[i], data_ + start + i * entry, 3);
  return start + count * entry;
}

void BmpDecoder::ReadMasks() {
  std::uint32_t* m = header_.masks;
  if (!header_.has_masks) {
    // Without explicit masks, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8 with no alpha.
    const bool five = header_.bits == 16;
    m[0] = five ? 0x7C00 : 0xFF0000;
    m[1] = five ? 0x03E0 : 0x00FF00;
    m[2] = five ? 0x001F : 0x0000FF;
    m[3] = 0;  // the fourth byte of plain 32-bit pixels is unused
  }
  // Masks must stay inside the pixel: 16 bits for 16-bit pixels.
  const std::uint32_t all = header_.bits == 16 ? 0xFFFF : 0xFFFFFFFF;
  for (int i = 0; i < 4; ++i) {
    if ((m[i] & ~all) != 0) Fail("värimaski ylittää pikselin");
    for (int j = i + 1; j < 4; ++j) {
      if ((m[i] & m[j]) != 0) Fail("värimaskit menevät päällekkäin");
    }
  }
  // A zero mask is accepted and its channel reads as 0 in every pixel.
  if (!MakeChannel(m[0], &red_) || !MakeChannel(m[1], &green_) || !MakeChannel(m[2], &blue_) ||
      !MakeChannel(m[3], &alpha_)) {
    Fail("värimaski ei ole yhtenäinen");
  }
}

// Many writers leave the alpha channel at zero everywhere; such a picture is
// meant to be opaque.
bool BmpDecoder::AnyAlpha(std::size_t offset, std::size_t stride) const {
  // 24-bit pixels never get here with a mask, because ReadMasks runs only for 16 and 32 bits and
  // leaves the alpha channel's mask at zero.
  if (alpha_.mask == 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(header_.bits) / 8;
  for (long long i = 0; i < header_.height; ++i) {
    const std::uint8_t* src = data_ + offset + stride * static_cast<std::size_t>(i);
    for (long long x = 0; x < header_.width; ++x, src += bytes) {
      // One nonzero alpha bit anywhere is enough to honour the alpha channel for the whole
      // picture.
      if (((bytes == 2 ? Le16(src) : Le32(src)) & alpha_.mask) != 0) return true;
    }
  }
  return false;
}

void BmpDecoder::DecodeRows(Bitmap& picture, std::size_t offset) const {
  const std::size_t bits = static_cast<std::size_t>(header_.bits);
  const std::size_t width = static_cast<std::size_t>(header_.width);
  // Rows are padded to 4 bytes, e.g. width 5 at 24 bits gives (120 + 31) / 32 × 4 = 16 bytes.
  const std::size_t stride = (width * bits + 31) / 32 * 4;
  // The last row's padding may be missing; its pixels may not.
  const std::size_t needed =
      stride * static_cast<std::size_t>(header_.height - 1) + (width * bits + 7) / 8;
  // Testing offset > size_ first keeps the subtraction from wrapping.
  if (offset > size_ || size_ - offset < needed) Fail("kuvadata katkeaa");
  const bool use_alpha = bits >= 16 && AnyAlpha(offset, stride);

  for (long long i = 0; i < header_.height; ++i) {
    const std::uint8_t* src = data_ + offset + stride * static_cast<std::size_t>(i);
    std::uint8_t* out = Row(picture, i);
    switch (bits) {
      case 1:
        for (std::size_t x = 0; x < width; ++x)
          std::memcpy(out + 3 * x, palette_[(src[x >> 3] >> (7 - (x & 7))) & 1], 3);
        break;
      case 4:
        for (std::size_t x = 0; x < width; ++x)
          std::memcpy(out + 3 * x, palette_[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15], 3);
        break;
      case 8:
        for (std::size_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, palette_[src[x]], 3);
        break;
      case 24:
        // 24-bit file rows already hold blue, green, red, the same order as Bitmap, so they are
        // copied unchanged.
        std::memcpy(out, src, 3 * width);
        break;
      default:
        for (std::size_t x = 0; x < width; ++x, out += 3) {
          const std::uint32_t pixel = bits == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
          // Without real alpha every pixel is handled as fully opaque.
          const unsigned a = use_alpha ? alpha_.Of(pixel) : 255;
          out[0] = OnWhite(blue_.Of(pixel), a);
          out[1] = OnWhite(green_.Of(pixel), a);
          out[2] = OnWhite(red_.Of(pixel), a);
        }
    }
  }
}

// Pixels the runs skip or never reach stay white, as if transparent. Runs
// past the right edge are clipped; a run of data ending before the last row
// is a truncated file.
void BmpDecoder::DecodeRle(Bitmap& picture, std::size_t offset) const {
  const bool four = header_.compression == kRle4;
  const long long width = header_.width;
  const long long height = header_.height;
  picture.Fill(255, 255, 255);
  std::size_t p = offset;
  long long x = 0;
  long long y = 0;
  // The lambda captures y by reference, so it always writes into the row currently being decoded.
  auto put = [&](long long at, unsigned index) {
    std::memcpy(Row(picture, y) + 3 * at, palette_[index], 3);
  };
  while (y < height) {
    // Each record is two bytes: a count and then a value or an escape code.
    if (p > size_ || size_ - p < 2) Fail("kuvadata katkeaa");
    const unsigned count = data_[p];
    const unsigned value = data_[p + 1];
    p += 2;
    // An encoded run repeats the value. In RLE4 it alternates the high and low nibble, e.g. count
    // 5 and value 0x12 give 1, 2, 1, 2, 1.
    if (count > 0) {
      const long long end = std::min(x + count, width);
      for (long long i = 0; x + i < end; ++i) {
        put(x + i, four ? ((i & 1) ? value & 15 : value >> 4) : value);
      }
      x = std::min(x + count, width);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      // Rows not yet reached keep the white fill.
      return;
    } else if (value == 2) {
      // p cannot exceed size_ here because the check at the top of the loop left two bytes for the
      // record, so the subtraction cannot wrap.
      if (size_ - p < 2) Fail("kuvadata katkeaa");
      x = std::min(x + data_[p], width);
      // A delta that reaches or passes the last row ends the loop without writing outside the
      // picture.
      y += data_[p + 1];
      p += 2;
    } else {
      // RLE4 packs two pixels a byte, e.g. 5 pixels take 3 bytes.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (size_ - p < bytes) Fail("kuvadata katkeaa");
      const long long end = std::min<long long>(x + value, width);
      for (long long i = 0; x + i < end; ++i) {
        const std::uint8_t byte = data_[p + (four ? i / 2 : i)];
        put(x + i, four ? ((i & 1) ? byte & 15 : byte >> 4) : byte);
      }
      x = end;
      // Absolute data is padded to an even length, e.g. 3 bytes advance p by 4.
      p += bytes + (bytes & 1);
    }
  }
}

Bitmap BmpDecoder::Decode() {
  ReadHeader();
  CheckFormat();
  CheckPictureSize(file_, header_.width, header_.height);
  const std::size_t palette_end = ReadPalette();
  // Only these depths use colour masks, and DecodeRows reads the channels for them.
  if (header_.bits == 16 || header_.bits == 32) ReadMasks();
  const std::size_t stated = Le32(data_ + 10);
  // A stated offset of zero falls back to the end of the palette.
  const std::size_t offset = stated == 0 ? palette_end : stated;
  // The pixels must start after the headers and inside the file; offset < size_ also means at
  // least one byte follows.
  if (offset < kFileHeaderBytes + header_.header_bytes || offset >= size_) {
    Fail("kuvadatan sijainti " + std::to_string(stated));
  }
  Bitmap picture = NewPicture(file_, header_.width, header_.height);
  if (header_.compression == kRle8 || header_.compression == kRle4) {
    DecodeRle(picture, offset);
  } else {
    DecodeRows(picture, offset);
  }
  return picture;
}

}  // namespace

// The bytes must stay valid for the whole call, and `file` appears only in the text of errors.
Bitmap ReadBmp(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return BmpDecoder(data, size, file).Decode();
}

}  // namespace mitoitin::formats
