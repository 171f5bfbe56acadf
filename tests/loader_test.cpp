/*
 * Tests the loader's size arithmetic: PresetSize for each preset, the integer wide test against
 * the aspect ratio, preview sizes within 400 x 300, and MakePreview. It also tests LoadPicture on
 * real files. A picture whose target size would have a side of 0 must be refused, and a missing
 * file must be reported as ReadError.
 */
#include "pipeline/loader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

struct PresetCase {
  Size loaded;
  int preset;
  int custom;  // e1 for preset 4, e3 for preset 5
  Size expected;
};

TEST(Loader, PresetSizes) {
  // For preset 0, 801 x 600 is wide, so the width goes to 800 and the height to 600 * 800 / 801 =
  // 599.25, kept as 599. 600 x 800 is not wide, so the height goes to 600 and the width to 600 *
  // 600 / 800 = 450.
  const PresetCase cases[] = {
      {{800, 600}, 0, 0, {800, 600}},     // exactly 4:3 is not wide
      {{801, 600}, 0, 0, {800, 599}},     // wide
      {{600, 800}, 0, 0, {450, 600}},     // portrait
      {{300, 200}, 3, 0, {1000, 667}},    // enlarged
      {{1000, 2000}, 5, 500, {250, 500}},
      {{1000, 500}, 4, 333, {333, 166}},  // 166.5 rounds to even
      {{320, 240}, 6, 0, {320, 240}},
      {{640, 480}, 1, 0, {600, 450}},
      {{1000, 3}, 2, 0, {800, 2}},        // 2.4
      {{5000, 1}, 1, 0, {600, 0}},        // a side of 0 is passed on
      {{1, 5000}, 0, 0, {0, 600}},
      {{4000, 3000}, 0, 0, {800, 600}},
      {{5120, 2880}, 0, 0, {800, 450}},
  };
  for (const PresetCase& c : cases) {
    EditSettings s;
    s.preset = c.preset;
    s.customWidth = c.custom;
    // Both custom sides get the same value, so one field serves either custom preset.
    s.customHeight = c.custom;
    EXPECT_EQ(PresetSize(c.loaded, s), c.expected)
        << c.loaded.width << "x" << c.loaded.height << " preset " << c.preset;
  }
}

TEST(Loader, WideTestAgreesWithAspectRatio) {
  for (int h = 1; h < 400; ++h) {
    // Widths within two of 4h/3, for each height up to 399, test the boundary where integer
    // rounding could make IsWide and IsWideAspect disagree. Widths of 0 or less, which occur at h
    // = 1, are skipped.
    for (int w = (4 * h) / 3 - 2; w <= (4 * h) / 3 + 2; ++w) {
      if (w <= 0) continue;
      EXPECT_EQ(IsWide({w, h}), IsWideAspect(AspectRatio({w, h}))) << w << "x" << h;
    }
  }
  EXPECT_FALSE(IsWide({800, 600}));
  EXPECT_TRUE(IsWide({801, 600}));
}

TEST(Loader, PreviewSizes) {
  // 401 x 300 shows the reduction: the width goes to 400 and the height to 300 * 400 / 401 =
  // 299.25, kept as 299.
  const std::pair<Size, Size> cases[] = {
      {{450, 600}, {225, 300}},  // 600 x 800 loaded
      {{320, 240}, {320, 240}},  // small pictures are shown as they are
      {{400, 300}, {400, 300}},
      {{401, 300}, {400, 299}},
      {{250, 500}, {150, 300}},
  };
  for (const auto& [resized, expected] : cases) {
    EXPECT_EQ(PreviewSize(resized, AspectRatio(resized)), expected)
        << resized.width << "x" << resized.height;
  }
  // The orientation is the loaded picture's, the 400 x 300 test the resized size's.
  EXPECT_EQ(PreviewSize({800, 450}, AspectRatio({5120, 2880})), (Size{400, 225}));
}

TEST(Loader, MakePreviewKeepsSmallPicturesUnchanged) {
  const Bitmap small = testing::RandomBitmap(320, 240, 7);
  const Bitmap preview = MakePreview(small, AspectRatio({320, 240}));
  EXPECT_TRUE(SamePixels(small, preview));
  const Bitmap large = testing::RandomBitmap(800, 600, 8);
  const Bitmap reduced = MakePreview(large, AspectRatio({800, 600}));
  EXPECT_EQ(reduced.width(), 400);
  EXPECT_EQ(reduced.height(), 300);
}

TEST(Loader, LoadsAndResizesBySamplePictures) {
  EditSettings s;
  s.preset = 6;
  const LoadedPicture p = LoadPicture(testing::SamplePath("ruutu.bmp"), s);
  // Preset 6 keeps the loaded size, so the working picture has the original size.
  EXPECT_EQ(p.original, (Size{p.working.width(), p.working.height()}));
  s.preset = 1;
  const LoadedPicture q = LoadPicture(testing::SamplePath("ruutu.bmp"), s);
  EXPECT_EQ(q.working.width(), 600);
  EXPECT_EQ(q.original, p.original);
}

// 5000 x 1 at 800 wide would be 800 x 0, which only the JPEG encoder
// noticed; a JPEG is refused before it is decoded.
TEST(Loader, PictureThatWouldShrinkToNothingIsRefused) {
  struct Case {
    const char* name;
    int width;
    int height;
    int preset;
    const char* why;
  };
  const Case cases[] = {
      {"pitka.png", 5000, 1, 0, "5000 x 1 pienenisi kokoon 800 x 0"},
      {"pitka.jpg", 5000, 1, 2, "5000 x 1 pienenisi kokoon 800 x 0"},
      {"korkea.png", 1, 5000, 0, "1 x 5000 pienenisi kokoon 0 x 600"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const Bitmap picture = testing::SolidBitmap(c.width, c.height, 10, 20, 30);
    const std::string path = dir.file(c.name);
    // The extension picks the encoder, so the same solid picture is tested both as PNG and as
    // JPEG.
    if (std::string(c.name).ends_with(".png")) {
      WritePng(picture, path);
    } else {
      testing::WriteFileBytes(path, EncodeJpeg(picture, 90));
    }
    EditSettings s;
    s.preset = c.preset;
    try {
      LoadPicture(path, s);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const ReadError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Kuvaa ei voi lukea: " + path + ": kuva on liian kapea tai matala: " + c.why);
    }
    // With preset 6 the size is kept and the same file loads, so the refusal comes from the target
    // size alone.
    s.preset = 6;
    EXPECT_EQ(LoadPicture(path, s).working.width(), c.width) << c.name;
  }
}

TEST(Loader, MissingFileIsAReadError) {
  EXPECT_THROW(LoadPicture("/nonexistent/kuva.jpg", EditSettings{}), ReadError);
}

}  // namespace
}  // namespace mitoitin
