#include "imaging/picture_formats.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The colour profile is read from the same bytes when the picture is opened.
  mitoitin::formats::HeifColourProfile(data, size);
  return mitoitin::fuzz::RunPicture(data, size, "picture.heic");
}
