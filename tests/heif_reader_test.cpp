/*
 * Encodes synthetic pictures with the fixture's HEIF encoder, then reads them back through the
 * picture reader and the lower-level HEIF helpers. Most tests build a four-quadrant source with
 * Quadrants and change one property of it: codec, bit depth, alpha, orientation, colour
 * description or embedded profile. They then compare the quadrant middles within a tolerance,
 * because lossy coding blurs the edges. Other tests patch boxes in the encoded bytes to check
 * brand detection, the size guard and damaged files, and use Little CMS to see what colours a
 * derived ICC profile gives.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "fixtures/phone_encoders.h"
#include "fixtures/reader_checks.h"
#include "imaging/heif_file.h"
#include "imaging/picture_formats.h"
#include "imaging/picture_reader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::EncodeHeif;
using testing::ExpectPixel;
using testing::FindBox;
using testing::HeifSource;
using testing::PutBigEndian32;
using testing::ReadErrorText;
using testing::Rgba;

// Four flat quadrants: lossy coding keeps their middles close.
constexpr Rgba kQuadrants[4] = {
    {200, 40, 30, 255}, {30, 160, 60, 255}, {40, 60, 210, 255}, {230, 220, 90, 255}};

// Picks the quadrant by halves: the row term adds 2 for the bottom half and the column term 1 for
// the right half. In a 64 x 48 picture, (40, 10) is index 1, the green top-right. The middle row
// and column count as bottom and right.
Rgba Quadrant(int x, int y, int width, int height) {
  return kQuadrants[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
}

// The pixel function captures the size by value, so the source stays usable after this returns;
// codec, depth and the other settings keep HeifSource's own defaults.
HeifSource Quadrants(int width, int height) {
  HeifSource source;
  source.width = width;
  source.height = height;
  source.pixel = [width, height](int x, int y) { return Quadrant(x, y, width, height); };
  return source;
}

void ExpectQuadrants(const Bitmap& picture, const HeifSource& source, int tolerance) {
  ASSERT_EQ(picture.width(), source.width);
  ASSERT_EQ(picture.height(), source.height);
  // Only the four quarter points are sampled, each the centre of one quadrant and far from the
  // edges where coding mixes colours; for 64 x 48 they are x 16 and 48, y 12 and 36.
  for (int qy : {source.height / 4, source.height * 3 / 4}) {
    for (int qx : {source.width / 4, source.width * 3 / 4}) {
      ExpectPixel(picture, qx, qy, source.pixel(qx, qy), tolerance);
    }
  }
}

// The name appears in every read error text, which the damaged-file test matches against.
Bitmap Decode(const Bytes& bytes, const std::string& name = "kuva.heic") {
  return DecodePicture(bytes.data(), bytes.size(), name);
}

struct CodecCase {
  const char* name;
  heif_compression_format codec;
  int bits;
};

const CodecCase kCodecCases[] = {
    {"Heic8", heif_compression_HEVC, 8},
    {"Heic10ReducedTo8", heif_compression_HEVC, 10},
    {"Avif8", heif_compression_AV1, 8},
    {"Avif10ReducedTo8", heif_compression_AV1, 10},
};

class HeifCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(HeifCodecTest, ReadsThePrimaryImage) {
  HeifSource source = Quadrants(64, 48);
  source.codec = GetParam().codec;
  source.bits = GetParam().bits;
  const Bytes bytes = EncodeHeif(source);
  const formats::HeifPrimary file = formats::OpenHeifPrimary(bytes.data(), bytes.size());
  ASSERT_TRUE(file.handle);
  // The file still reports the encoded depth, 10 for the ten-bit cases, while the decoded Bitmap
  // below is compared against the 8-bit quadrant colours.
  EXPECT_EQ(heif_image_handle_get_luma_bits_per_pixel(file.handle.get()), source.bits);
  // Chosen by content: the name says nothing.
  ExpectQuadrants(Decode(bytes, "kuva.dat"), source, 8);
}

TEST_P(HeifCodecTest, AlphaOntoWhite) {
  HeifSource source = Quadrants(64, 48);
  source.codec = GetParam().codec;
  source.bits = GetParam().bits;
  source.alpha = true;
  if (source.codec == heif_compression_AV1 && source.bits > 8) {
    GTEST_SKIP() << "aom in Debian 12 fails on a 10-bit alpha plane";
  }
  // Left half opaque, right half clear: the clear half is white whatever its colour.
  source.pixel = [](int x, int y) {
    Rgba p = Quadrant(x, y, 64, 48);
    p.a = x < 32 ? 255 : 0;
    return p;
  };
  ExpectQuadrants(Decode(EncodeHeif(source)), source, 8);
}

INSTANTIATE_TEST_SUITE_P(Codecs, HeifCodecTest, ::testing::ValuesIn(kCodecCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeifReaderTest, ByExtensionInAnyCaseFromAFile) {
  testing::TempDir dir;
  const HeifSource source = Quadrants(32, 32);
  const Bytes bytes = EncodeHeif(source);
  for (const char* name : {"IMG_0001.HEIC", "kuva.heif", "kuva.AVIF"}) {
    testing::WriteFileBytes(dir.file(name), bytes);
    ExpectQuadrants(ReadPicture(dir.file(name)), source, 8);
  }
  // Not HEIF inside: the extension picks the reader, which refuses it.
  testing::WriteFileBytes(dir.file("roskaa.heic"), {'x', 'y', 'z', 'z', 'y'});
  EXPECT_NE(ReadErrorText(dir.file("roskaa.heic")).find("vaurioitunut"), std::string::npos);
}

// libheif turns and mirrors the picture as its irot and imir boxes say. The
// stored picture is 64 x 32 in quadrants A B / C D; each orientation shows
// them as the Exif tag of the same number would.
TEST(HeifReaderTest, AppliesTheFilesOwnTurns) {
  // Each case gives the size shown after the turn and, as four letters, which stored quadrant
  // appears in each corner. For example, rotate_90_cw turns 64 x 32 into 32 x 64 and puts C
  // top-left, A top-right, D bottom-left and B bottom-right.
  struct Case {
    heif_orientation orientation;
    int width, height;
    const char* shown;  // top-left, top-right, bottom-left, bottom-right
  };
  const Case cases[] = {
      {heif_orientation_normal, 64, 32, "ABCD"},
      {heif_orientation_flip_horizontally, 64, 32, "BADC"},
      {heif_orientation_rotate_180, 64, 32, "DCBA"},
      {heif_orientation_flip_vertically, 64, 32, "CDAB"},
      {heif_orientation_rotate_90_cw_then_flip_horizontally, 32, 64, "ACBD"},
      {heif_orientation_rotate_90_cw, 32, 64, "CADB"},
      {heif_orientation_rotate_90_cw_then_flip_vertically, 32, 64, "DBCA"},
      {heif_orientation_rotate_270_cw, 32, 64, "BDAC"},
  };
  for (const Case& c : cases) {
    HeifSource source = Quadrants(64, 32);
    source.orientation = c.orientation;
    const Bitmap picture = Decode(EncodeHeif(source));
    ASSERT_EQ(picture.width(), c.width) << c.orientation;
    ASSERT_EQ(picture.height(), c.height) << c.orientation;
    // The quarter points are taken in the shown size, so they fall in the middle of each turned
    // quadrant.
    const int at[4][2] = {{c.width / 4, c.height / 4},
                          {c.width * 3 / 4, c.height / 4},
                          {c.width / 4, c.height * 3 / 4},
                          {c.width * 3 / 4, c.height * 3 / 4}};
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE(std::to_string(c.orientation) + " quadrant " + std::to_string(q));
      ExpectPixel(picture, at[q][0], at[q][1], kQuadrants[c.shown[q] - 'A'], 8);
    }
  }
}

TEST(HeifReaderTest, RecognisesItsBrands) {
  // A 24-byte ftyp box holds the size, the type, the major brand at offset 8, the minor version at
  // 12, and compatible brands at 16 and 20. As built, none of its brands counts as HEIF.
  Bytes ftyp = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'm', 'p', '4', '2',
                0, 0, 0, 0,  'i', 's', 'o', 'm', 'x', 'x', 'x', 'x'};
  EXPECT_FALSE(formats::IsHeif(ftyp.data(), ftyp.size()));
  for (const char* brand :
       {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1", "avif", "avis"}) {
    // Each brand is written once as the major brand and once in the last compatible slot, and
    // either alone must be enough.
    Bytes major = ftyp;
    std::copy(brand, brand + 4, major.begin() + 8);
    EXPECT_TRUE(formats::IsHeif(major.data(), major.size())) << brand;
    Bytes compatible = ftyp;
    std::copy(brand, brand + 4, compatible.begin() + 20);
    EXPECT_TRUE(formats::IsHeif(compatible.data(), compatible.size())) << brand;
    // A compatible brand past the box's end does not count.
    compatible[3] = 20;
    EXPECT_FALSE(formats::IsHeif(compatible.data(), compatible.size())) << brand;
  }
}

// A size too large is refused from the picture's header, before libheif
// decodes or takes any pixel memory.
TEST(HeifReaderTest, SizeGuardBeforeDecoding) {
  struct Case {
    std::uint32_t width, height;
    const char* size;
  };
  const Bytes bytes = EncodeHeif(Quadrants(32, 32));
  // The expected message quotes each size exactly as written into the headers.
  for (const Case& c : {Case{30000, 30000, "30000 x 30000"}, Case{20000, 16000, "20000 x 16000"}}) {
    Bytes big = bytes;
    // Every item's: libheif stores even a small picture as a grid of tiles.
    for (const std::size_t ispe : testing::FindBoxes(big, "ispe")) {
      // An ispe box holds size, type and four bytes of version and flags before its 32-bit
      // big-endian width at +12 and height at +16, counted from the box's start.
      PutBigEndian32(big, ispe + 12, c.width);
      PutBigEndian32(big, ispe + 16, c.height);
    }
    EXPECT_NE(ReadErrorText([&] {
                return Decode(big);
              }).find(std::string("Kuva on liian suuri: ") + c.size),
              std::string::npos)
        << c.size;
  }
}

TEST(HeifReaderTest, DamagedFilesAreRefused) {
  const Bytes bytes = EncodeHeif(Quadrants(64, 48));
  std::vector<std::pair<std::string, Bytes>> cases;
  // Cuts range from inside the ftyp box (12 bytes) through the middle to one byte short of the
  // end.
  for (std::size_t keep : {std::size_t{12}, std::size_t{40}, bytes.size() / 3, bytes.size() / 2,
                           bytes.size() - 100, bytes.size() - 1}) {
    cases.emplace_back("katkaistu " + std::to_string(keep),
                       Bytes(bytes.begin(), bytes.begin() + keep));
  }
  // The primary item names an item the file does not have.
  Bytes missing = bytes;
  // In the pitm box the item ID follows size, type, version and flags, so bytes +12 and +13 hold
  // its 16 bits, here overwritten with 0x7F7F.
  const std::size_t pitm = FindBox(missing, "pitm");
  missing[pitm + 12] = 0x7F;
  missing[pitm + 13] = 0x7F;
  cases.emplace_back("ensisijainen puuttuu", missing);
  // No primary item box at all.
  Bytes unnamed = bytes;
  // Renaming the box type at +4 to free keeps every offset and size intact, and a free box is
  // skipped as padding.
  std::copy_n("free", 4,
              unnamed.begin() + static_cast<std::ptrdiff_t>(FindBox(unnamed, "pitm") + 4));
  cases.emplace_back("ei pitm-laatikkoa", unnamed);
  for (const auto& [what, file] : cases) {
    const std::string error = ReadErrorText([&] { return Decode(file); });
    // Every failure, whatever the point of damage, must carry the read-error prefix with the
    // default name kuva.heic from Decode and the word vaurioitunut.
    EXPECT_NE(error.find("Kuvaa ei voi lukea: kuva.heic: "), std::string::npos)
        << what << ": " << error;
    EXPECT_NE(error.find("vaurioitunut"), std::string::npos) << what << ": " << error;
  }
}

// What an sRGB colour becomes through the profile.
std::vector<std::uint8_t> ToSrgb(const std::vector<std::uint8_t>& icc,
                                 std::vector<std::uint8_t> rgb) {
  // Builds a transform from the profile's colour space to the built-in sRGB and runs it on one
  // pixel, so only the first three bytes are converted. If no transform can be made, the output
  // stays all zeros.
  cmsHPROFILE source = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<std::uint8_t> out(rgb.size());
  if (transform != nullptr) cmsDoTransform(transform, rgb.data(), out.data(), 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  return out;
}

TEST(HeifColourProfileTest, NoProfileForSrgb) {
  // Each case names its primaries and transfer codes; every one of them, PQ and HLG included, must
  // yield an empty profile.
  struct Case {
    const char* name;
    int primaries, transfer;
  };
  for (const Case& c : {Case{"ilman colr", 0, 0}, Case{"BT.709 + sRGB", 1, 13},
                        Case{"unspecified", 2, 2}, Case{"PQ", 9, 16}, Case{"HLG", 9, 18}}) {
    HeifSource source = Quadrants(16, 16);
    source.primaries = c.primaries;
    source.transfer = c.transfer;
    const Bytes bytes = EncodeHeif(source);
    EXPECT_TRUE(formats::HeifColourProfile(bytes.data(), bytes.size()).empty()) << c.name;
  }
  // A primaries code no standard has: no profile, and nothing left behind
  // (the sanitizer run checks for leaks).
  HeifSource reserved = Quadrants(16, 16);
  // Primaries 12 get a colr box written, which is then patched.
  reserved.primaries = 12;
  reserved.transfer = 13;
  Bytes unknown = EncodeHeif(reserved);
  const std::size_t colr = FindBox(unknown, "colr");
  // After size, type and the four-byte colour type, the primaries code sits big-endian at +12 and
  // +13, so these writes make it 3.
  unknown[colr + 12] = 0;
  unknown[colr + 13] = 3;
  EXPECT_TRUE(formats::HeifColourProfile(unknown.data(), unknown.size()).empty());
  const Bytes junk = {'n', 'o', 't'};
  EXPECT_TRUE(formats::HeifColourProfile(junk.data(), junk.size()).empty());
}

TEST(HeifColourProfileTest, DisplayP3FromNclx) {
  HeifSource source = Quadrants(16, 16);
  source.primaries = 12;  // Display P3
  source.transfer = 13;
  const Bytes bytes = EncodeHeif(source);
  const std::vector<std::uint8_t> icc = formats::HeifColourProfile(bytes.data(), bytes.size());
  ASSERT_FALSE(icc.empty());
  // P3 (200, 100, 50) is linear (0.578, 0.127, 0.032); the P3-to-sRGB matrix
  // gives linear (0.680, 0.108, 0.014), sRGB-encoded (215, 92, 31).
  const std::vector<std::uint8_t> red = ToSrgb(icc, {200, 100, 50});
  // Relative colorimetric intent maps white to white, so only the primaries and curve move the
  // red; each channel may be off by 2.
  EXPECT_NEAR(red[0], 215, 2);
  EXPECT_NEAR(red[1], 92, 2);
  EXPECT_NEAR(red[2], 31, 2);
  // Grey stays grey: the same white point and curve.
  const std::vector<std::uint8_t> grey = ToSrgb(icc, {128, 128, 128});
  EXPECT_NEAR(grey[0], 128, 1);
  EXPECT_NEAR(grey[1], 128, 1);
  EXPECT_NEAR(grey[2], 128, 1);
}

// A phone's Display P3 picture is read in sRGB: the same red as in the
// profile test above, while grey stays grey.
TEST(HeifReaderTest, DisplayP3PictureIsReadInSrgb) {
  HeifSource source;
  source.width = 32;
  source.height = 32;
  source.pixel = [](int x, int) {
    return x < 16 ? Rgba{200, 100, 50, 255} : Rgba{128, 128, 128, 255};
  };
  source.primaries = 12;
  source.transfer = 13;
  const Bitmap picture = Decode(EncodeHeif(source));
  // The tolerance is looser than in the profile test because these colours have also been through
  // lossy coding.
  ExpectPixel(picture, 8, 16, Rgba{215, 92, 31, 255}, 4);
  ExpectPixel(picture, 24, 16, Rgba{128, 128, 128, 255}, 3);
}

TEST(HeifColourProfileTest, LinearTransferDarkensNothingButTheCurve) {
  HeifSource source = Quadrants(16, 16);
  source.primaries = 1;
  source.transfer = 8;  // linear light
  const Bytes bytes = EncodeHeif(source);
  const std::vector<std::uint8_t> icc = formats::HeifColourProfile(bytes.data(), bytes.size());
  ASSERT_FALSE(icc.empty());
  // Linear 0.5 is sRGB 0.735 (188).
  EXPECT_NEAR(ToSrgb(icc, {128, 128, 128})[1], 188, 2);
}

TEST(HeifColourProfileTest, EmbeddedIccAsStored) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  // The first call, with a null buffer, only reports the size; the second fills the vector of that
  // size.
  cmsSaveProfileToMem(srgb, nullptr, &size);
  Bytes icc(size);
  cmsSaveProfileToMem(srgb, icc.data(), &size);
  cmsCloseProfile(srgb);

  HeifSource source = Quadrants(16, 16);
  source.icc = icc;
  const Bytes bytes = EncodeHeif(source);
  // The embedded profile must come back byte for byte equal to the one given to the encoder.
  EXPECT_EQ(formats::HeifColourProfile(bytes.data(), bytes.size()), icc);
}

}  // namespace
}  // namespace mitoitin
