/*
 * Parses the command line in two passes. The first pass checks each option name and whether it
 * needs a value, and collects option/value pairs and paths. Then a --settings file, if given,
 * fills in the defaults, and the second pass applies the pairs in the order given, so a repeated
 * option keeps its last value. Numbers are range-checked as they are applied. Rotation and
 * mirroring are combined after the loop, and the number of paths is checked against the command
 * last.
 */
#include "cli/options.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "base/integer_text.h"
#include "base/picture_limits.h"
#include "cli/settings_defaults.h"
#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "output/output_naming.h"
#include "upload/link_format.h"

namespace mitoitin::cli {

namespace {

// Both bounds are inclusive; e.g. --jobs 0 against 1..256 throws. Text that is not an integer gets
// its own message.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  const std::optional<int> value = TryStrToInt(text);
  if (!value) throw UsageError(option + ": '" + text + "' ei ole kokonaisluku");
  if (*value < low || *value > high) {
    throw UsageError(option + ": " + text + " ei ole välillä " + std::to_string(low) + ".." +
                     std::to_string(high));
  }
  return *value;
}

// Accepts an optional '#' and exactly six hex digits: "#FF8000" reads as 0xFF8000, and the casts
// keep one byte each, giving {255, 128, 0}.
Rgb ParseRgb(const std::string& option, const std::string& text) {
  std::string hex = text;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw UsageError(option + ": anna väri muodossa RRGGBB");
  }
  const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v)};
}

// UTF-8 characters, not bytes: the text field holds at most
// kMaxTextCharacters of them.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so "ä" (C3 A4) counts 1. A stray
  // invalid byte counts as one character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

Turn ParseRotation(const std::string& text) {
  if (text == "90") return kTurnRight;
  if (text == "180") return kTurnHalf;
  if (text == "270") return kTurnLeft;
  throw UsageError("--rotate: sallitut arvot ovat 90, 180 ja 270");
}

Turn ParseFlip(const std::string& text) {
  if (text == "horizontal") return kMirrorHorizontal;
  if (text == "vertical") return kMirrorVertical;
  throw UsageError("--flip: sallitut arvot ovat horizontal ja vertical");
}

