#ifndef MITOITIN_IMAGING_RESAMPLE_H_
#define MITOITIN_IMAGING_RESAMPLE_H_

#include "imaging/bitmap.h"

namespace mitoitin {

// In-place box-filter resize (support 0.5, corner-aligned, 8-bit fixed-point
// weights, truncating means). Any zero extent leaves a newWidth x newHeight
// bitmap without computed pixels.
void ResampleBitmap(int newWidth, int newHeight, Bitmap& bitmap);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_RESAMPLE_H_
