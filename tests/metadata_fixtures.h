/*
 * Builds byte-level test inputs: TIFF blocks from lists of directory entries, wrapped with the
 * Exif header into APP1 segments, and ICC profiles serialised by Little CMS, either cut into APP2
 * segments or packed into an iCCP chunk. JpegOf and PngOf make lossless PNG or JPEG copies of a
 * Bitmap to carry them. WithSegments inserts right after the JPEG start marker and WithPngChunk
 * right after IHDR, so either takes the output of JpegOf or PngOf. ExpectedSrgb gives the colours
 * the reader's conversion should produce.
 */
#ifndef MITOITIN_TESTS_METADATA_FIXTURES_H_
#define MITOITIN_TESTS_METADATA_FIXTURES_H_

// Exif blocks, ICC profiles written with Little CMS, and JPEG/PNG files
// carrying them, for the orientation and colour tests.

#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/picture_encoders.h"

namespace mitoitin::testing {

// ---- Exif ----

struct IfdEntry {
  // TIFF field type 3 is SHORT. A single SHORT is written as 16 bits in the first half of the
  // value field, and every other entry as 32 bits.
  std::uint16_t tag, type;
  std::uint32_t count, value;  // value: the value itself (left-aligned) or its offset
};

// Appends by resizing first: GCC 12 warns wrongly about vector::insert here.
template <typename Iterator>
inline void Append(Bytes& out, Iterator from, Iterator to) {
  // Grows the vector to its final size and copies the range into the new tail. The range must not
  // come from out itself, since resizing can move its storage.
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(std::distance(from, to)));
  std::copy(from, to, out.begin() + static_cast<std::ptrdiff_t>(at));
}

inline void Put16(Bytes& out, std::size_t at, unsigned v, bool big) {
  // With big set the high byte goes first. Uses at(), so a position past the end throws
  // std::out_of_range.
  out.at(at + (big ? 0 : 1)) = static_cast<std::uint8_t>(v >> 8);
  out.at(at + (big ? 1 : 0)) = static_cast<std::uint8_t>(v);
}

inline void Put32(Bytes& out, std::size_t at, std::uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) out.at(at + (big ? i : 3 - i)) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A TIFF-structured block: header, then one directory per entry list, each
// linked to the next; `tail` is appended after the directories.
inline Bytes TiffBlock(const std::vector<std::vector<IfdEntry>>& directories, bool big = false,
                       const Bytes& tail = {}) {
  // The 8-byte header holds the byte-order mark II or MM, the number 42 and the offset 8 of the
  // first directory, which therefore starts right after it. All offsets count from the block's
  // first byte.
  Bytes out(8, 0);
  out[0] = out[1] = big ? 'M' : 'I';
  Put16(out, 2, 42, big);
  Put32(out, 4, 8, big);
  for (std::size_t d = 0; d < directories.size(); ++d) {
    const std::size_t at = out.size();
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link, so one entry takes 18
    // bytes and a one-entry block takes 26.
    out.resize(at + 2 + 12 * directories[d].size() + 4, 0);
    Put16(out, at, static_cast<unsigned>(directories[d].size()), big);
    for (std::size_t i = 0; i < directories[d].size(); ++i) {
      const IfdEntry& e = directories[d][i];
      const std::size_t p = at + 2 + 12 * i;
      Put16(out, p, e.tag, big);
      Put16(out, p + 2, e.type, big);
      Put32(out, p + 4, e.count, big);
      if (e.type == 3 && e.count == 1) {
        Put16(out, p + 8, e.value, big);
      } else {
        Put32(out, p + 8, e.value, big);
      }
    }
    const bool last = d + 1 == directories.size();
    // At this point out.size() is where the next directory will begin, so each link points to its
    // successor and the last holds 0.
    Put32(out, out.size() - 4, last ? 0 : static_cast<std::uint32_t>(out.size()), big);
  }
  // Entries that point into the tail must count their offset from the block start, that is, 8 plus
  // the size of every directory.
  Append(out, tail.begin(), tail.end());
  return out;
}

