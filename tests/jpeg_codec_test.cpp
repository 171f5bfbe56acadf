/*
 * Compares EncodeJpeg byte for byte with libjpeg driven directly by the fixture. It then checks
 * the output's structure, the round trip through DecodeJpeg, and the error messages of encoding
 * and decoding. Bitmaps hold three bytes per pixel in B, G, R order, which ReferenceEncode swaps
 * into the R, G, B rows that libjpeg is fed.
 */
#include "imaging/jpeg_codec.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/picture_encoders.h"
#include "base/error.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;
using testing::Bytes;

// A smooth picture with an odd width, so that rows carry padding.
Bitmap Gradient(int width, int height) {
  Bitmap picture(width, height);
  picture.Fill(0, 0, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = picture.row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      // x / width stays below 1, so red and green run from 0 to 254, and the sine term keeps blue
      // between 28 and 228.
      p[0] = static_cast<std::uint8_t>(255 * x / width);
      p[1] = static_cast<std::uint8_t>(255 * y / height);
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.05 + y * 0.03));
    }
  }
  return picture;
}

// libjpeg at its defaults and the quality, fed R,G,B rows: what the codec
// must reproduce byte for byte.
Bytes ReferenceEncode(const Bitmap& picture, int quality) {
  return testing::WriteJpegBytes(
      {.width = picture.width(), .height = picture.height(), .quality = quality},
      [&](std::uint8_t* rgb, int x, int y) {
        const std::uint8_t* bgr = picture.row(y) + 3 * x;
        rgb[0] = bgr[2], rgb[1] = bgr[1], rgb[2] = bgr[0];
      });
}

TEST(JpegCodecTest, EncodesExactlyAsLibjpegDefaults) {
  const Bitmap smooth = Gradient(101, 67);
  // Noise at quality 100 outgrows the first output buffer several times.
  const Bitmap noise = RandomBitmap(397, 211, 5);
  // Quality 0 is passed to the reference as well, so the codec must handle it exactly as that
  // libjpeg call does.
  for (const int quality : {0, 1, 50, 75, 90, 100}) {
    EXPECT_EQ(EncodeJpeg(smooth, quality), ReferenceEncode(smooth, quality))
        << "quality " << quality;
  }
  EXPECT_EQ(EncodeJpeg(noise, 100), ReferenceEncode(noise, 100));
}

TEST(JpegCodecTest, QualityZeroIsQualityOne) {
  const Bitmap picture = Gradient(64, 48);
  EXPECT_EQ(EncodeJpeg(picture, 0), EncodeJpeg(picture, 1));
  // Qualities 1 and 2 must differ, which shows that the equality above is not just the quality
  // being ignored.
  EXPECT_NE(EncodeJpeg(picture, 1), EncodeJpeg(picture, 2));
}

TEST(JpegCodecTest, IsACompleteBaselineJfifFile) {
  const Bytes jpeg = EncodeJpeg(Gradient(33, 17), 80);
  ASSERT_GT(jpeg.size(), 20u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  // Bytes 0 to 1 are the start-of-image marker and 2 to 5 the APP0 marker with its length. Bytes 6
  // to 10 are the JFIF identifier with its zero byte, and the last two bytes are the end-of-image
  // marker.
  EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  bool baseline = false;
  // FF C0 is the baseline start-of-frame marker, and finding it anywhere is enough.
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    baseline |= jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0;
  EXPECT_TRUE(baseline);
}

// Averages the absolute difference over the 3 * width pixel bytes of each row, so any padding is
// ignored; both pictures must be the same size.
double MeanError(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int i = 0; i < 3 * a.width(); ++i) sum += std::abs(a.row(y)[i] - b.row(y)[i]);
  }
  return sum / (3.0 * a.width() * a.height());
}

TEST(JpegCodecTest, RoundTripStaysCloseAndBetterWithQuality) {
  const Bitmap picture = Gradient(101, 67);
  double previous = 1e9;
  for (const int quality : {10, 50, 90, 100}) {
    const Bytes jpeg = EncodeJpeg(picture, quality);
    const Bitmap decoded = DecodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_EQ(decoded.width(), 101);
    ASSERT_EQ(decoded.height(), 67);
    const double error = MeanError(picture, decoded);
    // The error must fall strictly at each step up in quality and end below 1.5 per channel at
    // quality 100.
    EXPECT_LT(error, previous) << "quality " << quality;
    previous = error;
  }
  EXPECT_LT(previous, 1.5);
}

TEST(JpegCodecTest, OnePixel) {
  const Bitmap dot = testing::SolidBitmap(1, 1, 10, 200, 60);
  const Bytes jpeg = EncodeJpeg(dot, 95);
  const Bitmap decoded = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_EQ(decoded.width(), 1);
  ASSERT_EQ(decoded.height(), 1);
  EXPECT_NEAR(decoded.row(0)[0], 10, 3);
  EXPECT_NEAR(decoded.row(0)[1], 200, 3);
  EXPECT_NEAR(decoded.row(0)[2], 60, 3);
}

// Returns the Error message, or a fixed marker when nothing threw, so EXPECT_EQ shows which
// happened; other exception types pass through.
std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(JpegCodecTest, EncodingFailuresAreErrors) {
  EXPECT_EQ(ErrorOf([] { EncodeJpeg(Bitmap(0, 5), 90); }),
            "JPEG-pakkaus epäonnistui: kuva on tyhjä (0 x 5)");
  EXPECT_EQ(ErrorOf([] { EncodeJpeg(Bitmap(), 90); }),
            "JPEG-pakkaus epäonnistui: kuva on tyhjä (0 x 0)");
  // One pixel wider than libjpeg's limit; libjpeg's own message follows the prefix.
  Bitmap too_wide(65501, 1);
  too_wide.Fill(0, 0, 0);
  EXPECT_EQ(ErrorOf([&] { EncodeJpeg(too_wide, 90); }),
            "JPEG-pakkaus epäonnistui: Maximum supported image dimension is 65500 pixels");
}

TEST(JpegCodecTest, DecodingFailuresAreErrors) {
  const Bytes junk = {1, 2, 3, 4};
  const Bytes jpeg = EncodeJpeg(RandomBitmap(120, 90, 2), 90);
  const Bytes half(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(junk.data(), junk.size()); }),
            "JPEG-purku epäonnistui: Not a JPEG file: starts with 0x01 0x02");
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(nullptr, 0); }), "JPEG-purku epäonnistui: Empty input file");
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(half.data(), half.size()); }),
            "JPEG-purku epäonnistui: Corrupt JPEG data: premature end of data segment");
}

}  // namespace
}  // namespace mitoitin
