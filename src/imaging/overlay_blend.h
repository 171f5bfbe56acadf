#ifndef MITOITIN_IMAGING_OVERLAY_BLEND_H_
#define MITOITIN_IMAGING_OVERLAY_BLEND_H_

#include "imaging/bitmap.h"
#include "imaging/colour.h"

namespace mitoitin {

// dest' = s + floor(T * (dest - s) / 256) over the inclusive-bounds
// intersection; with overlay.transparent() its bottom-left colour is left out.
// An overlay with an alpha plane is not keyed: each pixel's alpha scales the
// overlay's weight (1 - T / 256) instead.
void BlendOverlay(Bitmap& destination, const Bitmap& overlay, int x, int y, int transparency);

// Each component + 10, at most 255.
Rgb OverlayKeyColour(Rgb colour);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_OVERLAY_BLEND_H_
