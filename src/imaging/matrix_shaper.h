#ifndef MITOITIN_IMAGING_MATRIX_SHAPER_H_
#define MITOITIN_IMAGING_MATRIX_SHAPER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mitoitin {

// The conversion from an RGB matrix-shaper profile (tone curves and colorants,
// as phones and cameras write them) to sRGB as lookups and additions: the
// same arithmetic, and so the same bytes, as Little CMS's own 8-bit
// matrix-shaper path, without its per-pixel call chain or clamps. Every
// pixel of a profiled photo goes through it.
class MatrixShaper {
 public:
  // Nothing when `profile` (a Little CMS profile handle) is not a
  // matrix-shaper, its black is not at zero, where black-point compensation
  // would change the result, or its colours reach so far beyond sRGB's that
  // the sums would not fit in 32 bits.
  static std::optional<MatrixShaper> Build(void* profile);

  // `pixels` B, G, R triples; `in` may be `out`.
  void Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const;

 private:
  // For each source channel (B, G, R) and 8-bit value, its share of the
  // linear sRGB blue, green and red, 2.28, the first channel's offset to
  // keep every sum positive: the curve and the matrix at once, four lanes
  // (GCC's and Clang's vector type) so that a pixel's sums are two vector
  // additions and a shift.
  using Shares = std::uint32_t __attribute__((vector_size(16)));
  std::array<std::array<Shares, 256>, 3> share_{};
  // A sum in 1.14 from its offset origin -> sRGB 8 bits, clamped.
  std::vector<std::uint8_t> encode_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_MATRIX_SHAPER_H_
