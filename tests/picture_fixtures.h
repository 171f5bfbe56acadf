/*
 * Builds small, valid picture files in memory for tests: JPEG, PNG, GIF and TIFF go through their
 * libraries' writers, while BMP headers and RLE data are written byte by byte. Every pixel value
 * comes from FixtureSample, a hash of coordinates and channel, so the pixel values are the same on
 * every call. The PNG and GIF writers call back into AppendPngBytes and AppendGifBytes, which
 * append to a Bytes vector passed as user data. JPEG is written to a library-allocated buffer that
 * is copied out, and TIFF goes through a temporary file that is read back whole.
 * AllPictureFixtures gathers one named file for each variant the readers are tested on.
 */
#ifndef MITOITIN_TESTS_PICTURE_FIXTURES_H_
#define MITOITIN_TESTS_PICTURE_FIXTURES_H_

// One small, valid file of each kind the readers take, made with the format
// libraries (BMP by hand), for tests that damage them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "test_support.h"

namespace mitoitin::testing {

using Bytes = std::vector<std::uint8_t>;

// A file's bytes under the name a test reports it by; the extension in each name matches the
// format its bytes were built in.
struct PictureFixture {
  std::string name;
  Bytes bytes;
};

// Busy enough that compressed pixel data, not headers, fills most of a file.
inline int FixtureSample(int x, int y, int channel) {
  // Multiplies each input by its own constant and XORs the three, so x, y and channel each change
  // the result. The shift-and-multiply steps below fold high bits into the low byte, and the final
  // mask keeps the result in 0..255.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel) * 83492791u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Encodes a JPEG of the given size at quality 90, with one grey or three RGB components and
// progressive scans when asked; component c of pixel x in row y is FixtureSample(x, y, c).
inline Bytes FixtureJpeg(int width, int height, bool grey, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates and grows the buffer; buffer and size only become final after
  // jpeg_finish_compress, which is why the copy comes after it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // One interleaved scanline, reused for every row: a 96-pixel colour row is 288 bytes, with the
  // components side by side.
  Bytes row(static_cast<std::size_t>(width) * cinfo.input_components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < cinfo.input_components; ++c) {
        row[x * cinfo.input_components + c] = static_cast<std::uint8_t>(FixtureSample(x, y, c));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  // The buffer from jpeg_mem_dest is the caller's to free, so it is released here once it has been
  // copied.
  std::free(buffer);
  return bytes;
}

// libpng write callback: the io pointer set by png_set_write_fn is the output vector, so each
// piece libpng emits is appended in order.
inline void AppendPngBytes(png_structp png, png_bytep data, std::size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Writes a PNG of the given colour type and bit depth through AppendPngBytes. Palette images also
// get PLTE and tRNS, which must be set before png_write_info writes the header chunks.
inline Bytes FixturePng(int width, int height, int colourType, int bitDepth, bool interlaced) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, width, height, bitDepth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    png_byte alpha[256];
    // Entry i is (i, 255 - i, i * 7), with i * 7 cut to a byte by the cast; alpha falls from 255
    // at index 0 to 128 at index 255.
    for (int i = 0; i < 256; ++i) {
      palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                    static_cast<png_byte>(i * 7)};
      alpha[i] = static_cast<png_byte>(255 - i / 2);
    }
    // 1 << bitDepth entries, 256 at depth 8, so every index a pixel byte can hold has a colour and
    // an alpha.
    png_set_PLTE(png, info, palette, 1 << bitDepth);
    png_set_tRNS(png, info, alpha, 1 << bitDepth, nullptr);
  }
  png_write_info(png, info);
  // Follows from the colour type: 3 for RGB, 4 for RGBA, 2 for grey with alpha, 1 for palette.
  const int channels = png_get_channels(png, info);
  // Bytes per row, rounded up to whole bytes: 33 RGBA pixels at 16 bits give (33 * 4 * 16 + 7) / 8
  // = 264.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * bitDepth + 7) / 8;
  std::vector<Bytes> rows(height, Bytes(rowBytes));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    Bytes& row = rows[y];
    // Fills by byte index rather than by pixel, so every byte of a 16-bit sample or of a
    // multi-channel pixel gets its own value.
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int x = static_cast<int>(i);
      row[i] = static_cast<std::uint8_t>(FixtureSample(x, y, 0));
    }
    pointers.push_back(row.data());
  }
  // png_write_image takes all rows at once and runs the Adam7 passes itself when the header asked
  // for interlacing.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// giflib output callback; UserData is the vector given to EGifOpen, and returning n reports every
