#ifndef MITOITIN_IMAGING_ROUNDING_H_
#define MITOITIN_IMAGING_ROUNDING_H_

#include <cfenv>
#include <climits>
#include <cmath>

namespace mitoitin {

// R: nearest integer, halves to the even neighbour, on an extended-precision
// value (long double is the x87 80-bit type on our targets).
inline int RoundHalfEven(long double value) {
  const long double r = std::nearbyintl(value);  // default mode: to nearest, ties even
  if (!(r >= static_cast<long double>(INT_MIN))) return INT_MIN;
  if (r > static_cast<long double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_ROUNDING_H_
