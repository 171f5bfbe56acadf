#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "imaging/picture_reader.h"
#include "fixtures/reader_checks.h"
#include "fixtures/sample_pictures.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ExpectPixel;
using testing::GreyTiff;
using testing::Rgba;
using testing::TempDir;
using testing::RampTiff;
using testing::WriteFileBytes;

TEST(TiffReadTest, GreyWithTheDirectoryFirst) {
  const Bytes bytes = GreyTiff(5, 4, 20);
  const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "harmaa.tif");
  ASSERT_EQ(picture.width(), 5);
  ASSERT_EQ(picture.height(), 4);
  for (int i = 0; i < 20; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 7);
    ExpectPixel(picture, i % 5, i / 5, {v, v, v, 255});
  }
}

TEST(TiffReadTest, RgbAndAlphaOntoWhite) {
  TempDir dir;
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    const std::string path = dir.file(alpha ? "rgba.tif" : "rgb.tiff");
    WriteFileBytes(path, RampTiff(7, 5, alpha));
    const Bitmap picture = ReadPicture(path);
    ASSERT_EQ(picture.width(), 7);
    ASSERT_EQ(picture.height(), 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        const Rgba want{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 77,
                        static_cast<std::uint8_t>(alpha ? x * 30 : 255)};
        ExpectPixel(picture, x, y, want, 1);
      }
    }
  }
}

}  // namespace
}  // namespace mitoitin
