/*
 * An 8-bit red, green and blue colour with memberwise equality, black by default.
 */
#ifndef MITOITIN_IMAGING_COLOUR_H_
#define MITOITIN_IMAGING_COLOUR_H_

#include <cstdint>

namespace mitoitin {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_COLOUR_H_
