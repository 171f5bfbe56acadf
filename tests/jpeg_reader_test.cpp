/*
 * Decodes JPEG bytes built in memory by the fixture writer through DecodePicture and checks the
 * resulting Bitmap. The cases are greyscale spread over three equal channels, CMYK with and
 * without the Adobe marker, baseline and progressive coding of one picture, and a file cut before
 * its end marker. A progressive script with too many scans must fail with a read error. Pixel
 * checks allow small tolerances and sample flat areas, since the coding is lossy.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "fixtures/reader_checks.h"
#include "fixtures/sample_pictures.h"
#include "imaging/picture_reader.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ColourJpeg;
using testing::ExpectPixel;
using testing::ReadErrorText;
using testing::Rgba;
using testing::WriteJpegBytes;

// Four flat quadrants, so that lossy coding keeps their colours.
int Quadrant(int x, int y, int width, int height) {
  // Returns 0 to 3: the right half adds 1 and the bottom half adds 2, so for 32 x 24 the pixel
  // (20, 5) is in quadrant 1 and (3, 15) is in quadrant 2.
  return (x >= width / 2) + 2 * (y >= height / 2);
}

TEST(JpegReadTest, GreyscaleBecomesThreeEqualChannels) {
  const std::uint8_t levels[4] = {0, 80, 170, 255};
  const Bytes bytes = WriteJpegBytes({.width = 32, .height = 24, .space = JCS_GRAYSCALE, .components = 1},
                                     [&](std::uint8_t* p, int x, int y) {
    p[0] = levels[Quadrant(x, y, 32, 24)];
  });
  const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "harmaa.jpg");
  ASSERT_EQ(picture.width(), 32);
  ASSERT_EQ(picture.height(), 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::uint8_t v = levels[Quadrant(x, y, 32, 24)];
      ExpectPixel(picture, x, y, {v, v, v, 255}, 2);
    }
  }
}

// Ink amounts C, M, Y, K for red, green, blue and mid grey.
const std::uint8_t kInk[4][4] = {
    {0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}};
// Grey follows from the K ink alone: 255 - 128 = 127 in each channel.
const Rgba kInkColour[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {127, 127, 127, 255}};

TEST(JpegReadTest, CmykInBothConventionsBecomesBgr) {
  // Adobe-marked files store inverted ink, as Photoshop writes them.
  for (const bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe, inverted" : "no marker, plain ink");
    const Bytes bytes = WriteJpegBytes(
        {.width = 32, .height = 32, .space = JCS_CMYK, .components = 4, .adobe_marker = adobe},
        [&](std::uint8_t* p, int x, int y) {
          for (int c = 0; c < 4; ++c) {
            const std::uint8_t ink = kInk[Quadrant(x, y, 32, 32)][c];
            // Under the marker every stored byte is 255 minus the ink, so red's magenta of 255 is
            // written as 0.
            p[c] = adobe ? 255 - ink : ink;
          }
        });
    const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "cmyk.jpg");
    ASSERT_EQ(picture.width(), 32);
    // Samples (4, 4), (20, 4), (4, 20) and (20, 20): q % 2 picks the column and q / 2 the row, so
    // each point lies four pixels inside its 16-pixel quadrant, away from the edges that lossy
    // coding blurs.
    for (int q = 0; q < 4; ++q)
      ExpectPixel(picture, 4 + 16 * (q % 2), 4 + 16 * (q / 2), kInkColour[q], 3);
  }
}

TEST(JpegReadTest, ColourBaselineAndProgressiveAgree) {
  const Bytes baseline = ColourJpeg(false);
  const Bytes progressive = ColourJpeg(true);
  const Bitmap a = DecodePicture(baseline.data(), baseline.size(), "a.jpg");
  const Bitmap b = DecodePicture(progressive.data(), progressive.size(), "b.jpg");
  ASSERT_EQ(a.width(), 64);
  ASSERT_EQ(a.height(), 48);
  ExpectPixel(a, 40, 20, {160, 100, 100, 255}, 4);
  ExpectPixel(b, 40, 20, {160, 100, 100, 255}, 4);
}

TEST(JpegReadTest, MissingEndMarkerStillLoads) {
  Bytes bytes = ColourJpeg(false);
  // 0xFF 0xD9 is the JPEG end-of-image marker; both bytes are removed so the data stops right
  // after the scan.
  ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
  ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
  bytes.pop_back();
  bytes.pop_back();
  const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "a.jpg");
  ExpectPixel(picture, 60, 45, {240, 225, 100, 255}, 4);
}

// Every AC coefficient of every component sent in its own scan and refined bit
// by bit: a valid progressive file of 1135 scans.
std::vector<jpeg_scan_info> ManyScans() {
  // One interleaved DC scan of all three components comes first; then each component and
  // coefficient gets a first scan at bit 5 and five refinements: 3 x 63 x 6 + 1 = 1135.
  std::vector<jpeg_scan_info> script = {{3, {0, 1, 2}, 0, 0, 0, 0}};
  for (int c = 0; c < 3; ++c) {
    for (int k = 1; k < 64; ++k) {
      script.push_back({1, {c}, k, k, 0, 5});
      for (int bit = 5; bit > 0; --bit) script.push_back({1, {c}, k, k, bit, bit - 1});
    }
  }
  return script;
}

TEST(JpegReadTest, ThousandsOfScansAreRefused) {
  const Bytes bytes = WriteJpegBytes(
      {.width = 16, .height = 16, .adobe_marker = false, .script = ManyScans()},
      [](std::uint8_t* p, int x, int y) { p[0] = p[1] = p[2] = static_cast<JSAMPLE>(x * y); });
  EXPECT_EQ(
      ReadErrorText([&] { return DecodePicture(bytes.data(), bytes.size(), "kierrokset.jpg"); }),
      "Kuvaa ei voi lukea: kierrokset.jpg: tiedosto on vaurioitunut tai katkennut "
      "(yli 1000 progressiivista kierrosta)");
}

}  // namespace
}  // namespace mitoitin
