/*
 * Tests for text rendering. They cover point-to-pixel conversion, MeasureText's width and line
 * height, and where and how DrawText colours pixels: inside the measured box, blended the same way
 * in every channel, clipped at each edge, and untouched for far-away origins. They also check that
 * threads give identical results and that the output matches a stored reference PNG byte for byte.
 * Most checks draw onto a solid or seeded random bitmap and compare it pixel by pixel with a
 * baseline.
 */
#include "imaging/text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::SolidBitmap;

// Mixes ASCII letters, two-byte UTF-8 letters, a space and digits, so every test covers multi-byte
// characters.
const std::string kText = "Myydään ÄÖ 123";

// Half-open rectangle: a pixel at x + width or y + height is outside.
struct Box {
  int x, y, width, height;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// --- Sizes -----------------------------------------------------------------

TEST(PointsToPixelsTest, NinetySixDotsPerInch) {
  struct Case {
    int points, pixels;
  };
  // Each point size maps to points * 96 / 72 rounded to the nearest pixel, for example 8 -> 10.67
  // -> 11, 254 -> 338.67 -> 339 and 1 -> 1.33 -> 1. Negative sizes scale the same way: -3 -> -4.
  const std::vector<Case> cases = {
      {30, 40}, {8, 11}, {9, 12}, {12, 16}, {254, 339}, {1, 1}, {0, 0}, {-3, -4},
  };
  for (const Case& c : cases) EXPECT_EQ(PointsToPixels(c.points), c.pixels) << c.points;
}

TEST(MeasureTextTest, FontResolvesToAnExistingFile) {
  // The failure messages below print this name, since a different installed font changes both
  // sizes and pixels.
  const std::string file = ResolvedFontFile();
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST(MeasureTextTest, WidthGrowsWithTextAndSize) {
  EXPECT_LT(MeasureText("1", 30).width, MeasureText("12", 30).width);
  EXPECT_LT(MeasureText("12", 30).width, MeasureText("123", 30).width);
  EXPECT_LT(MeasureText(kText, 30).width, MeasureText(kText, 60).width);
  EXPECT_LT(MeasureText(kText, 30).height, MeasureText(kText, 60).height);
  // "ÄÖ" being wider than "Ä" shows that a two-byte character counts as one glyph, not as bytes.
  EXPECT_GT(MeasureText("ÄÖ", 30).width, MeasureText("Ä", 30).width);
}

TEST(MeasureTextTest, HeightIsTheLineHeightWhateverTheText) {
  // Height is the font's line height, the same even for empty text, whose width is 0.
  const TextExtent empty = MeasureText("", 30);
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, MeasureText(kText, 30).height);
  EXPECT_EQ(empty.height, MeasureText("...", 30).height);
  EXPECT_GE(empty.height, PointsToPixels(30));  // ascent + descent spans at least the em
}

TEST(MeasureTextTest, UnvalidatedSizesAreMeasuredSafely) {
  // Sizes that nothing validates (zero, negative, huge) must still give a non-negative width and a
  // positive height.
  for (int points : {0, -40, 100000, INT_MAX / 2}) {
    const TextExtent e = MeasureText(kText, points);
    EXPECT_GE(e.width, 0) << points;
    EXPECT_GT(e.height, 0) << points;
  }
}

// --- Drawing ---------------------------------------------------------------

TEST(DrawTextTest, BlackOnWhiteOnlyDarkensInsideTheMeasuredBox) {
  Bitmap target = SolidBitmap(400, 80, 255, 255, 255);
  const TextExtent extent = MeasureText(kText, 30);
  const Box box{5, 7, extent.width, extent.height};
  DrawText(target, box.x, box.y, kText, 30, Rgb{0, 0, 0});

  int darkest = 255;
  int changed = 0;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const std::uint8_t* p = target.row(y) + x * 3;
      // With black text on white, every blended pixel must stay grey, because all three channels
      // are mixed with the same coverage.
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "not grey at " << x << "," << y;
      if (p[0] == 255) continue;
      // Any non-white pixel must lie inside the extent measured for the draw origin, so
      // MeasureText bounds what DrawText touches.
      ASSERT_TRUE(box.Contains(x, y)) << "drawn outside the measured box at " << x << "," << y;
      ++changed;
      darkest = std::min<int>(darkest, p[0]);
    }
  }
  // More than 200 darkened pixels shows that text was actually drawn.
  EXPECT_GT(changed, 200);
  EXPECT_EQ(darkest, 0);  // stems cover whole pixels
}

