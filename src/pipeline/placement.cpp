/*
 * Applies the placement rules for the watermark text and the logo to the texts of their fields,
 * and scales the logo. One table of preset positions serves both. The text is then pulled inside
 * the picture by FitTextFields, measured at its clamped size, while a preset logo position only
 * has its negative values raised to 0.
 */
#include "pipeline/placement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/integer_text.h"
#include "imaging/alpha_resample.h"
#include "imaging/resample.h"
#include "imaging/rounding.h"
#include "imaging/text_render.h"

namespace mitoitin {

namespace {

struct Point {
  int x = 0;
  int y = 0;
};

// The five presets; no margin, the box touches the picture's edges. Each
// term is halved (toward zero) before the subtraction.
std::optional<Point> PresetPosition(int placement, Size picture, Size box) {
  switch (placement) {
    case 0:
      return Point{0, 0};
    case 1:
      return Point{0, picture.height - box.height};
    case 2:
      return Point{picture.width - box.width, 0};
    case 3:
      return Point{picture.width - box.width, picture.height - box.height};
    case 4:
      // Halving each term separately can differ from halving the difference. Example: picture 100
      // wide, box 51 wide gives 50 - 25 = 25, not 49 / 2 = 24.
      return Point{picture.width / 2 - box.width / 2, picture.height / 2 - box.height / 2};
    // Any other placement, such as the logo's -1 for a typed position, leaves the position
    // untouched.
    default:
      return std::nullopt;
  }
}

void ZeroIfNegative(std::string& field) {
  const std::optional<int> value = TryStrToInt(field);
  // Only a numeric negative text changes; a text that is no number stays as it is.
  if (value && *value < 0) field = "0";
}

Size Measured(const std::string& text, int points) {
  const TextExtent extent = MeasureText(text, points);
  return {extent.width, extent.height};
}

}  // namespace

TextFields FitTextFields(TextFields fields, const std::string& text, Size picture) {
  if (const std::optional<int> size = TryStrToInt(fields.size)) {
    if (*size > kMaxTextSize) fields.size = std::to_string(kMaxTextSize);
    else if (*size < kMinTextSize) fields.size = std::to_string(kMinTextSize);
  } else {
    fields.size = std::to_string(kDefaultTextSize);
  }

  // The size has just been made numeric, so this StrToInt cannot fail.
  const Size box = Measured(text, StrToInt(fields.size));
  const int maxX = picture.width - box.width;
  const int maxY = picture.height - box.height;
  const std::optional<int> x = TryStrToInt(fields.x);
  const std::optional<int> y = TryStrToInt(fields.y);
  // Only a position past the right or bottom edge is pulled back; a non-numeric text on either
  // axis resets both to the bottom-right corner. Example: picture 800 x 600, box 200 x 40: x 700
  // becomes 600, y 100 stays.
  if (x && y) {
    if (maxX < *x) fields.x = std::to_string(maxX);
    if (maxY < *y) fields.y = std::to_string(maxY);
  } else {
    fields.x = std::to_string(maxX);
    fields.y = std::to_string(maxY);
  }

  // A text wider or taller than the picture makes maxX or maxY negative; these lines then pin that
  // coordinate to 0.
  ZeroIfNegative(fields.x);
  ZeroIfNegative(fields.y);
  return fields;
}

TextFields PlaceTextByPreset(TextFields fields, const std::string& text, int placement, Size picture) {
  // Measured with the size as typed, before FitTextFields clamps it, so a non-numeric size makes
  // StrToInt throw here.
  const Size box = Measured(text, StrToInt(fields.size));
  if (const std::optional<Point> at = PresetPosition(placement, picture, box)) {
    fields.x = std::to_string(at->x);
    fields.y = std::to_string(at->y);
  }
  return FitTextFields(std::move(fields), text, picture);
}

std::string ClampLogoWidth(const std::string& widthText, Size picture) {
  const std::optional<int> width = TryStrToInt(widthText);
  // Example: a picture 250 wide gives "250" instead of the default 300.
  if (!width) return std::to_string(std::min(kDefaultLogoWidth, picture.width));
  std::string result = widthText;
  int value = *width;
  if (value > picture.width) {
    value = picture.width;
    result = std::to_string(value);
  }
  // The lower limit wins over a picture narrower than it.
  if (value < kMinLogoWidth) result = std::to_string(kMinLogoWidth);
  return result;
}

std::string ClampCoordinate(const std::string& text, int limit) {
  const std::optional<int> value = TryStrToInt(text);
  // A value within 0..limit is returned as typed.
  if (!value || *value < 0) return "0";
  if (*value > limit) return std::to_string(limit);
  return text;
}

LogoPosition PlaceLogoByPreset(LogoPosition current, int placement, Size picture, Size logo) {
  if (const std::optional<Point> at = PresetPosition(placement, picture, logo)) {
    current.x = std::to_string(at->x);
    current.y = std::to_string(at->y);
  }
  ZeroIfNegative(current.x);
  ZeroIfNegative(current.y);
  return current;
}

int LogoScaledHeight(int width, int sourceWidth, int sourceHeight) {
  const long double aspect =
      static_cast<long double>(sourceWidth) / static_cast<long double>(sourceHeight);
  // Example: width 300 for a 640 x 480 source divides by 1.333... and gives 225.
  return RoundHalfEven(static_cast<long double>(width) / aspect);
}

Bitmap ScaleLogo(const Bitmap& original, int width) {
  if (original.empty()) throw Error("Logokuva puuttuu");
  if (width < 1) throw Error("Logon leveys ei kelpaa: " + std::to_string(width));
  const int height = LogoScaledHeight(width, original.width(), original.height());
  // A logo with its own alpha needs no key colour.
  if (original.has_alpha()) return ResampleWithAlpha(width, height, original);
  Bitmap scaled(original);
  ResampleBitmap(width, height, scaled);
  // Without its own alpha the copy is marked transparent, so a key colour applies to it.
  scaled.set_transparent(true);
  return scaled;
}

}  // namespace mitoitin
