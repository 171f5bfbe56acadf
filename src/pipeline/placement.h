#ifndef MITOITIN_PIPELINE_PLACEMENT_H_
#define MITOITIN_PIPELINE_PLACEMENT_H_

#include <string>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"

namespace mitoitin {

// The placement rules over the texts of the size and position fields: each
// takes the texts as typed and returns them as they must be shown. A text
// that no rule touches is returned as it came. `picture` is the working
// bitmap's size; call them only once a picture is loaded.

// Font size and text position.
struct TextFields {
  std::string size;
  std::string x;
  std::string y;
  friend bool operator==(const TextFields&, const TextFields&) = default;
};

// Size into kMinTextSize..kMaxTextSize (kDefaultTextSize when not a number),
// then the position pulled back so the measured text ends inside the picture,
// never below 0; a position that is not a number puts the text in the
// bottom-right corner. Once called Katso.
TextFields FitTextFields(TextFields fields, const std::string& text, Size picture);

// Sets the position by the placement preset (0 top left, 1 bottom left,
// 2 top right, 3 bottom right, 4 centre) measured with the size as typed, then
// FitTextFields. Throws ConversionError when the size is not a number. Once
// called Paikanvaihto.
TextFields PlaceTextByPreset(TextFields fields, const std::string& text, int placement,
                             Size picture);

// Logo width: at most the picture's width, at least kMinLogoWidth; not a
// number gives kDefaultLogoWidth, or the picture's width when that is narrower.
// Once called Tleveys.
std::string ClampLogoWidth(const std::string& widthText, Size picture);

// A logo coordinate: X with limit W, or Y with limit H: 0..limit, "0" when
// not a number. Once called Tposx.
std::string ClampCoordinate(const std::string& text, int limit);

// Logo position.
struct LogoPosition {
  std::string x;
  std::string y;
  friend bool operator==(const LogoPosition&, const LogoPosition&) = default;
};

// Sets the position by the preset, as for the text; -1 (a typed preset text)
// keeps it. Negative numbers become "0". Once called Paikanvaihto2.
LogoPosition PlaceLogoByPreset(LogoPosition current, int placement, Size picture, Size logo);

// R(width / (sourceWidth / sourceHeight)), the quotient in extended precision.
int LogoScaledHeight(int width, int sourceWidth, int sourceHeight);

// A copy of `original` resampled to `width` keeping the aspect ratio, marked
// transparent; a logo with an alpha plane keeps it instead (ResampleWithAlpha)
// and is not marked. Throws Error for an empty original or a width below 1.
Bitmap ScaleLogo(const Bitmap& original, int width);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_PLACEMENT_H_
