#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/error.h"
#include "imaging/picture_reader.h"
#include "imaging/rounding.h"

namespace mitoitin {
namespace {

constexpr float kSupport = 0.5f;

float BoxFilter(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

// Target pixel i maps onto source position i / scale; the corner-aligned form
// puts the first and last pixels of both lines on each other.
float AxisScale(int source, int target) {
  const long double q = (source == 1 || target == 1)
                            ? static_cast<long double>(target) / source
                            : static_cast<long double>(target - 1) / (source - 1);
  return static_cast<float>(q);
}

int Reflect(int j, int source) {
  if (j < 0) return -j;
  if (j >= source) return 2 * source - 1 - j;
  return j;
}

// Exact floor(sum / count) for sum <= 255 * count and count <= 4104 by a
// multiply and shift. A count of 0 gives 0, as an empty weighted sum does.
class Divider {
 public:
  explicit Divider(std::uint32_t count)
      : multiplier_(count == 0 ? 0 : ((std::uint64_t{1} << 32) + count - 1) / count) {}
  std::uint8_t operator()(std::uint32_t sum) const {
    return static_cast<std::uint8_t>((sum * multiplier_) >> 32);
  }

 private:
  std::uint64_t multiplier_;
};

// The box kernel gives every stored contributor of an axis the same weight
// (256 when enlarging, Round(scale * 256) when shrinking), so the weighted
// mean Σ(w·v) / Σw truncates exactly like Σv / n. And as x falls while j
// rises, the j with a nonzero weight are consecutive: a target pixel needs
// only its first unreflected source index and their count. A nonzero weight
// needs scale > 1/512, which bounds the count by 2 * 256 + 3, well inside
// what Divider handles.
struct Span {
  int first = 0;
  int count = 0;
  bool reflected = false;  // reaches past an end of the line
  Divider divide{0};
};
using Contributors = std::vector<Span>;

Contributors BuildContributors(int source, int target) {
  const float scale = AxisScale(source, target);
  const bool shrinking = scale < 1.0f;
  const float width = shrinking ? static_cast<float>(static_cast<long double>(kSupport) / scale) : kSupport;
  // BoxFilter is 0 or 1, so a weight is either 0 or this.
  const int boxWeight = RoundHalfEven(shrinking ? static_cast<long double>(scale) * 256 : 256.0L);
  Contributors spans(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const float centre = static_cast<float>(static_cast<long double>(i) / scale);
    const auto left = static_cast<long long>(std::floor(static_cast<long double>(centre) - width));
    const auto right = static_cast<long long>(std::ceil(static_cast<long double>(centre) + width));
    Span& span = spans[i];
    for (long long j = left; j <= right; ++j) {
      const float x = shrinking ? static_cast<float>((static_cast<long double>(centre) - j) * scale)
                                : static_cast<float>(static_cast<long double>(centre) - j);
      if (BoxFilter(x) == 0.0f || boxWeight == 0) continue;
      if (span.count == 0) span.first = static_cast<int>(j);
      ++span.count;
    }
    span.divide = Divider(static_cast<std::uint32_t>(span.count));
    span.reflected = span.first < 0 || span.first + span.count > source;
  }
  return spans;
}

void ClearPadding(Bitmap& bitmap) {
  const std::size_t used = 3 * static_cast<std::size_t>(bitmap.width());
  for (int y = 0; y < bitmap.height(); ++y) {
    std::memset(bitmap.row(y) + used, 0, bitmap.stride() - used);
  }
}

void ResampleRows(const Bitmap& source, const Contributors& columns, Bitmap& out) {
  const Span* spans = columns.data();
  for (int y = 0; y < source.height(); ++y) {
    const std::uint8_t* in = source.row(y);
    std::uint8_t* target = out.row(y);
    for (int i = 0; i < out.width(); ++i, target += 3) {
      const Span& span = spans[i];
      std::uint32_t blue = 0, green = 0, red = 0;
      if (span.reflected) {
        for (int j = span.first; j < span.first + span.count; ++j) {
          const std::uint8_t* p = in + 3 * static_cast<std::size_t>(Reflect(j, source.width()));
          blue += p[0];
          green += p[1];
          red += p[2];
        }
      } else {
        const std::uint8_t* p = in + 3 * static_cast<std::size_t>(span.first);
        for (int k = 0; k < span.count; ++k, p += 3) {
          blue += p[0];
          green += p[1];
          red += p[2];
        }
      }
      target[0] = span.divide(blue);
      target[1] = span.divide(green);
      target[2] = span.divide(red);
    }
  }
}

// Walks whole rows of the intermediate picture rather than its columns: the
// sums are the same, the memory access is sequential.
void ResampleColumns(const Bitmap& source, const Contributors& rows, Bitmap& out) {
  const std::size_t bytes = 3 * static_cast<std::size_t>(out.width());
  std::vector<std::uint32_t> sums(bytes);
  for (int j = 0; j < out.height(); ++j) {
    const Span& span = rows[j];
    std::fill(sums.begin(), sums.end(), 0u);
    for (int k = span.first; k < span.first + span.count; ++k) {
      const std::uint8_t* in = source.row(Reflect(k, source.height()));
      for (std::size_t b = 0; b < bytes; ++b) sums[b] += in[b];
    }
    std::uint8_t* target = out.row(j);
    for (std::size_t b = 0; b < bytes; ++b) target[b] = span.divide(sums[b]);
  }
}

}  // namespace

void ResampleBitmap(int newWidth, int newHeight, Bitmap& bitmap) {
  if (newWidth < 0 || newHeight < 0) {
    throw Error("Virheellinen kuvan koko: " + std::to_string(newWidth) + " x " +
                std::to_string(newHeight));
  }
  // A preset blows a thin picture up past anything the encoder takes
  // (16 x 11016 at width 600 is 600 x 413100); refuse before the memory.
  if (newWidth > kMaxPictureSide || newHeight > kMaxPictureSide ||
      static_cast<long long>(newWidth) * newHeight > kMaxPicturePixels) {
    throw Error("Kuva on liian suuri: " + std::to_string(newWidth) + " x " +
                std::to_string(newHeight));
  }
  Bitmap target(newWidth, newHeight);
  if (target.empty()) {
    // No pixels to compute.
  } else if (bitmap.empty()) {
    target.Fill(0, 0, 0);  // a source without pixels gives black
  } else {
    Bitmap intermediate(newWidth, bitmap.height());
    ResampleRows(bitmap, BuildContributors(bitmap.width(), newWidth), intermediate);
    ResampleColumns(intermediate, BuildContributors(bitmap.height(), newHeight), target);
    ClearPadding(target);
  }
  target.set_transparent(bitmap.transparent());
  bitmap = std::move(target);
}

}  // namespace mitoitin
