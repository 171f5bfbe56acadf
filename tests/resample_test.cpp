/*
 * Tests ResampleBitmap and RowResampler against RefResample, a slow reference built from
 * RefContributors and RefApply. RefContributors lists box-filter weights as integers scaled by 256
 * for each target pixel, reflecting indices that fall off either end. RefApply divides the
 * weighted sums by the total weight. The reference runs a horizontal pass into a byte bitmap, then
 * a vertical pass per column. Comparisons use chosen sizes, random sizes, rows fed in batches,
 * every line length up to 100, and hand-worked line cases. Separate checks cover same-size copies,
 * zero and negative extents, and shrinks so steep that every weight rounds to zero.
 */
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "imaging/rounding.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::RandomBitmap;
using testing::SolidBitmap;

// A slow resampler that follows the algorithm literally: weighted
// contributors per target pixel, 32-bit sums, one column at a time in the
// vertical pass, and bytes between the passes.
struct RefContributor {
  // The box value times 256, also multiplied by the scale when shrinking, rounded half to even.
  std::int32_t weight;
  // The source index after reflection into 0..s-1.
  std::int32_t pixel;
};
using RefList = std::vector<std::vector<RefContributor>>;

// Half-open, so a centre exactly halfway between two pixels counts only for one. At x = 0.5 the
// lower pixel is kept and x = -0.5 is dropped, which sends ties to the lower pixel.
float RefBox(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

RefList RefContributors(int s, int t) {
  const float r = 0.5f;
  float scale;
  // When either extent is 1 the scale is t/s. Otherwise it is (t-1)/(s-1), so the first and last
  // pixels line up. Going from 3 to 5 gives a scale of 2 and centres at 0, 0.5, 1, 1.5 and 2.
  if (s == 1 || t == 1) {
    scale = static_cast<float>(static_cast<long double>(t) / s);
  } else {
    scale = static_cast<float>(static_cast<long double>(t - 1) / (s - 1));
  }
  RefList list(t);
  for (int i = 0; i < t; ++i) {
    // The target pixel's centre in source coordinates.
    const float c = static_cast<float>(static_cast<long double>(i) / scale);
    long double left, right;
    float w = r;
    // Shrinking widens the reach to r/scale source pixels and scales each weight down by the same
    // factor. For 4 to 2 the scale is 1/3, the reach is 1.5, and the weights become round(256/3) =
    // 85.
    if (scale < 1.0f) w = static_cast<float>(static_cast<long double>(r) / scale);
    left = std::floor(static_cast<long double>(c) - w);
    right = std::ceil(static_cast<long double>(c) + w);
    for (long long j = static_cast<long long>(left); j <= static_cast<long long>(right); ++j) {
      int weight;
      if (scale < 1.0f) {
        const float x = static_cast<float>((static_cast<long double>(c) - j) * scale);
        // With a scale below 1/512, 256 * scale rounds to 0. Going from 1025 to 2, the scale is
        // 1/1024 and 256/1024 = 0.25 gives weight 0 on every contributor.
        weight = RoundHalfEven(static_cast<long double>(RefBox(x)) * scale * 256);
      } else {
        const float x = static_cast<float>(static_cast<long double>(c) - j);
        weight = RoundHalfEven(static_cast<long double>(RefBox(x)) * 256);
      }
      // Dropped weights neither add to the total nor need a reflected index, so an entry may end
      // up empty.
      if (weight == 0) continue;
      long long n = j;
      if (j < 0) n = -j;
      // Mirror reflection without repeating the edge twice: -1 maps to 1, s maps to s-1, and s+1
      // maps to s-2. For 4 to 2, the second target has centre 3 and uses pixels 2, 3 and 4; 4
      // reflects to 3, so the last pixel is counted twice.
      if (j >= s) n = 2LL * s - 1 - j;
      EXPECT_TRUE(n >= 0 && n < s) << s << " -> " << t << " reflects " << j << " to " << n;
      // An index still out of range fails the check above and is then forced to 0, so the
      // reference can go on and report further cases.
      if (n < 0 || n >= s) n = 0;
      list[i].push_back({weight, static_cast<std::int32_t>(n)});
    }
  }
  return list;
}

// Pixels as {blue, green, red} channel lines.
void RefApply(const std::vector<RefContributor>& entry, const std::vector<std::int32_t> line[3],
              std::uint8_t* out) {
  // Weights are never negative and zero ones are skipped. So a total of 0 means an empty entry
  // with zero sums, and that branch gives 0, which is black.
  std::int32_t total = 0;
  std::int32_t sum[3] = {0, 0, 0};
  for (const RefContributor& c : entry) {
    total += c.weight;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += c.weight * line[ch][c.pixel];
  }
  for (int ch = 0; ch < 3; ++ch) {
    // Integer division truncates: weights 85 on values 10, 21 and 21 give 4352 * 85 / 255 = 1450 /
    // 1 ... that is, 369920 / 255 = 1450 / 1 rounded down to 17.
    std::int32_t v = total != 0 ? sum[ch] / total
                                : static_cast<std::int32_t>(static_cast<std::uint32_t>(sum[ch]) >> 8);
    out[ch] = static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
}

Bitmap RefResample(int tw, int th, const Bitmap& source) {
  const int sw = source.width(), sh = source.height();
  Bitmap target(tw, th);
  // Any zero extent returns this black bitmap at the new size without resampling.
  target.Fill(0, 0, 0);
  if (sw == 0 || sh == 0 || tw == 0 || th == 0) return target;
  Bitmap mid(tw, sh);
  mid.Fill(0, 0, 0);
  std::vector<std::int32_t> line[3];
  const RefList horizontal = RefContributors(sw, tw);
  // The three channel lines first hold one source row, then are resized to hold one column of mid.
  for (auto& l : line) l.assign(sw, 0);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      for (int ch = 0; ch < 3; ++ch) line[ch][x] = source.row(y)[3 * x + ch];
    }
    // Results pass through mid as bytes, so rounding happens between the two passes just as it
    // does in the code under test.
    for (int i = 0; i < tw; ++i) RefApply(horizontal[i], line, mid.row(y) + 3 * i);
  }
  const RefList vertical = RefContributors(sh, th);
  for (auto& l : line) l.assign(sh, 0);
  for (int x = 0; x < tw; ++x) {
    for (int y = 0; y < sh; ++y) {
      for (int ch = 0; ch < 3; ++ch) line[ch][y] = mid.row(y)[3 * x + ch];
    }
    for (int j = 0; j < th; ++j) RefApply(vertical[j], line, target.row(j) + 3 * x);
  }
  return target;
}

