#ifndef MITOITIN_PIPELINE_QUALITY_SEARCH_H_
#define MITOITIN_PIPELINE_QUALITY_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace mitoitin {

struct QualityChoice {
  int quality = 0;
  std::vector<std::uint8_t> jpeg;  // the file at `quality`
  bool fits = true;                // false: even quality 0 is over the limit
  int encodes = 0;                 // how many times the encoder ran
};

using QualityEncoder = std::function<std::vector<std::uint8_t>(int quality)>;

// A quality q in 0..100 whose file is at most `maxBytes` and either q is 100
// or q + 1 is over the limit. Size is not strictly monotonic in quality, so
// this is the highest quality that fits near the boundary, not necessarily
// over the whole range. When quality 0 does not fit: quality 0, its file,
// fits false. Each quality is encoded at most once, and at most 8 are: a
// search that guesses from the sizes it has seen and falls back to bisection.
QualityChoice SearchQuality(const QualityEncoder& encode, std::size_t maxBytes);

// SearchQuality over EncodeJpeg of `bitmap`. Throws Error on a codec failure.
QualityChoice ChooseQuality(const Bitmap& bitmap, std::size_t maxBytes);

// What the user is told when quality 0 is over a limit of `maxKilobytes`.
std::string DoesNotFitText(int maxKilobytes);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_QUALITY_SEARCH_H_
