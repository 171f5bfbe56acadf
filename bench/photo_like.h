/*
 * Produces a repeatable photo-like picture for benchmarks: a sky brightening down the image above
 * a horizon bent by two sine waves, textured sines below it, and one noise value from -12 to 12
 * added to all three channels of each pixel. The generator is seeded with 42, so the same size
 * always yields the same pixels, written blue, green, red.
 */
#ifndef MITOITIN_BENCH_PHOTO_LIKE_H_
#define MITOITIN_BENCH_PHOTO_LIKE_H_

#include <algorithm>
#include <cmath>
#include <random>

#include "imaging/bitmap.h"

namespace mitoitin {

// Smooth shapes with fine noise: compresses like a photograph, unlike pure
// noise or flat colour.
inline Bitmap PhotoLike(int width, int height) {
  Bitmap b(width, height);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      const double hill = 0.55 + 0.1 * std::sin(u * 9.0) + 0.05 * std::sin(u * 31.0);
      int r, g, bl;
      if (v < hill) {
        r = static_cast<int>(90 + 100 * v);
        g = static_cast<int>(140 + 90 * v);
        bl = 235;
      } else {
        r = static_cast<int>(60 + 60 * std::sin(u * 50.0 + v * 20.0));
        g = static_cast<int>(120 + 50 * std::sin(u * 13.0 * v));
        bl = static_cast<int>(50 + 30 * v);
      }
      const int n = noise(rng);
      p[0] = static_cast<std::uint8_t>(std::clamp(bl + n, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(g + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(r + n, 0, 255));
    }
  }
  return b;
}

}  // namespace mitoitin

#endif  // MITOITIN_BENCH_PHOTO_LIKE_H_
