// Colours from an embedded ICC profile come out in sRGB; an sRGB profile or
// one that does not suit the picture changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "imaging/colour_profile.h"
#include "imaging/picture_reader.h"
#include "imaging/resample.h"
#include "metadata_fixtures.h"
#include "pipeline/loader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;

// Smooth colour ramps: every channel at many levels, mid tones included.
Bitmap Ramps() {
  Bitmap picture(48, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      std::uint8_t* p = picture.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 5);
      p[1] = static_cast<std::uint8_t>(y * 8);
      p[2] = static_cast<std::uint8_t>(255 - x * 3 - y);
    }
  }
  return picture;
}

Bitmap Decode(const Bytes& bytes, const char* name, PictureInfo* info = nullptr) {
  return DecodePicture(bytes.data(), bytes.size(), name, info);
}

// Each pixel of `source` as Little CMS converts it from `profile`.
Bitmap ConvertedByLcms(const Bitmap& source, const Bytes& profile) {
  Bitmap out(source);
  for (int y = 0; y < out.height(); ++y) {
    const std::vector<std::uint8_t> row(out.row(y), out.row(y) + 3 * out.width());
    const std::vector<std::uint8_t> c = testing::ExpectedSrgb(profile, TYPE_BGR_8, row);
    std::copy(c.begin(), c.end(), out.row(y));
  }
  return out;
}

// The matrix-shaper tables stand in for Little CMS's transform: no sample
// may end up more than `levels` away from it.
void ExpectNearPixels(const Bitmap& actual, const Bitmap& expected, int levels = 1) {
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < 3 * actual.width(); ++x) {
      worst = std::max(worst, std::abs(actual.row(y)[x] - expected.row(y)[x]));
    }
  }
  EXPECT_LE(worst, levels);
}

TEST(ColourProfileTest, MatrixShaperTablesAgreeWithLittleCms) {
  // Every colour of a grid of 18 levels a channel, greys at every level.
  Bitmap grid(18 * 18 + 256, 18);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < grid.width(); ++x) {
      std::uint8_t* p = grid.row(y) + 3 * x;
      if (x < 18 * 18) {
        p[0] = static_cast<std::uint8_t>(std::min(255, 15 * y));
        p[1] = static_cast<std::uint8_t>(std::min(255, 15 * (x / 18)));
        p[2] = static_cast<std::uint8_t>(std::min(255, 15 * (x % 18)));
      } else {
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x - 18 * 18);
      }
    }
  }
  // Beside the phone and camera profiles, ProPhoto's primaries, whose sums
  // reach far below black and above white, and ACES's, beyond the tables'
  // range and left to Little CMS.
  const Bytes proPhoto = testing::RgbProfile(
      {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}}, cmsBuildGamma(nullptr, 1.8),
      "ProPhoto");
  const Bytes aces = testing::RgbProfile(
      {{0.7347, 0.2653, 1}, {0.0, 1.0, 1}, {0.0001, -0.0770, 1}}, cmsBuildGamma(nullptr, 1.0),
      "ACES");
  for (const Bytes& icc : {testing::DisplayP3Profile(), testing::AdobeRgbProfile(), proPhoto, aces}) {
    Bitmap converted = grid;
    ColourTransform::ToSrgb(*ColourProfile::Open(icc), PixelLayout::kBgr)->ConvertPicture(converted);
    // The tables do Little CMS's own arithmetic: not one sample differs.
    ExpectNearPixels(converted, ConvertedByLcms(grid, icc), 0);
  }
}

TEST(ColourProfileTest, WideGamutPngIsConvertedToSrgb) {
  const Bitmap source = Ramps();
  const Bytes plain = testing::PngOf(source);
  for (const Bytes& profile : {testing::DisplayP3Profile(), testing::AdobeRgbProfile()}) {
    PictureInfo info;
    const Bitmap read = Decode(testing::WithPngChunk(plain, "iCCP", testing::IccpBody(profile)),
                               "k.png", &info);
    ExpectNearPixels(read, ConvertedByLcms(source, profile));
    EXPECT_FALSE(SamePixels(read, source));
    ASSERT_TRUE(info.iccDescription.has_value());
  }
}

