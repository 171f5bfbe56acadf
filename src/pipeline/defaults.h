#ifndef MITOITIN_PIPELINE_DEFAULTS_H_
#define MITOITIN_PIPELINE_DEFAULTS_H_

#include <array>
#include <cstddef>

#include "imaging/colour.h"

namespace mitoitin {

// Every default and limit of the settings, in one place: the settings value,
// the settings file's fallbacks, the command line's ranges and the window's
// reset command all take them from here.

// Size presets: 0 Huutonet 800 x 600, 1-3 width 600/800/1000, 4 custom
// width, 5 custom height, 6 original size.
inline constexpr int kPresetCount = 7;
inline constexpr int kDefaultPreset = 0;

// Custom width (preset 4) and height (preset 5), pixels; a value that is no
// number becomes the default, one out of range the nearer limit.
inline constexpr int kMinCustomSide = 100;
inline constexpr int kMaxCustomSide = 1200;
inline constexpr int kDefaultCustomSide = 500;

// "Älä suurenna": off, so a preset may make a small picture larger.
inline constexpr bool kDefaultNoEnlarge = false;

// JPEG quality 0..100; a stored 0 is raised to the default at start-up.
inline constexpr int kMaxQuality = 100;
inline constexpr int kDefaultQuality = 90;

// The largest size limit in kilobytes (1000 bytes) the user can ask for.
inline constexpr int kMaxKilobytesLimit = 100000;

// What the name of a saved picture starts with.
inline constexpr char kDefaultNamePrefix[] = "muok_";

// The watermark text holds at most this many characters.
inline constexpr std::size_t kMaxTextCharacters = 20;

// Text size in points; one that is no number becomes the default.
inline constexpr int kMinTextSize = 8;
inline constexpr int kMaxTextSize = 254;
inline constexpr int kDefaultTextSize = 30;

// Text position before any is typed: pulled back into the bottom-right corner.
inline constexpr int kDefaultTextPosition = 9999;

// Placement presets of the text and the logo: 0 top left, 1 bottom left,
// 2 top right, 3 bottom right, 4 centre.
inline constexpr int kPlacementCount = 5;
inline constexpr int kDefaultPlacement = 3;
// The reset command puts the text top left, unlike start-up.
inline constexpr int kResetTextPlacement = 0;

// Transparency 0 (opaque) .. 255 of the text and of the logo.
inline constexpr int kMaxTransparency = 255;
inline constexpr int kDefaultTextTransparency = 0;
inline constexpr int kDefaultLogoTransparency = 200;

// Logo width: at least the minimum, at most the picture's width; one that is
// no number becomes the default (or the picture's width when narrower).
inline constexpr int kMinLogoWidth = 20;
inline constexpr int kDefaultLogoWidth = 300;

// Brightness, contrast and lightness, each -255..255; 0 changes nothing.
inline constexpr int kMaxColourAdjustment = 255;

// The named colours of the text colour list, by index; entry 0 is the custom
// colour, chosen by the user, whose value lives in EditSettings::textColour.
struct NamedColour {
  const char* name;
  Rgb rgb;
};
inline constexpr int kColourCount = 21;
extern const std::array<NamedColour, kColourCount> kColourList;
// Entry 1 is black.
inline constexpr int kDefaultTextColourIndex = 1;

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_DEFAULTS_H_
