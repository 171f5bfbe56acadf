#include "pipeline/picture_job.h"

#include <filesystem>
#include <system_error>

#include "base/integer_text.h"
#include "pipeline/placement.h"

namespace mitoitin {

bool LogoFileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

ProcessedPicture ProcessPicture(const std::string& path, const EditSettings& settings,
                                const Bitmap* logoScaled, OverlayChoices choices) {
  ProcessedPicture p;
  p.loaded = LoadPicture(path, settings);
  EditSettings& s = p.placed;
  s = settings;
  const Size picture{p.loaded.working.width(), p.loaded.working.height()};

  if (logoScaled != nullptr && LogoFileExists(s.logoPath)) {
    LogoPosition position{std::to_string(s.logoX), std::to_string(s.logoY)};
    if (choices.typedLogoPosition) {
      position.x = ClampCoordinate(position.x, picture.width);
      position.y = ClampCoordinate(position.y, picture.height);
    } else {
      position = PlaceLogoByPreset(position, s.logoPlacement, picture,
                               Size{logoScaled->width(), logoScaled->height()});
    }
    s.logoX = StrToInt(position.x);
    s.logoY = StrToInt(position.y);
  }

  TextFields fields{std::to_string(s.textSize), std::to_string(s.textX), std::to_string(s.textY)};
  fields = choices.typedTextPosition ? FitTextFields(fields, s.text, picture)
                                     : PlaceTextByPreset(fields, s.text, s.textPlacement, picture);
  s.textSize = StrToInt(fields.size);
  s.textX = StrToInt(fields.x);
  s.textY = StrToInt(fields.y);

  p.result = Render(p.loaded.working, s, logoScaled);
  return p;
}

}  // namespace mitoitin