// byte as written.
inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// 256 colours, index 0 transparent.
inline Bytes FixtureGif(int width, int height, bool interlaced) {
  // Writes one frame covering the whole screen with the global 256-entry colour table: screen
  // descriptor, graphics control extension, image descriptor, then one EGifPutLine call per row.
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  GifColorType colours[256];
  // Entry i is (i, 3i, 255 - i), with 3i cut to a byte by the cast.
  for (int i = 0; i < 256; ++i) {
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i * 3),
                  static_cast<GifByteType>(255 - i)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  // The graphics control extension needs GIF89, so the version is set before anything is written.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 0};
  GifByteType extension[4];
  // Packs the control block into the four-byte extension body and returns that length.
  const std::size_t length = EGifGCBToExtension(&gcb, extension);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
  // The encoder takes rows in the order given; the reader undoes interlacing,
  // so any order gives a valid file.
  Bytes line(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[x] = static_cast<GifByteType>(FixtureSample(x, y, 0));
    EGifPutLine(gif, line.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// libtiff writes to a file; the bytes are read back.
inline Bytes FixtureTiff(int width, int height, int samples, std::uint16_t compression,
                         bool tiled) {
  // dir is kept to the end of the function so the path stays valid while ReadFileBytes reads it
  // back.
  TempDir dir;
  const std::string path = dir.file("fixture.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  // Three or more samples are RGB and fewer are grey; a second or fourth sample is then marked
  // below as unassociated alpha.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (samples == 4 || samples == 2) {
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  auto pixel = [](int x, int y, int c) {
    return static_cast<std::uint8_t>(FixtureSample(x, y, c));
  };
  if (tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    // One 16 x 16 tile buffer, refilled for each tile; the tiled fixture is 48 x 32, a whole
    // number of tiles each way.
    Bytes tile(16 * 16 * static_cast<std::size_t>(samples));
    for (int ty = 0; ty < height; ty += 16) {
      for (int tx = 0; tx < width; tx += 16) {
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < samples; ++c) {
              tile[(y * 16 + x) * samples + c] = pixel(tx + x, ty + y, c);
            }
          }
        }
        // Writes the tile whose top-left pixel is (tx, ty); depth and sample are 0 because the
        // samples are interleaved.
        TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
      }
    }
  } else {
    // Eight rows per strip, so a 30-row image is stored as four strips, the last one holding six
    // rows.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
    Bytes row(static_cast<std::size_t>(width) * samples);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < samples; ++c) row[x * samples + c] = pixel(x, y, c);
      }
      TIFFWriteScanline(tiff, row.data(), y, 0);
    }
  }
  TIFFClose(tiff);
  return ReadFileBytes(path);
}

