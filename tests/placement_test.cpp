/*
 * Tests for the helpers that correct typed text and logo fields before rendering. FitTextFields
 * bounds the font size, then pulls the text box inside the picture, measuring it with MeasureText
 * at the corrected size. PlaceTextByPreset puts the box at one of five spots measured at the typed
 * size. ClampLogoWidth, ClampCoordinate and PlaceLogoByPreset do the same jobs for the logo, while
 * LogoScaledHeight and ScaleLogo size the logo copy. Every field stays a string, and in the cases
 * shown a value that needs no correction is returned exactly as typed.
 */
#include "pipeline/placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/integer_text.h"
#include "imaging/text_render.h"
#include "test_support.h"

namespace mitoitin {

// Readable failures; found by argument-dependent lookup.
void PrintTo(const TextFields& f, std::ostream* os) {
  *os << "{size \"" << f.size << "\", x \"" << f.x << "\", y \"" << f.y << "\"}";
}
void PrintTo(const LogoPosition& p, std::ostream* os) {
  *os << "{x \"" << p.x << "\", y \"" << p.y << "\"}";
}

namespace {

using testing::RandomBitmap;

const std::string kText = "Myydään";

// Expected positions come from the real font measure rather than fixed numbers, so the tests do
// not depend on the glyph sizes.
Size Measure(const std::string& text, int points) {
  const TextExtent e = MeasureText(text, points);
  return {e.width, e.height};
}

std::string Str(int value) { return std::to_string(value); }

// --- Text: font size -------------------------------------------------------

TEST(KatsoTest, FontSizeIsCorrected) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  // Above 254, including "$FF" which is read as a number over 254, the size becomes 254. Values
  // below 8, zero and negatives become 8. Text that is not a whole number, such as "12pt", an
  // empty field or a value too big for int, becomes 30.
  const std::vector<Case> cases = {
      {"300", "254"}, {"255", "254"}, {"254", "254"}, {"$FF", "254"}, {"5", "8"},
      {"8", "8"},     {"-3", "8"},    {"0", "8"},     {"12", "12"},   {"abc", "30"},
      {"", "30"},     {"12pt", "30"}, {"99999999999", "30"},
  };
  for (const Case& c : cases) {
    // Position 0, 0 is inside any box, so only the size field is under test.
    const TextFields out = FitTextFields({c.typed, "0", "0"}, kText, {800, 600});
    EXPECT_EQ(out.size, c.expected) << "typed \"" << c.typed << "\"";
  }
}

TEST(KatsoTest, PositionIsMeasuredWithTheCorrectedSize) {
  const Size picture{3000, 1500};
  const Size box = Measure(kText, 254);
  // 300 becomes 254, and 9999 clamps to the picture size minus the box measured at 254, not at
  // 300.
  const TextFields out = FitTextFields({"300", "9999", "9999"}, kText, picture);
  EXPECT_EQ(out, (TextFields{"254", Str(3000 - box.width), Str(1500 - box.height)}));
}

// --- Text: position --------------------------------------------------------

TEST(KatsoTest, PositionIsPulledInsideThePicture) {
  const Size picture{800, 600};
  const Size box = Measure(kText, 30);
  const std::string right = Str(800 - box.width);
  const std::string bottom = Str(600 - box.height);
  struct Case {
    std::string x, y;
    std::string expectedX, expectedY;
  };
  // The right edge 800 - box.width is allowed and one pixel more is pulled back. Negatives become
  // 0. Fields that need no change keep their spacing and '$'. If either field fails to parse, both
  // fields go to the bottom-right corner.
  const std::vector<Case> cases = {
      {"9999", "9999", right, bottom},
      {"10", "20", "10", "20"},       // inside: kept
      {" 10", "$14", " 10", "$14"},  // untouched texts stay as typed
      {right, bottom, right, bottom},
      {Str(800 - box.width + 1), "0", right, "0"},
      {"0", Str(600 - box.height + 1), "0", bottom},
      {"-5", "-1", "0", "0"},
      {"abc", "5", right, bottom},  // either field not a number: both go to the corner
      {"5", "", right, bottom},
      {"x", "y", right, bottom},
  };
  for (const Case& c : cases) {
    const TextFields out = FitTextFields({"30", c.x, c.y}, kText, picture);
    EXPECT_EQ(out, (TextFields{"30", c.expectedX, c.expectedY}))
        << "typed (" << c.x << ", " << c.y << ")";
  }
}

TEST(KatsoTest, TextLargerThanThePictureGoesToZero) {
  // The box does not fit 20 x 10, so the bottom-right limits are negative and clamp to 0, even for
  // the field that was "abc".
  const TextFields out = FitTextFields({"30", "9999", "abc"}, kText, {20, 10});
  EXPECT_EQ(out, (TextFields{"30", "0", "0"}));
}

TEST(KatsoTest, EmptyTextIsClampedWithZeroWidth) {
  const int height = Measure("", 30).height;
  // An empty text measures zero wide, so x may reach 800, but it still has the line height.
  const TextFields out = FitTextFields({"30", "9999", "9999"}, "", {800, 600});
  EXPECT_EQ(out, (TextFields{"30", "800", Str(600 - height)}));
}

// --- Text: presets ---------------------------------------------------------

TEST(PaikanvaihtoTest, PresetsPlaceTheTextFlushWithTheEdges) {
  const Size picture{801, 601};
  const Size box = Measure(kText, 30);
  struct Case {
    int placement;
    int x, y;
  };
  // Presets 0 to 4 are top-left, bottom-left, top-right, bottom-right and centre. Centre halves
  // the picture and the box separately with integer division: 801 / 2 = 400, then subtract
  // box.width / 2.
  const std::vector<Case> cases = {
      {0, 0, 0},
      {1, 0, 601 - box.height},
      {2, 801 - box.width, 0},
      {3, 801 - box.width, 601 - box.height},
      {4, 400 - box.width / 2, 300 - box.height / 2},  // "Keskelle": each term halved first
  };
  for (const Case& c : cases) {
    const TextFields out = PlaceTextByPreset({"30", "9999", "9999"}, kText, c.placement, picture);
    EXPECT_EQ(out, (TextFields{"30", Str(c.x), Str(c.y)})) << "placement " << c.placement;
  }
}

TEST(PaikanvaihtoTest, StartValuesWithBottomRightAreFlush) {
  // With the default settings the placement puts the box exactly against the right and bottom
  // edges.
  const EditSettings defaults;
  const Size picture{640, 480};
  const Size box = Measure(kText, defaults.textSize);
  const TextFields out =
      PlaceTextByPreset({Str(defaults.textSize), Str(defaults.textX), Str(defaults.textY)}, kText,
                   defaults.textPlacement, picture);
  EXPECT_EQ(StrToInt(out.x) + box.width, picture.width);
  EXPECT_EQ(StrToInt(out.y) + box.height, picture.height);
}

TEST(PaikanvaihtoTest, UnknownPresetKeepsThePositionForKatso) {
  // Preset -1 leaves the position to the same clamping as FitTextFields: 12 is kept and 9999 goes
  // to the bottom edge.
  const TextFields out = PlaceTextByPreset({"30", "12", "9999"}, kText, -1, {800, 600});
  EXPECT_EQ(out, (TextFields{"30", "12", Str(600 - Measure(kText, 30).height)}));
}

TEST(PaikanvaihtoTest, TextLargerThanThePictureIsClampedToZero) {
  for (int placement = 1; placement <= 4; ++placement) {
    // On a 10 x 10 picture every preset except top-left gives negative places, which become 0.
    const TextFields out = PlaceTextByPreset({"30", "1", "1"}, kText, placement, {10, 10});
    EXPECT_EQ(out, (TextFields{"30", "0", "0"})) << "placement " << placement;
  }
}

TEST(PaikanvaihtoTest, PresetIsMeasuredWithTheSizeAsTyped) {
  // The preset uses the typed 300 points; only then is the size corrected.
  const Size picture{3000, 1500};
  // The box is measured at 300 points, not 254, so the text sits further from the corner than the
  // corrected size needs.
  const Size typed = Measure(kText, 300);
  const TextFields out = PlaceTextByPreset({"300", "0", "0"}, kText, 3, picture);
  EXPECT_EQ(out, (TextFields{"254", Str(3000 - typed.width), Str(1500 - typed.height)}));
}

TEST(PaikanvaihtoTest, SizeThatIsNotANumberThrows) {
  // A size that is not a number throws ConversionError here, unlike FitTextFields, which falls
  // back to 30.
  EXPECT_THROW(PlaceTextByPreset({"abc", "0", "0"}, kText, 3, {800, 600}), ConversionError);
}

// --- Logo: width and position fields ---------------------------------------

TEST(TleveysTest, WidthIsKeptWithinTwentyAndThePictureWidth) {
  struct Case {
    std::string typed;
    int pictureWidth;
    std::string expected;
  };
  // The width is kept between 20 and the picture width, and when the picture is narrower than 20
  // the lower limit wins. A field that cannot be read becomes 300 and is then capped, so "abc" on
  // 250 gives 250. A width already in range, such as " 42", keeps its text.
  const std::vector<Case> cases = {
      {"300", 800, "300"}, {"5", 800, "20"},   {"-7", 800, "20"},  {"20", 800, "20"},
      {"900", 800, "800"}, {"800", 800, "800"}, {"abc", 800, "300"}, {"", 300, "300"},
      {"abc", 250, "250"}, {"900", 250, "250"}, {"900", 10, "20"},  // the lower limit wins
      {" 42", 800, " 42"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampLogoWidth(c.typed, {c.pictureWidth, 100}), c.expected)
        << "typed \"" << c.typed << "\" on width " << c.pictureWidth;
  }
}

TEST(TposxTest, PositionIsKeptWithinZeroAndTheLimit) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  // Valid values run 0..800 inclusive. Text that is not a number and empty text give "0".
  const std::vector<Case> cases = {
      {"15", "15"}, {"800", "800"}, {"801", "800"}, {"-5", "0"}, {"abc", "0"}, {"", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampCoordinate(c.typed, 800), c.expected) << c.typed;
}

// --- Logo: presets ---------------------------------------------------------

TEST(Paikanvaihto2Test, PresetsPlaceTheLogo) {
  struct Case {
    int placement;
    LogoPosition expected;
  };
  // For an 800 x 600 picture and a 300 x 225 logo, right is 800 - 300 = 500 and bottom is 600 -
  // 225 = 375. Centre is 400 - 150 = 250 and 300 - 225 / 2 = 300 - 112 = 188. Preset -1 keeps the
  // typed 12, 34.
  const std::vector<Case> cases = {
      {0, {"0", "0"}},     {1, {"0", "375"}},   {2, {"500", "0"}},
      {3, {"500", "375"}}, {4, {"250", "188"}},  // "Keskelle": 400 - 150, 300 - 112
      {-1, {"12", "34"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceLogoByPreset({"12", "34"}, c.placement, {800, 600}, {300, 225}), c.expected)
        << "placement " << c.placement;
  }
}

TEST(Paikanvaihto2Test, NegativePositionsBecomeZero) {
  // 100 - 300 and 80 - 225 are negative, so both become 0.
  EXPECT_EQ(PlaceLogoByPreset({"7", "7"}, 3, {100, 80}, {300, 225}), (LogoPosition{"0", "0"}));
  // With preset -1, "-3" becomes "0" but "abc" comes back as typed.
  EXPECT_EQ(PlaceLogoByPreset({"-3", "abc"}, -1, {800, 600}, {300, 225}), (LogoPosition{"0", "abc"}));
}

// --- Logo: scaling ---------------------------------------------------------

TEST(LogoScaleTest, HeightRoundsHalvesToEven) {
  struct Case {
    int width, sourceWidth, sourceHeight, expected;
  };
  // The height is width * sourceHeight / sourceWidth, with halves rounded to even. 301 * 300 / 400
  // = 225.75 gives 226. 10.5 gives 10, 11.5 gives 12, 12.5 gives 12 and 13.5 gives 14. 20 / 1000
  // gives 0 and 300 * 7 / 3 gives 700.
  const std::vector<Case> cases = {
      {300, 400, 300, 225}, {301, 400, 300, 226},  // 225.75
      {21, 2, 1, 10},       {23, 2, 1, 12},        // 10.5 and 11.5
      {25, 2, 1, 12},       {27, 2, 1, 14},        {20, 1000, 1, 0},
      {300, 3, 7, 700},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogoScaledHeight(c.width, c.sourceWidth, c.sourceHeight), c.expected)
        << c.width << " for " << c.sourceWidth << "x" << c.sourceHeight;
  }
}

TEST(LogoScaleTest, ScaledCopyIsMarkedTransparent) {
  const Bitmap original = RandomBitmap(400, 300, 7);
  const Bitmap before = original;
  struct Case {
    int width, height;
  };
  for (const Case& c : std::vector<Case>{{300, 225}, {301, 226}, {400, 300}}) {
    // Each copy has the asked width, the rounded height and the transparent mark. The checks after
    // the loop show the original keeps its pixels and stays unmarked, and that scaling to its own
    // width returns identical pixels.
    const Bitmap scaled = ScaleLogo(original, c.width);
    EXPECT_EQ(scaled.width(), c.width);
    EXPECT_EQ(scaled.height(), c.height);
    EXPECT_TRUE(scaled.transparent());
  }
  EXPECT_TRUE(SamePixels(original, before));
  EXPECT_FALSE(original.transparent());
  EXPECT_TRUE(SamePixels(ScaleLogo(original, 400), original));
}

TEST(LogoScaleTest, NoLogoOrNoWidthIsAnError) {
  // An empty Bitmap, a zero width and a negative width each throw Error.
  EXPECT_THROW(ScaleLogo(Bitmap(), 300), Error);
  EXPECT_THROW(ScaleLogo(RandomBitmap(4, 4, 1), 0), Error);
  EXPECT_THROW(ScaleLogo(RandomBitmap(4, 4, 1), -20), Error);
}

}  // namespace
}  // namespace mitoitin
