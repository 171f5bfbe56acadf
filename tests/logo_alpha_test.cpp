#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/phone_encoders.h"
#include "fixtures/sample_pictures.h"
#include "imaging/overlay_blend.h"
#include "imaging/picture_reader.h"
#include "pipeline/placement.h"
#include "pipeline/renderer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::Rgba;

// A one-row overlay of straight colours (B, G, R) with their alphas.
Bitmap AlphaOverlay(const std::vector<Rgba>& pixels) {
  Bitmap overlay(static_cast<int>(pixels.size()), 2);
  overlay.AddAlpha();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < overlay.width(); ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(x)];
      std::uint8_t* d = overlay.row(y) + 3 * x;
      d[0] = p.b, d[1] = p.g, d[2] = p.r;
      overlay.alpha_row(y)[x] = p.a;
    }
  }
  return overlay;
}

std::vector<int> Red(const Bitmap& b, int y) {
  std::vector<int> red;
  for (int x = 0; x < b.width(); ++x) red.push_back(b.row(y)[3 * x + 2]);
  return red;
}

// Worked by hand. Red 200 with alpha 128 covers 128/255 of the pixel:
// over black 200 * 0.502 = 100.4, over white 255 - 55 * 0.502 = 227.4, kept
// to whole levels downwards as the blend always has. With the transparency
// setting at 100 the logo keeps 156/256 of its weight: over black
// 200 * 0.502 * 0.609 = 61.2, stored as 60. Alpha 255 is the blend without
// alpha (200 - 78.1 = 121.9, stored as 121); alpha 0 leaves the picture.
TEST(LogoAlphaTest, HandWorkedBlend) {
  const Bitmap overlay =
      AlphaOverlay({{200, 0, 0, 255}, {200, 0, 0, 128}, {200, 0, 0, 0}, {200, 0, 0, 128}});
  struct Case {
    int transparency;
    std::uint8_t background;
    std::vector<int> red;
  };
  const Case cases[] = {
      {0, 0, {200, 100, 0, 100}},
      {0, 255, {200, 227, 255, 227}},
      {100, 0, {121, 60, 0, 60}},
  };
  for (const Case& c : cases) {
    Bitmap picture = testing::SolidBitmap(4, 2, c.background, c.background, c.background);
    BlendOverlay(picture, overlay, 0, 0, c.transparency);
    EXPECT_EQ(Red(picture, 0), c.red) << c.transparency << " over " << int{c.background};
  }
}

// A soft black shadow (alpha 64, a quarter) over a dark photo darkens it by a
// quarter: 50 * 0.75 = 37.5, kept as 37, where the flattened logo made
// a pale 191 halo.
TEST(LogoAlphaTest, ShadowDarkensInsteadOfAHalo) {
  const Bitmap overlay = AlphaOverlay({{0, 0, 0, 64}, {0, 0, 0, 64}});
  Bitmap picture = testing::SolidBitmap(2, 2, 50, 50, 50);
  BlendOverlay(picture, overlay, 0, 0, 0);
  EXPECT_EQ(Red(picture, 0), (std::vector<int>{37, 37}));
}

// Scaling weighs colours by alpha: red beside clear black stays red (a plain
// mean would give a third or a half of it), only less covering.
TEST(LogoAlphaTest, ScalingLendsNoColourFromClearPixels) {
  const Bitmap logo =
      AlphaOverlay({{200, 0, 0, 255}, {0, 0, 0, 0}, {200, 0, 0, 255}, {0, 0, 0, 0}});
  const Bitmap scaled = ScaleLogo(logo, 2);
  ASSERT_TRUE(scaled.has_alpha());
  EXPECT_FALSE(scaled.transparent());
  ASSERT_EQ(scaled.width(), 2);
  ASSERT_EQ(scaled.height(), 1);
  for (int x = 0; x < 2; ++x) {
    EXPECT_NEAR(scaled.row(0)[3 * x + 2], 200, 3);
    EXPECT_GT(scaled.alpha_row(0)[x], 0);
    EXPECT_LT(scaled.alpha_row(0)[x], 255);
  }
}

Bytes RgbaPng(int width, int height, const std::function<Rgba(int, int)>& pixel) {
  return testing::WritePngBytes({width, height, PNG_COLOR_TYPE_RGBA, 8},
                                [&](std::uint8_t* row, int x, int y) {
                                  const Rgba p = pixel(x, y);
                                  std::uint8_t* at = row + 4 * x;
                                  at[0] = p.r, at[1] = p.g, at[2] = p.b, at[3] = p.a;
                                });
}

