#include "imaging/overlay_blend.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace mitoitin {

namespace {

// The pixel's alpha scales what the logo keeps of itself: its transparency
// becomes 256 - (256 - level) * alpha / 255, which is `level` itself where
// alpha is 255 and 256, the destination untouched, where it is 0.
void BlendAlphaRow(const std::uint8_t* s, const std::uint8_t* alpha, std::uint8_t* d,
                   std::int64_t count, int level) {
  for (std::int64_t i = 0; i < count; ++i, s += 3, d += 3) {
    const int transparency = 256 - ((256 - level) * alpha[i] + 127) / 255;
    for (int ch = 0; ch < 3; ++ch) {
      d[ch] = static_cast<std::uint8_t>(s[ch] + ((transparency * (d[ch] - s[ch])) >> 8));
    }
  }
}

}  // namespace

void BlendOverlay(Bitmap& destination, const Bitmap& overlay, int x, int y, int transparency) {
  // A level outside 0..255 would push results past the destination byte and
  // wrap; the ends of the scale are the nearest sound meaning.
  const int level = std::clamp(transparency, 0, 255);
  std::array<int, 511> offset;  // offset[d + 255] = floor(level * d / 256)
  for (int d = -255; d <= 255; ++d) offset[d + 255] = (level * d) >> 8;

  // Inclusive bounds in 64 bits: a position near the int limits must not wrap.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + overlay.width() - 1,
                                                    destination.width() - 1);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + overlay.height() - 1,
                                                     destination.height() - 1);
  // As the bounds are inclusive, an overlap one pixel wide or high draws nothing.
  if (right <= left || bottom <= top) return;

  const bool keyed = overlay.transparent() && !overlay.has_alpha();
  const std::uint8_t* key = overlay.row(overlay.height() - 1);
  const std::uint8_t key0 = key[0], key1 = key[1], key2 = key[2];
  for (std::int64_t r = top; r <= bottom; ++r) {
    const std::uint8_t* s = overlay.row(static_cast<int>(r - y)) + 3 * (left - x);
    std::uint8_t* d = destination.row(static_cast<int>(r)) + 3 * left;
    if (overlay.has_alpha()) {
      BlendAlphaRow(s, overlay.alpha_row(static_cast<int>(r - y)) + (left - x), d, right - left + 1,
                    level);
      continue;
    }
    for (std::int64_t c = left; c <= right; ++c, s += 3, d += 3) {
      if (keyed && s[0] == key0 && s[1] == key1 && s[2] == key2) continue;
      for (int ch = 0; ch < 3; ++ch) {
        d[ch] = static_cast<std::uint8_t>(s[ch] + offset[d[ch] - s[ch] + 255]);
      }
    }
  }
}

Rgb OverlayKeyColour(Rgb colour) {
  auto lift = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(v + 10, 255)); };
  return {lift(colour.r), lift(colour.g), lift(colour.b)};
}

}  // namespace mitoitin