TEST(ColourProfileTest, JpegProfileSplitOverSegmentsIsJoinedInSequenceOrder) {
  const Bytes jpeg = testing::JpegOf(Ramps());
  const Bytes p3 = testing::DisplayP3Profile();
  const Bitmap whole = Decode(testing::WithSegments(jpeg, testing::IccSegments(p3, 1)), "k.jpg");
  PictureInfo info;
  const Bitmap split =
      Decode(testing::WithSegments(jpeg, testing::IccSegments(p3, 3, {2, 3, 1})), "k.jpg", &info);
  EXPECT_TRUE(SamePixels(whole, split));
  EXPECT_FALSE(SamePixels(whole, Decode(jpeg, "k.jpg")));
  EXPECT_EQ(info.iccDescription, "Display P3");
  // The colours are the profile's: the plain decode converted pixel by pixel.
  ExpectNearPixels(whole, ConvertedByLcms(Decode(jpeg, "k.jpg"), p3));
}

TEST(ColourProfileTest, SrgbProfileLeavesPixelsByteIdentical) {
  const Bytes jpeg = testing::JpegOf(Ramps());
  const Bitmap plain = Decode(jpeg, "k.jpg");
  // By name, and by primaries and curves under another name.
  for (const char* name : {"sRGB IEC61966-2.1", "Kameran oma"}) {
    PictureInfo info;
    const Bytes tagged = testing::WithSegments(jpeg, testing::IccSegments(testing::SrgbProfile(name), 2));
    EXPECT_TRUE(SamePixels(Decode(tagged, "k.jpg", &info), plain)) << name;
    EXPECT_EQ(info.iccDescription, name);
    EXPECT_TRUE(ColourProfile::Open(testing::SrgbProfile(name))->isSrgb());
  }
  // A linear-light profile is not sRGB whatever its name.
  const Bytes linear = testing::RgbProfile({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}},
                                           cmsBuildGamma(nullptr, 1.0), "sRGB linear");
  EXPECT_FALSE(ColourProfile::Open(linear)->isSrgb());
}

TEST(ColourProfileTest, UnusableProfilesAreIgnored) {
  const Bytes jpeg = testing::JpegOf(Ramps());
  const Bitmap plain = Decode(jpeg, "k.jpg");
  const Bytes p3 = testing::DisplayP3Profile();
  Bytes badTags = p3;
  // The red colorant's data far outside the profile.
  for (std::size_t entry = 132; entry + 12 <= 132 + 12 * std::size_t{p3[131]}; entry += 12) {
    if (std::equal(p3.begin() + entry, p3.begin() + entry + 4, "rXYZ")) {
      testing::Put32(badTags, entry + 4, 0x7FFFFFF0, true);
    }
  }
  ASSERT_NE(badTags, p3);
  Bytes wrongSize = p3;
  testing::Put32(wrongSize, 0, 3, true);
  const struct {
    const char* what;
    std::vector<std::pair<int, Bytes>> segments;
  } kCases[] = {
      {"empty", testing::IccSegments({}, 1)},
      {"truncated", testing::IccSegments(Bytes(p3.begin(), p3.begin() + p3.size() / 2), 1)},
      {"header only", testing::IccSegments(Bytes(p3.begin(), p3.begin() + 128), 1)},
      {"bad tag offset", testing::IccSegments(badTags, 1)},
      {"size field wrong", testing::IccSegments(wrongSize, 1)},
      {"grey on RGB", testing::IccSegments(testing::GreyProfile(), 1)},
      {"CMYK on RGB", testing::IccSegments(testing::SwappedCmykProfile(), 2)},
      {"a part missing", testing::IccSegments(p3, 3, {1, 3})},
      {"a part twice", testing::IccSegments(p3, 2, {1, 2, 2})},
      {"sequence 0", testing::IccSegments(p3, 2, {0, 1})},
  };
  for (const auto& c : kCases) {
    PictureInfo info;
    EXPECT_TRUE(SamePixels(Decode(testing::WithSegments(jpeg, c.segments), "k.jpg", &info), plain))
        << c.what;
    EXPECT_FALSE(info.iccDescription.has_value()) << c.what;
  }
}

