#ifndef MITOITIN_APP_IMAGE_CONVERSION_H_
#define MITOITIN_APP_IMAGE_CONVERSION_H_

#include <QImage>

#include "imaging/bitmap.h"

namespace mitoitin {

// An independent QImage with the bitmap's pixels.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace mitoitin

#endif  // MITOITIN_APP_IMAGE_CONVERSION_H_
