/*
 * Finds a picture's Exif orientation and ICC profile by sniffing its leading bytes and walking the
 * container's own layout: JPEG markers, PNG chunks, a TIFF's first directory or WebP's RIFF
 * chunks. A HEIF file gets only its colour profile. Each walker stops quietly at the first length
 * that overruns the data and keeps what it found so far, so a damaged file gives default or
 * partial metadata rather than an error.
 */
#include "imaging/picture_metadata.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include <zlib.h>

#include "imaging/exif.h"
#include "imaging/picture_formats.h"

namespace mitoitin {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Profiles are a few kilobytes, rarely a few megabytes (large lookup tables);
// beyond this a compressed one is not unpacked.
constexpr std::size_t kMaxProfileBytes = 16 << 20;
constexpr std::uint16_t kIccTag = 34675;

bool StartsWith(Bytes data, std::string_view magic) {
  return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
}

std::uint32_t Big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t Little32(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// An ICC profile cut into APP2 segments: "ICC_PROFILE\0", sequence number
// (from 1), segment count, data. Usable only when every part from 1 to the
// count is there exactly once.
class IccParts {
 public:
  // A segment shorter than its 14-byte header is ignored without spoiling the set. The first valid
  // segment fixes the count, and a later one with another count or a repeated sequence number
  // marks the whole profile broken.
  void Add(Bytes segment) {
    if (segment.size() < 14) return;
    const int sequence = segment[12];
    const int count = segment[13];
    if (count == 0 || sequence == 0 || sequence > count) {
      broken_ = true;
      return;
    }
    if (count_ == 0) {
      count_ = count;
      parts_.assign(count, {});
      seen_.assign(count, false);
    }
    if (count != count_ || seen_[sequence - 1]) {
      broken_ = true;
      return;
    }
    seen_[sequence - 1] = true;
    parts_[sequence - 1] = segment.subspan(14);
  }

  // Parts are joined in sequence order, not arrival order; with count 3 and only parts 1 and 3
  // seen, the result is empty.
  std::vector<std::uint8_t> Joined() const {
    std::vector<std::uint8_t> profile;
    if (broken_ || count_ == 0) return profile;
    for (int i = 0; i < count_; ++i) {
      if (!seen_[i]) return {};
      profile.insert(profile.end(), parts_[i].begin(), parts_[i].end());
    }
    return profile;
  }

 private:
  int count_ = 0;
  bool broken_ = false;
  std::vector<Bytes> parts_;
  std::vector<bool> seen_;
};

// Markers up to the first scan; the metadata segments all come before it.
PictureMetadata ScanJpeg(Bytes data) {
  PictureMetadata meta;
  bool haveExif = false;
  IccParts icc;
  // Skips the start-of-image marker, which ReadPictureMetadata has already matched.
  std::size_t pos = 2;
  while (pos + 4 <= data.size()) {
    if (data[pos] != 0xFF) break;
    const std::uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // Start of image, the restart markers and TEM stand alone with no length field.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    const std::size_t length = (std::size_t{data[pos + 2]} << 8) | data[pos + 3];
    // The length counts its own two bytes. The test subtracts rather than adds so that it cannot
    // overflow, and pos + 4 <= size keeps the subtraction from going below zero.
    if (length < 2 || length > data.size() - pos - 2) break;
    const Bytes body = data.subspan(pos + 4, length - 2);
    // Only the first APP1 that starts with the Exif header sets the orientation.
    if (marker == 0xE1 && !haveExif && StartsWith(body, std::string_view("Exif\0\0", 6))) {
      meta.orientation = ExifOrientation(body);
      haveExif = true;
    } else if (marker == 0xE2 && StartsWith(body, std::string_view("ICC_PROFILE\0", 12))) {
      icc.Add(body);
    }
    pos += 2 + length;
  }
  meta.iccProfile = icc.Joined();
  return meta;
}

// iCCP: profile name, NUL, compression method 0, zlib stream.
std::vector<std::uint8_t> InflateIccp(Bytes chunk) {
  // The NUL ending the name is sought only in the first 80 bytes, and the compression byte after
  // it must be 0, or there is no profile.
  const std::size_t nul = std::string_view(reinterpret_cast<const char*>(chunk.data()),
                                           std::min<std::size_t>(chunk.size(), 80))
                              .find('\0');
  if (nul == std::string_view::npos || nul + 2 > chunk.size() || chunk[nul + 1] != 0) return {};
  const Bytes packed = chunk.subspan(nul + 2);

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  std::vector<std::uint8_t> profile;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  std::uint8_t buffer[16384];
  // Each pass inflates into the 16 KB buffer and appends what came out. The loop ends on stream
  // end, on a zlib error, past kMaxProfileBytes, or when the input is used up while the output
  // still had room, which means the stream was cut short.
  while (status == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    profile.insert(profile.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    if (profile.size() > kMaxProfileBytes) break;
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated
  }
  inflateEnd(&z);
  // Any incomplete stream, including one stopped at the size limit, yields nothing rather than
  // partial bytes.
  if (status != Z_STREAM_END) profile.clear();
  return profile;
}

PictureMetadata ScanPng(Bytes data) {
  PictureMetadata meta;
  // Skips the 8-byte signature. Each chunk has length, type, body and a 4-byte CRC, hence 12 bytes
  // around the body.
  std::size_t pos = 8;
  while (pos + 12 <= data.size()) {
    const std::size_t length = Big32(&data[pos]);
    if (length > data.size() - pos - 12) break;
    const Bytes type = data.subspan(pos + 4, 4);
    const Bytes body = data.subspan(pos + 8, length);
    // A later eXIf overrides an earlier orientation, while the first iCCP that inflates to
    // something is kept.
    if (StartsWith(type, "eXIf")) {
      meta.orientation = ExifOrientation(body);
    } else if (StartsWith(type, "iCCP") && meta.iccProfile.empty()) {
      meta.iccProfile = InflateIccp(body);
    } else if (StartsWith(type, "IEND")) {
      break;
    }
    pos += 12 + length;
  }
  return meta;
}

PictureMetadata ScanTiff(Bytes data) {
  PictureMetadata meta;
  // The whole file is passed, since Exif data is itself laid out as TIFF.
  meta.orientation = ExifOrientation(data);
  // UNDEFINED or BYTE.
  if (const std::optional<TiffTag> icc = FindFirstDirectoryTag(data, kIccTag);
      icc && (icc->type == 7 || icc->type == 1)) {
    meta.iccProfile.assign(icc->value.begin(), icc->value.end());
  }
  return meta;
}

// RIFF chunks: FourCC, little-endian size, data padded to an even length.
PictureMetadata ScanWebp(Bytes data) {
  PictureMetadata meta;
  // Skips the RIFF header: tag, size and the WEBP form type.
  std::size_t pos = 12;
  while (pos + 8 <= data.size()) {
    const std::size_t length = Little32(&data[pos + 4]);
    if (length > data.size() - pos - 8) break;
    const Bytes type = data.subspan(pos, 4);
    const Bytes body = data.subspan(pos + 8, length);
    if (StartsWith(type, "EXIF")) {
      meta.orientation = ExifOrientation(body);
    } else if (StartsWith(type, "ICCP")) {
      meta.iccProfile.assign(body.begin(), body.end());
    }
    // An odd-length chunk is followed by one pad byte. Later EXIF or ICCP chunks replace what
    // earlier ones gave.
    pos += 8 + length + (length & 1);
  }
  return meta;
}

}  // namespace

PictureMetadata ReadPictureMetadata(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, size);
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return ScanJpeg(bytes);
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return ScanPng(bytes);
  // Both byte orders, for classic TIFF and for BigTIFF.
  if (StartsWith(bytes, std::string_view("II*\0", 4)) || StartsWith(bytes, std::string_view("MM\0*", 4)) ||
      StartsWith(bytes, std::string_view("II+\0", 4)) || StartsWith(bytes, std::string_view("MM\0+", 4))) {
    return ScanTiff(bytes);
  }
  // libheif turns a HEIF picture by its own boxes; only its colour is ours.
  if (formats::IsHeif(data, size)) return {.iccProfile = formats::HeifColourProfile(data, size)};
  // size >= 12 guards the direct memcmp at offset 8, which StartsWith does not check.
  if (size >= 12 && StartsWith(bytes, "RIFF") && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return ScanWebp(bytes);
  }
  return {};
}

}  // namespace mitoitin