inline Bytes OrientationBlock(int orientation, bool big = false) {
  return TiffBlock({{{274, 3, 1, static_cast<std::uint32_t>(orientation)}}}, big);
}

inline Bytes WithExifHeader(const Bytes& block) {
  Bytes out = {'E', 'x', 'i', 'f', 0, 0};
  Append(out, block.begin(), block.end());
  return out;
}

// ---- JPEG segments ----

// `jpeg` with segments (marker, body) inserted right after its SOI marker.
inline Bytes WithSegments(const Bytes& jpeg, const std::vector<std::pair<int, Bytes>>& segments) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const auto& [marker, body] : segments) {
    // The length counts its own two bytes and the body but not the marker, and is written high
    // byte first. A body over 65533 bytes does not fit in it.
    const std::size_t length = body.size() + 2;
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    Append(out, body.begin(), body.end());
  }
  Append(out, jpeg.begin() + 2, jpeg.end());
  return out;
}

inline std::pair<int, Bytes> ExifSegment(const Bytes& block) { return {0xE1, WithExifHeader(block)}; }

// APP2 ICC_PROFILE segments: the profile cut into `parts` pieces, listed in
// the order `order` gives (sequence numbers from 1).
inline std::vector<std::pair<int, Bytes>> IccSegments(const Bytes& profile, int parts,
                                                      std::vector<int> order = {}) {
  if (order.empty()) {
    for (int i = 1; i <= parts; ++i) order.push_back(i);
  }
  std::vector<std::pair<int, Bytes>> segments;
  // Pieces are the size divided by the part count, rounded up: a 1000-byte profile in 3 parts
  // gives 334-byte pieces and a last piece of 332 bytes.
  const std::size_t piece = (profile.size() + parts - 1) / std::max(parts, 1);
  for (const int sequence : order) {
    // Each body starts with the ICC_PROFILE identifier and its NUL, then this piece's sequence
    // number and the total part count.
    Bytes body = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0,
                  static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(parts)};
    // Clamping to the profile size turns a sequence number past the data into an empty piece, so
    // orders that repeat, skip or exceed numbers still build.
    const std::size_t from = std::min(profile.size(), piece * (sequence - 1));
    const std::size_t to = std::min(profile.size(), from + piece);
    Append(body, profile.begin() + from, profile.begin() + to);
    segments.emplace_back(0xE2, std::move(body));
  }
  return segments;
}

// ---- PNG chunks ----

// `png` with a chunk inserted right after IHDR.
inline Bytes WithPngChunk(const Bytes& png, const char* type, const Bytes& body) {
  Bytes chunk(4, 0);
  Put32(chunk, 0, static_cast<std::uint32_t>(body.size()), true);
  Append(chunk, type, type + 4);
  Append(chunk, body.begin(), body.end());
  // The CRC covers the type and body but not the length, hence the start 4 bytes in.
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  chunk.resize(chunk.size() + 4);
  Put32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc), true);
  // The offset is 8 signature bytes, then IHDR's length, type, 13 data bytes and CRC, 33 bytes in
  // all. This holds because IHDR always comes first in a PNG.
  const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
  Bytes out(png.begin(), png.begin() + afterHeader);
  Append(out, chunk.begin(), chunk.end());
  Append(out, png.begin() + afterHeader, png.end());
  return out;
}

inline Bytes IccpBody(const Bytes& profile) {
  // The body starts with the profile name icc, its NUL terminator and compression method 0; the
  // zlib data follows.
  Bytes body = {'i', 'c', 'c', 0, 0};
  uLongf size = compressBound(static_cast<uLong>(profile.size()));
  Bytes packed(size);
  compress(packed.data(), &size, profile.data(), static_cast<uLong>(profile.size()));
  Append(body, packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  return body;
}

// A lossless RGB PNG of `picture`.
inline Bytes PngOf(const Bitmap& picture) {
  return WritePngBytes({picture.width(), picture.height(), PNG_COLOR_TYPE_RGB, 8},
                       [&](std::uint8_t* row, int x, int y) {
                         const std::uint8_t* p = picture.row(y) + 3 * x;
                         row[3 * x] = p[2], row[3 * x + 1] = p[1], row[3 * x + 2] = p[0];
                       });
}

// A JPEG of `picture` at quality 95.
inline Bytes JpegOf(const Bitmap& picture) {
  return WriteJpegBytes({picture.width(), picture.height()}, [&](std::uint8_t* p, int x, int y) {
    const std::uint8_t* q = picture.row(y) + 3 * x;
    p[0] = q[2], p[1] = q[1], p[2] = q[0];
  });
}

// ---- ICC profiles ----

inline Bytes SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // The first call, with no buffer, only reports the size. The profile is closed afterwards, so
  // callers hand over ownership of it.
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes out(size);
  cmsSaveProfileToMem(profile, out.data(), &size);
  cmsCloseProfile(profile);
  return out;
}

