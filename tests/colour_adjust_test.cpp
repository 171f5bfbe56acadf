/*
 * Pins down AdjustColours, the per-channel brightness, contrast and lightness adjustment, mostly
 * through one-pixel grey pictures whose single channel value is checked against a table. Further
 * tests cover whole pictures: zero settings copy, bytes are adjusted without mixing, in-place use,
 * empty input and mismatched sizes. IntToByte's clamp to 0..255 is tested on its own.
 */
#include "imaging/colour_adjust.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;

// One channel value through AdjustColours, placed in every channel of a one-pixel picture.
int Adjust(int v, int brightness, int contrast, int lightness) {
  // A grey input makes all three channels take the same path, and the checks below confirm they
  // come out equal. Filling the output with 0 first makes an unwritten output show up as a wrong
  // result for any expected value above 0.
  Bitmap input(1, 1);
  input.Fill(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v));
  Bitmap output(1, 1);
  output.Fill(0, 0, 0);
  AdjustColours(input, output, brightness, contrast, lightness);
  EXPECT_EQ(output.row(0)[0], output.row(0)[1]);
  EXPECT_EQ(output.row(0)[0], output.row(0)[2]);
  return output.row(0)[0];
}

// Full contrast doubles the distance from 127, so 100 becomes 127 - 2*27 = 73 and 128 becomes 129,
// while -255 flattens everything to 127. The one-clamp rows show a single clamp at the end.
// Clamping after brightness would make 180 - 255 into 0, and full lightness would then lift it to
// 255, as the full-lightness row does for 0. Instead the expected result is 0. The INT_MAX and
// INT_MIN rows require saturation to 255 and 0 rather than integer overflow.
TEST(ColourAdjustTest, ChannelValues) {
  const struct {
    const char* what;
    int v, brightness, contrast, lightness, expected;
  } kCases[] = {
      {"worked example, bright value", 200, 10, 100, 50, 248},
      {"worked example, clamped below", 50, 0, 100, -50, 0},
      {"full negative contrast, 0", 0, 0, -255, 0, 127},
      {"full negative contrast, 127", 127, 0, -255, 0, 127},
      {"full negative contrast, 128", 128, 0, -255, 0, 127},
      {"full negative contrast, 255", 255, 0, -255, 0, 127},
      {"full contrast, 127 stays", 127, 0, 255, 0, 127},
      {"full contrast, 128", 128, 0, 255, 0, 129},
      {"full contrast, 100", 100, 0, 255, 0, 73},
      {"full contrast, 0 clamps", 0, 0, 255, 0, 0},
      {"full contrast, 255 clamps", 255, 0, 255, 0, 255},
      {"full lightness", 0, 0, 0, 255, 255},
      {"full lightness, mid value", 91, 0, 0, 255, 255},
      {"full negative lightness, 200", 200, 0, 0, -255, 145},
      {"full negative lightness, 127", 127, 0, 0, -255, 0},
      {"full negative lightness, 255", 255, 0, 0, -255, 255},
      {"full brightness", 3, 255, 0, 0, 255},
      {"full negative brightness", 250, -255, 0, 0, 0},
      {"one clamp: -255 brightness, 255 lightness", 180, -255, 0, 255, 0},
      {"one clamp: 255 brightness, -255 lightness, 100", 100, 255, 0, -255, 200},
      {"one clamp: 255 brightness, -255 lightness, 200", 200, 255, 0, -255, 255},
      {"lightness truncates toward zero", 1, 0, 0, -1, 1},
      {"lightness -1 at 0 clamps", 0, 0, 0, -1, 0},
      {"contrast truncates toward zero", 126, 0, -1, 0, 126},
      {"huge values saturate", 100, INT_MAX, INT_MAX, INT_MAX, 255},
      {"huge negative values saturate", 100, INT_MIN, INT_MIN, INT_MIN, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Adjust(c.v, c.brightness, c.contrast, c.lightness), c.expected) << c.what;
  }
}

TEST(ColourAdjustTest, ZeroSettingsCopyThePicture) {
  const Bitmap input = RandomBitmap(37, 11, 5);
  Bitmap output(37, 11);
  output.Fill(1, 2, 3);
  AdjustColours(input, output, 0, 0, 0);
  EXPECT_TRUE(SamePixels(input, output));
}

TEST(ColourAdjustTest, ChannelsAreAdjustedIndependently) {
  Bitmap input(2, 1);
  input.Fill(0, 0, 0);
  const std::uint8_t values[6] = {0, 100, 127, 128, 200, 255};
  // The six bytes fill both pixels with different values, so each byte must come out exactly as
  // its own value would alone, with no mixing between channels or pixels.
  std::copy(values, values + 6, input.row(0));
  Bitmap output = input;
  AdjustColours(input, output, 10, 100, 50);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(output.row(0)[i], Adjust(values[i], 10, 100, 50)) << "byte " << i;
  }
}

TEST(ColourAdjustTest, InPlaceGivesTheSameResult) {
  const Bitmap input = RandomBitmap(20, 20, 8);
  Bitmap separate(20, 20);
  AdjustColours(input, separate, -20, 70, 30);
  Bitmap same = input;
  // Passing the same bitmap as input and output must match the separate-output result.
  AdjustColours(same, same, -20, 70, 30);
  EXPECT_TRUE(SamePixels(separate, same));
}

TEST(ColourAdjustTest, EmptyInputWritesNothing) {
  Bitmap output(2, 2);
  output.Fill(9, 9, 9);
  // An empty input counts as no work rather than a size mismatch: no throw, and the 9s stay,
  // checked here at the second row's second pixel.
  AdjustColours(Bitmap(), output, 100, 100, 100);
  EXPECT_EQ(output.row(1)[3], 9);
}

TEST(ColourAdjustTest, MismatchedOutputIsRefused) {
  const Bitmap input = RandomBitmap(4, 4, 1);
  Bitmap output(3, 4);
  // A 3-wide output for a 4-wide input must throw rather than write partly.
  EXPECT_THROW(AdjustColours(input, output, 0, 0, 0), Error);
}

TEST(ColourAdjustTest, IntToByteClamps) {
  const std::vector<std::pair<int, int>> kCases = {
      {INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {INT_MAX, 255}};
  for (auto [value, expected] : kCases) EXPECT_EQ(IntToByte(value), expected) << value;
}

}  // namespace
}  // namespace mitoitin
