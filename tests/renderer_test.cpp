/*
 * Checks the rendering step. Kilobytes rounds a byte count to thousands, with halves going to the
 * even value. Render applies logo, text and colour settings to a working bitmap and returns both
 * the adjusted bitmap and its JPEG. ProcessPicture loads a file and places the text for it. The
 * tests cover how quality 0 is treated, whether the logo stage runs, the order of overlays and
 * colour adjustment, and where the text ends up.
 */
#include "pipeline/renderer.h"

#include <gtest/gtest.h>

#include "imaging/jpeg_codec.h"
#include "imaging/text_render.h"
#include "pipeline/picture_job.h"
#include "pipeline/placement.h"
#include "test_support.h"

namespace mitoitin {
namespace {

TEST(Renderer, KilobytesRoundHalvesToEven) {
  // The cases show division by 1000 with halves to even: 500 gives 0, 1500 gives 2, 2500 gives 2,
  // 3500 gives 4.
  const std::pair<std::size_t, int> cases[] = {
      {0, 0}, {499, 0}, {500, 0}, {501, 1}, {1500, 2}, {2500, 2}, {3500, 4}, {123456, 123},
  };
  for (const auto& [bytes, kilobytes] : cases) EXPECT_EQ(Kilobytes(bytes), kilobytes) << bytes;
}

TEST(Renderer, QualityZeroAndOneGiveTheSameFile) {
  const Bitmap working = testing::RandomBitmap(64, 48, 5);
  EditSettings s;
  s.quality = 0;
  const RenderResult zero = Render(working, s, nullptr);
  s.quality = 1;
  const RenderResult one = Render(working, s, nullptr);
  EXPECT_EQ(zero.jpeg, one.jpeg);
  // kilobytes is expected to come from the size of the JPEG that was actually produced.
  EXPECT_EQ(zero.kilobytes, Kilobytes(zero.jpeg.size()));
}

TEST(Renderer, WithoutOverlaysOrAdjustmentsTheEncoderGetsTheWorkingBitmap) {
  const Bitmap working = testing::RandomBitmap(50, 40, 6);
  EditSettings s;
  // The logo path points nowhere, so the supplied logo bitmap must not be drawn.
  s.logoPath = "/nonexistent/logo.png";
  const Bitmap logo = testing::SolidBitmap(10, 10, 0, 0, 255);
  const RenderResult r = Render(working, s, &logo);
  EXPECT_TRUE(SamePixels(r.adjusted, working));
  const Bitmap decoded = DecodeJpeg(r.jpeg.data(), r.jpeg.size());
  EXPECT_EQ(decoded.width(), 50);
  EXPECT_EQ(decoded.height(), 40);
}

TEST(Renderer, TheLogoStageRunsOnlyWhileTheLogoFileExists) {
  testing::TempDir dir;
  const std::string logoPath = dir.file("logo.bmp");
  // The file only has to exist. The pixels drawn come from the logo bitmap passed to Render, not
  // from these bytes.
  testing::WriteFileBytes(logoPath, {'B', 'M'});
  const Bitmap working = testing::SolidBitmap(40, 30, 255, 255, 255);
  Bitmap logo = testing::SolidBitmap(10, 10, 0, 0, 0);
  logo.set_transparent(false);
  EditSettings s;
  s.logoPath = logoPath;
  s.logoX = 5;
  s.logoY = 6;
  s.logoTransparency = 0;
  const RenderResult drawn = Render(working, s, &logo);
  // Byte 5 * 3 of row 6 is the blue byte of pixel (5, 6), the logo's top-left corner, which is
  // black at transparency 0. The same column one row up is outside the logo and stays white.
  EXPECT_EQ(drawn.adjusted.row(6)[5 * 3], 0);
  EXPECT_EQ(drawn.adjusted.row(5)[5 * 3], 255);
  // With the file gone, the same settings and logo must leave the picture untouched.
  std::filesystem::remove(logoPath);
  const RenderResult skipped = Render(working, s, &logo);
  EXPECT_TRUE(SamePixels(skipped.adjusted, working));
}

TEST(Renderer, ColourAdjustmentComesAfterTheOverlays) {
  const Bitmap working = testing::SolidBitmap(40, 30, 100, 100, 100);
  Bitmap logo = testing::SolidBitmap(10, 10, 0, 0, 0);
  testing::TempDir dir;
  EditSettings s;
  s.logoPath = dir.file("logo.png");
  testing::WriteFileBytes(s.logoPath, {0});
  s.logoTransparency = 0;
  s.brightness = 50;
  const RenderResult r = Render(working, s, &logo);
  // The logo covers the top-left 10x10 pixels. A black logo pixel brightened by 50 gives 50; if
  // brightness ran first the logo would stay 0.
  EXPECT_EQ(r.adjusted.row(0)[0], 50);     // logo pixel 0, brightened
  // Byte 60 of row 20 belongs to pixel (20, 20), outside the logo, so it is the picture's 100
  // brightened to 150.
  EXPECT_EQ(r.adjusted.row(20)[60], 150);  // picture 100, brightened
}

TEST(Renderer, ProcessPicturePlacesTheTextByThePresetAfterLoading) {
  testing::TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(testing::SolidBitmap(1000, 700, 255, 255, 255), 95);
  testing::WriteFileBytes(path, jpeg);
  EditSettings s;
  s.text = "Myyty";
  const ProcessedPicture p = ProcessPicture(path, s, nullptr, {});
  const TextExtent extent = MeasureText("Myyty", 30);
  // The 1000x700 file is expected to be worked on at 800x560, with the measured text placed
  // against the bottom-right corner.
  EXPECT_EQ(p.placed.textX, 800 - extent.width);
  EXPECT_EQ(p.placed.textY, 560 - extent.height);
  // A typed position is only pulled back inside the picture.
  s.textX = 10;
  s.textY = 5000;
  // Only y is out of range, so x keeps its typed 10 and y is pulled back to the same bottom edge
  // as the preset.
  const ProcessedPicture typed = ProcessPicture(path, s, nullptr, {true, false});
  EXPECT_EQ(typed.placed.textX, 10);
  EXPECT_EQ(typed.placed.textY, 560 - extent.height);
}

}  // namespace
}  // namespace mitoitin