inline void Describe(cmsHPROFILE profile, const char* description) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", description);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

inline Bytes RgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve,
                        const char* description) {
  cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  // The profile holds its own copies of the curves, so the curve passed in is owned and freed
  // here.
  cmsFreeToneCurve(curve);
  Describe(profile, description);
  return SavedProfile(profile);
}

inline Bytes DisplayP3Profile(const char* description = "Display P3") {
  // Type 4 is the sRGB-style piecewise curve: (a x + b) to the power 2.4 from 0.04045 up, and x /
  // 12.92 below that.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return RgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                    cmsBuildParametricToneCurve(nullptr, 4, srgbCurve), description);
}

inline Bytes AdobeRgbProfile() {
  return RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                    cmsBuildGamma(nullptr, 563.0 / 256), "Adobe RGB (1998)");
}

inline Bytes SrgbProfile(const char* description) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  Describe(profile, description);
  return SavedProfile(profile);
}

inline Bytes GreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  Describe(profile, "Gray Gamma 2.2");
  return SavedProfile(profile);
}

// A CMYK input profile whose inks are not what the plain formula assumes:
// it swaps red and blue of the formula's colour, so cyan ink reads yellow.
inline int SwappedInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  cmsHTRANSFORM toLab = static_cast<cmsHTRANSFORM>(cargo);
  // Each grid node arrives as four 16-bit inks, scaled here to 0..1. Pure cyan, 1 0 0 0, gives red
  // 65535, green 65535 and blue 0, a yellow, before conversion to Lab. Returning 1 lets sampling
  // go on.
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  const cmsUInt16Number rgb[3] = {static_cast<cmsUInt16Number>((1 - y) * (1 - k) * 65535),
                                  static_cast<cmsUInt16Number>((1 - m) * (1 - k) * 65535),
                                  static_cast<cmsUInt16Number>((1 - c) * (1 - k) * 65535)};
  cmsDoTransform(toLab, rgb, out, 1);
  return 1;
}

inline Bytes SwappedCmykProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  // 5 grid points on each of the 4 inputs give 625 nodes, each with 3 Lab outputs, filled by
  // SwappedInks through the toLab transform.
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
  cmsStageSampleCLut16bit(clut, SwappedInks, toLab, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  Describe(profile, "Swapped inks");
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return SavedProfile(profile);
}

// What Little CMS makes of colours from `profile` in sRGB, by the intent
// the reader uses; B, G, R.
inline std::vector<std::uint8_t> ExpectedSrgb(const Bytes& profile, cmsUInt32Number format,
                                              const std::vector<std::uint8_t>& samples) {
  // The buffer is divided by bytes per sample and by samples per pixel: with TYPE_CMYK_8, 8 bytes
  // make 2 pixels.
  const std::size_t pixels = samples.size() / T_BYTES(format) / (T_CHANNELS(format) + T_EXTRA(format));
  cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  // Uses relative colorimetric with black-point compensation and outputs TYPE_BGR_8, the Bitmap's
  // own channel order.
  cmsHTRANSFORM t = cmsCreateTransform(from, format, srgb, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
  std::vector<std::uint8_t> out(3 * pixels);
  cmsDoTransform(t, samples.data(), out.data(), static_cast<cmsUInt32Number>(pixels));
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(from);
  return out;
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_METADATA_FIXTURES_H_