TEST(DrawTextTest, CoverageMixesEveryChannelTheSameWay) {
  // Background r=200 g=100 b=0, text r=0 g=100 b=200: whatever the coverage,
  // red falls exactly as much as blue rises and green stays.
  Bitmap target = SolidBitmap(400, 80, 0, 100, 200);
  DrawText(target, 3, 3, kText, 30, Rgb{0, 100, 200});
  bool full = false;
  bool partial = false;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const std::uint8_t* p = target.row(y) + x * 3;
      ASSERT_EQ(p[1], 100);
      // SolidBitmap takes b, g, r, so p[0] is blue (text 200, background 0) and p[2] is red (text
      // 0, background 200). At half coverage both are 100, for example, and the sum stays 200.
      ASSERT_EQ(p[0] + p[2], 200) << "at " << x << "," << y;
      // full marks a pixel wholly covered by a glyph; partial marks an anti-aliased edge pixel.
      full = full || p[0] == 200;
      partial = partial || (p[0] > 0 && p[0] < 200);
    }
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(partial);
}

TEST(DrawTextTest, EmptyTextDrawsNothing) {
  Bitmap target = testing::RandomBitmap(50, 50, 3);
  const Bitmap before = target;
  DrawText(target, 0, 0, "", 30, Rgb{255, 0, 0});
  EXPECT_TRUE(SamePixels(target, before));
}

TEST(DrawTextTest, TextIsClippedAtEveryEdge) {
  const TextExtent extent = MeasureText(kText, 30);
  // The 20-pixel margin lets the reference, drawn at 10,10, hold the whole text.
  const int width = extent.width + 20;
  const int height = extent.height + 20;
  Bitmap reference = SolidBitmap(width, height, 255, 255, 255);
  DrawText(reference, 10, 10, kText, 30, Rgb{0, 0, 0});

  struct Case {
    int x, y;
  };
  // The origins push the text past the left and top edges together, mostly off the left, mostly
  // off the top, and off the bottom-right, plus one origin where it stays fully inside.
  const std::vector<Case> cases = {
      {-7, -5}, {-extent.width + 4, 10}, {10, -extent.height + 3}, {width - 6, height - 9},
      {20, 25},
  };
  for (const Case& c : cases) {
    Bitmap target = SolidBitmap(width, height, 255, 255, 255);
    DrawText(target, c.x, c.y, kText, 30, Rgb{0, 0, 0});
    // Each visible pixel is the reference pixel the same distance from the text origin.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Target pixel (x, y) matches reference pixel (x - c.x + 10, y - c.y + 10). For example,
        // with the text at -7,-5, pixel 0,0 is compared with reference 17,15. Counterparts outside
        // the reference must be white.
        const int rx = x - c.x + 10;
        const int ry = y - c.y + 10;
        const bool inReference = rx >= 0 && rx < width && ry >= 0 && ry < height;
        // Only the first channel is compared, since black on white stays grey.
        const int expected = inReference ? reference.row(ry)[rx * 3] : 255;
        ASSERT_EQ(target.row(y)[x * 3], expected)
            << "text at " << c.x << "," << c.y << ", pixel " << x << "," << y;
      }
    }
  }
}

