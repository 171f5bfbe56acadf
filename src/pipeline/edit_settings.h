#ifndef MITOITIN_PIPELINE_EDIT_SETTINGS_H_
#define MITOITIN_PIPELINE_EDIT_SETTINGS_H_

#include <array>
#include <string>

#include "imaging/colour.h"
#include "imaging/orientation.h"

namespace mitoitin {

// The named colours of the text colour list, by index; entry 0 is the custom
// colour, chosen by the user, whose value lives in EditSettings::textColour.
struct NamedColour {
  const char* name;
  Rgb rgb;
};
inline constexpr int kColourCount = 21;
extern const std::array<NamedColour, kColourCount> kColourList;

// The largest size limit in kilobytes (1000 bytes) the user can ask for.
inline constexpr int kMaxKilobytesLimit = 100000;

// Every value the pipeline reads, with the window's defaults. The window fills
// one from its controls each time a stage runs; the command line from its
// arguments.
struct EditSettings {
  int preset = 0;           // rg: 0..6
  int customWidth = 500;    // e1, preset 4
  int customHeight = 500;   // e3, preset 5
  bool noEnlarge = false;   // "Älä suurenna": a preset never makes a side larger
  Turn turn;                // by hand, after the automatic turn, before the preset
  int quality = 90;         // Tb1: 0..100
  int maxKilobytes = 0;     // size limit field while its check box is on: 1..kMaxKilobytesLimit; 0 off

  int brightness = 0;  // Edit6
  int contrast = 0;    // Edit7
  int lightness = 0;   // Edit8

  std::string text;            // Edit1, UTF-8; empty: no text stage
  int textSize = 30;           // Edit2, points
  Rgb textColour{0, 0, 0};     // Color1's value
  int textX = 9999;            // Edit3
  int textY = 9999;            // Edit4
  int textPlacement = 3;       // cb: 0..4
  int textTransparency = 0;    // vesit: 0..255

  std::string logoPath;        // Edit9; the logo stage runs while this file exists
  int logoWidth = 300;         // Edit10
  int logoX = 0;               // Edit11
  int logoY = 0;               // Edit12
  int logoPlacement = 3;       // cb2: 0..4, -1 for a typed text
  int logoTransparency = 200;  // tb2: 0..255
};

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_EDIT_SETTINGS_H_