void ExpectMatchesReference(int sw, int sh, int tw, int th, std::uint32_t seed) {
  const Bitmap source = RandomBitmap(sw, sh, seed);
  const Bitmap expected = RefResample(tw, th, source);
  Bitmap actual = source;
  // ResampleBitmap works in place, so it is given a copy and the source stays intact for the
  // reference.
  ResampleBitmap(tw, th, actual);
  EXPECT_TRUE(SamePixels(expected, actual)) << sw << "x" << sh << " -> " << tw << "x" << th;
}

// The list mixes one-pixel extents, enlargements, ordinary shrinks and shrinks steeper than 1/512,
// such as 1025 to 2 and 513 to 1, where every weight drops out.
TEST(ResampleTest, MatchesReferenceOnChosenSizes) {
  const struct {
    int sw, sh, tw, th;
  } kSizes[] = {
      {40, 30, 40, 30},   {3, 3, 5, 5},     {5, 5, 3, 3},      {4, 4, 2, 2},
      {1, 1, 7, 9},       {1, 9, 5, 2},     {9, 1, 2, 5},      {4, 4, 1, 1},
      {1025, 3, 2, 3},    {3, 1025, 3, 2},  {1000, 4, 800, 4}, {64, 48, 640, 480},
      {640, 480, 64, 48}, {300, 20, 17, 90}, {20, 300, 90, 17}, {513, 2, 1, 2},
      {2, 2, 1, 1},       {600, 5, 1, 1},   {257, 9, 1, 3},    {1, 1, 1, 1},
      {5120, 1, 800, 1},  {1, 2880, 1, 450}, {4000, 1, 600, 1}, {1, 3000, 1, 600},
      {2560, 1, 800, 1},  {1, 1600, 1, 500}, {600, 1, 1000, 1}, {1, 450, 1, 601},
  };
  std::uint32_t seed = 1;
  for (const auto& s : kSizes) ExpectMatchesReference(s.sw, s.sh, s.tw, s.th, seed++);
}

