#ifndef MITOITIN_PIPELINE_PICTURE_JOB_H_
#define MITOITIN_PIPELINE_PICTURE_JOB_H_

#include <string>

#include "imaging/bitmap.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"
#include "pipeline/placement.h"
#include "pipeline/renderer.h"

namespace mitoitin {

// Typed positions are kept (and only validated); otherwise the placement
// presets decide, as when the window loads a picture.
struct OverlayChoices {
  bool typedTextPosition = false;
  bool typedLogoPosition = false;
};

// The overlay fields as typed: text size and position, logo position.
struct OverlayFields {
  TextFields text;
  LogoPosition logo;
};

// The place step: the logo is placed while `logoScaled` is given and
// settings.logoPath exists, then the text, both against `picture`. Reads
// text, textPlacement, logoPath and logoPlacement of `settings`. Throws
// ConversionError when the text size is not a number.
OverlayFields PlaceOverlays(OverlayFields fields, const EditSettings& settings, Size picture,
                            const Bitmap* logoScaled, OverlayChoices choices);

// The same over the settings' own numbers: the settings with the positions
// (and text size) a render must use.
EditSettings PlaceOverlays(const EditSettings& settings, Size picture, const Bitmap* logoScaled,
                           OverlayChoices choices);

struct ProcessedPicture {
  LoadedPicture loaded;
  EditSettings placed;  // the settings with the positions the render used
  RenderResult result;
};

// One picture through the three steps: LoadPicture (load and size),
// PlaceOverlays, Render. Throws ReadError or Error.
ProcessedPicture ProcessPicture(const std::string& path, const EditSettings& settings,
                                const Bitmap* logoScaled, OverlayChoices choices);

bool LogoFileExists(const std::string& path);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_PICTURE_JOB_H_
