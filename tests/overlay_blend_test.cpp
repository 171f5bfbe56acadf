/*
 * Tests BlendOverlay against the per-byte formula out = s + ((t·(d − s)) >> 8), with t from 0
 * (pure overlay) to 255. It also covers clipping at the edges, key-colour transparency, clamping
 * of t and OverlayKeyColour. Expected builds a reference picture from the formula, so most tests
 * compare whole bitmaps with SamePixels.
 */
#include "imaging/overlay_blend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;
using testing::SolidBitmap;

const std::uint8_t* Pixel(const Bitmap& b, int x, int y) { return b.row(y) + 3 * x; }

// A copy of `destination` with `overlay` blended in over the given
// destination rectangle (inclusive), each byte by the formula.
Bitmap Expected(const Bitmap& destination, const Bitmap& overlay, int x, int y, int t, int left,
                int top, int right, int bottom) {
  Bitmap out = destination;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const std::uint8_t* s = Pixel(overlay, c - x, r - y);
      std::uint8_t* d = out.row(r) + 3 * c;
      // d − s can be negative, and the shift rounds it toward minus infinity. For example, t =
      // 128, d = 100, s = 200 gives 128·(−100) = −12800, which shifts to −50, so the result is
      // 150.
      for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<std::uint8_t>(s[ch] + ((t * (d[ch] - s[ch])) >> 8));
    }
  }
  return out;
}

// t = 0 gives the overlay exactly. t = 255 with dest 255 and overlay 0 gives 254, not 255, because
// the shift divides by 256. The last row checks 64·(10 − 250) >> 8 = −60, so 250 − 60 = 190. Pixel
// (0, 0) lies outside the overlay placed at (1, 1) and must stay unchanged.
TEST(OverlayBlendTest, ChannelValues) {
  const struct {
    int t, dest, over, expected;
  } kCases[] = {
      {0, 200, 17, 17},  {0, 0, 255, 255},  {128, 200, 100, 150}, {128, 100, 200, 150},
      {1, 0, 255, 254},  {1, 255, 0, 0},    {255, 255, 0, 254},   {255, 0, 255, 0},
      {255, 77, 77, 77}, {64, 10, 250, 190},
  };
  for (const auto& c : kCases) {
    const auto d = static_cast<std::uint8_t>(c.dest), o = static_cast<std::uint8_t>(c.over);
    Bitmap destination = SolidBitmap(4, 4, d, d, d);
    const Bitmap overlay = SolidBitmap(2, 2, o, o, o);
    BlendOverlay(destination, overlay, 1, 1, c.t);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(Pixel(destination, 1, 1)[ch], c.expected) << "T=" << c.t << " " << c.dest << "/" << c.over;
      EXPECT_EQ(Pixel(destination, 0, 0)[ch], c.dest);
    }
  }
}

// The 5×4 overlay at (3, 2) covers columns 3..7 and rows 2..5, inclusive.
TEST(OverlayBlendTest, EveryTransparencyMatchesTheFormula) {
  const Bitmap base = RandomBitmap(9, 7, 1);
  const Bitmap overlay = RandomBitmap(5, 4, 2);
  for (int t = 0; t <= 255; ++t) {
    Bitmap destination = base;
    BlendOverlay(destination, overlay, 3, 2, t);
    ASSERT_TRUE(SamePixels(destination, Expected(base, overlay, 3, 2, t, 3, 2, 7, 5))) << "T=" << t;
  }
}

// The key is the bottom-left pixel (10, 20, 30). Only the changed pixel differs from it, so with
// keying on, only that pixel is drawn, at destination (2, 1), exactly because t = 0. With keying
// off, the whole overlay is drawn.
TEST(OverlayBlendTest, KeyColourIsLeftOut) {
  Bitmap overlay = SolidBitmap(4, 3, 10, 20, 30);
  overlay.row(0)[3 * 1 + 0] = 11;  // one pixel differs from the key in blue only
  const Bitmap base = SolidBitmap(6, 6, 200, 200, 200);

  Bitmap keyed = base;
  overlay.set_transparent(true);
  BlendOverlay(keyed, overlay, 1, 1, 0);
  Bitmap want = base;
  want.row(1)[3 * 2 + 0] = 11;
  want.row(1)[3 * 2 + 1] = 20;
  want.row(1)[3 * 2 + 2] = 30;
  EXPECT_TRUE(SamePixels(keyed, want));

  Bitmap plain = base;
  overlay.set_transparent(false);
  BlendOverlay(plain, overlay, 1, 1, 0);
  EXPECT_TRUE(SamePixels(plain, Expected(base, overlay, 1, 1, 0, 1, 1, 4, 3)));
}

