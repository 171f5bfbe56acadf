#ifndef MITOITIN_PIPELINE_LOADER_H_
#define MITOITIN_PIPELINE_LOADER_H_

#include <string>

#include "imaging/bitmap.h"
#include "imaging/picture_correction.h"
#include "pipeline/edit_settings.h"

namespace mitoitin {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Wide means W/H > 4/3, exactly 3W > 4H; 4:3 itself is not wide.
bool IsWide(Size loaded);
// The same test on the stored 64-bit aspect ratio.
bool IsWideAspect(double aspectRatio);
// W / H in extended precision, stored as a 64-bit float.
double AspectRatio(Size loaded);

// The size a preset gives a picture of `loaded` size. May give a side of 0.
// With noEnlarge a size larger than `loaded` on either side is `loaded`.
Size PresetSize(Size loaded, const EditSettings& settings);

// The preview's size for a working bitmap of `resized` size (at most 400 x 300).
Size PreviewSize(Size resized, double aspectRatio);

// A copy of `shown` fitted into the preview by the rule of PreviewSize.
Bitmap MakePreview(const Bitmap& shown, double aspectRatio);

struct LoadedPicture {
  Bitmap working;       // the picture resized by the preset
  Size original;        // as loaded, upright and turned by hand
  double aspectRatio = 0;
  PictureInfo info;
};

// Reads `path`, turns it upright and by hand and resizes it by the preset.
// Throws ReadError, also for a picture the preset would shrink to nothing on
// one side.
LoadedPicture LoadPicture(const std::string& path, const EditSettings& settings);

// The same from a picture already read as stored (ReadStoredPicture), which
// is left as it is: the window keeps it so that turning by hand needs no
// second decode.
LoadedPicture ResizeStored(const Bitmap& stored, const PictureInfo& info,
                           const EditSettings& settings);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_LOADER_H_
