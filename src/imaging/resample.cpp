#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/picture_limits.h"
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

// Sums `Count` pixels from p on; a fixed count lets the compiler unroll the
// loop, which the box kernel's short spans make worth having.
template <int Count>
inline void SumFixed(const std::uint8_t* p, std::uint32_t& blue, std::uint32_t& green,
                     std::uint32_t& red) {
  for (int k = 0; k < Count; ++k, p += 3) {
    blue += p[0];
    green += p[1];
    red += p[2];
  }
}

inline void SumSpan(const std::uint8_t* p, int count, std::uint32_t& blue, std::uint32_t& green,
                    std::uint32_t& red) {
  switch (count) {
    case 1: SumFixed<1>(p, blue, green, red); return;
    case 2: SumFixed<2>(p, blue, green, red); return;
    case 3: SumFixed<3>(p, blue, green, red); return;
    case 4: SumFixed<4>(p, blue, green, red); return;
    case 5: SumFixed<5>(p, blue, green, red); return;
    case 6: SumFixed<6>(p, blue, green, red); return;
    case 7: SumFixed<7>(p, blue, green, red); return;
    case 8: SumFixed<8>(p, blue, green, red); return;
    default:
      for (int k = 0; k < count; ++k, p += 3) {
        blue += p[0];
        green += p[1];
        red += p[2];
      }
  }
}

void ResampleRow(const std::uint8_t* in, int sourceWidth, const Contributors& columns,
                 std::uint8_t* target) {
  for (const Span& span : columns) {
    std::uint32_t blue = 0, green = 0, red = 0;
    if (span.reflected) {
      for (int j = span.first; j < span.first + span.count; ++j) {
        const std::uint8_t* p = in + 3 * static_cast<std::size_t>(Reflect(j, sourceWidth));
        blue += p[0];
        green += p[1];
        red += p[2];
      }
    } else {
      SumSpan(in + 3 * static_cast<std::size_t>(span.first), span.count, blue, green, red);
    }
    target[0] = span.divide(blue);
    target[1] = span.divide(green);
    target[2] = span.divide(red);
    target += 3;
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

void CheckNewSize(int newWidth, int newHeight) {
  if (newWidth < 0 || newHeight < 0) {
    throw Error("Virheellinen kuvan koko: " + std::to_string(newWidth) + " x " +
                std::to_string(newHeight));
  }
  // A preset blows a thin picture up past anything the encoder takes
  // (16 x 11016 at width 600 is 600 x 413100); refuse before the memory.
  if (!WithinPictureLimits(newWidth, newHeight)) {
    throw Error("Kuva on liian suuri: " + std::to_string(newWidth) + " x " +
                std::to_string(newHeight));
  }
}

}  // namespace

struct RowResampler::Pass {
  int sourceWidth;
  int sourceHeight;
  int newWidth;
  int newHeight;
  bool computes;  // neither side is empty
  Contributors columns;
  Bitmap intermediate;  // newWidth x sourceHeight
  int rowsDone = 0;
};

RowResampler::RowResampler(int sourceWidth, int sourceHeight, int newWidth, int newHeight) {
  CheckNewSize(newWidth, newHeight);
  if (sourceWidth < 0 || sourceHeight < 0) {
    throw Error("Virheellinen kuvan koko: " + std::to_string(sourceWidth) + " x " +
                std::to_string(sourceHeight));
  }
  const bool computes = sourceWidth > 0 && sourceHeight > 0 && newWidth > 0 && newHeight > 0;
  pass_ = std::make_unique<Pass>(
      Pass{sourceWidth, sourceHeight, newWidth, newHeight, computes, {}, {}, 0});
  if (computes) {
    pass_->columns = BuildContributors(sourceWidth, newWidth);
    pass_->intermediate = Bitmap(newWidth, sourceHeight);
  }
}

RowResampler::~RowResampler() = default;

void RowResampler::AddRows(const std::uint8_t* const* rows, int count) {
  Pass& p = *pass_;
  if (count < 0 || p.rowsDone + count > p.sourceHeight) {
    throw std::logic_error("RowResampler: more rows than the source has");
  }
  if (p.computes) {
    for (int k = 0; k < count; ++k) {
      ResampleRow(rows[k], p.sourceWidth, p.columns, p.intermediate.row(p.rowsDone + k));
    }
  }
  p.rowsDone += count;
}

Bitmap RowResampler::Finish() {
  Pass& p = *pass_;
  if (p.rowsDone != p.sourceHeight) throw std::logic_error("RowResampler: rows missing");
  Bitmap target(p.newWidth, p.newHeight);
  if (target.empty()) {
    // No pixels to compute.
  } else if (!p.computes) {
    target.Fill(0, 0, 0);  // a source without pixels gives black
  } else {
    ResampleColumns(p.intermediate, BuildContributors(p.sourceHeight, p.newHeight), target);
    ClearPadding(target);
  }
  p.intermediate = Bitmap();
  return target;
}

void ResampleBitmap(int newWidth, int newHeight, Bitmap& bitmap) {
  RowResampler resampler(bitmap.width(), bitmap.height(), newWidth, newHeight);
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(bitmap.height()));
  for (int y = 0; y < bitmap.height(); ++y) rows[y] = bitmap.row(y);
  resampler.AddRows(rows.data(), bitmap.height());
  Bitmap target = resampler.Finish();
  target.set_transparent(bitmap.transparent());
  bitmap = std::move(target);
}

}  // namespace mitoitin