// hardware_concurrency returns 0 when the count is unknown; one job is used then.
int DefaultJobs() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.jobs = DefaultJobs();
  if (argc < 2) throw UsageError("komento puuttuu");
  o.command = argv[1];
  if (o.command != "convert" && o.command != "upload" && o.command != "settings") {
    throw UsageError("tuntematon komento: " + o.command);
  }

  std::vector<std::pair<std::string, std::string>> given;  // option, value
  static const std::map<std::string, bool> kTakesValue = {
      {"--preset", true},        {"--width", true},          {"--height", true},
      {"--quality", true},       {"--brightness", true},     {"--contrast", true},
      {"--lightness", true},     {"--prefix", true},         {"--out-dir", true},
      {"--overwrite", false},    {"--save-stages", true},    {"--json", false},
      {"--text", true},          {"--text-size", true},      {"--text-colour", true},
      {"--text-rgb", true},      {"--text-position", true},  {"--text-x", true},
      {"--text-y", true},        {"--text-transparency", true}, {"--logo", true},
      {"--logo-width", true},    {"--logo-position", true},  {"--logo-x", true},
      {"--logo-y", true},        {"--logo-transparency", true}, {"--settings", true},
      {"--jobs", true},          {"--host", true},           {"--max-kilobytes", true},
      {"--rotate", true},        {"--flip", true},           {"--no-enlarge", false},
      {"--uploader", true},      {"--link-format", true},
  };
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // After "--" every argument is a path, even one starting with "--".
    if (arg == "--") {
      for (++i; i < argc; ++i) o.paths.emplace_back(argv[i]);
      break;
    }
    // Anything not starting with "--" is a path, including single-dash words such as "-x".
    if (arg.rfind("--", 0) != 0) {
      o.paths.push_back(arg);
      continue;
    }
    std::string value;
    bool inlineValue = false;
    // "--width=800" splits into "--width" and "800". "--json=" counts as an inline value, even an
    // empty one, and is rejected below.
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
      inlineValue = true;
    }
    const auto known = kTakesValue.find(arg);
    if (known == kTakesValue.end()) throw UsageError("tuntematon valitsin: " + arg);
    // The next argument is taken as the value even when it looks like an option: "--prefix --json"
    // makes "--json" the prefix.
    if (known->second && !inlineValue) {
      if (i + 1 >= argc) throw UsageError(arg + ": arvo puuttuu");
      value = argv[++i];
    } else if (!known->second && inlineValue) {
      throw UsageError(arg + " ei ota arvoa");
    }
    given.emplace_back(arg, value);
  }

  // A settings file gives the defaults; the command line wins.
  for (const auto& [option, value] : given) {
    if (option == "--settings") o.settingsFile = value;
  }
  if (!o.settingsFile.empty()) ApplySettingsFile(o.settingsFile, o);

  const auto isGiven = [&given](const char* name) {
    for (const auto& entry : given) {
      if (entry.first == name) return true;
    }
    return false;
  };
  // Only the command line is checked here. A file's kilobyte limit together with --quality is
  // allowed, and the quality branch then clears the limit.
  if (isGiven("--quality") && isGiven("--max-kilobytes")) {
    throw UsageError("--quality ja --max-kilobytes eivät käy yhdessä");
  }

  EditSettings& s = o.settings;
  Turn rotate;
  Turn flip;
  for (const auto& [option, value] : given) {
    // Each branch writes straight into the settings the file already filled, so an option that is
    // not given keeps the file's value or the default.
    if (option == "--preset") s.preset = ParseNumber(option, value, 0, kPresetCount - 1);
    else if (option == "--width") {
      s.customWidth = ParseNumber(option, value, kMinCustomSide, kMaxCustomSide);
    } else if (option == "--height") {
      s.customHeight = ParseNumber(option, value, kMinCustomSide, kMaxCustomSide);
    } else if (option == "--quality") {
      s.quality = ParseNumber(option, value, 0, kMaxQuality);
      s.maxKilobytes = 0;  // over a settings file's limit
    } else if (option == "--max-kilobytes") {
      s.maxKilobytes = ParseNumber(option, value, 1, kMaxKilobytesLimit);
    } else if (option == "--brightness") {
      s.brightness = ParseNumber(option, value, -kMaxColourAdjustment, kMaxColourAdjustment);
    } else if (option == "--contrast") {
      s.contrast = ParseNumber(option, value, -kMaxColourAdjustment, kMaxColourAdjustment);
    } else if (option == "--lightness") {
      s.lightness = ParseNumber(option, value, -kMaxColourAdjustment, kMaxColourAdjustment);
    }
    else if (option == "--prefix") {
      if (!IsValidPrefix(value)) {
        throw UsageError("--prefix: Tiedostonnimi ei voi sisältää kaikkia merkkejä. "
                         "Käytä vain kirjaimia ja numeroita!");
      }
      o.prefix = value;
    } else if (option == "--out-dir") o.outDir = value;
    else if (option == "--overwrite") o.overwrite = true;
    else if (option == "--save-stages") o.saveStages = value;
    else if (option == "--json") o.json = true;
    else if (option == "--text") {
      // The limit counts characters, not bytes, so "ääkköset" counts 8 rather than 12.
      if (CharacterCount(value) > kMaxTextCharacters) throw UsageError("--text: enintään 20 merkkiä");
      s.text = value;
    } else if (option == "--text-size") s.textSize = ParseNumber(option, value, kMinTextSize, kMaxTextSize);
    else if (option == "--text-colour") {
      // A value above 0 replaces any colour set earlier, including one from --text-rgb. A value of
      // 0 leaves s.textColour as it stands.
      o.textColourIndex = ParseNumber(option, value, 0, kColourCount - 1);
      // Entry 0 is the custom colour: --text-rgb's, black without it.
      if (o.textColourIndex > 0) s.textColour = kColourList[o.textColourIndex].rgb;
    } else if (option == "--text-rgb") {
      // Index 0 is the custom entry, so the settings command stores the custom choice.
      o.textColourIndex = 0;
      s.textColour = ParseRgb(option, value);
    } else if (option == "--text-position") s.textPlacement = ParseNumber(option, value, 0, kPlacementCount - 1);
    else if (option == "--text-x") {
      // Setting either coordinate marks the text position as typed; the other coordinate keeps its
      // earlier value.
      s.textX = ParseNumber(option, value, 0, kMaxPictureSide);
      o.typedTextPosition = true;
    } else if (option == "--text-y") {
      s.textY = ParseNumber(option, value, 0, kMaxPictureSide);
      o.typedTextPosition = true;
    } else if (option == "--text-transparency") {
      s.textTransparency = ParseNumber(option, value, 0, kMaxTransparency);
    } else if (option == "--logo") s.logoPath = value;
    else if (option == "--logo-width") {
      s.logoWidth = ParseNumber(option, value, kMinLogoWidth, kMaxPictureSide);
    }
    else if (option == "--logo-position") s.logoPlacement = ParseNumber(option, value, 0, kPlacementCount - 1);
    else if (option == "--logo-x") {
      s.logoX = ParseNumber(option, value, 0, kMaxPictureSide);
      o.typedLogoPosition = true;
    } else if (option == "--logo-y") {
      s.logoY = ParseNumber(option, value, 0, kMaxPictureSide);
      o.typedLogoPosition = true;
    } else if (option == "--logo-transparency") {
      s.logoTransparency = ParseNumber(option, value, 0, kMaxTransparency);
    } else if (option == "--jobs") o.jobs = ParseNumber(option, value, 1, 256);
    else if (option == "--host") o.host = value;
    else if (option == "--rotate") rotate = ParseRotation(value);
    else if (option == "--flip") flip = ParseFlip(value);
    else if (option == "--no-enlarge") s.noEnlarge = true;
    else if (option == "--uploader") o.uploader = value;
    else if (option == "--link-format") {
      // The format is only checked here and kept as text; the upload command parses it again.
      if (!ParseLinkFormat(value)) {
        throw UsageError("--link-format: anna snippet, url, html, bbcode tai markdown");
      }
      o.linkFormat = value;
    }
  }
  // Turned first, then mirrored, in whatever order they were given.
  s.turn = Then(rotate, flip);

  // convert needs at least one path, upload exactly one, and settings none.
  if (o.command == "convert" && o.paths.empty()) throw UsageError("anna kuva tai kansio");
  if (o.command == "upload" && o.paths.size() != 1) throw UsageError("anna yksi kuva");
  if (o.command == "settings" && !o.paths.empty()) throw UsageError("settings ei ota polkuja");
  return o;
}