TEST(ColourProfileTest, CmykJpegGoesThroughItsProfile) {
  // Cyan ink only; the profile reads it as yellow, the plain formula as cyan.
  for (const bool adobe : {true, false}) {
    const Bytes jpeg = testing::WriteJpegBytes(
        {32, 16, JCS_CMYK, 4, 95, false, adobe}, [&](std::uint8_t* p, int, int) {
          p[0] = adobe ? 0 : 255, p[1] = p[2] = p[3] = adobe ? 255 : 0;
        });
    const Bytes profile = testing::SwappedCmykProfile();
    PictureInfo info;
    const Bitmap read =
        Decode(testing::WithSegments(jpeg, testing::IccSegments(profile, 1)), "k.jpg", &info);
    const std::vector<std::uint8_t> want =
        testing::ExpectedSrgb(profile, adobe ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                              adobe ? std::vector<std::uint8_t>{0, 255, 255, 255}
                                    : std::vector<std::uint8_t>{255, 0, 0, 0});
    const std::uint8_t* p = read.row(8) + 3 * 16;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], want[k], 3) << "adobe " << adobe;
    EXPECT_LT(p[0], 60) << "yellow has no blue";
    EXPECT_GT(p[2], 200) << "yellow has red";
    EXPECT_EQ(info.iccDescription, "Swapped inks");
    // An RGB profile does not suit CMYK samples.
    PictureInfo ignored;
    EXPECT_TRUE(SamePixels(
        Decode(testing::WithSegments(jpeg, testing::IccSegments(testing::DisplayP3Profile(), 1)),
               "k.jpg", &ignored),
        Decode(jpeg, "k.jpg")));
    EXPECT_FALSE(ignored.iccDescription.has_value());
  }
}

TEST(ColourProfileTest, ResizedReadConvertsBeforeResizing) {
  testing::TempDir dir;
  const Bytes jpeg = testing::WithSegments(testing::JpegOf(Ramps()),
                                           testing::IccSegments(testing::AdobeRgbProfile(), 1));
  const std::string path = dir.file("k.jpg");
  testing::WriteFileBytes(path, jpeg);
  Bitmap expected = ReadPicture(path);
  ResampleBitmap(20, 13, expected);
  const ResizedPicture read =
      ReadPictureResized(path, [](int, int) { return std::pair<int, int>(20, 13); });
  EXPECT_TRUE(SamePixels(read.bitmap, expected));
  EXPECT_EQ(read.info.iccDescription, "Adobe RGB (1998)");
}

TEST(ColourProfileTest, TurnedProfiledJpegReadsAlikeStreamedAndWhole) {
  // Stored sideways, "rotate 90 CW", in Display P3: the command line streams
  // it into the resampler converting each row, the window keeps it whole.
  testing::TempDir dir;
  const Bitmap stored = testing::RandomBitmap(96, 64, 5);
  const Bytes plain = testing::JpegOf(stored);
  const std::string path = dir.file("puhelin.jpg");
  testing::WriteFileBytes(
      path, testing::WithSegments(plain, {testing::ExifSegment(testing::OrientationBlock(6)),
                                          testing::IccSegments(testing::DisplayP3Profile(), 1)[0]}));
  const LoadedPicture streamed = LoadPicture(path, EditSettings{});
  PictureInfo info;
  const Bitmap whole = ReadStoredPicture(path, info);
  EXPECT_EQ(info.orientation, 6);
  EXPECT_EQ(info.iccDescription, "Display P3");
  ExpectNearPixels(whole, ConvertedByLcms(Decode(plain, "k.jpg"), testing::DisplayP3Profile()));
  const LoadedPicture kept = ResizeStored(whole, info, EditSettings{});
  EXPECT_EQ(streamed.original, (Size{64, 96}));
  EXPECT_TRUE(SamePixels(streamed.working, kept.working));
}

TEST(ColourProfileTest, DescriptionKeepsNoControlCharacters) {
  const std::optional<ColourProfile> profile =
      ColourProfile::Open(testing::DisplayP3Profile("P3\x1b[31m\tpuhelin\x7f"));
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->description(), "P3[31mpuhelin");
}

}  // namespace
}  // namespace mitoitin
