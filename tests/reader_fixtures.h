/*
 * Builds small picture files in memory with libpng, giflib and libjpeg, writes a TIFF file to disk
 * through libtiff, and assembles a minimal grey TIFF by hand, so that reader tests can feed known
 * bytes to the readers. Each writer fills its own pixels from a fixed rule or from the seeded
 * Random8 generator, so the tests can work out the expected colours without decoding anything.
 * ExpectPixel compares a decoded three-byte pixel against an RGBA colour flattened onto white.
 * ReadErrorText turns a ReadError into its message. Part cuts a byte buffer short to imitate a
 * damaged file.
 */
#ifndef MITOITIN_TESTS_READER_FIXTURES_H_
#define MITOITIN_TESTS_READER_FIXTURES_H_

// Small picture files made with the format libraries themselves, for the
// reader tests, and the checks they share.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "base/error.h"
#include "imaging/bitmap.h"
#include "imaging/picture_reader.h"

namespace mitoitin::testing {

using Bytes = std::vector<std::uint8_t>;

// A colour as the fixtures write it, with a of 0 fully transparent and 255 opaque.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// What a pixel becomes once its transparency is dropped onto white.
inline std::uint8_t OverWhite(int c, int a) {
  // The +127 makes the division round to nearest instead of down. With a = 255 the result is c.
  // With a = 0 it is 255. With c = 0 and a = 128 it is (0 + 255*127 + 127) / 255 = 32512 / 255,
  // which gives 127.
  return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

inline void ExpectPixel(const Bitmap& picture, int x, int y, Rgba want, int tolerance = 0) {
  // Rows hold three bytes per pixel, stored blue, green, red, which is why red is read from p[2]
  // and blue from p[0].
  const std::uint8_t* p = picture.row(y) + 3 * x;
  EXPECT_NEAR(p[2], OverWhite(want.r, want.a), tolerance) << "red at " << x << "," << y;
  EXPECT_NEAR(p[1], OverWhite(want.g, want.a), tolerance) << "green at " << x << "," << y;
  EXPECT_NEAR(p[0], OverWhite(want.b, want.a), tolerance) << "blue at " << x << "," << y;
}

// Only ReadError is caught, so any other exception still reaches the test. A read that returns
// normally gives "(no error)" rather than an empty string.
inline std::string ReadErrorText(const std::function<Bitmap()>& read) {
  try {
    read();
  } catch (const ReadError& e) {
    return e.what();
  }
  return "(no error)";
}

inline std::string ReadErrorText(const std::string& path) {
  // Capturing path by reference is enough because the lambda runs inside this call.
  return ReadErrorText([&] { return ReadPicture(path); });
}

inline std::uint8_t Random8(std::uint32_t& state) {
  // A linear congruential step modulo 2^32. Only the top byte is returned because the low bits of
  // such a generator repeat with short periods. The caller's state advances on every call, so one
  // seed gives one fixed stream.
  state = state * 1664525u + 1013904223u;
  return static_cast<std::uint8_t>(state >> 24);
}

// The first numerator/denominator of the bytes.
inline Bytes Part(const Bytes& bytes, std::size_t numerator, std::size_t denominator) {
  // Keeps size * numerator / denominator bytes, rounded down: 10 bytes with 1/3 keeps 3. The
  // denominator must be nonzero and the numerator no larger than it.
  return Bytes(bytes.begin(), bytes.begin() + bytes.size() * numerator / denominator);
}

// ---- PNG, written with libpng ----

struct PngShape {
  // Passed straight to png_set_IHDR, so they must form a combination libpng accepts.
  int width, height, colour_type, bit_depth;
  bool interlaced = false;
  // When non-empty, written as the PLTE chunk. palette_alpha becomes the palette form of tRNS.
  std::vector<png_color> palette = {};
  std::vector<png_byte> palette_alpha = {};
  // When set, key is written as the single transparent colour in tRNS, the form used by grey and
  // RGB images.
  bool colour_key = false;
  png_color_16 key{};
};

inline void AppendBytes(png_structp png, png_bytep data, std::size_t n) {
  // The io pointer is the output vector registered with png_set_write_fn, so every chunk libpng
  // emits is appended to it in order.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

inline Bytes WritePngBytes(const PngShape& shape, const std::vector<Bytes>& rows) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No flush function is given because the output is a vector in memory.
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, shape.width, shape.height, shape.bit_depth, shape.colour_type,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!shape.palette.empty())
    png_set_PLTE(png, info, shape.palette.data(), static_cast<int>(shape.palette.size()));
  if (!shape.palette_alpha.empty()) {
    png_set_tRNS(png, info, shape.palette_alpha.data(),
                 static_cast<int>(shape.palette_alpha.size()), nullptr);
  }
  if (shape.colour_key) png_set_tRNS(png, info, nullptr, 0, &shape.key);
  // Header and ancillary chunks go out before any pixel rows.
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // png_write_image wants non-const row pointers; the rows are only read. There must be one row
  // per image line, each long enough for the width at the chosen depth and colour type.
  for (const Bytes& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  // png_write_image does the Adam7 passes itself when the header asks for interlacing, so rows are
  // always given in plain top-to-bottom order.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  // Destroyed only after png_write_end, by which point out holds the complete file.
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- GIF, written with giflib ----

inline int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  // UserData is the vector handed to EGifOpen. Returning n reports every byte as written.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

struct GifShape {
  // The logical screen, then the image rectangle placed at left, top inside it. GifIndex is
  // evaluated in image coordinates, not screen coordinates.
  int screen_width, screen_height;
  int left, top, width, height;
  bool interlaced = false;
  // A palette index to mark transparent, or NO_TRANSPARENT_COLOR for none. local_map moves the
  // colour table from the screen descriptor onto the image.
  int transparent = NO_TRANSPARENT_COLOR;
  bool local_map = false;
};

// Four entries, the power-of-two size GifMakeMapObject needs. Every pixel index is below 4.
inline const GifColorType kGifColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {40, 50, 60}};

// Pixel (x, y) of the image gets index (x + 2y) % 4.
inline int GifIndex(int x, int y) { return (x + 2 * y) % 4; }

inline Bytes WriteGifBytes(const GifShape& shape) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  ColorMapObject* map = GifMakeMapObject(4, kGifColours);
  // Selects GIF89, the version that carries the graphics control extension used for transparency.
  EGifSetGifVersion(gif, true);
  // Colour resolution 2 and background index 0. The global map is omitted when the image carries
  // its own.
  EGifPutScreenDesc(gif, shape.screen_width, shape.screen_height, 2, 0,
                    shape.local_map ? nullptr : map);
  if (shape.transparent != NO_TRANSPARENT_COLOR) {
    // Fields are disposal, user-input flag, delay and transparent index. The block is only written
    // when a transparent index is set.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, shape.transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EGifPutImageDesc(gif, shape.left, shape.top, shape.width, shape.height, shape.interlaced,
                   shape.local_map ? map : nullptr);
  // The four GIF interlace passes. For a height of 5 the lines go out in the order 0, 4, 2, 1, 3,
  // because the encoder stores them in the order they are given.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  std::vector<int> order;
  if (shape.interlaced) {
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < shape.height; y += kStep[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < shape.height; ++y) order.push_back(y);
  }
  for (int y : order) {
    std::vector<GifPixelType> line(shape.width);
    for (int x = 0; x < shape.width; ++x) line[x] = static_cast<GifPixelType>(GifIndex(x, y));
    EGifPutLine(gif, line.data(), shape.width);
  }
  // Closing flushes the trailer through AppendGif and frees gif. The map is released only
  // afterwards.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// The colour a reader should produce for an index. The transparent index becomes alpha 0, which
// OverWhite turns into white. The index must be 0 to 3.
inline Rgba GifColour(int index, int transparent) {
  if (index == transparent) return {0, 0, 0, 0};
  return {kGifColours[index].Red, kGifColours[index].Green, kGifColours[index].Blue, 255};
}

// ---- JPEG, written with libjpeg ----

inline Bytes WriteJpegBytes(int width, int height, J_COLOR_SPACE space, int components,
                            const std::function<void(JSAMPLE*, int x, int y)>& pixel,
                            bool progressive = false, bool adobe_marker = true,
                            const std::vector<jpeg_scan_info>& script = {}) {
  // Writes one JPEG into memory, asking pixel for components samples at each (x, y) in row-major
  // order. The standard error manager is used, so encoder errors are not turned into exceptions
  // here.
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer while compressing. It is copied out and released with free
  // at the end.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // jpeg_set_defaults picks settings from in_color_space, so the colour space must be set before
  // it.
  jpeg_set_defaults(&cinfo);
  // Quality 95, with tables forced to baseline range.
  jpeg_set_quality(&cinfo, 95, TRUE);
  // A non-empty script replaces the simple progression. The script vector stays alive because it
  // is held by the caller for the whole call.
  if (progressive) jpeg_simple_progression(&cinfo);
  if (!script.empty()) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }
  // The Adobe marker only applies to CMYK. Passing adobe_marker false writes a CMYK file without
  // it.
  cinfo.write_Adobe_marker = adobe_marker && space == JCS_CMYK;
  jpeg_start_compress(&cinfo, TRUE);
  // One row buffer is refilled and handed over for each scanline.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixel(row.data() + x * components, x, y);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Copied before the free, since buffer belongs to libjpeg's allocation.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

inline Bytes ColourJpeg(bool progressive) {
  return WriteJpegBytes(
      64, 48, JCS_RGB, 3,
      [](JSAMPLE* p, int x, int y) {
        // A smooth gradient: red 4x runs 0..252 across 64 columns, green 5y runs 0..235 down 48
        // rows, and blue stays at 100.
        p[0] = static_cast<JSAMPLE>(x * 4), p[1] = static_cast<JSAMPLE>(y * 5), p[2] = 100;
      },
      progressive);
}

// Mostly entropy-coded data, so that a cut lands inside the scans.
inline Bytes NoisyJpeg(bool progressive) {
  // A fixed seed gives the same file on every run. The state is captured by reference, so each
  // sample takes the next value.
  std::uint32_t state = 3;
  return WriteJpegBytes(
      256, 192, JCS_RGB, 3,
      [&](JSAMPLE* p, int, int) {
        p[0] = Random8(state), p[1] = Random8(state), p[2] = Random8(state);
      },
      progressive);
}

// ---- TIFF, written with libtiff ----

inline void WriteTiff(const std::string& path, int width, int height, int samples, bool alpha) {
  // An 8-bit RGB file, written strip by strip with two rows per strip and LZW compression. samples
  // must be at least 4 when alpha is set.
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // The fourth sample is declared as unassociated alpha, meaning colour values are not
  // premultiplied.
  if (alpha) {
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * samples);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row.data() + x * samples;
      // Values wrap in the cast: red 10x at x = 26 is 260, stored as 4. Green is 20y and blue is
      // fixed at 77.
      p[0] = static_cast<std::uint8_t>(10 * x), p[1] = static_cast<std::uint8_t>(20 * y), p[2] = 77;
      // Alpha 30x runs 0, 30, 60 and so on, and wraps the same way.
      if (alpha) p[3] = static_cast<std::uint8_t>(x * 30);
    }
    // Scanlines must be written in increasing y.
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
}

// An 8-bit grey TIFF with its directory before the pixels, so that cutting
// the file leaves the header readable; `stored` bytes of pixels follow.
inline Bytes GreyTiff(int width, int height, std::size_t stored) {
  // A little-endian TIFF header ("II", 42) whose first directory starts at offset 8, right after
  // it.
  Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&](unsigned v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  // 8 header bytes, a 2-byte entry count, nine 12-byte entries and a 4-byte next-directory offset
  // give 122, where the pixels start.
  const std::uint32_t data_at = 8 + 2 + 9 * 12 + 4;
  // Standard TIFF tags in ascending order: width, length, 8 bits per sample, no compression, grey
  // with black as zero, strip offset, one sample, a single strip of all rows, and a strip byte
  // count of width * height. Type 3 is SHORT, type 4 is LONG.
  const std::uint32_t entries[9][3] = {
      {256, 4, static_cast<std::uint32_t>(width)},
      {257, 4, static_cast<std::uint32_t>(height)},
      {258, 3, 8},
      {259, 3, 1},
      {262, 3, 1},
      {273, 4, data_at},
      {277, 3, 1},
      {278, 4, static_cast<std::uint32_t>(height)},
      {279, 4, static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height)}};
  put16(9);
  for (const auto& e : entries) {
    // Each entry is tag, type and a count of 1, followed by a 4-byte value field.
    put16(e[0]), put16(e[1]), put32(1);
    // A SHORT value sits in the first two bytes of the value field, padded with two zero bytes.
    e[1] == 3 ? (put16(e[2]), put16(0)) : put32(e[2]);
  }
  // A next-directory offset of 0 ends the chain.
  put32(0);
  // stored may be below the declared width * height, which leaves the strip short while the
  // directory still promises the full count. The pattern is i * 7 modulo 256.
  for (std::size_t i = 0; i < stored; ++i) out.push_back(static_cast<std::uint8_t>(i * 7));
  return out;
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_READER_FIXTURES_H_
