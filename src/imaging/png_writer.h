#ifndef MITOITIN_IMAGING_PNG_WRITER_H_
#define MITOITIN_IMAGING_PNG_WRITER_H_

#include <string>

#include "imaging/bitmap.h"

namespace mitoitin {

// Writes a 24-bit RGB PNG. Throws Error on failure.
void WritePng(const Bitmap& bitmap, const std::string& path);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PNG_WRITER_H_
