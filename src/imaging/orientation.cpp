#include "imaging/orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace mitoitin {

namespace {

// Output tiles small enough that the source rows a transposing turn walks
// across stay in the cache.
constexpr int kTile = 64;

// A turn as the signed permutation matrix that takes a point of the source,
// measured from its centre, to the turned picture.
struct Matrix {
  int a, b, c, d;  // [a b; c d]
};

Matrix ToMatrix(Turn t) {
  Matrix m = t.transpose ? Matrix{0, 1, 1, 0} : Matrix{1, 0, 0, 1};
  if (t.mirrorX) m = {-m.a, -m.b, m.c, m.d};
  if (t.mirrorY) m = {m.a, m.b, -m.c, -m.d};
  return m;
}

Turn FromMatrix(Matrix m) {
  const bool transpose = m.a == 0;
  return {transpose, (transpose ? m.b : m.a) < 0, (transpose ? m.c : m.d) < 0};
}

void CopyPixel(const std::uint8_t* from, std::uint8_t* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace

Turn UprightTurn(int orientation) {
  switch (orientation) {
    case 2: return kMirrorHorizontal;
    case 3: return kTurnHalf;
    case 4: return kMirrorVertical;
    case 5: return {true, false, false};
    case 6: return kTurnRight;
    case 7: return {true, true, true};
    case 8: return kTurnLeft;
    default: return kNoTurn;
  }
}

Turn Then(Turn first, Turn second) {
  const Matrix f = ToMatrix(first);
  const Matrix s = ToMatrix(second);
  return FromMatrix({s.a * f.a + s.b * f.c, s.a * f.b + s.b * f.d, s.c * f.a + s.d * f.c,
                     s.c * f.b + s.d * f.d});
}

Bitmap Turned(const Bitmap& picture, Turn turn) {
  const int width = turn.transpose ? picture.height() : picture.width();
  const int height = turn.transpose ? picture.width() : picture.height();
  Bitmap out(width, height);
  out.set_transparent(picture.transparent());
  if (!turn.transpose) {
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* from = picture.row(turn.mirrorY ? height - 1 - y : y);
      std::uint8_t* to = out.row(y);
      if (!turn.mirrorX) {
        std::memcpy(to, from, static_cast<std::size_t>(width) * 3);
        continue;
      }
      for (int x = 0; x < width; ++x) CopyPixel(from + (width - 1 - x) * 3, to + x * 3);
    }
    return out;
  }
  // Output row y is source column y (mirrored: height - 1 - y), walked down
  // the source rows (mirrored: up).
  const auto stride = static_cast<std::ptrdiff_t>(picture.stride());
  const std::ptrdiff_t step = turn.mirrorX ? -stride : stride;
  for (int y0 = 0; y0 < height; y0 += kTile) {
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int yEnd = std::min(y0 + kTile, height);
      const int xEnd = std::min(x0 + kTile, width);
      const std::ptrdiff_t firstRow = turn.mirrorX ? width - 1 - x0 : x0;
      for (int y = y0; y < yEnd; ++y) {
        const std::ptrdiff_t column = turn.mirrorY ? height - 1 - y : y;
        std::ptrdiff_t from = firstRow * stride + column * 3;
        std::uint8_t* to = out.row(y) + static_cast<std::size_t>(x0) * 3;
        for (int x = x0; x < xEnd; ++x, to += 3, from += step) CopyPixel(picture.data() + from, to);
      }
    }
  }
  return out;
}

void ApplyTurn(Bitmap& picture, Turn turn) {
  if (turn == kNoTurn) return;
  picture = Turned(picture, turn);
}

}  // namespace mitoitin