TEST(ResampleTest, MatchesReferenceOnRandomSizes) {
  // A fixed seed keeps the sizes the same from run to run. Half of the extents fall in 1..260, a
  // quarter in 1..40 and a quarter in 1..3, so tiny sizes come up often.
  std::mt19937 rng(20240601);
  auto extent = [&rng]() {
    switch (rng() % 4) {
      case 0: return 1 + static_cast<int>(rng() % 3);
      case 1: return 1 + static_cast<int>(rng() % 40);
      default: return 1 + static_cast<int>(rng() % 260);
    }
  };
  for (int n = 0; n < 300; ++n) {
    const int sw = extent(), sh = extent(), tw = extent(), th = extent();
    ExpectMatchesReference(sw, sh, tw, th, static_cast<std::uint32_t>(n));
  }
}

// A decoder hands rows over in batches of whatever size it has; the result
// must not depend on them.
TEST(ResampleTest, RowsInBatchesMatchReference) {
  std::mt19937 rng(77);
  for (int n = 0; n < 120; ++n) {
    const int sw = 1 + static_cast<int>(rng() % 300), sh = 1 + static_cast<int>(rng() % 120);
    const int tw = 1 + static_cast<int>(rng() % 200), th = 1 + static_cast<int>(rng() % 200);
    const Bitmap source = RandomBitmap(sw, sh, static_cast<std::uint32_t>(n));
    RowResampler resampler(sw, sh, tw, th);
    for (int y = 0; y < sh;) {
      // Batches of 1 to 20 rows, the last one cut to whatever rows remain, so every source row is
      // given exactly once.
      const int count = std::min(sh - y, 1 + static_cast<int>(rng() % 20));
      std::vector<const std::uint8_t*> rows;
      for (int k = 0; k < count; ++k) rows.push_back(source.row(y + k));
      resampler.AddRows(rows.data(), count);
      y += count;
    }
    EXPECT_TRUE(SamePixels(RefResample(tw, th, source), resampler.Finish()))
        << sw << "x" << sh << " -> " << tw << "x" << th;
  }
}

TEST(ResampleTest, RowResamplerRefusesWrongRowCountsAndSizes) {
  const Bitmap source = RandomBitmap(8, 3, 5);
  const std::uint8_t* rows[4] = {source.row(0), source.row(1), source.row(2), source.row(2)};
  {
    RowResampler resampler(8, 3, 4, 2);
    // Four rows for a three-row source must be refused.
    EXPECT_THROW(resampler.AddRows(rows, 4), std::logic_error);
  }
  {
    RowResampler resampler(8, 3, 4, 2);
    resampler.AddRows(rows, 2);
    // Finishing before all the rows have arrived must be refused.
    EXPECT_THROW(resampler.Finish(), std::logic_error);
  }
  // A negative target extent or one of 70000 is rejected when the resampler is built, with Error
  // rather than logic_error.
  EXPECT_THROW(RowResampler(8, 3, -1, 2), Error);
  EXPECT_THROW(RowResampler(8, 3, 70000, 2), Error);
  // A zero target width still takes all three rows and yields a 0x5 result.
  RowResampler empty(8, 3, 0, 5);
  empty.AddRows(rows, 3);
  const Bitmap result = empty.Finish();
  EXPECT_EQ(result.width(), 0);
  EXPECT_EQ(result.height(), 5);
}

// Every pair of extents up to a limit on both axes, with one-pixel lines
// so that the sweep stays quick.
TEST(ResampleTest, MatchesReferenceForEveryLineLength) {
  for (int s = 1; s <= 100; ++s) {
    for (int t = 1; t <= 100; ++t) {
      ExpectMatchesReference(s, 1, t, 1, static_cast<std::uint32_t>(s * 1000 + t));
      ExpectMatchesReference(1, s, 1, t, static_cast<std::uint32_t>(s * 1000 + t));
      // Stops at the first failure instead of reporting each of the 20000 comparisons.
      if (HasFailure()) return;
    }
  }
}

using Line = std::vector<int>;

// A line of `length` pixels resampled along one axis; the other axis keeps
// its extent of 2 and each channel carries its own values.
struct LineCase {
  std::string name;
  Line source;
  int target;
  std::function<Line(const Line&)> expected;
};

