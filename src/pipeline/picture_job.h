#ifndef MITOITIN_PIPELINE_PICTURE_JOB_H_
#define MITOITIN_PIPELINE_PICTURE_JOB_H_

#include <string>

#include "imaging/bitmap.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"
#include "pipeline/renderer.h"

namespace mitoitin {

// Typed positions are kept (and only validated); otherwise the placement
// presets decide, as when the window loads a picture.
struct OverlayChoices {
  bool typedTextPosition = false;
  bool typedLogoPosition = false;
};

struct ProcessedPicture {
  LoadedPicture loaded;
  EditSettings placed;  // the settings with the positions the render used
  RenderResult result;
};

// One picture the way the window handles a click: load and resize, place the
// logo, place the text, validate, render. Throws ReadError or Error.
ProcessedPicture ProcessPicture(const std::string& path, const EditSettings& settings,
                                const Bitmap* logoScaled, OverlayChoices choices);

bool LogoFileExists(const std::string& path);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_PICTURE_JOB_H_
