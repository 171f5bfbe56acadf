#ifndef MITOITIN_IMAGING_MATRIX_SHAPER_H_
#define MITOITIN_IMAGING_MATRIX_SHAPER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mitoitin {

// The conversion from an RGB matrix-shaper profile (tone curves and colorants,
// as phones and cameras write them) to sRGB as three lookups and a matrix in
// fixed point: the same arithmetic as Little CMS's own 8-bit matrix-shaper
// path, taken out of its per-pixel call chain.
class MatrixShaper {
 public:
  // Nothing when `profile` (a Little CMS profile handle) is not a
  // matrix-shaper or its black is not at zero, where black-point
  // compensation would change the result.
  static std::optional<MatrixShaper> Build(void* profile);

  // `pixels` B, G, R triples; `in` may be `out`.
  void Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const;

 private:
  // For each source channel (B, G, R) and 8-bit value, its share of the
  // linear sRGB blue, green and red, 1.14: the curve and the matrix at once,
  // so that a pixel costs additions and lookups only.
  std::array<std::array<std::array<std::int32_t, 4>, 256>, 3> share_{};
  std::vector<std::uint8_t> encode_;  // linear 1.14 -> sRGB 8 bits
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_MATRIX_SHAPER_H_