// Channel 0 gets the values as given, channel 1 gets 255 - v, and channel 2 gets 7v modulo 256.
// Each channel therefore has its own numbers, and mixed-up channels show as failures.
Line ChannelValues(const Line& base, int channel) {
  Line out;
  for (int v : base) out.push_back(channel == 0 ? v : (channel == 1 ? 255 - v : (v * 7) % 256));
  return out;
}

TEST(ResampleTest, LineCases) {
  // The expected lines follow the reference arithmetic. Going from 5 to 3 the scale is 0.5, so
  // target 0 has centre 0 and weights of 128 on index -1 (reflected to 1) and on index 0, giving
  // the truncated mean of v[1] and v[0].
  const LineCase kCases[] = {
      {"three to five: halfway ties go to the lower pixel", {10, 101, 250}, 5,
       [](const Line& v) { return Line{v[0], v[0], v[1], v[1], v[2]}; }},
      {"five to three: index -1 reflects to pixel 1", {10, 21, 60, 133, 200}, 3,
       [](const Line& v) { return Line{(v[1] + v[0]) / 2, (v[1] + v[2]) / 2, (v[3] + v[4]) / 2}; }},
      {"four to two: the last pixel repeats", {10, 21, 60, 133}, 2,
       [](const Line& v) { return Line{(v[1] + v[0] + v[1]) / 3, (v[2] + v[3] + v[3]) / 3}; }},
      {"one-pixel source fills the line", {77}, 4,
       [](const Line& v) { return Line{v[0], v[0], v[0], v[0]}; }},
      {"four to one: pixels 2, 1, 0, 1", {10, 21, 60, 133}, 1,
       [](const Line& v) { return Line{(v[2] + v[1] + v[0] + v[1]) / 4}; }},
      {"same extent copies", {3, 250, 17, 99, 128}, 5, [](const Line& v) { return v; }},
  };
  for (const LineCase& c : kCases) {
    for (bool horizontal : {true, false}) {
      SCOPED_TRACE(c.name + (horizontal ? " (rows)" : " (columns)"));
      const int length = static_cast<int>(c.source.size());
      Bitmap bitmap = horizontal ? Bitmap(length, 2) : Bitmap(2, length);
      bitmap.Fill(0, 0, 0);
      for (int k = 0; k < length; ++k) {
        for (int other = 0; other < 2; ++other) {
          // A horizontal case lays the line along row k's pixels in both rows. A vertical case
          // lays it down column k in both columns.
          std::uint8_t* p = horizontal ? bitmap.row(other) + 3 * k : bitmap.row(k) + 3 * other;
          for (int ch = 0; ch < 3; ++ch) p[ch] = static_cast<std::uint8_t>(ChannelValues(c.source, ch)[k]);
        }
      }
      // The other axis keeps its extent of 2, so that pass is a plain copy and only the line's own
      // pass affects the values.
      ResampleBitmap(horizontal ? c.target : 2, horizontal ? 2 : c.target, bitmap);
      ASSERT_EQ(bitmap.width(), horizontal ? c.target : 2);
      ASSERT_EQ(bitmap.height(), horizontal ? 2 : c.target);
      for (int ch = 0; ch < 3; ++ch) {
        const Line want = c.expected(ChannelValues(c.source, ch));
        for (int k = 0; k < c.target; ++k) {
          for (int other = 0; other < 2; ++other) {
            const std::uint8_t* p = horizontal ? bitmap.row(other) + 3 * k : bitmap.row(k) + 3 * other;
            EXPECT_EQ(p[ch], want[k]) << "channel " << ch << " pixel " << k;
          }
        }
      }
    }
  }
}

TEST(ResampleTest, SameSizeReturnsThePictureUnchanged) {
  for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}, {33, 17}, {640, 480}}) {
    const Bitmap source = RandomBitmap(w, h, static_cast<std::uint32_t>(w * h));
    Bitmap bitmap = source;
    bitmap.set_transparent(true);
    // Same-size resampling must keep the pixels and the transparent flag.
    ResampleBitmap(w, h, bitmap);
    EXPECT_TRUE(SamePixels(source, bitmap)) << w << "x" << h;
    EXPECT_TRUE(bitmap.transparent());
  }
}

