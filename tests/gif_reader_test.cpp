/*
 * Decodes each generated GIF layout with DecodePicture and checks every pixel of the result
 * against the pattern the fixture drew. Each case gives a screen size and an image rectangle, and
 * the canvas must be as large as both together. Pixels inside the rectangle take the pattern
 * colour at their image-relative position; all others must be zero in every channel.
 */
#include <algorithm>
#include <string>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "fixtures/reader_checks.h"
#include "fixtures/sample_pictures.h"
#include "imaging/picture_reader.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ExpectPixel;
using testing::GifColour;
using testing::GifIndex;
using testing::GifShape;
using testing::Rgba;
using testing::PatternGif;

struct GifCase {
  const char* name;
  GifShape shape;
};

const GifCase kGifCases[] = {
    {"FillsTheScreen", {6, 5, 0, 0, 6, 5}},
    {"PlacedInTheScreenOnWhite", {9, 8, 2, 3, 5, 4}},
    {"TransparentIndexIsWhite", {6, 5, 0, 0, 6, 5, false, 2}},
    {"Interlaced", {5, 19, 0, 0, 5, 19, true}},
    {"LocalColourMap", {4, 4, 0, 0, 4, 4, false, NO_TRANSPARENT_COLOR, true}},
    {"ImagePastTheScreenGrowsTheCanvas", {3, 2, 1, 1, 4, 5}},
};

class GifReadTest : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifReadTest, DrawsTheFirstImageOnItsScreen) {
  const GifShape& s = GetParam().shape;
  const Bytes bytes = PatternGif(s);
  const Bitmap picture = DecodePicture(bytes.data(), bytes.size(), "kuva.gif");
  // The canvas reaches the far edge of the screen or of the image, whichever lies further: a
  // 3-wide screen with a 4-wide image at left 1 gives width max(3, 5) = 5.
  ASSERT_EQ(picture.width(), std::max(s.screen_width, s.left + s.width));
  ASSERT_EQ(picture.height(), std::max(s.screen_height, s.top + s.height));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool inside = x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height;
      const Rgba want =
          inside ? GifColour(GifIndex(x - s.left, y - s.top), s.transparent) : Rgba{0, 0, 0, 0};
      ExpectPixel(picture, x, y, want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GifReadTest, ::testing::ValuesIn(kGifCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mitoitin
