/*
 * Parameterised round-trip tests for PNG decoding. Each case builds a grid of expected RGBA pixels
 * from a seeded generator. WritePngBytes encodes the grid with the case's colour type, bit depth,
 * palette, colour key or interlacing, then DecodePicture reads it back and every pixel is compared
 * within 1. In each case the pixel function only makes values the format can hold exactly, and the
 * store function packs them into the row layout of that format; the two must agree or the
 * comparison fails.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "fixtures/reader_checks.h"
#include "imaging/picture_reader.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ExpectPixel;
using testing::KnownPixel;
using testing::PngShape;
using testing::Random8;
using testing::Rgba;
using testing::WritePngBytes;

struct Fixture {
  Bytes bytes;
  std::vector<std::vector<Rgba>> expected;  // [y][x]
};

// One source picture per case, chosen so that every format stores it exactly;
// the fixture encodes it in that format.
Fixture MakePng(const PngShape& shape, const std::function<Rgba(std::uint32_t&)>& pixel,
                const std::function<void(std::uint8_t* row, int x, const Rgba&)>& store) {
  Fixture f;
  // A fixed seed gives each case the same pixels on every run. The pixel function advances state
  // through its reference.
  std::uint32_t state = 7;
  for (int y = 0; y < shape.height; ++y) {
    f.expected.emplace_back();
    for (int x = 0; x < shape.width; ++x) f.expected.back().push_back(pixel(state));
  }
  // The store callback reads the same expected grid by y and x, so the encoded bytes and the
  // expectation come from one set of values.
  f.bytes = WritePngBytes(shape, [&](std::uint8_t* row, int x, int y) {
    store(row, x, f.expected[y][x]);
  });
  return f;
}

// A 16-bit sample whose two bytes are both v is v * 257, which scales back to exactly v at 8 bits.
void Put16(std::uint8_t* row, std::size_t at, std::uint8_t v) {
  row[at] = v;  // v * 257: both bytes equal
  row[at + 1] = v;
}

const std::vector<png_color> kPalette = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 90}};
// Palette alpha per entry: 0 and 3 are opaque, 1 is fully transparent and 2 is partly transparent
// at 102.
const std::vector<png_byte> kPaletteAlpha = {255, 0, 102, 255};

struct PngCase {
  const char* name;
  std::function<Fixture()> make;
};

const PngCase kPngCases[] = {
    {"Rgb8",
     [] {
       return MakePng(
           {11, 7, PNG_COLOR_TYPE_RGB, 8},
           [](auto& s) {
             return Rgba{Random8(s), Random8(s), Random8(s), 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
           });
     }},
    {"Rgba8OntoWhite",
     [] {
       return MakePng(
           {11, 7, PNG_COLOR_TYPE_RGBA, 8},
           [](auto& s) {
             return KnownPixel(s);
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             row[4 * x] = p.r, row[4 * x + 1] = p.g, row[4 * x + 2] = p.b, row[4 * x + 3] = p.a;
           });
     }},
    {"Rgb16",
     [] {
       return MakePng(
           {9, 5, PNG_COLOR_TYPE_RGB, 16},
           [](auto& s) {
             return Rgba{Random8(s), Random8(s), Random8(s), 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             Put16(row, 6 * x, p.r), Put16(row, 6 * x + 2, p.g), Put16(row, 6 * x + 4, p.b);
           });
     }},
    {"Grey8",
     [] {
       return MakePng(
           {10, 6, PNG_COLOR_TYPE_GRAY, 8},
           [](auto& s) {
             const std::uint8_t v = Random8(s);
             return Rgba{v, v, v, 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) { row[x] = p.r; });
     }},
    {"Grey1",
     [] {
       return MakePng(
           {13, 5, PNG_COLOR_TYPE_GRAY, 1},
           [](auto& s) {
             // One bit per pixel holds only black or white. The store sets bits most significant
             // first: x = 9 is byte 1 with mask 0x80 >> 1 = 0x40.
             const std::uint8_t v = Random8(s) & 1 ? 255 : 0;
             return Rgba{v, v, v, 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             if (p.r) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
           });
     }},
    {"GreyAlpha16",
     [] {
       return MakePng(
           {8, 8, PNG_COLOR_TYPE_GRAY_ALPHA, 16},
           [](auto& s) {
             const Rgba p = KnownPixel(s);
             return Rgba{p.r, p.r, p.r, p.a};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             Put16(row, 4 * x, p.r), Put16(row, 4 * x + 2, p.a);
           });
     }},
    {"Palette4WithAlpha",
     [] {
       PngShape shape{9, 6, PNG_COLOR_TYPE_PALETTE, 4};
       shape.palette = kPalette;
       shape.palette_alpha = kPaletteAlpha;
       return MakePng(
           shape,
           [](auto& s) {
             // Picks one of the four palette entries.
             const int i = Random8(s) % 4;
             return Rgba{kPalette[i].red, kPalette[i].green, kPalette[i].blue, kPaletteAlpha[i]};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             int i = 0;
             // Recovers the index by matching RGB, which works because the four palette colours
             // differ from one another.
             while (kPalette[i].red != p.r || kPalette[i].green != p.g || kPalette[i].blue != p.b)
               ++i;
             // Two 4-bit indices per byte, with even x in the high nibble: x = 4 with index 2
             // gives 0x20 in byte 2.
             row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? i : i << 4);
           });
     }},
    {"RgbColourKey",
     [] {
       PngShape shape{7, 7, PNG_COLOR_TYPE_RGB, 8};
       shape.colour_key = true;
       // Pixels of exactly 30, 60, 90 are expected back with alpha 0. Every other pixel has blue
       // 91, so it can never match the key.
       shape.key.red = 30, shape.key.green = 60, shape.key.blue = 90;
       return MakePng(
           shape,
           [](auto& s) {
             // The low bit of one draw decides the kind of pixel, so about half the pixels carry
             // the key colour.
             return Random8(s) & 1 ? Rgba{30, 60, 90, 0} : Rgba{Random8(s), Random8(s), 91, 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             const bool key = p.a == 0;
             row[3 * x] = key ? 30 : p.r, row[3 * x + 1] = key ? 60 : p.g,
                     row[3 * x + 2] = key ? 90 : p.b;
           });
     }},
    {"Rgba8Interlaced",
     [] {
       PngShape shape{13, 11, PNG_COLOR_TYPE_RGBA, 8};
       // The 13 x 11 size is not a multiple of 8, so some Adam7 passes cover partial blocks.
       shape.interlaced = true;
       return MakePng(
           shape,
           [](auto& s) {
             return KnownPixel(s);
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             row[4 * x] = p.r, row[4 * x + 1] = p.g, row[4 * x + 2] = p.b, row[4 * x + 3] = p.a;
           });
     }},
    {"Rgb8Interlaced",
     [] {
       PngShape shape{10, 9, PNG_COLOR_TYPE_RGB, 8};
       shape.interlaced = true;
       return MakePng(
           shape,
           [](auto& s) {
             return Rgba{Random8(s), Random8(s), Random8(s), 255};
           },
           [](std::uint8_t* row, int x, const Rgba& p) {
             row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
           });
     }},
};

class PngReadTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngReadTest, GivesTheSourcePixelsAt24Bits) {
  const Fixture f = GetParam().make();
  const Bitmap picture = DecodePicture(f.bytes.data(), f.bytes.size(), "kuva.png");
  // The width comes from the length of the first expected row, since all rows have the same
  // length.
  ASSERT_EQ(picture.width(), static_cast<int>(f.expected[0].size()));
  ASSERT_EQ(picture.height(), static_cast<int>(f.expected.size()));
  for (int y = 0; y < picture.height(); ++y) {
    // The last argument is the tolerance allowed on each channel.
    for (int x = 0; x < picture.width(); ++x) ExpectPixel(picture, x, y, f.expected[y][x], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PngReadTest, ::testing::ValuesIn(kPngCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mitoitin
