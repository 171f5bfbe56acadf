/*
 * Feeds each input to RunPicture as a file named picture.webp.
 */
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return mitoitin::fuzz::RunPicture(data, size, "picture.webp");
}
