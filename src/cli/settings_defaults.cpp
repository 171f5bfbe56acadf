/*
 * Converts between the stored settings record and command-line Options in both directions.
 * ApplySettingsFile loads a file, adjusts its quality and logo entries, keeps the whole record in
 * o.stored and copies its fields into the editable settings. ToStoredSettings starts from o.stored
 * and overwrites only the fields the command line can change, so the other stored fields come back
 * as they were read.
 */
#include "cli/settings_defaults.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/error.h"
#include "base/integer_text.h"
#include "base/paths.h"

namespace mitoitin::cli {

void ApplySettingsFile(const std::string& path, Options& o) {
  std::error_code ec;
  // A missing path, a non-regular file or a failed status check all give the same "not found"
  // error.
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw Error("Asetustiedostoa ei löydy: " + path);
  }
  StoredSettings stored = LoadSettingsFile(path, StoredSettings{});
  RaiseZeroQuality(stored);
  KeepExistingLogo(stored);
  o.stored = stored;

  EditSettings& s = o.settings;
  s.preset = stored.preset;
  s.customWidth = ParseIntLoose(stored.customWidth);
  s.customHeight = ParseIntLoose(stored.customHeight);
  s.quality = stored.quality;
  s.maxKilobytes = stored.maxKilobytes;
  s.noEnlarge = stored.noEnlarge;
  o.prefix = stored.namePrefix;
  // The stored folder becomes --out-dir only when it is switched on and still a folder; otherwise
  // outDir stays empty and pictures are saved next to their sources.
  if (stored.useTargetFolder && IsFolder(stored.targetFolder)) o.outDir = stored.targetFolder;

  s.text = stored.text;
  s.textSize = ParseIntLoose(stored.textSize);
  // The custom colour itself is not stored; its entry falls back to black.
  o.textColourIndex = stored.textColour;
  // Index 0 or an index out of range gives black, but the index itself is kept as stored.
  s.textColour = stored.textColour > 0 && stored.textColour < kColourCount
                     ? kColourList[stored.textColour].rgb
                     : Rgb{0, 0, 0};
  s.textPlacement = stored.textPlacement;
  s.textTransparency = stored.textTransparency;

  s.logoPath = stored.logoPath;
  // The window's field takes no less; a width that is no number is read as 0.
  s.logoWidth = std::max(kMinLogoWidth, TryStrToInt(stored.logoWidth).value_or(kDefaultLogoWidth));
  s.logoTransparency = stored.logoTransparency;
  s.logoPlacement = stored.logoPlacement;
}

StoredSettings ToStoredSettings(const Options& o) {
  const EditSettings& s = o.settings;
  StoredSettings stored = o.stored;
  // A stored folder stays as it was, also one switched off or gone.
  const bool storedFolder = stored.useTargetFolder && o.outDir == stored.targetFolder;
  if (!o.outDir.empty() && !storedFolder) {
    stored.targetFolder = WithTrailingSlash(o.outDir);
    stored.useTargetFolder = true;
    stored.targetFolderEnabled = true;
  }
  // Widths, heights and sizes are stored as decimal text, the form the loader reads back with
  // ParseIntLoose and TryStrToInt.
  stored.customWidth = std::to_string(s.customWidth);
  stored.customHeight = std::to_string(s.customHeight);
  stored.preset = s.preset;
  stored.quality = s.quality;
  stored.maxKilobytes = s.maxKilobytes;
  stored.noEnlarge = s.noEnlarge;
  stored.namePrefix = o.prefix;
  stored.text = s.text;
  stored.textSize = std::to_string(s.textSize);
  stored.textColour = o.textColourIndex;
  stored.textPlacement = s.textPlacement;
  stored.textTransparency = s.textTransparency;
  stored.logoPath = s.logoPath;
  stored.logoWidth = std::to_string(s.logoWidth);
  stored.logoTransparency = s.logoTransparency;
  stored.logoPlacement = s.logoPlacement;
  return stored;
}

}  // namespace mitoitin::cli