// The bottom-left pixel (0, 2) is the key, so it stays black. The check on (2, 0) assumes the
// seeded random pixel there differs from the key.
TEST(OverlayBlendTest, KeyIsTheBottomLeftPixel) {
  Bitmap overlay = RandomBitmap(3, 3, 4);
  overlay.set_transparent(true);
  const Bitmap base = SolidBitmap(5, 5, 0, 0, 0);
  Bitmap destination = base;
  BlendOverlay(destination, overlay, 0, 0, 0);
  // The bottom-left pixel itself is the key and so stays undrawn.
  EXPECT_EQ(Pixel(destination, 0, 2)[0], 0);
  EXPECT_EQ(Pixel(destination, 2, 0)[1], Pixel(overlay, 2, 0)[1]);
}

// A 4×3 overlay on a 10×8 picture. An overlap of a single column or row draws nothing: x = 9 would
// cover only column 9, and x = −3 only column 0. The INT_MAX and INT_MIN placements must also draw
// nothing.
TEST(OverlayBlendTest, ClippingAndPlacement) {
  const Bitmap base = RandomBitmap(10, 8, 5);
  const Bitmap overlay = RandomBitmap(4, 3, 6);
  const struct {
    const char* what;
    int x, y;
    bool draws;
    int left, top, right, bottom;
  } kCases[] = {
      {"inside", 2, 3, true, 2, 3, 5, 5},
      {"past the right edge", 8, 1, true, 8, 1, 9, 3},
      {"past the bottom edge", 1, 6, true, 1, 6, 4, 7},
      {"one column overlap", 9, 1, false, 0, 0, 0, 0},
      {"one row overlap", 1, 7, false, 0, 0, 0, 0},
      {"outside", 10, 8, false, 0, 0, 0, 0},
      {"left of the picture", -2, 1, true, 0, 1, 1, 3},
      {"above the picture", 1, -1, true, 1, 0, 4, 1},
      {"one column left inside", -3, 1, false, 0, 0, 0, 0},
      {"far away", INT_MAX, INT_MIN, false, 0, 0, 0, 0},
      {"far left", INT_MIN, 0, false, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    Bitmap destination = base;
    BlendOverlay(destination, overlay, c.x, c.y, 100);
    const Bitmap want =
        c.draws ? Expected(base, overlay, c.x, c.y, 100, c.left, c.top, c.right, c.bottom) : base;
    EXPECT_TRUE(SamePixels(destination, want)) << c.what;
  }
}

// Overlays one pixel wide or tall, and an empty Bitmap, must leave the destination untouched,
// consistent with the single-column cases above.
TEST(OverlayBlendTest, ThinOverlaysDrawNothing) {
  const Bitmap base = RandomBitmap(6, 6, 7);
  for (auto [w, h] : {std::pair{1, 4}, {4, 1}, {1, 1}, {0, 0}}) {
    Bitmap destination = base;
    const Bitmap overlay = w * h > 0 ? SolidBitmap(w, h, 0, 0, 0) : Bitmap();
    BlendOverlay(destination, overlay, 1, 1, 0);
    EXPECT_TRUE(SamePixels(destination, base)) << w << "x" << h;
  }
}

// Every pixel equals the bottom-left key, so nothing is drawn.
TEST(OverlayBlendTest, UniformKeyedOverlayChangesNothing) {
  const Bitmap base = RandomBitmap(6, 6, 8);
  Bitmap overlay = SolidBitmap(4, 4, 1, 2, 3);
  overlay.set_transparent(true);
  Bitmap destination = base;
  BlendOverlay(destination, overlay, 1, 1, 0);
  EXPECT_TRUE(SamePixels(destination, base));
}

// t below 0 acts as 0 and t above 255 as 255. For INT_MAX, t·(d − s) would not fit in an int
// unclamped.
TEST(OverlayBlendTest, TransparencyOutsideTheScaleIsClamped) {
  const Bitmap base = RandomBitmap(5, 5, 9);
  const Bitmap overlay = RandomBitmap(3, 3, 10);
  for (auto [given, used] : {std::pair{-40, 0}, {256, 255}, {INT_MAX, 255}}) {
    Bitmap destination = base;
    BlendOverlay(destination, overlay, 1, 1, given);
    EXPECT_TRUE(SamePixels(destination, Expected(base, overlay, 1, 1, used, 1, 1, 3, 3))) << given;
  }
}

TEST(OverlayBlendTest, KeyColourOfText) {
  const struct {
    Rgb colour, key;
  } kCases[] = {
      {{0, 0, 0}, {10, 10, 10}},
      {{250, 100, 0}, {255, 110, 10}},
      {{255, 255, 255}, {255, 255, 255}},
      {{245, 246, 12}, {255, 255, 22}},
  };
  // The cases show the key as the text colour plus 10 per channel, capped at 255. For example,
  // (250, 100, 0) maps to (255, 110, 10), and white maps to itself.
  for (const auto& c : kCases) EXPECT_EQ(OverlayKeyColour(c.colour), c.key);
}

}  // namespace
}  // namespace mitoitin
