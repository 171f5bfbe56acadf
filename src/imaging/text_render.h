#ifndef MITOITIN_IMAGING_TEXT_RENDER_H_
#define MITOITIN_IMAGING_TEXT_RENDER_H_

#include <string>

#include "imaging/bitmap.h"
#include "imaging/colour.h"

namespace mitoitin {

struct TextExtent {
  int width = 0;   // shaped advance width in pixels
  int height = 0;  // the font's line height (ascent + descent) in pixels
};

// Points to pixels at 96 dpi: R(points * 96 / 72).
int PointsToPixels(int points);

// Measures UTF-8 text in Arial (or its metric-compatible substitute) at `points`.
TextExtent MeasureText(const std::string& text, int points);

// Draws with a clear background: each glyph pixel is mixed between the pixel
// under it and `colour` by its coverage. Clipped to the bitmap.
void DrawText(Bitmap& target, int x, int y, const std::string& text, int points, Rgb colour);

// The font file that "Arial" resolved to, for messages and test reports.
std::string ResolvedFontFile();

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_TEXT_RENDER_H_
