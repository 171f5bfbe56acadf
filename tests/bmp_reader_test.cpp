/*
 * Tests BMP decoding through DecodePicture under the name kuva.bmp. Each test builds BMP bytes
 * with the fixture writers, decodes them and compares every pixel of the 24-bit result with an
 * expected colour function. The parametrised layouts cover bit depths from 1 to 32, bit masks,
 * alpha, top-down rows and the 12-byte header. Hand-written run-length streams cover runs,
 * absolute runs, deltas and clipping. Damaged files must fail with an exact ReadError message.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/picture_encoders.h"
#include "base/error.h"
#include "imaging/picture_reader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bgr;
using testing::Bytes;

constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

// The casts keep the low 8 bits, so entries past the first few wrap: i = 1 gives {13, 248, 29} and
// i = 20 gives 260 mod 256 = 4 in its first byte. Palette(n) is always a prefix of Palette(256),
// so kPal256 can stand for any shorter palette.
std::vector<Bgr> Palette(int n) {
  std::vector<Bgr> palette;
  for (int i = 0; i < n; ++i) {
    palette.push_back({static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(255 - i * 7),
                       static_cast<std::uint8_t>(i * 29 % 256)});
  }
  return palette;
}

Bitmap Decode(const Bytes& bytes) { return DecodePicture(bytes.data(), bytes.size(), "kuva.bmp"); }

// The decoded bitmap stores 3 bytes per pixel, so pixel x starts at byte 3x of row y.
Bgr PixelAt(const Bitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

// ASSERT on the size returns from this helper before any pixel is read, so a wrongly sized result
// cannot be read past its end. Pixel mismatches use EXPECT so that all of them are listed.
void ExpectPicture(const Bitmap& picture, int width, int height,
                   const std::function<Bgr(int, int)>& want) {
  ASSERT_EQ(picture.width(), width);
  ASSERT_EQ(picture.height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Bgr got = PixelAt(picture, x, y);
      const Bgr expected = want(x, y);
      EXPECT_TRUE(got == expected)
          << "at " << x << "," << y << ": got " << int(got.b) << " " << int(got.g) << " "
          << int(got.r) << ", want " << int(expected.b) << " " << int(expected.g) << " "
          << int(expected.r);
    }
  }
}

// Rounds v out of top to the nearest value in 0..255. For example, v = 9 and top = 31 give (2295 +
// 15) / 31 = 74.
std::uint8_t Scale(std::uint32_t v, std::uint32_t top) {
  return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
}

struct LayoutCase {
  const char* name;
  std::function<Bytes()> make;
  int width, height;
  std::function<Bgr(int, int)> want;
};

const std::vector<Bgr> kPal16 = Palette(16);
const std::vector<Bgr> kPal256 = Palette(256);

// Writer fields in the order the cases use them: width, height, bits per pixel, compression,
// header size, palette, colours-used count, masks and pixel bytes.
const LayoutCase kLayouts[] = {
    {"OneBit",
     [] {
       // A 13-pixel 1-bit row uses 2 bytes and is padded to 4, and the checkerboard shows whether
       // each row starts at its padded offset.
       return testing::WriteBmpBytes({13,
                       3,
                       1,
                       0,
                       40,
                       {{1, 2, 3}, {250, 251, 252}},
                       0,
                       {},
                       testing::PackBmpRows(13, 3, 1, false, [](int x, int y) { return (x + y) % 2u; })});
     },
     13, 3,
     [](int x, int y) {
       return (x + y) % 2 ? Bgr{250, 251, 252} : Bgr{1, 2, 3};
     }},
    {"FourBit",
     [] {
       // With an odd width of 7, the last byte of each 4-bit row is only half used.
       return testing::WriteBmpBytes({7, 5, 4, 0, 40, kPal16, 0, {}, testing::PackBmpRows(7, 5, 4, false, [](int x, int y) {
                         return (x * 3u + y) % 16;
                       })});
     },
     7, 5, [](int x, int y) { return kPal16[(x * 3 + y) % 16]; }},
    {"EightBitShortPalette",
     [] {
       // The colours-used count of 20 is the palette's whole length, and the largest index, 4 * 4
       // + 3 = 19, still falls inside it.
       return testing::WriteBmpBytes(
           {5, 4, 8, 0, 40, Palette(20), 20, {}, testing::PackBmpRows(5, 4, 8, false, [](int x, int y) {
              return x * 4u + y;
            })});
     },
     5, 4, [](int x, int y) { return kPal256[x * 4 + y]; }},
    {"IndexPastThePaletteIsBlack",
     [] {
       // Indices 0, 80, 160 and 240 against a 3-colour palette: only index 0 is in range, and the
       // others must decode to black.
       return testing::WriteBmpBytes({4, 2, 8, 0, 40, Palette(3), 3, {}, testing::PackBmpRows(4, 2, 8, false, [](int x, int) {
                         return x * 80u;
                       })});
     },
     4, 2, [](int x, int) { return x == 0 ? kPal256[0] : kBlack; }},
    {"Sixteen555",
     [] {
       // With compression 0 and no masks, 16 bits are read as 5-5-5: red from bit 10, green from
       // bit 5 and blue from bit 0.
       return testing::WriteBmpBytes({5, 3, 16, 0, 40, {}, 0, {}, testing::PackBmpRows(5, 3, 16, false, [](int x, int y) {
                         return (x * 6u) << 10 | (y * 9u) << 5 | 31u;
                       })});
     },
     5, 3,
     [](int x, int y) {
       // Each 5-bit channel is scaled to 8 bits: for x = 4, red is Scale(24, 31) = 197, and blue
       // 31 becomes 255.
       return Bgr{255, Scale(y * 9, 31), Scale(x * 6, 31)};
     }},
    {"Sixteen565Bitfields",
     [] {
       // Compression 3 with masks 0xF800, 0x07E0 and 0x001F gives 5-6-5. Green takes 6 bits, so y
       // * 60 = 60 still fits under 63.
       return testing::WriteBmpBytes({6,
                       2,
                       16,
                       3,
                       40,
                       {},
                       0,
                       {0xF800, 0x07E0, 0x001F},
                       testing::PackBmpRows(6, 2, 16, false, [](int x, int y) {
                         return (x * 5u) << 11 | (y * 60u) << 5 | 3u;
                       })});
     },
     6, 2,
     [](int x, int y) {
       // Blue 3 of 31 scales to (765 + 15) / 31 = 25.
       return Bgr{Scale(3, 31), Scale(y * 60, 63), Scale(x * 5, 31)};
     }},
    {"TwentyFourWithPadding",
     [] {
       // Five 3-byte pixels give 15 bytes per row, padded to 16. Multiplying by 0x010203 puts 3v,
       // 2v and v into the low, middle and high bytes; v peaks at 24, so no byte carries.
       return testing::WriteBmpBytes({5, 3, 24, 0, 40, {}, 0, {}, testing::PackBmpRows(5, 3, 24, false, [](int x, int y) {
                         return 0x010203u * (x + 10 * y);
                       })});
     },
     5, 3,
     [](int x, int y) {
       const int v = x + 10 * y;
       return Bgr{std::uint8_t(3 * v), std::uint8_t(2 * v), std::uint8_t(v)};
     }},
    {"TwentyFourTopDown",
     [] {
       // A negative height means the rows are stored top row first, and the writer packs them that
       // way.
       return testing::WriteBmpBytes({3, -4, 24, 0, 40, {}, 0, {}, testing::PackBmpRows(3, 4, 24, true, [](int x, int y) {
                         return 0x000100u * (x + 50 * y);
                       })});
     },
     3, 4,
     [](int x, int y) {
       return Bgr{0, std::uint8_t(x + 50 * y), 0};
     }},
    {"ThirtyTwoIgnoresTheFourthByte",
     [] {
       // Without masks, the 0x7F top byte is not treated as alpha: the pixels come out as stored.
       return testing::WriteBmpBytes({3, 2, 32, 0, 40, {}, 0, {}, testing::PackBmpRows(3, 2, 32, false, [](int x, int y) {
                         return 0x7F000000u | (x * 70u) << 16 | (y * 90u) << 8 | 5u;
                       })});
     },
     3, 2,
     [](int x, int y) {
       return Bgr{5, std::uint8_t(y * 90), std::uint8_t(x * 70)};
     }},
    {"ThirtyTwoBitfieldsAlphaOntoWhite",
     [] {
       // A 124-byte header with an alpha mask. Pixel 0 has alpha 0 and becomes pure white. Pixel 1
       // is black at alpha 128, which blends onto white as 255 * 127 / 255 = 127.
       return testing::WriteBmpBytes({2,
                       1,
                       32,
                       3,
                       124,
                       {},
                       0,
                       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                       testing::PackBmpRows(2, 1, 32, false,
                                [](int x, int) { return x == 0 ? 0x00FF0000u : 0x80000000u; })});
     },
     2, 1,
     [](int x, int) {
       return x == 0 ? kWhite : Bgr{127, 127, 127};
     }},
    {"ThirtyTwoAlphaAllZeroIsOpaque",
     [] {
       // Here every pixel has alpha 0, so alpha is ignored and both pixels stay as stored: red,
       // and blue 0x40.
       return testing::WriteBmpBytes({2,
                       1,
                       32,
                       3,
                       108,
                       {},
                       0,
                       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                       testing::PackBmpRows(2, 1, 32, false,
                                [](int x, int) { return x == 0 ? 0x00FF0000u : 0x00000040u; })});
     },
     2, 1,
     [](int x, int) {
       return x == 0 ? Bgr{0, 0, 255} : Bgr{0x40, 0, 0};
     }},
    {"Os2CoreHeader",
     [] {
       // The 12-byte header with a colours-used count of 0. The largest index is 3 * 3 + 2 * 60 =
       // 129.
       return testing::WriteBmpBytes(
           {4, 3, 8, 0, 12, Palette(256), 0, {}, testing::PackBmpRows(4, 3, 8, false, [](int x, int y) {
              return x * 3u + y * 60;
            })});
     },
     4, 3, [](int x, int y) { return kPal256[x * 3 + y * 60]; }},
};

class BmpLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayoutTest, DecodesTo24Bits) {
  const LayoutCase& c = GetParam();
  ExpectPicture(Decode(c.make()), c.width, c.height, c.want);
}

// gtest requires parameter names to be letters, digits and underscores, which is why the case
// names are written in CamelCase.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Run-length coded pictures ----

// 6 x 4, stored bottom row first:
//   bottom row: a run of 4 x index 1, a run of 2 x index 2, end of line;
//   next: an absolute run 3, 4, 5 padded to a word, end of line (rest white);
//   next: a run of 9 clipped at the edge, end of line;
//   top row: a delta of 2 to the right, one pixel of index 6, end of bitmap.
Bytes Rle8Stream() {
  // Standard RLE8 codes: a nonzero count is followed by one index; after a 0, the value 0 ends a
  // line, 1 ends the bitmap, 2 moves by dx and dy, and any larger n starts n literal indices
  // padded to an even length.
  return {4, 1, 2, 2, 0, 0,        //
          0, 3, 3, 4, 5, 0, 0, 0,  //
          9, 7, 0, 0,              //
          0, 2, 2, 0, 1, 6, 0, 1};
}

// y counts from the top, so case 3 is the first stored row. Pixels that are never written stay
// white.
Bgr Rle8Want(int x, int y) {
  switch (y) {
    case 3:
      return kPal256[x < 4 ? 1 : 2];
    case 2:
      return x < 3 ? kPal256[3 + x] : kWhite;
    case 1:
      return kPal256[7];
    default:
      return x == 2 ? kPal256[6] : kWhite;
  }
}

// The same picture in 4 bits; runs alternate the two nibbles of their byte.
Bytes Rle4Stream() {
  return {6, 0x12, 0,    0,           // row 3: 1 2 1 2 1 2
          0, 3,    0x34, 0x50, 0, 0,  // row 2: absolute 3 4 5, padded to a word
          9, 0x77, 0,    0,           // row 1: clipped run
          0, 2,    2,    0,    1, 0x60, 0, 1};
}

// The run 0x12 alternates its two nibbles, so odd x takes index 2 and even x takes index 1.
Bgr Rle4Want(int x, int y) {
  switch (y) {
    case 3:
      return kPal16[x % 2 ? 2 : 1];
    case 2:
      return x < 3 ? kPal16[3 + x] : kWhite;
    case 1:
      return kPal16[7];
    default:
      return x == 2 ? kPal16[6] : kWhite;
  }
}

TEST(BmpRleTest, RunsAbsoluteRunsDeltasAndClipping) {
  // Compression 1 goes with 8 bits and compression 2 with 4 bits.
  ExpectPicture(Decode(testing::WriteBmpBytes({6, 4, 8, 1, 40, kPal256, 0, {}, Rle8Stream()})), 6, 4, Rle8Want);
  ExpectPicture(Decode(testing::WriteBmpBytes({6, 4, 4, 2, 40, kPal16, 0, {}, Rle4Stream()})), 6, 4, Rle4Want);
}

TEST(BmpRleTest, DeltaPastThePictureEndsIt) {
  // A run of 2 of index 5 fills the bottom row, then a delta of 200 by 200 leaves the picture and
  // ends decoding. The following run of 9 is never drawn.
  const Bytes stream = {2, 5, 0, 2, 200, 200, 3, 9, 0, 1};
  ExpectPicture(Decode(testing::WriteBmpBytes({3, 2, 8, 1, 40, kPal256, 0, {}, stream})), 3, 2,
                [](int x, int y) { return y == 1 && x < 2 ? kPal256[5] : kWhite; });
}

// ---- Damaged and hostile files ----

std::string ErrorOf(const Bytes& bytes) {
  try {
    Decode(bytes);
  } catch (const ReadError& e) {
    return e.what();
  }
  return "(no error)";
}

// keep must not exceed the input's length.
Bytes Prefix(const Bytes& bytes, std::size_t keep) {
  return Bytes(bytes.begin(), bytes.begin() + keep);
}

// drop must not exceed the input's length.
Bytes Cut(Bytes bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Overwrites one byte at a file offset. Offsets 10 to 13 hold the pixel offset and offset 14
// starts the header size.
Bytes WithHeaderByte(Bytes bytes, std::size_t at, std::uint8_t v) {
  bytes[at] = v;
  return bytes;
}

Bytes Rgb24(int width, int height) {
  return testing::WriteBmpBytes(
      {width, height, 24, 0, 40, {}, 0, {}, testing::PackBmpRows(width, height, 24, false, [](int, int) {
         return 0x808080u;
       })});
}

TEST(BmpDamageTest, RefusedWithTheReason) {
  const std::string damaged =
      "Kuvaa ei voi lukea: kuva.bmp: tiedosto on vaurioitunut tai katkennut";
  const std::string too_large = "Kuvaa ei voi lukea: kuva.bmp: Kuva on liian suuri: ";
  const struct {
    const char* name;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"pixels cut short", Cut(Rgb24(5, 3), 20), damaged + " (kuvadata katkeaa)"},
      {"header cut short", Prefix(Rgb24(5, 3), 30), damaged + " (otsake katkeaa)"},
      {"only the magic", {'B', 'M', 0, 0}, damaged + " (otsake katkeaa)"},
      {"unknown header size", WithHeaderByte(Rgb24(2, 2), 14, 20),
       damaged + " (tuntematon BMP-otsake, 20 tavua)"},
      {"pixel offset past the end", WithHeaderByte(Rgb24(2, 2), 13, 0x7F),
       damaged + " (kuvadatan sijainti 2130706486)"},
      {"pixel offset inside the header", WithHeaderByte(Rgb24(2, 2), 10, 20),
       damaged + " (kuvadatan sijainti 20)"},
      {"palette past the end", Cut(testing::WriteBmpBytes({2, 2, 8, 0, 40, Palette(256), 0, {}, {}}), 100),
       damaged + " (väripaletti katkeaa)"},
      {"zero width", testing::WriteBmpBytes({0, 3, 24, 0, 40, {}, 0, {}, {0, 0, 0, 0}}),
       damaged + " (kuvan koko 0 x 3)"},
      {"negative width", testing::WriteBmpBytes({-4, 3, 24, 0, 40, {}, 0, {}, {0, 0, 0, 0}}),
       damaged + " (kuvan koko -4 x 3)"},
      {"masks overlap", testing::WriteBmpBytes({1, 1, 16, 3, 40, {}, 0, {0xFF00, 0x0FF0, 0x000F}, {0, 0, 0, 0}}),
       damaged + " (värimaskit menevät päällekkäin)"},
      {"mask with a gap",
       testing::WriteBmpBytes({1, 1, 32, 3, 40, {}, 0, {0xF0F00000, 0xFF00, 0xFF}, {0, 0, 0, 0}}),
       damaged + " (värimaski ei ole yhtenäinen)"},
      {"mask wider than the pixel",
       testing::WriteBmpBytes({1, 1, 16, 3, 40, {}, 0, {0x1F0000, 0x07E0, 0x001F}, {0, 0, 0, 0}}),
       damaged + " (värimaski ylittää pikselin)"},
      {"bitfields masks cut short",
       Prefix(testing::WriteBmpBytes({1, 1, 16, 3, 40, {}, 0, {0xF800, 0x07E0, 0x001F}, {}}), 60),
       damaged + " (otsake katkeaa)"},
      {"rle cut short", testing::WriteBmpBytes({6, 4, 8, 1, 40, kPal256, 0, {}, {4, 1, 0, 0, 4, 1}}),
       damaged + " (kuvadata katkeaa)"},
      {"rle absolute run cut short", testing::WriteBmpBytes({6, 4, 8, 1, 40, kPal256, 0, {}, {0, 6, 1, 2}}),
       damaged + " (kuvadata katkeaa)"},
      {"24 bits with rle", testing::WriteBmpBytes({2, 2, 24, 1, 40, {}, 0, {}, {0, 1}}),
       "Kuvaa ei voi lukea: kuva.bmp: BMP-muotoa ei tueta (24 bittiä, pakkaus 1)"},
      {"jpeg inside", testing::WriteBmpBytes({2, 2, 0, 4, 40, {}, 0, {}, {0, 1}}),
       "Kuvaa ei voi lukea: kuva.bmp: BMP-muotoa ei tueta (0 bittiä, pakkaus 4)"},
      {"side too long", testing::WriteBmpBytes({65536, 1, 1, 0, 40, {{0, 0, 0}, {1, 1, 1}}, 0, {}, {0}}),
       too_large + "65536 x 1"},
      {"too many pixels", testing::WriteBmpBytes({20000, 20000, 24, 0, 40, {}, 0, {}, {0}}),
       too_large + "20000 x 20000"},
      {"most negative height", testing::WriteBmpBytes({1, INT_MIN, 24, 0, 40, {}, 0, {}, {0}}),
       too_large + "1 x 2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.error) << c.name;
}

TEST(BmpDamageTest, MissingPaddingAfterTheLastRowIsAccepted) {
  // Each row is 15 pixel bytes plus 1 padding byte, and the last row's padding byte is dropped.
  // The missing byte must not count as damage.
  const Bitmap picture = Decode(Cut(Rgb24(5, 3), 1));
  EXPECT_EQ(picture.width(), 5);
  EXPECT_TRUE(PixelAt(picture, 4, 0) == (Bgr{0x80, 0x80, 0x80}));
}

TEST(BmpDamageTest, TheLongestSideStillLoads) {
  // 65535 one-bit pixels need (65535 + 31) / 32 * 4 = 8192 bytes. All bits are set, so every pixel
  // takes palette entry 1, {9, 8, 7}.
  const Bytes pixels((65535 + 31) / 32 * 4, 0xFF);
  const Bitmap picture =
      Decode(testing::WriteBmpBytes({65535, 1, 1, 0, 40, {{0, 0, 0}, {9, 8, 7}}, 0, {}, pixels}));
  EXPECT_EQ(picture.width(), 65535);
  EXPECT_TRUE(PixelAt(picture, 65534, 0) == (Bgr{9, 8, 7}));
}

}  // namespace
}  // namespace mitoitin
