/*
 * Tests TIFF reading in two ways. A greyscale file is decoded from memory. RGB and RGBA files are
 * written to a temporary folder and read back by path, with alpha pixels expected composited onto
 * white. The fixture helpers build the TIFF bytes and compare pixels.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/reader_checks.h"
#include "imaging/picture_reader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ExpectPixel;
using testing::GreyTiff;
using testing::Rgba;
using testing::TempDir;
using testing::TiffShape;
using testing::KnownPixel;
using testing::WriteFileBytes;
using testing::WriteTiffBytes;

TEST(TiffReadTest, GreyWithTheDirectoryFirst) {
  const Bytes bytes = GreyTiff(5, 4, 20);
  const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "harmaa.tif");
  ASSERT_EQ(picture.width(), 5);
  ASSERT_EQ(picture.height(), 4);
  // Pixel i in row-major order is expected to be grey level i*7; for example, i=13 at 3,2 reads
  // 91.
  for (int i = 0; i < 20; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 7);
    ExpectPixel(picture, i % 5, i / 5, {v, v, v, 255});
  }
}

// A ramp, or pixels whose look on white is known.
Rgba TiffPixel(int x, int y, bool alpha) {
  // Without alpha, red is 10x, green 20y and blue 77, so every pixel in the 7x5 grid differs. With
  // alpha, KnownPixel gives the expected pixel for index 7y+x.
  if (!alpha) return {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 77, 255};
  std::uint32_t state = static_cast<std::uint32_t>(7 * y + x);
  return KnownPixel(state);
}

TEST(TiffReadTest, RgbAndAlphaOntoWhite) {
  TempDir dir;
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    // Each pass uses its own name, covering both the .tif and .tiff endings.
    const std::string path = dir.file(alpha ? "rgba.tif" : "rgb.tiff");
    WriteFileBytes(path, WriteTiffBytes(TiffShape{7, 5, alpha ? 4 : 3},
                                        [alpha](std::uint8_t* p, int x, int y) {
                                          const Rgba want = TiffPixel(x, y, alpha);
                                          p[0] = want.r, p[1] = want.g, p[2] = want.b;
                                          if (alpha) p[3] = want.a;
                                        }));
    const Bitmap picture = ReadPicture(path);
    ASSERT_EQ(picture.width(), 7);
    ASSERT_EQ(picture.height(), 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        // A tolerance of 1 leaves room for rounding when alpha is composited onto white.
        ExpectPixel(picture, x, y, TiffPixel(x, y, alpha), 1);
      }
    }
  }
}

}  // namespace
}  // namespace mitoitin
