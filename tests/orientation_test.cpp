// Pictures stored sideways or mirrored come out upright, whatever format
// carries the Exif orientation, and turns compose like the turns they are.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <string>

#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "metadata_fixtures.h"
#include "pipeline/loader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;

// Upright, 3 x 2, every pixel its own colour, so each corner tells where it went.
Bitmap Upright(int block = 1) {
  // With block > 1 each of the six cells becomes a block×block square, so a lossy codec may blur
  // the edges while the block centres keep their values. Cell n (0..5, row-major) gets byte 0 =
  // 40n, byte 1 = 250−40n, and byte 2 = 20 or 230 by parity. For example, cell 4 is (160, 90, 20).
  Bitmap picture(3 * block, 2 * block);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const int cell = (y / block) * 3 + x / block;
      std::uint8_t* p = picture.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(40 * cell);
      p[1] = static_cast<std::uint8_t>(250 - 40 * cell);
      p[2] = static_cast<std::uint8_t>(cell % 2 ? 230 : 20);
    }
  }
  return picture;
}

// How a camera stores `upright` under Exif orientation `o`, from the
// standard's own words: where the 0th row and the 0th column lie.
Bitmap Stored(const Bitmap& upright, int o) {
  // Orientations 5–8 swap the axes, so the stored size is h×w. For each stored (r, c) the code
  // finds the upright pixel it came from. Example: o = 6, w = 3, h = 2 gives a 2-wide, 3-tall
  // result. rowLeft is false and colTop is true, so stored (0, 0) takes x = 2, y = 0, the upright
  // top-right corner.
  const int w = upright.width(), h = upright.height();
  const bool sideways = o >= 5;
  Bitmap stored(sideways ? h : w, sideways ? w : h);
  for (int r = 0; r < stored.height(); ++r) {
    for (int c = 0; c < stored.width(); ++c) {
      int x, y;
      if (!sideways) {
        // 1 keeps both axes, 2 mirrors columns, 3 mirrors both, and 4 mirrors rows.
        const bool colLeft = o == 1 || o == 4, rowTop = o == 1 || o == 2;
        x = colLeft ? c : w - 1 - c;
        y = rowTop ? r : h - 1 - r;
      } else {
        const bool rowLeft = o == 5 || o == 8, colTop = o == 5 || o == 6;
        x = rowLeft ? r : w - 1 - r;
        y = colTop ? c : h - 1 - c;
      }
      const std::uint8_t* from = upright.row(y) + 3 * x;
      std::copy(from, from + 3, stored.row(r) + 3 * c);
    }
  }
  return stored;
}

// Compares only the centre pixel of each block, within a per-byte tolerance, so codec ringing near
// block edges is ignored. For block 16 on 48×32 that means six samples, at x = 8, 24, 40 and y =
// 8, 24.
void ExpectSameBlocks(const Bitmap& actual, const Bitmap& expected, int block, int tolerance,
                      const std::string& what) {
  ASSERT_EQ(actual.width(), expected.width()) << what;
  ASSERT_EQ(actual.height(), expected.height()) << what;
  for (int y = block / 2; y < actual.height(); y += block) {
    for (int x = block / 2; x < actual.width(); x += block) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual.row(y)[3 * x + k], expected.row(y)[3 * x + k], tolerance)
            << what << " at " << x << "," << y;
      }
    }
  }
}

// libtiff is given a path, so the TIFF is written to a temporary file and read back as bytes. Each
// pixel's three bytes are written in reverse order as the RGB samples.
Bytes TiffOf(const Bitmap& picture, int orientation) {
  testing::TempDir dir;
  const std::string path = dir.file("k.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  for (int y = 0; y < picture.height(); ++y) {
    Bytes row;
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint8_t* p = picture.row(y) + 3 * x;
      row.insert(row.end(), {p[2], p[1], p[0]});
    }
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return testing::ReadFileBytes(path);
}

// info is optional. Pass it to read back the orientation the decoder found.
Bitmap Decode(const Bytes& bytes, const char* name, PictureInfo* info = nullptr) {
  return DecodePicture(bytes.data(), bytes.size(), name, info);
}

// For orientations 1..8 it first checks that UprightTurn undoes Stored. It then decodes the same
// stored pixels from three carriers: a PNG eXIf chunk (its second flag alternating between odd and
// even o), a TIFF Orientation tag, and a JPEG Exif segment. JPEG is lossy, so it uses the 16-pixel
// blocks and the centre comparison.
TEST(OrientationTest, EveryOrientationComesOutUpright) {
  const Bitmap upright = Upright();
  const Bitmap blocks = Upright(16);
  for (int o = 1; o <= 8; ++o) {
    const std::string what = "orientation " + std::to_string(o);
    const Bitmap stored = Stored(upright, o);
    EXPECT_TRUE(SamePixels(Turned(stored, UprightTurn(o)), upright)) << what;

    PictureInfo info;
    const Bytes png = testing::WithPngChunk(testing::PngOf(stored), "eXIf",
                                            testing::OrientationBlock(o, o % 2 == 0));
    EXPECT_TRUE(SamePixels(Decode(png, "k.png", &info), upright)) << what << " PNG";
    EXPECT_EQ(info.orientation, o);

    EXPECT_TRUE(SamePixels(Decode(TiffOf(stored, o), "k.tif"), upright)) << what << " TIFF";

    const Bytes jpeg = testing::WithSegments(testing::JpegOf(Stored(blocks, o)),
                                             {testing::ExifSegment(testing::OrientationBlock(o))});
    ExpectSameBlocks(Decode(jpeg, "k.jpg", &info), blocks, 16, 4, what + " JPEG");
    EXPECT_EQ(info.orientation, o);
  }
}

