#ifndef MITOITIN_OUTPUT_SETTINGS_FILE_H_
#define MITOITIN_OUTPUT_SETTINGS_FILE_H_

#include <string>
#include <string_view>

#include "pipeline/defaults.h"

namespace mitoitin {

// The lines a settings file holds; any after them are left unread.
inline constexpr int kSettingsLineCount = 19;

// What the settings file carries: the controls' values as the window holds
// them, with the window's initial values (pipeline/defaults.h). Entry indexes
// are -1 when a list has no selected entry.
struct StoredSettings {
  std::string targetFolder;
  bool useTargetFolder = false;
  bool targetFolderEnabled = false;  // a target folder has been chosen
  std::string customWidth = std::to_string(kDefaultCustomSide);
  std::string customHeight = std::to_string(kDefaultCustomSide);
  int preset = kDefaultPreset;
  int quality = 0;  // start-up raises 0 to kDefaultQuality
  bool showFullSize = false;
  std::string namePrefix = kDefaultNamePrefix;
  std::string text;
  std::string textSize = std::to_string(kDefaultTextSize);
  int textColour = kDefaultTextColourIndex;  // colour list entry
  int textPlacement = kDefaultPlacement;
  int textTransparency = kDefaultTextTransparency;
  std::string logoPath;
  std::string logoWidth = std::to_string(kDefaultLogoWidth);
  int logoTransparency = kDefaultLogoTransparency;
  int logoPlacement = kDefaultPlacement;
  int maxKilobytes = 0;  // size limit: 0 off, else 1..kMaxKilobytesLimit
  bool noEnlarge = kDefaultNoEnlarge;  // "Älä suurenna", line 19

  friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// The 19 lines, each ended by CR LF. Line breaks inside a text are left out,
// as they would shift every later line.
std::string WriteSettingsText(const StoredSettings& settings);

// Applies each line present in `text` to `current` by its own rule; bad
// values fall back per line, missing lines change nothing. Lines end in LF
// or CR LF. Text that is not UTF-8 is taken as Windows-1252. A line over
// 4 KiB, and a folder, text or logo path with a control character, is
// ignored; the text is cut to the 20 characters its field holds.
StoredSettings ReadSettingsText(std::string_view text, StoredSettings current);

// Start-up's step after reading: a quality of 0 becomes 90.
void RaiseZeroQuality(StoredSettings& settings);

// True when logoPath names an existing file (the caller then loads the logo);
// otherwise empties logoPath.
bool KeepExistingLogo(StoredSettings& settings);

// The folder of the settings file and the files kept beside it, ending in
// "/": `executableDir` when it is writable (a portable copy), otherwise
// $XDG_CONFIG_HOME/mitoitin/ (by default ~/.config/mitoitin/). An installed
// program, its desktop entry in ../share/applications/, always takes the
// latter: root can write /usr/bin, but nothing belongs there.
std::string SettingsFolder(const std::string& executableDir);

// Makes `folder` and its parents when missing, for whichever file is written
// there first. Throws Error naming the folder.
void CreateSettingsFolder(const std::string& folder);

// SettingsFolder + "mitoitin.dat".
std::string SettingsFilePath(const std::string& executableDir);

// ReadSettingsText on the file's first lines, read no further; a missing file
// changes nothing. Throws Error when the file cannot be read or is not a
// regular file.
StoredSettings LoadSettingsFile(const std::string& path, StoredSettings current);

// Replaces the file at once, creating its folder when needed. Throws Error.
void SaveSettingsFile(const std::string& path, const StoredSettings& settings);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_SETTINGS_FILE_H_
