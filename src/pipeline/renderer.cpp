/*
 * Renders the edit settings onto a copy of the working bitmap and encodes it as JPEG. The copy
 * goes through the text stage, then the logo stage, then colour adjustment, in that order, so the
 * adjustment also applies to the stamped text and logo. Encoding uses either the fixed quality or
 * the size-limited search. The result carries the JPEG bytes and the bitmap that was encoded.
 */
#include "pipeline/renderer.h"

#include "imaging/colour_adjust.h"
#include "imaging/jpeg_codec.h"
#include "imaging/overlay_blend.h"
#include "imaging/rounding.h"
#include "pipeline/picture_job.h"
#include "pipeline/quality_search.h"
#include "pipeline/text_stage.h"

namespace mitoitin {

int Kilobytes(std::size_t bytes) {
  return RoundHalfEven(static_cast<long double>(bytes) / 1000);
}

RenderResult Render(const Bitmap& working, const EditSettings& settings, const Bitmap* logoScaled) {
  Bitmap stage(working);
  DrawTextStage(stage, settings);
  if (logoScaled != nullptr && LogoFileExists(settings.logoPath)) {
    BlendOverlay(stage, *logoScaled, settings.logoX, settings.logoY, settings.logoTransparency);
  }
  AdjustColours(stage, stage, settings.brightness, settings.contrast, settings.lightness);

  RenderResult result;
  if (settings.maxKilobytes > 0) {
    // The limit is in decimal kilobytes, matching Kilobytes: a limit of 200 gives 200000 bytes.
    const std::size_t maxBytes = static_cast<std::size_t>(settings.maxKilobytes) * 1000;
    QualityChoice choice = ChooseQuality(stage, maxBytes);
    result.jpeg = std::move(choice.jpeg);
    result.quality = choice.quality;
    result.fits = choice.fits;
  } else {
    // Without a limit, fits keeps its default true.
    result.jpeg = EncodeJpeg(stage, settings.quality);
    result.quality = settings.quality;
  }
  // Example: 2499 bytes is 2.499, which gives 2.
  result.kilobytes = Kilobytes(result.jpeg.size());
  result.adjusted = std::move(stage);
  return result;
}

}  // namespace mitoitin
