#include "pipeline/quality_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "pipeline/loader.h"
#include "pipeline/placement.h"
#include "pipeline/renderer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using Curve = std::array<std::size_t, 101>;  // file size by quality

// One guess more than bisection's ceil(log2(102)) over the boundary's 102
// places, -1..100.
constexpr int kMostEncodes = 8;

Curve SizeCurve(const Bitmap& bitmap) {
  Curve sizes{};
  for (int q = 0; q <= 100; ++q) sizes[q] = EncodeJpeg(bitmap, q).size();
  return sizes;
}

// The contract, checked against the encoder itself rather than the search's
// own view of the sizes.
void ExpectContract(const Bitmap& bitmap, std::size_t maxBytes, const QualityChoice& choice,
                    const std::string& label) {
  SCOPED_TRACE(label + ", limit " + std::to_string(maxBytes));
  EXPECT_EQ(choice.jpeg, EncodeJpeg(bitmap, choice.quality));
  EXPECT_LE(choice.encodes, kMostEncodes);
  if (!choice.fits) {
    EXPECT_EQ(choice.quality, 0);
    EXPECT_GT(choice.jpeg.size(), maxBytes);
    return;
  }
  EXPECT_LE(choice.jpeg.size(), maxBytes);
  if (choice.quality < 100) {
    EXPECT_GT(EncodeJpeg(bitmap, choice.quality + 1).size(), maxBytes) << "q " << choice.quality;
  }
}

// Smooth shapes under noise of the given strength, like a small photograph.
Bitmap Photo(int width, int height, std::uint32_t seed, int noise) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> jitter(-noise, noise);
  const double phase = seed % 17;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.row(y);
    for (int x = 0; x < width * 3; ++x) {
      const double wave = 128 + 90 * std::sin((x / 3 + phase) * 0.21) * std::cos(y * 0.13 + phase);
      p[x] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(wave) + jitter(rng), 0, 255));
    }
  }
  return b;
}

// A picture where a higher quality gives a smaller file somewhere, and the
// quality where it does: found by search so the test does not hang on one
// encoder version's numbers.
std::optional<std::pair<Bitmap, int>> NonMonotonicPicture() {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    Bitmap b = Photo(48, 40, seed, 1 + static_cast<int>(seed % 20));
    const Curve sizes = SizeCurve(b);
    for (int q = 1; q < 100; ++q) {
      if (sizes[q + 1] < sizes[q]) return std::make_pair(std::move(b), q);
    }
  }
  return std::nullopt;
}

TEST(QualitySearch, MeetsTheContractOverPicturesAndLimits) {
  struct Picture {
    std::string name;
    Bitmap bitmap;
  };
  std::vector<Picture> pictures;
  pictures.push_back({"photograph 800 x 600",
                      LoadPicture(testing::SamplePath("maisema.jpg"), EditSettings{}).working});
  pictures.push_back({"noise", testing::RandomBitmap(200, 150, 7)});
  pictures.push_back({"flat", testing::SolidBitmap(320, 240, 40, 90, 160)});
  pictures.push_back({"gif sample", LoadPicture(testing::SamplePath("kuvio.gif"), EditSettings{}).working});
  std::optional<std::pair<Bitmap, int>> bumpy = NonMonotonicPicture();
  ASSERT_TRUE(bumpy.has_value()) << "no picture with a smaller file at a higher quality";
  pictures.push_back({"non-monotonic", bumpy->first});

  for (const Picture& picture : pictures) {
    const Curve sizes = SizeCurve(picture.bitmap);
    const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
    std::set<std::size_t> limits = {sizes[0] - 1, sizes[0], (sizes[0] + sizes[50]) / 2,
                                    sizes[75], sizes[90] + 1, (sizes[90] + sizes[100]) / 2,
                                    sizes[100], largest};
    if (picture.name == "non-monotonic") {
      // Around the drop: between the two sizes, at each, and just under the higher.
      const int q = bumpy->second;
      limits.insert({sizes[q + 1], sizes[q] - 1, sizes[q], (sizes[q] + sizes[q + 1]) / 2});
    }
    for (const std::size_t limit : limits) {
      const QualityChoice choice = ChooseQuality(picture.bitmap, limit);
      ExpectContract(picture.bitmap, limit, choice, picture.name);
      EXPECT_EQ(choice.fits, limit >= sizes[0]) << picture.name << " " << limit;
    }
    const QualityChoice roomy = ChooseQuality(picture.bitmap, largest);
    EXPECT_EQ(roomy.quality, 100) << picture.name;
  }
}

