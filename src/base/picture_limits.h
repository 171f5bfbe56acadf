#ifndef MITOITIN_BASE_PICTURE_LIMITS_H_
#define MITOITIN_BASE_PICTURE_LIMITS_H_

namespace mitoitin {

// Larger pictures are refused before any pixel memory is taken:
// "Kuva on liian suuri: W x H". The reader, the resampler and the JPEG
// decoder all hold pictures to these.
inline constexpr long long kMaxPicturePixels = 250'000'000;
inline constexpr int kMaxPictureSide = 65'535;

// True when a `width` x `height` picture is within both limits; sizes are
// not checked for being positive.
constexpr bool WithinPictureLimits(long long width, long long height) {
  return width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace mitoitin

#endif  // MITOITIN_BASE_PICTURE_LIMITS_H_