// 0 and the values from 9 up lie outside 1–8. The decoder must report orientation 1 and give the
// same pixels as the PNG without the chunk, which is still sideways.
TEST(OrientationTest, ValuesOutsideTheRangeLeaveThePictureAsStored) {
  const Bitmap stored = Stored(Upright(), 6);
  const Bytes plain = testing::PngOf(stored);
  for (const int o : {0, 9, 255, 65535}) {
    PictureInfo info;
    const Bytes png = testing::WithPngChunk(plain, "eXIf", testing::OrientationBlock(o));
    EXPECT_TRUE(SamePixels(Decode(png, "k.png", &info), Decode(plain, "k.png"))) << o;
    EXPECT_EQ(info.orientation, 1) << o;
  }
}

// Checks over all 64 pairs of eight turns, two of them raw Turn values, that Then(a, b) equals
// applying a first and then b. The three equalities after the loop pin this down on cases that can
// be checked by hand.
TEST(OrientationTest, TurnsCompose) {
  const Bitmap picture = Upright();
  const Turn all[] = {kNoTurn, kTurnRight, kTurnLeft, kTurnHalf, kMirrorHorizontal,
                      kMirrorVertical, Turn{true, false, false}, Turn{true, true, true}};
  for (const Turn a : all) {
    for (const Turn b : all) {
      EXPECT_TRUE(SamePixels(Turned(Turned(picture, a), b), Turned(picture, Then(a, b))));
    }
  }
  EXPECT_EQ(Then(kTurnRight, kTurnRight), kTurnHalf);
  EXPECT_EQ(Then(kTurnRight, kTurnLeft), kNoTurn);
  EXPECT_EQ(Then(kMirrorHorizontal, kMirrorVertical), kTurnHalf);
}

// The picture is 150 wide and 97 tall. Turned (x, y) must equal picture column y, row 96 − x. For
// example, turned (0, 0) is the picture's bottom-left pixel, as a clockwise turn requires.
TEST(OrientationTest, LargeTurnKeepsEveryPixel) {
  // Wider than a tile of the turning loop in both directions.
  const Bitmap picture = testing::RandomBitmap(150, 97, 5);
  const Bitmap turned = Turned(picture, kTurnRight);
  ASSERT_EQ(turned.width(), 97);
  ASSERT_EQ(turned.height(), 150);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 97; ++x) {
      const std::uint8_t* want = picture.row(96 - x) + 3 * y;
      const std::uint8_t* got = turned.row(y) + 3 * x;
      ASSERT_TRUE(std::equal(want, want + 3, got)) << x << "," << y;
    }
  }
}

// The loader must pick a portrait working size of 400×600 under default EditSettings. It must also
// report the upright original size and the tag it read.
TEST(OrientationTest, PortraitTaggedSidewaysGetsThePortraitPreset) {
  // 1920 x 1280 stored, tagged "rotate 90 CW": upright 1280 x 1920.
  testing::TempDir dir;
  const Bitmap stored = testing::SolidBitmap(1920, 1280, 30, 90, 150);
  const std::string path = dir.file("puhelin.jpg");
  testing::WriteFileBytes(path, testing::WithSegments(testing::JpegOf(stored),
                                                      {testing::ExifSegment(testing::OrientationBlock(6))}));
  const LoadedPicture loaded = LoadPicture(path, EditSettings{});
  EXPECT_EQ(loaded.working.width(), 400);
  EXPECT_EQ(loaded.working.height(), 600);
  EXPECT_EQ(loaded.original, (Size{1280, 1920}));
  EXPECT_EQ(loaded.info.orientation, 6);
}

// A tag of 1 must change nothing: the tagged and untagged files must give the same working pixels.
// Neither file carries a colour profile, so no ICC description is expected.
TEST(OrientationTest, UntaggedJpegKeepsItsStreamedPixels) {
  testing::TempDir dir;
  const Bytes jpeg = testing::JpegOf(testing::RandomBitmap(90, 70, 3));
  const std::string plain = dir.file("a.jpg");
  const std::string tagged = dir.file("b.jpg");
  testing::WriteFileBytes(plain, jpeg);
  testing::WriteFileBytes(tagged, testing::WithSegments(jpeg, {testing::ExifSegment(testing::OrientationBlock(1))}));
  const LoadedPicture a = LoadPicture(plain, EditSettings{});
  const LoadedPicture b = LoadPicture(tagged, EditSettings{});
  EXPECT_TRUE(SamePixels(a.working, b.working));
  EXPECT_EQ(b.info.orientation, 1);
  EXPECT_FALSE(b.info.iccDescription.has_value());
}

}  // namespace
}  // namespace mitoitin