// Size curves that go up and down at random, and every limit across them:
// the boundary found is always a real one, no quality is encoded twice.
TEST(QualitySearch, HoldsOnAnySizeCurve) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Curve sizes{};
    std::uniform_int_distribution<int> step(-40, round % 2 == 0 ? 60 : 400);
    int size = 700;
    for (int q = 0; q <= 100; ++q) {
      size = std::max(1, size + step(rng));
      sizes[q] = static_cast<std::size_t>(size);
    }
    for (std::size_t limit = 0; limit <= 4000; limit += 37) {
      std::set<int> encoded;
      bool twice = false;
      const QualityChoice choice = SearchQuality(
          [&](int q) {
            twice = twice || !encoded.insert(q).second;
            return std::vector<std::uint8_t>(sizes[q], static_cast<std::uint8_t>(q));
          },
          limit);
      SCOPED_TRACE("round " + std::to_string(round) + ", limit " + std::to_string(limit));
      EXPECT_FALSE(twice);
      EXPECT_EQ(choice.encodes, static_cast<int>(encoded.size()));
      EXPECT_LE(choice.encodes, kMostEncodes);
      ASSERT_EQ(choice.jpeg, std::vector<std::uint8_t>(sizes[choice.quality],
                                                       static_cast<std::uint8_t>(choice.quality)));
      if (!choice.fits) {
        EXPECT_EQ(choice.quality, 0);
        EXPECT_GT(sizes[0], limit);
        continue;
      }
      EXPECT_LE(sizes[choice.quality], limit);
      if (choice.quality < 100) {
        EXPECT_GT(sizes[choice.quality + 1], limit);
      }
    }
  }
}

// A picture with a quality whose file is exactly N x 1000 bytes and every
// higher quality over it: the render with a limit of N kt takes that file.
TEST(QualitySearch, ALimitMetExactlyIsTaken) {
  std::optional<std::pair<Bitmap, int>> found;
  for (std::uint32_t seed = 1; seed <= 600 && !found; ++seed) {
    Bitmap b = testing::RandomBitmap(16 + static_cast<int>(seed % 13), 16, seed);
    const Curve sizes = SizeCurve(b);
    for (int q = 0; q <= 100 && !found; ++q) {
      if (sizes[q] % 1000 != 0) continue;
      bool single = true;  // fits up to q, over the limit after it
      for (int k = 0; k <= 100; ++k) single = single && ((sizes[k] <= sizes[q]) == (k <= q));
      if (single) found = std::make_pair(std::move(b), q);
    }
  }
  ASSERT_TRUE(found.has_value()) << "no picture with a file of whole kilobytes";
  const auto& [bitmap, quality] = *found;
  const std::size_t bytes = EncodeJpeg(bitmap, quality).size();
  EditSettings s;
  s.quality = 10;
  s.maxKilobytes = static_cast<int>(bytes / 1000);
  const RenderResult r = Render(bitmap, s, nullptr);
  EXPECT_TRUE(r.fits);
  EXPECT_EQ(r.quality, quality);
  EXPECT_EQ(r.jpeg.size(), bytes);
  EXPECT_EQ(r.kilobytes, s.maxKilobytes);
}

TEST(QualitySearch, ALimitBelowQualityZeroGivesQualityZero) {
  const Bitmap noise = testing::RandomBitmap(300, 200, 3);
  EditSettings s;
  s.maxKilobytes = 1;
  const RenderResult r = Render(noise, s, nullptr);
  EXPECT_FALSE(r.fits);
  EXPECT_EQ(r.quality, 0);
  EXPECT_EQ(r.jpeg, EncodeJpeg(noise, 0));
  EXPECT_GT(r.kilobytes, 1);
  EXPECT_EQ(DoesNotFitText(1), "Kuva ei mahdu 1 kt:hen tässä koossa — pienennä kuvaa");
}

TEST(QualitySearch, WithoutALimitTheRenderKeepsTheQuality) {
  const Bitmap picture = Photo(120, 90, 4, 6);
  EditSettings s;
  s.quality = 37;
  const RenderResult r = Render(picture, s, nullptr);
  EXPECT_EQ(r.quality, 37);
  EXPECT_TRUE(r.fits);
  EXPECT_EQ(r.jpeg, EncodeJpeg(picture, 37));
}

// The text and the logo change the file, so the limit is met on the picture
// with them, not without.
TEST(QualitySearch, TheLimitCountsTheTextAndLogo) {
  testing::TempDir dir;
  const Bitmap working = LoadPicture(testing::SamplePath("maisema.jpg"), EditSettings{}).working;
  const Bitmap logo = ScaleLogo(ReadPicture(testing::SamplePath("logo.png")), 200);
  EditSettings plain;
  plain.maxKilobytes = 40;
  const RenderResult without = Render(working, plain, nullptr);

  EditSettings s = plain;
  s.text = "MYYTY 100 €";
  s.textSize = 60;
  s.textColour = {255, 255, 0};
  s.textX = 40;
  s.textY = 200;
  s.logoPath = dir.file("logo.png");
  testing::WriteFileBytes(s.logoPath, testing::ReadFileBytes(testing::SamplePath("logo.png")));
  s.logoX = 500;
  s.logoY = 300;
  s.logoTransparency = 0;
  s.brightness = 20;
  const RenderResult with = Render(working, s, &logo);
  ExpectContract(with.adjusted, 40000, {with.quality, with.jpeg, with.fits, 0}, "overlays");
  EXPECT_LE(with.kilobytes, 40);
  EXPECT_FALSE(SamePixels(with.adjusted, without.adjusted));
  EXPECT_NE(with.jpeg, without.jpeg);
}

}  // namespace
}  // namespace mitoitin
