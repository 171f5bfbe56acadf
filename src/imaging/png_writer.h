#ifndef MITOITIN_IMAGING_PNG_WRITER_H_
#define MITOITIN_IMAGING_PNG_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace mitoitin {

// A 24-bit RGB PNG of `bitmap`. Throws Error.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);

// EncodePng into a file, written with WriteFileAtomically: never through a
// link at `path`. Throws Error "PNG-tiedoston kirjoitus epäonnistui: <path>:
// <why>".
void WritePng(const Bitmap& bitmap, const std::string& path);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_PNG_WRITER_H_