// Writes the low count bytes of value little-endian starting at index at; bytes must already be
// long enough.
inline void PutLe(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A BMP with a 40-byte header, a grey-ramp palette of `paletteSize` entries
// and bit-field masks when given, around `pixels` as stored.
inline Bytes BmpFile(int width, int height, int bits, std::uint32_t compression, int paletteSize,
                     const std::vector<std::uint32_t>& masks, const Bytes& pixels) {
  // Pixels start after the 14-byte file header, the 40-byte info header, 4 bytes per mask and 4
  // per palette entry: 14 + 40 + 1024 = 1078 at 8 bits, 14 + 40 + 12 = 66 at 16 bits.
  const std::size_t offset = 14 + 40 + 4 * masks.size() + 4 * static_cast<std::size_t>(paletteSize);
  Bytes file(offset);
  file[0] = 'B';
  file[1] = 'M';
  // Info-header fields at their standard offsets: file size, pixel offset, header size, width,
  // height (positive, so rows run bottom-up), one plane, bit count, compression, image size and
  // colours used.
  PutLe(file, 2, static_cast<std::uint32_t>(offset + pixels.size()), 4);
  PutLe(file, 10, static_cast<std::uint32_t>(offset), 4);
  PutLe(file, 14, 40, 4);
  PutLe(file, 18, static_cast<std::uint32_t>(width), 4);
  PutLe(file, 22, static_cast<std::uint32_t>(height), 4);
  PutLe(file, 26, 1, 2);
  PutLe(file, 28, static_cast<std::uint32_t>(bits), 2);
  PutLe(file, 30, compression, 4);
  PutLe(file, 34, static_cast<std::uint32_t>(pixels.size()), 4);
  PutLe(file, 46, static_cast<std::uint32_t>(paletteSize), 4);
  std::size_t at = 54;
  for (const std::uint32_t mask : masks) {
    PutLe(file, at, mask, 4);
    at += 4;
  }
  // Each entry is blue, green and red set to i * 255 / (n - 1) plus a zero fourth byte: 0, 17, 34
  // up to 255 for 16 entries. The max keeps a one-entry palette from dividing by zero.
  for (int i = 0; i < paletteSize; ++i) {
    for (int c = 0; c < 3; ++c)
      file[at + c] = static_cast<std::uint8_t>(i * 255 / std::max(1, paletteSize - 1));
    at += 4;
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

inline Bytes FixtureBmp(int width, int height, int bits) {
  // Rows are padded to a multiple of four bytes: 31 pixels at 4 bits give (124 + 31) / 32 * 4 = 16
  // bytes, and 30 at 24 bits give 92.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  Bytes pixels(stride * height);
  for (int y = 0; y < height; ++y) {
    // Every stored byte is filled, padding included, and c cycles 0, 1, 2 across bytes rather than
    // per pixel.
    for (std::size_t x = 0; x < stride; ++x) {
      const int c = static_cast<int>(x % 3);
      pixels[y * stride + x] = static_cast<std::uint8_t>(FixtureSample(static_cast<int>(x), y, c));
    }
  }
  // Depths up to 8 get a palette of 1 << bits entries; 16 bits uses compression 3 (bit fields)
  // with 5-6-5 masks for red, green and blue.
  const int paletteSize = bits <= 8 ? 1 << bits : 0;
  const std::vector<std::uint32_t> masks = bits == 16
                                               ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                                               : std::vector<std::uint32_t>{};
  return BmpFile(width, height, bits, bits == 16 ? 3 : 0, paletteSize, masks, pixels);
}

// Each row: runs of four, an absolute run, end of line; end of bitmap last.
inline Bytes FixtureBmpRle8(int width, int height) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    // Runs cover only the first half of the row: width 24 gives runs at 0, 4 and 8, which is 12
    // pixels, then 4 absolute pixels, 16 in all.
    for (int x = 0; x + 4 <= width / 2; x += 4) {
      data.insert(data.end(), {4, static_cast<std::uint8_t>(FixtureSample(x, y, 0))});
    }
    // 0 then 4 opens an absolute run of four bytes; its even length needs no pad byte after it.
    data.insert(data.end(), {0, 4});
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(FixtureSample(i, y, 1)));
    // 0, 0 ends each line, and the 0, 1 after the last row ends the bitmap.
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  // Compression 1 is RLE8, paired with a full 256-entry palette.
  return BmpFile(width, height, 8, 1, 256, {}, data);
}

// Every fixture is built afresh on each call.
inline std::vector<PictureFixture> AllPictureFixtures() {
  return {
      {"colour.jpg", FixtureJpeg(96, 64, false, false)},
      {"grey.jpg", FixtureJpeg(64, 48, true, false)},
      {"progressive.jpg", FixtureJpeg(96, 64, false, true)},
      {"rgb.png", FixturePng(40, 30, PNG_COLOR_TYPE_RGB, 8, false)},
      {"rgba16-interlaced.png", FixturePng(33, 21, PNG_COLOR_TYPE_RGB_ALPHA, 16, true)},
      {"palette.png", FixturePng(40, 30, PNG_COLOR_TYPE_PALETTE, 8, false)},
      {"grey-alpha.png", FixturePng(30, 20, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false)},
      {"pattern.gif", FixtureGif(40, 30, false)},
      {"interlaced.gif", FixtureGif(37, 29, true)},
      {"rgb-lzw.tif", FixtureTiff(40, 30, 3, COMPRESSION_LZW, false)},
      {"rgba-tiled.tif", FixtureTiff(48, 32, 4, COMPRESSION_ADOBE_DEFLATE, true)},
      {"grey-raw.tif", FixtureTiff(40, 30, 1, COMPRESSION_NONE, false)},
      {"rgb24.bmp", FixtureBmp(30, 20, 24)},
      {"palette8.bmp", FixtureBmp(30, 20, 8)},
      {"palette4.bmp", FixtureBmp(31, 20, 4)},
      {"rgb565.bmp", FixtureBmp(30, 20, 16)},
      {"rgb32.bmp", FixtureBmp(30, 20, 32)},
      {"rle8.bmp", FixtureBmpRle8(24, 16)},
  };
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_PICTURE_FIXTURES_H_
