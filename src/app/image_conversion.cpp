#include "app/image_conversion.h"

namespace mitoitin {

QImage ToQImage(const Bitmap& bitmap) {
  if (bitmap.empty()) return QImage();
  // Bitmap rows are blue, green, red bytes padded to 4, which is what
  // Format_BGR888 expects; copy() detaches from the bitmap's memory.
  const QImage view(bitmap.data(), bitmap.width(), bitmap.height(),
                    static_cast<qsizetype>(bitmap.stride()), QImage::Format_BGR888);
  return view.copy();
}

}  // namespace mitoitin
