#ifndef MITOITIN_PIPELINE_PLACEMENT_H_
#define MITOITIN_PIPELINE_PLACEMENT_H_

#include <string>

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"

namespace mitoitin {

// The window's field handlers as functions over the edit-box texts: each takes
// the texts as typed and returns them as the boxes must show them. A text that
// no rule touches is returned as it came. `picture` is the working bitmap's
// size; call them only once a picture is loaded.

// Font size (Edit2) and text position (Edit3, Edit4).
struct TextFields {
  std::string size;
  std::string x;
  std::string y;
  friend bool operator==(const TextFields&, const TextFields&) = default;
};

// Size into 8..254 ("30" when not a number), then the position pulled back so
// the measured text ends inside the picture, never below 0; a position that
// is not a number puts the text in the bottom-right corner.
TextFields Katso(TextFields fields, const std::string& text, Size picture);

// Sets the position by the placement preset (0 top left, 1 bottom left,
// 2 top right, 3 bottom right, 4 centre) measured with the size as typed, then
// Katso. Throws ConversionError when the size is not a number.
TextFields Paikanvaihto(TextFields fields, const std::string& text, int placement, Size picture);

// Logo width (Edit10): at most the picture's width, at least 20; not a number
// gives 300, or the picture's width when that is narrower.
std::string Tleveys(const std::string& widthText, Size picture);

// Logo X (Edit11) with limit W, or Y (Edit12) with limit H: 0..limit, "0" when
// not a number.
std::string Tposx(const std::string& text, int limit);

// Logo position (Edit11, Edit12).
struct LogoPosition {
  std::string x;
  std::string y;
  friend bool operator==(const LogoPosition&, const LogoPosition&) = default;
};

// Sets the position by the preset, as for the text; -1 (a typed preset text)
// keeps it. Negative numbers become "0".
LogoPosition Paikanvaihto2(LogoPosition current, int placement, Size picture, Size logo);

// R(width / (sourceWidth / sourceHeight)), the quotient in extended precision.
int LogoScaledHeight(int width, int sourceWidth, int sourceHeight);

// A copy of `original` resampled to `width` keeping the aspect ratio, marked
// transparent; a logo with an alpha plane keeps it instead (ResampleWithAlpha)
// and is not marked. Throws Error for an empty original or a width below 1.
Bitmap ScaleLogo(const Bitmap& original, int width);

// The text stage of a render: stamps settings.text on `stage` at (textX,
// textY), negatives taken as 0; drawn straight at transparency 0, otherwise
// drawn on a key-colour overlay of the measured size and blended. An empty
// text draws nothing.
void DrawTextStage(Bitmap& stage, const EditSettings& settings);

// The text overlay's background: OverlayKeyColor, except for colours so light
// that it would equal the text colour and hide the text in the blend.
Rgb TextKeyColour(Rgb colour);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_PLACEMENT_H_