// The defaults and ranges in this text are fixed wording, not read from the constants the parser
// checks against.
std::string UsageText() {
  return R"(Käyttö:
  mitoitin-cli convert [valitsimet] KUVA|KANSIO...
  mitoitin-cli upload [valitsimet] [--host OSOITE | --uploader TIEDOSTO]
                     [--link-format MUOTO] KUVA
  mitoitin-cli settings [valitsimet]
  mitoitin-cli --version

Koko ja pakkaus:
  --preset 0..6          kokovalinta (0 Huutonet 800 x 600, 1-3 leveys 600/800/1000,
                         4 valinnainen leveys, 5 valinnainen korkeus, 6 alkuperäinen)
  --width 100..1200      valinnainen leveys (oletus 500)
  --height 100..1200     valinnainen korkeus (oletus 500)
  --no-enlarge           ei suurenna kuvaa yli sen oman koon
  --quality 0..100       JPEG-laatu (oletus 90)
  --max-kilobytes N      enintään N kt (1..100000): paras laatu, joka mahtuu
  --brightness, --contrast, --lightness -255..255   värisäädöt (oletus 0)
Kääntäminen:
  --rotate 90|180|270    käännä myötäpäivään
  --flip horizontal|vertical   peilaa vaaka- tai pystysuunnassa (käännön jälkeen)
Teksti ja logo:
  --text TEKSTI          vesileima, enintään 20 merkkiä
  --text-size PT         8..254 (oletus 30)
  --text-colour 0..20    värilistan väri (oletus 1 = musta; 0 oma väri, ks. --text-rgb)
  --text-rgb RRGGBB      oma väri
  --text-position 0..4   0 vasen ylä, 1 vasen ala, 2 oikea ylä, 3 oikea ala, 4 keskelle
  --text-x X --text-y Y  oma paikka
  --text-transparency 0..255
  --logo TIEDOSTO, --logo-width N (oletus 300), --logo-position 0..4,
  --logo-x X --logo-y Y, --logo-transparency 0..255 (oletus 200)
Tallennus:
  --prefix TEKSTI        nimen alku (oletus muok_)
  --out-dir KANSIO       kohdekansio (oletus kuvan oma kansio)
  --overwrite            korvaa olemassa olevat tiedostot
  --jobs N               montako kuvaa kerralla (oletus ytimien määrä)
  --save-stages KANSIO   tallentaa <nimi>-working.png ja <nimi>-adjusted.png
  --json                 yksi JSON-olio kuvaa kohden
  --settings TIEDOSTO    asetustiedosto (mitoitin.dat) valitsimien oletuksiksi
  --host OSOITE          kuvapalvelimen osoite (upload)
  --uploader TIEDOSTO    kuvapalvelimen kuvaus (.sxcu) (upload)
  --link-format MUOTO    linkin muoto: snippet, url, html, bbcode tai markdown (upload)
)";
}

}  // namespace mitoitin::cli
