#include "imaging/colour_adjust.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/error.h"

namespace mitoitin {
namespace {

// The terms are formed in 64 bits and the sum saturates: a value far outside
// -255..255 gives white or black instead of an overflow.
std::uint8_t AdjustChannel(int v, std::int64_t brightness, std::int64_t contrast,
                           std::int64_t lightness) {
  std::int64_t t = 0;
  if (contrast != 0) {
    t = (static_cast<std::int64_t>(v > 127 ? v - 127 : 127 - v) * contrast) / 255;
    if (v <= 127) t = -t;
  }
  std::int64_t l = 0;
  if (lightness != 0) l = (static_cast<std::int64_t>(255 - v) * lightness) / 255;
  const std::int64_t sum = v + t + l + brightness;
  return IntToByte(static_cast<int>(std::clamp<std::int64_t>(sum, -1, 256)));
}

}  // namespace

std::uint8_t IntToByte(int value) {
  if (value > 255) return 255;
  if (value < 0) return 0;
  return static_cast<std::uint8_t>(value);
}

void AdjustColours(const Bitmap& input, Bitmap& output, int brightness, int contrast,
                   int lightness) {
  if (input.empty()) return;
  if (output.width() != input.width() || output.height() != input.height()) {
    throw Error("Värisäädön kohdekuva on eri kokoinen kuin lähde");
  }
  // Every channel of every pixel goes through the same function of its value.
  std::array<std::uint8_t, 256> table;
  for (int v = 0; v < 256; ++v) table[v] = AdjustChannel(v, brightness, contrast, lightness);
  const std::size_t bytes = 3 * static_cast<std::size_t>(input.width());
  for (int y = 0; y < input.height(); ++y) {
    const std::uint8_t* in = input.row(y);
    std::uint8_t* out = output.row(y);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = table[in[i]];
  }
}

}  // namespace mitoitin
