/*
 * Tests DrawTextStage, which draws the text held in EditSettings onto the picture. Transparency 0
 * is drawn straight; other values are blended through an overlay keyed by TextKeyColour. Each test
 * builds settings with TextSettings and runs the stage on a solid or seeded random picture. It
 * then compares the result with a plain DrawText result, or uses GreyChangesInside to check that
 * only grey pixels inside the measured text box changed and to get their range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/text_render.h"
#include "pipeline/text_stage.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;
using testing::SolidBitmap;

// Sets only the text fields; the rest keep EditSettings defaults, and the tests rely on the
// default text size being 30 points.
EditSettings TextSettings(const std::string& text, int x, int y, int transparency, Rgb colour) {
  EditSettings s;
  s.text = text;
  s.textX = x;
  s.textY = y;
  s.textTransparency = transparency;
  s.textColour = colour;
  return s;
}

// Values of the pixels the stage changed, all asserted grey and inside `box`.
struct Changes {
  int count = 0;
  int lowest = 255;
  int highest = 0;
};

// The box is half-open. EXPECT rather than ASSERT lets the scan go on after a failure, so the
// counts are still returned.
Changes GreyChangesInside(const Bitmap& before, const Bitmap& after, int bx, int by, int bw,
                          int bh) {
  Changes c;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const std::uint8_t* p = after.row(y) + x * 3;
      const std::uint8_t* q = before.row(y) + x * 3;
      // A pixel counts as changed if any of its three bytes differs.
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      EXPECT_TRUE(x >= bx && x < bx + bw && y >= by && y < by + bh)
          << "changed outside the text box at " << x << "," << y;
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "not grey at " << x << "," << y;
      ++c.count;
      c.lowest = std::min<int>(c.lowest, p[0]);
      c.highest = std::max<int>(c.highest, p[0]);
    }
  }
  return c;
}

TEST(TextStageTest, EmptyTextDrawsNothing) {
  // Covers both the straight path (0) and the blended path (128).
  for (int transparency : {0, 128}) {
    Bitmap stage = RandomBitmap(120, 60, 4);
    const Bitmap before = stage;
    DrawTextStage(stage, TextSettings("", 0, 0, transparency, Rgb{0, 0, 0}));
    EXPECT_TRUE(SamePixels(stage, before)) << transparency;
  }
}

TEST(TextStageTest, OpaqueTextIsDrawnStraight) {
  Bitmap stage = RandomBitmap(400, 100, 5);
  Bitmap expected = stage;
  DrawTextStage(stage, TextSettings("Myydään", 12, 20, 0, Rgb{200, 30, 90}));
  // With transparency 0 the stage must equal plain DrawText at 30 points, byte for byte.
  DrawText(expected, 12, 20, "Myydään", 30, Rgb{200, 30, 90});
  EXPECT_TRUE(SamePixels(stage, expected));
}

TEST(TextStageTest, NegativePositionIsTakenAsZero) {
  for (int transparency : {0, 100}) {
    Bitmap atNegative = RandomBitmap(300, 80, 6);
    Bitmap atZero = atNegative;
    // Negative coordinates must act as 0 on both paths, not shift the text off the picture.
    DrawTextStage(atNegative, TextSettings("Hinta 5 €", -5, -9, transparency, Rgb{0, 0, 0}));
    DrawTextStage(atZero, TextSettings("Hinta 5 €", 0, 0, transparency, Rgb{0, 0, 0}));
    EXPECT_TRUE(SamePixels(atNegative, atZero)) << transparency;
  }
}

TEST(TextStageTest, BlendedTextKeepsItsBackgroundOut) {
  // Black text on a key of 10: overlay bytes s in 0..9 are blended over 255 as
  // s + floor(T * (255 - s) / 256).
  struct Case {
    int transparency, lowest, highest;
  };
  // The bounds follow from the formula. For T=128, s=0 gives 0+floor(128*255/256)=127 and s=9
  // gives 9+floor(128*246/256)=132. For T=255, both ends give 254. For T=1, s=0 gives 0 and s=9
  // gives 9.
  const std::vector<Case> cases = {{1, 0, 9}, {128, 127, 132}, {255, 254, 254}};
  const TextExtent extent = MeasureText("Myydään", 30);
  for (const Case& c : cases) {
    Bitmap stage = SolidBitmap(300, 80, 255, 255, 255);
    const Bitmap before = stage;
    DrawTextStage(stage, TextSettings("Myydään", 7, 9, c.transparency, Rgb{0, 0, 0}));
    // The allowed box is the text extent placed at the drawing origin 7,9.
    const Changes changes = GreyChangesInside(before, stage, 7, 9, extent.width, extent.height);
    EXPECT_GT(changes.count, 100) << c.transparency;
    EXPECT_GE(changes.lowest, c.lowest) << c.transparency;
    EXPECT_LE(changes.highest, c.highest) << c.transparency;
  }
}

TEST(TextStageTest, WhiteTextIsBlendedLikeAnyOther) {
  // A key of OverlayKeyColour(white) would be white itself and hide the text.
  const TextExtent extent = MeasureText("Myydään", 30);
  Bitmap stage = SolidBitmap(300, 80, 0, 0, 0);
  const Bitmap before = stage;
  // Transparency 1 is nearly opaque. The bounds 245..254 lie between white and the key 245,245,245
  // that the table below gives white text.
  DrawTextStage(stage, TextSettings("Myydään", 7, 9, 1, Rgb{255, 255, 255}));
  const Changes changes = GreyChangesInside(before, stage, 7, 9, extent.width, extent.height);
  EXPECT_GT(changes.count, 100);
  EXPECT_GE(changes.lowest, 245);
  EXPECT_LE(changes.highest, 254);
}

TEST(TextStageTest, GlyphInTheKeyCornerDoesNotDrawABox) {
  // At 10 points the underscore covers most of the overlay's bottom-left pixel.
  const TextExtent extent = MeasureText("_x", 10);
  Bitmap stage = SolidBitmap(100, 40, 255, 255, 255);
  const Bitmap before = stage;
  EditSettings settings = TextSettings("_x", 3, 4, 128, Rgb{0, 0, 0});
  settings.textSize = 10;
  DrawTextStage(stage, settings);
  const Changes changes = GreyChangesInside(before, stage, 3, 4, extent.width, extent.height);
  EXPECT_GT(changes.count, 0);
  // A keyed-in background would change every pixel of the box, so fewer than half changing shows
  // that only glyph pixels were blended.
  EXPECT_LT(changes.count, extent.width * extent.height / 2);
  EXPECT_EQ(stage.row(4)[3 * 3], 255);  // the box's top-left corner is background
}

TEST(TextStageTest, TextPastThePictureEdgeIsCut) {
  for (int transparency : {0, 128}) {
    Bitmap stage = SolidBitmap(60, 30, 255, 255, 255);
    const Bitmap before = stage;
    // The text starts at x=40 in a 60-wide picture, so most of it falls past the right edge.
    DrawTextStage(stage, TextSettings("Myydään", 40, 10, transparency, Rgb{0, 0, 0}));
    // This 20x20 box, from 40,10, is exactly the part of the picture the text can reach.
    const Changes changes = GreyChangesInside(before, stage, 40, 10, 20, 20);
    EXPECT_GT(changes.count, 0) << transparency;
  }
}

TEST(TextStageTest, KeyColourDiffersFromTheTextColour) {
  struct Case {
    Rgb text, key;
  };
  // Each key is the text colour moved by 10 in every channel. For some colours it moves up,
  // clipped at 255; for others it moves down. The near-white cases pin which way each colour goes.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {10, 10, 10}},
      {{250, 100, 0}, {255, 110, 10}},
      {{245, 255, 255}, {255, 255, 255}},
      {{255, 255, 255}, {245, 245, 245}},
      {{250, 250, 250}, {240, 240, 240}},
      {{246, 255, 250}, {236, 245, 240}},
  };
  for (const Case& c : cases) {
    // The key must differ from the text, or the text's own pixels would be keyed out as
    // background.
    const Rgb key = TextKeyColour(c.text);
    EXPECT_EQ(key, c.key) << int(c.text.r) << "," << int(c.text.g) << "," << int(c.text.b);
    EXPECT_NE(key, c.text);
  }
}

}  // namespace
}  // namespace mitoitin
