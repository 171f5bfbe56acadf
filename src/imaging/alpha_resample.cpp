/*
 * Resamples a picture with transparency. Colour is premultiplied by alpha, then colour and alpha
 * are resampled as two separate RGB bitmaps with ResampleBitmap, and the colour is divided back by
 * the new alpha. This keeps the colour of fully transparent pixels from bleeding into visible
 * edges.
 */
#include "imaging/alpha_resample.h"

#include <algorithm>

#include "imaging/resample.h"

namespace mitoitin {

Bitmap ResampleWithAlpha(int newWidth, int newHeight, const Bitmap& source) {
  Bitmap colour(source.width(), source.height());
  Bitmap alpha(source.width(), source.height());
  for (int y = 0; y < source.height(); ++y) {
    const std::uint8_t* s = source.row(y);
    const std::uint8_t* a = source.alpha_row(y);
    std::uint8_t* c = colour.row(y);
    std::uint8_t* o = alpha.row(y);
    for (int x = 0; x < source.width(); ++x, s += 3, c += 3, o += 3) {
      for (int ch = 0; ch < 3; ++ch) {
        // Rounded premultiply: s = 200 with a = 128 gives (25600 + 127) / 255 = 100.
        c[ch] = static_cast<std::uint8_t>((s[ch] * a[x] + 127) / 255);
        // Alpha is copied into all three channels so that ResampleBitmap, which works on RGB,
        // treats it like colour.
        o[ch] = a[x];
      }
    }
  }
  ResampleBitmap(newWidth, newHeight, colour);
  ResampleBitmap(newWidth, newHeight, alpha);

  colour.AddAlpha();
  // The width check skips the rows entirely when the result has zero width.
  for (int y = 0; y < colour.height() && colour.width() > 0; ++y) {
    std::uint8_t* c = colour.row(y);
    const std::uint8_t* o = alpha.row(y);
    std::uint8_t* a = colour.alpha_row(y);
    for (int x = 0; x < colour.width(); ++x, c += 3, o += 3) {
      a[x] = o[0];
      for (int ch = 0; ch < 3; ++ch) {
        // Rounded divide, clamped to 255: c = 100 with o = 128 gives (25500 + 64) / 128 = 199.
        // Zero alpha gives black.
        c[ch] = o[0] == 0
                    ? 0
                    : static_cast<std::uint8_t>(std::min((c[ch] * 255 + o[0] / 2) / o[0], 255));
      }
    }
  }
  return colour;
}

}  // namespace mitoitin