const auto kSoftEdge = [](int x, int) {
  return Rgba{10, 20, 200, static_cast<std::uint8_t>(x * 60)};
};

TEST(LogoAlphaTest, LogoFilesKeepTheirAlpha) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  testing::HeifSource heif;
  heif.width = 16;
  heif.height = 16;
  heif.alpha = true;
  heif.pixel = [](int x, int) {
    return Rgba{10, 20, 200, static_cast<std::uint8_t>(x < 8 ? 0 : 255)};
  };
  heif.codec = heif_compression_AV1;
  const Case cases[] = {
      {"logo.png", RgbaPng(5, 3, kSoftEdge)},
      {"logo.webp", testing::EncodeWebpLossless(5, 3, kSoftEdge)},
      {"logo.avif", testing::EncodeHeif(heif)},
  };
  for (const Case& c : cases) {
    testing::WriteFileBytes(dir.file(c.name), c.bytes);
    const Bitmap logo = ReadPictureWithAlpha(dir.file(c.name));
    ASSERT_TRUE(logo.has_alpha()) << c.name;
    const int last = logo.width() - 1;
    EXPECT_EQ(logo.alpha_row(0)[0], 0) << c.name;
    EXPECT_EQ(logo.alpha_row(0)[last], c.name == std::string("logo.avif") ? 255 : 240) << c.name;
    // Straight colour, not flattened onto white.
    EXPECT_NEAR(logo.row(0)[3 * last + 2], 10, 4) << c.name;
    EXPECT_NEAR(logo.row(0)[3 * last], 200, 4) << c.name;
    // The photo reader still flattens it.
    EXPECT_FALSE(ReadPicture(dir.file(c.name)).has_alpha()) << c.name;
  }
}

TEST(LogoAlphaTest, GifTransparentColourAndCanvasAreClear) {
  testing::TempDir dir;
  // Image 4 x 2 at (1, 1) on a 6 x 4 screen; index 3 is transparent.
  testing::WriteFileBytes(dir.file("logo.gif"),
                          testing::PatternGif({6, 4, 1, 1, 4, 2, false, 3}));
  const Bitmap logo = ReadPictureWithAlpha(dir.file("logo.gif"));
  ASSERT_TRUE(logo.has_alpha());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inImage = x >= 1 && x < 5 && y >= 1 && y < 3;
      const bool clear = !inImage || testing::GifIndex(x - 1, y - 1) == 3;
      EXPECT_EQ(logo.alpha_row(y)[x], clear ? 0 : 255) << x << "," << y;
    }
  }
}

// Logos without alpha (or with an alpha that is opaque everywhere) are read,
// scaled and blended exactly as before: the same bitmap as the photo reader's,
// keyed by its bottom-left colour.
TEST(LogoAlphaTest, LogoWithoutAlphaByteIdentical) {
  testing::TempDir dir;
  const auto opaque = [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50), 90, 255};
  };
  const std::pair<const char*, Bytes> files[] = {
      {"rgb.png", testing::WritePngBytes({5, 3, PNG_COLOR_TYPE_RGB, 8},
                                          [&](std::uint8_t* row, int x, int y) {
                                            std::uint8_t* at = row + 3 * x;
                                            at[0] = opaque(x, y).r, at[1] = opaque(x, y).g,
                                            at[2] = 90;
                                          })},
      {"opaque-rgba.png", RgbaPng(5, 3, opaque)},
      {"plain.gif", testing::PatternGif({6, 4, 1, 1, 4, 2})},
      {"plain.webp", testing::EncodeWebpLossless(5, 3, opaque)},
      {"kuvio.jpg", testing::ColourJpeg(false)},
  };
  for (const auto& [name, bytes] : files) {
    testing::WriteFileBytes(dir.file(name), bytes);
    const Bitmap logo = ReadPictureWithAlpha(dir.file(name));
    const Bitmap flat = ReadPicture(dir.file(name));
    EXPECT_FALSE(logo.has_alpha()) << name;
    EXPECT_TRUE(SamePixels(logo, flat)) << name;

    const Bitmap scaled = ScaleLogo(logo, 3);
    EXPECT_TRUE(scaled.transparent()) << name;
    EditSettings settings;
    settings.logoPath = dir.file(name);
    settings.logoTransparency = 60;
    settings.logoX = 2;
    settings.logoY = 3;
    const Bitmap working = testing::RandomBitmap(40, 30, 11);
    const Bitmap flatScaled = ScaleLogo(flat, 3);
    EXPECT_EQ(Render(working, settings, &scaled).jpeg, Render(working, settings, &flatScaled).jpeg)
        << name;
  }
}

}  // namespace
}  // namespace mitoitin