TEST(ResampleTest, ShrinkingPastHalfAWeightGivesBlack) {
  Bitmap bitmap = SolidBitmap(1025, 3, 200, 100, 50);
  // The scale is (2-1)/(1025-1) = 1/1024, so each weight round(256/1024) is 0. Every target pixel
  // has no contributors and becomes black, while the unchanged height of 3 is just copied.
  ResampleBitmap(2, 3, bitmap);
  EXPECT_TRUE(SamePixels(bitmap, SolidBitmap(2, 3, 0, 0, 0)));
}

TEST(ResampleTest, ThousandToEightHundredAveragesNeighbours) {
  const Bitmap source = RandomBitmap(1000, 1, 99);
  Bitmap bitmap = source;
  // The scale is 799/999, about 0.8, so each target reach covers one or two source pixels. Each
  // contributor gets the same weight, round(0.8 * 256) = 205.
  ResampleBitmap(800, 1, bitmap);
  const std::uint8_t* in = source.row(0);
  const std::uint8_t* out = bitmap.row(0);
  for (int i = 0; i < 800; ++i) {
    bool found = false;
    for (int j = 0; j < 1000 && !found; ++j) {
      bool single = true, pair = j + 1 < 1000;
      for (int ch = 0; ch < 3; ++ch) {
        single = single && out[3 * i + ch] == in[3 * j + ch];
        // Two equal weights give the neighbours' mean rounded down, so each output must equal one
        // source pixel or the truncated mean of two adjacent ones.
        pair = pair && out[3 * i + ch] == (in[3 * j + ch] + in[3 * (j + 1) + ch]) / 2;
      }
      found = single || pair;
    }
    EXPECT_TRUE(found) << "target pixel " << i;
  }
}

// Extents stay below 512, so no shrink is steep enough to drop its weights.
TEST(ResampleTest, ConstantPictureStaysConstant) {
  std::mt19937 rng(7);
  for (int n = 0; n < 60; ++n) {
    const int sw = 1 + static_cast<int>(rng() % 300), sh = 1 + static_cast<int>(rng() % 300);
    const int tw = 1 + static_cast<int>(rng() % 300), th = 1 + static_cast<int>(rng() % 300);
    const auto b = static_cast<std::uint8_t>(rng()), g = static_cast<std::uint8_t>(rng()),
               r = static_cast<std::uint8_t>(rng());
    Bitmap bitmap = SolidBitmap(sw, sh, b, g, r);
    // Every entry keeps at least one weight here, so each channel comes out as v * total / total =
    // v.
    ResampleBitmap(tw, th, bitmap);
    EXPECT_TRUE(SamePixels(bitmap, SolidBitmap(tw, th, b, g, r)))
        << sw << "x" << sh << " -> " << tw << "x" << th;
  }
}

TEST(ResampleTest, ZeroExtentsLeaveABlackBitmapOfTheNewSize) {
  const struct {
    int sw, sh, tw, th;
  } kCases[] = {{5, 4, 0, 3}, {5, 4, 3, 0}, {5, 4, 0, 0}, {0, 0, 3, 2}, {0, 4, 3, 2}, {4, 0, 3, 2}};
  for (const auto& c : kCases) {
    // Zero-area sources are built directly as empty bitmaps.
    Bitmap bitmap = c.sw * c.sh > 0 ? RandomBitmap(c.sw, c.sh, 3) : Bitmap(c.sw, c.sh);
    ResampleBitmap(c.tw, c.th, bitmap);
    EXPECT_EQ(bitmap.width(), c.tw);
    EXPECT_EQ(bitmap.height(), c.th);
    // Pixels are compared only when the new size has any; either way the width and height must
    // match the request.
    if (c.tw * c.th > 0) {
      EXPECT_TRUE(SamePixels(bitmap, SolidBitmap(c.tw, c.th, 0, 0, 0)));
    }
  }
}

TEST(ResampleTest, NegativeExtentIsRefusedAndKeepsThePicture) {
  const Bitmap source = RandomBitmap(6, 5, 11);
  for (auto [w, h] : {std::pair{-1, 5}, {6, -1}, {-3, -3}}) {
    Bitmap bitmap = source;
    // A refused extent throws Error and must leave the bitmap's pixels as they were.
    EXPECT_THROW(ResampleBitmap(w, h, bitmap), Error);
    EXPECT_TRUE(SamePixels(source, bitmap));
  }
}

}  // namespace
}  // namespace mitoitin
