#ifndef MITOITIN_PIPELINE_RENDERER_H_
#define MITOITIN_PIPELINE_RENDERER_H_

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "pipeline/edit_settings.h"

namespace mitoitin {

struct RenderResult {
  std::vector<std::uint8_t> jpeg;  // the result JPEG: exactly what is saved and uploaded
  int kilobytes = 0;               // R(bytes / 1000)
  int quality = 0;                 // the quality encoded: the setting's, or the limit's choice
  bool fits = true;                // false when even quality 0 is over the size limit
  Bitmap adjusted;                 // the encoder's input: overlays and colours applied
};

// R(bytes / 1000), halves to even: 500 gives 0, 1500 and 2500 give 2.
int Kilobytes(std::size_t bytes);

// Text stage, logo stage (only while the file at settings.logoPath exists and
// a scaled logo is given), colour adjustment, JPEG encoding: at
// settings.quality, or with a size limit at the quality ChooseQuality finds.
// `working` is not changed. Throws Error on a codec failure.
RenderResult Render(const Bitmap& working, const EditSettings& settings, const Bitmap* logoScaled);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_RENDERER_H_
