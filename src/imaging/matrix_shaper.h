#ifndef MITOITIN_IMAGING_MATRIX_SHAPER_H_
#define MITOITIN_IMAGING_MATRIX_SHAPER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mitoitin {

// The conversion from an RGB matrix-shaper profile (tone curves and colorants,
// as phones and cameras write them) to sRGB as lookups and additions in the
// fixed point of Little CMS's own 8-bit matrix-shaper path, without its
// per-pixel call chain. Every pixel of a profiled photo goes through it, so
// a pixel costs six table reads and two additions.
class MatrixShaper {
 public:
  // Nothing when `profile` (a Little CMS profile handle) is not a
  // matrix-shaper, its black is not at zero, where black-point compensation
  // would change the result, or its colours reach too far beyond sRGB's for
  // the fields.
  static std::optional<MatrixShaper> Build(void* profile);

  // `pixels` B, G, R triples; `in` may be `out`.
  void Convert(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const;

 private:
  // For each source channel (B, G, R) and 8-bit value, its share of the
  // linear sRGB blue, green and red: the curve and the matrix at once, three
  // 16-bit fields of one word, each offset to be non-negative so that the
  // three shares of a pixel add up without carries between the fields.
  std::array<std::array<std::uint64_t, 256>, 3> share_{};
  // A field's sum, 1.14 from its offset origin -> sRGB 8 bits, clamped.
  std::vector<std::uint8_t> encode_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_MATRIX_SHAPER_H_
