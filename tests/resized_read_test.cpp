// Reading a picture straight into the resampler must give what reading it
// whole and resampling it gives, with the same errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/picture_encoders.h"
#include "base/error.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "imaging/resample.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::TempDir;

// One JPEG to encode and the size to resample it to; the cases pair 3 components with RGB, 1 with
// grey and 4 with CMYK.
struct JpegCase {
  const char* name;
  int width, height;
  J_COLOR_SPACE space;
  int components;
  bool progressive;
  int newWidth, newHeight;
};

// The fixed seed gives the same noise on every run. Each sample mixes a gradient in x and y,
// sloped differently per component, with the low five bits of the noise, and the cast keeps the
// low eight bits; at x = 2, y = 1, component 0 the gradient is 2·3 + 1·5 = 11 before the XOR.
Bytes MakeJpeg(const JpegCase& c) {
  std::uint32_t state = 9;
  return testing::WriteJpegBytes(
      {.width = c.width,
       .height = c.height,
       .space = c.space,
       .components = c.components,
       .progressive = c.progressive},
      [&](std::uint8_t* p, int x, int y) {
        for (int k = 0; k < c.components; ++k) {
          p[k] = static_cast<JSAMPLE>((x * (3 + k) + y * (5 - k)) ^ (testing::Random8(state) & 31));
        }
      });
}

// The returned rule always answers width by height, whatever it is asked, and appends each size it
// is asked about to seen, which must outlive the rule since only the pointer is captured.
NewSizeRule Fixed(int width, int height, std::vector<std::pair<int, int>>* seen) {
  return [=](int w, int h) {
    seen->emplace_back(w, h);
    return std::pair<int, int>(width, height);
  };
}

TEST(ResizedReadTest, JpegMatchesReadingWholeAndResampling) {
  // Heights that are no multiple of the decoder's batch, subsampled colour
  // that comes out a row group at a time, and every colour space the reader
  // turns into B, G, R.
  const JpegCase kCases[] = {
      {"colour shrunk", 517, 293, JCS_RGB, 3, false, 80, 45},
      {"colour enlarged", 37, 21, JCS_RGB, 3, false, 100, 61},
      {"same size", 64, 33, JCS_RGB, 3, false, 64, 33},
      {"progressive", 300, 170, JCS_RGB, 3, true, 120, 68},
      {"grey", 211, 97, JCS_GRAYSCALE, 1, false, 50, 23},
      {"cmyk", 95, 71, JCS_CMYK, 4, false, 40, 30},
      {"one row", 400, 1, JCS_RGB, 3, false, 13, 1},
      {"to nothing", 40, 30, JCS_RGB, 3, false, 0, 7},
  };
  TempDir dir;
  for (const JpegCase& c : kCases) {
    const std::string path = dir.file(std::string(c.name) + ".jpg");
    testing::WriteFileBytes(path, MakeJpeg(c));
    // The reference: the whole picture is decoded, then resampled in place to the case's size.
    Bitmap expected = ReadPicture(path);
    ResampleBitmap(c.newWidth, c.newHeight, expected);

    std::vector<std::pair<int, int>> seen;
    const ResizedPicture actual = ReadPictureResized(path, Fixed(c.newWidth, c.newHeight, &seen));
    EXPECT_TRUE(SamePixels(expected, actual.bitmap)) << c.name;
    EXPECT_EQ(actual.originalWidth, c.width) << c.name;
    EXPECT_EQ(actual.originalHeight, c.height) << c.name;
    // The rule must be asked exactly once, with the picture's original size.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{c.width, c.height}})) << c.name;
  }
}

TEST(ResizedReadTest, OtherFormatsAreReadWholeAndResampled) {
  TempDir dir;
  const Bitmap source = testing::RandomBitmap(70, 50, 4);
  const std::string path = dir.file("kuva.png");
  WritePng(source, path);
  // The reference is resampled from the source bitmap, not from the file, so the check also needs
  // the PNG write and read to keep every pixel.
  Bitmap expected = source;
  ResampleBitmap(30, 21, expected);
  std::vector<std::pair<int, int>> seen;
  const ResizedPicture actual = ReadPictureResized(path, Fixed(30, 21, &seen));
  EXPECT_TRUE(SamePixels(expected, actual.bitmap));
  EXPECT_EQ(actual.originalWidth, 70);
  EXPECT_EQ(actual.originalHeight, 50);
}

// The narrower ReadError is tried before Error; any other exception leaves this function and fails
// the test.
std::string ErrorKind(const std::function<void()>& run) {
  try {
    run();
  } catch (const ReadError&) {
    return "ReadError";
  } catch (const Error&) {
    return "Error";
  }
  return "none";
}

TEST(ResizedReadTest, ErrorsAreThoseOfReadingWhole) {
  TempDir dir;
  const JpegCase c{"c", 120, 90, JCS_RGB, 3, false, 60, 45};
  const Bytes jpeg = MakeJpeg(c);
  std::vector<std::pair<int, int>> seen;

  const std::string cut = dir.file("cut.jpg");
  // A part of the valid encoding, which the reader must reject.
  testing::WriteFileBytes(cut, testing::Part(jpeg, 2, 3));
  const std::string whole = dir.file("whole.jpg");
  testing::WriteFileBytes(whole, jpeg);
  // Whatever size the rule returns, the cut file keeps giving ReadError.
  const struct {
    std::string path;
    int width, height;
    const char* kind;
  } kCases[] = {
      {cut, 60, 45, "ReadError"},
      {dir.file("missing.jpg"), 60, 45, "ReadError"},
      // A size the resampler refuses comes after a complete read, as it did
      // when the picture was read whole first.
      {whole, -1, 45, "Error"},
      {whole, 600, 413100, "Error"},
      {cut, -1, 45, "ReadError"},
      {cut, 600, 413100, "ReadError"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ErrorKind([&] { ReadPictureResized(c.path, Fixed(c.width, c.height, &seen)); }),
              c.kind)
        << c.path << " " << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace mitoitin
