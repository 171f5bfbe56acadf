#include "pipeline/text_stage.h"

#include <algorithm>
#include <cstdint>

#include "imaging/overlay_blend.h"
#include "imaging/text_render.h"

namespace mitoitin {

Rgb TextKeyColour(Rgb colour) {
  // Above 245 the key saturates at 255: white text would equal its key and
  // vanish in the blend, so such colours get a key 10 steps darker instead.
  if (colour.r > 245 && colour.g > 245 && colour.b > 245) {
    return {static_cast<std::uint8_t>(colour.r - 10), static_cast<std::uint8_t>(colour.g - 10),
            static_cast<std::uint8_t>(colour.b - 10)};
  }
  return OverlayKeyColour(colour);
}

void DrawTextStage(Bitmap& stage, const EditSettings& settings) {
  if (settings.text.empty()) return;
  const int x = std::max(settings.textX, 0);
  const int y = std::max(settings.textY, 0);
  if (settings.textTransparency == 0) {
    DrawText(stage, x, y, settings.text, settings.textSize, settings.textColour);
    return;
  }
  const TextExtent extent = MeasureText(settings.text, settings.textSize);
  if (extent.width <= 0 || extent.height <= 0) return;
  Bitmap overlay(extent.width, extent.height);
  const Rgb key = TextKeyColour(settings.textColour);
  overlay.Fill(key.b, key.g, key.r);
  DrawText(overlay, 0, 0, settings.text, settings.textSize, settings.textColour);
  // The blend takes its key from the bottom-left pixel; a glyph reaching that
  // corner (a leading "_") would otherwise turn the whole background into a box.
  std::uint8_t* corner = overlay.row(overlay.height() - 1);
  corner[0] = key.b;
  corner[1] = key.g;
  corner[2] = key.r;
  overlay.set_transparent(true);
  BlendOverlay(stage, overlay, x, y, settings.textTransparency);
}

}  // namespace mitoitin