TEST(DrawTextTest, FarAwayTextLeavesTheBitmapAlone) {
  Bitmap target = testing::RandomBitmap(30, 20, 9);
  const Bitmap before = target;
  // Origins five units inside the int limits put the text's far edge beyond int range. {30, 20} is
  // just past the bottom-right pixel of this 30x20 bitmap. None may change a pixel.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {INT_MAX - 5, 0}, {INT_MIN + 5, 0}, {0, INT_MAX - 5}, {0, INT_MIN + 5}, {30, 20}}) {
    DrawText(target, x, y, kText, 30, Rgb{0, 0, 0});
  }
  EXPECT_TRUE(SamePixels(target, before));
}

TEST(DrawTextTest, ThreadsMeasureAndDrawAlike) {
  const std::vector<int> sizes = {12, 30, 60};
  // Each call fills only the vectors it is given, so the threads share nothing but the rendering
  // code itself.
  auto render = [&](std::vector<TextExtent>& extents, std::vector<Bitmap>& pictures) {
    for (int points : sizes) {
      extents.push_back(MeasureText(kText, points));
      Bitmap b = SolidBitmap(600, 100, 255, 255, 255);
      DrawText(b, 1, 1, kText, points, Rgb{20, 40, 60});
      pictures.push_back(std::move(b));
    }
  };
  std::vector<TextExtent> mainExtents;
  std::vector<Bitmap> mainPictures;
  // A single-threaded run gives the baseline that every thread's output must equal.
  render(mainExtents, mainPictures);

  constexpr int kThreads = 4;
  std::vector<std::vector<TextExtent>> extents(kThreads);
  std::vector<std::vector<Bitmap>> pictures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The outer vectors are sized before the threads start, so no thread resizes shared storage; t
    // is captured by value.
    threads.emplace_back([&, t] { render(extents[t], pictures[t]); });
  }
  for (std::thread& t : threads) t.join();

  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(extents[t][i].width, mainExtents[i].width);
      EXPECT_EQ(extents[t][i].height, mainExtents[i].height);
      EXPECT_TRUE(SamePixels(pictures[t][i], mainPictures[i])) << "thread " << t;
    }
  }
}

// --- Reference picture -----------------------------------------------------

// Regenerate with MITOITIN_UPDATE_GOLDEN=1 after a deliberate change, and
// look at the picture before committing it.
TEST(DrawTextTest, MatchesTheReferencePicture) {
  const TextExtent extent = MeasureText(kText, 30);
  // A 2-pixel white margin on every side keeps the whole text inside the compared picture.
  Bitmap drawn = SolidBitmap(extent.width + 4, extent.height + 4, 255, 255, 255);
  DrawText(drawn, 2, 2, kText, 30, Rgb{0, 0, 0});

  const std::string golden = testing::SourceDir() + "/tests/data/text_golden.png";
  // With the variable set, the drawing overwrites the stored picture and the test skips instead of
  // comparing.
  if (std::getenv("MITOITIN_UPDATE_GOLDEN") != nullptr) {
    WritePng(drawn, golden);
    GTEST_SKIP() << "wrote " << golden;
  }
  const Bitmap expected = ReadPicture(golden);
  // A size mismatch usually means another font was found, so the message names it.
  ASSERT_EQ(drawn.width(), expected.width()) << "font: " << ResolvedFontFile();
  ASSERT_EQ(drawn.height(), expected.height()) << "font: " << ResolvedFontFile();
  int differing = 0;
  int largest = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    // Compares width*3 bytes per row, so bytes past the pixels of each row are not compared.
    for (int x = 0; x < drawn.width() * 3; ++x) {
      const int d = std::abs(drawn.row(y)[x] - expected.row(y)[x]);
      if (d != 0) ++differing;
      largest = std::max(largest, d);
    }
  }
  // Any differing byte fails; the count and the largest difference are reported only to help judge
  // the change.
  EXPECT_EQ(differing, 0) << differing << " bytes differ, by up to " << largest
                          << "; font: " << ResolvedFontFile();
}

}  // namespace
}  // namespace mitoitin
