// An Exif block as a phone writes it: parsed on its own, then carried by a
// JPEG through the whole pipeline.
#include "imaging/exif.h"
#include "metadata_fuzz.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mitoitin;
  const int orientation = ExifOrientation({data, size});
  if (orientation < 1 || orientation > 8) __builtin_trap();
  FindFirstDirectoryTag({data, size}, 34675);

  static const fuzz::Bytes jpeg = fuzz::SmallJpeg(false);
  const fuzz::Bytes tagged =
      fuzz::WithSegments(jpeg, {{0xE1, fuzz::Prefixed("Exif\0\0", 6, data, size)}});
  return fuzz::RunPicture(tagged.data(), tagged.size(), "picture.jpg");
}
