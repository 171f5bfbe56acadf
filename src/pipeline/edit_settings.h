#ifndef MITOITIN_PIPELINE_EDIT_SETTINGS_H_
#define MITOITIN_PIPELINE_EDIT_SETTINGS_H_

#include <string>

#include "imaging/colour.h"
#include "imaging/orientation.h"
#include "pipeline/defaults.h"

namespace mitoitin {

// Every value the pipeline reads, with the defaults of pipeline/defaults.h.
// The window fills one from its controls each time a stage runs; the command
// line from its arguments.
struct EditSettings {
  int preset = kDefaultPreset;              // size preset, 0..6
  int customWidth = kDefaultCustomSide;     // preset 4
  int customHeight = kDefaultCustomSide;    // preset 5
  bool noEnlarge = kDefaultNoEnlarge;       // "Älä suurenna": a preset never makes a side larger
  Turn turn;                                // by hand, after the automatic turn, before the preset
  int quality = kDefaultQuality;            // JPEG quality, 0..100
  int maxKilobytes = 0;  // size limit while switched on: 1..kMaxKilobytesLimit; 0 off

  int brightness = 0;  // each -255..255
  int contrast = 0;
  int lightness = 0;

  std::string text;                             // UTF-8; empty: no text stage
  int textSize = kDefaultTextSize;              // points
  Rgb textColour{0, 0, 0};                      // black, kDefaultTextColourIndex
  int textX = kDefaultTextPosition;
  int textY = kDefaultTextPosition;
  int textPlacement = kDefaultPlacement;        // 0..4
  int textTransparency = kDefaultTextTransparency;  // 0..255

  std::string logoPath;  // the logo stage runs while this file exists
  int logoWidth = kDefaultLogoWidth;
  int logoX = 0;
  int logoY = 0;
  int logoPlacement = kDefaultPlacement;        // 0..4, -1 for a typed text
  int logoTransparency = kDefaultLogoTransparency;  // 0..255
};

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_EDIT_SETTINGS_H_
