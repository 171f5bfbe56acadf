/*
 * Runs one picture through load, overlay placement and render. PlaceOverlays works on the fields
 * as texts so that the window's field rules apply; its EditSettings overload writes the numbers
 * out as texts, places them and parses them back. ProcessPicture places against the working
 * bitmap's size, that is, after the preset resize.
 */
#include "pipeline/picture_job.h"

#include <filesystem>
#include <system_error>

#include "base/integer_text.h"

namespace mitoitin {

bool LogoFileExists(const std::string& path) {
  // An empty path means no logo; the error_code overload makes a missing or unreadable path give
  // false instead of throwing.
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

OverlayFields PlaceOverlays(OverlayFields fields, const EditSettings& settings, Size picture,
                            const Bitmap* logoScaled, OverlayChoices choices) {
  // The logo is placed only when a scaled logo is given and its file exists; otherwise its fields
  // come back as they went in.
  if (logoScaled != nullptr && LogoFileExists(settings.logoPath)) {
    LogoPosition& logo = fields.logo;
    // A typed position is only held within 0..width and 0..height; otherwise the placement preset
    // sets it from the scaled logo's size.
    if (choices.typedLogoPosition) {
      logo.x = ClampCoordinate(logo.x, picture.width);
      logo.y = ClampCoordinate(logo.y, picture.height);
    } else {
      logo = PlaceLogoByPreset(logo, settings.logoPlacement, picture,
                           Size{logoScaled->width(), logoScaled->height()});
    }
  }
  // The text is placed whatever happened to the logo, also when the text is empty.
  fields.text = choices.typedTextPosition
                    ? FitTextFields(fields.text, settings.text, picture)
                    : PlaceTextByPreset(fields.text, settings.text, settings.textPlacement, picture);
  return fields;
}

EditSettings PlaceOverlays(const EditSettings& settings, Size picture, const Bitmap* logoScaled,
                           OverlayChoices choices) {
  EditSettings s = settings;
  const OverlayFields placed = PlaceOverlays(
      OverlayFields{{std::to_string(s.textSize), std::to_string(s.textX), std::to_string(s.textY)},
                    {std::to_string(s.logoX), std::to_string(s.logoY)}},
      s, picture, logoScaled, choices);
  s.textSize = StrToInt(placed.text.size);
  s.textX = StrToInt(placed.text.x);
  s.textY = StrToInt(placed.text.y);
  s.logoX = StrToInt(placed.logo.x);
  s.logoY = StrToInt(placed.logo.y);
  return s;
}

ProcessedPicture ProcessPicture(const std::string& path, const EditSettings& settings,
                                const Bitmap* logoScaled, OverlayChoices choices) {
  ProcessedPicture p;
  p.loaded = LoadPicture(path, settings);
  const Size picture{p.loaded.working.width(), p.loaded.working.height()};
  p.placed = PlaceOverlays(settings, picture, logoScaled, choices);
  p.result = Render(p.loaded.working, p.placed, logoScaled);
  return p;
}

}  // namespace mitoitin
