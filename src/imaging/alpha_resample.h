#ifndef MITOITIN_IMAGING_ALPHA_RESAMPLE_H_
#define MITOITIN_IMAGING_ALPHA_RESAMPLE_H_

#include "imaging/bitmap.h"

namespace mitoitin {

// ResampleBitmap for a bitmap with an alpha plane: colours are weighted by
// their alpha, so clear pixels lend no colour to the edges they border. The
// result has straight colours and its own alpha plane.
Bitmap ResampleWithAlpha(int newWidth, int newHeight, const Bitmap& source);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_ALPHA_RESAMPLE_H_
