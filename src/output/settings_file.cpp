/*
 * Reads and writes the settings file, one value per line in a fixed order. Reading passes text,
 * either a string or a file read in 4096-byte pieces, through LineCollector, which keeps at most
 * kSettingsLineCount lines. ApplyLines then applies each line by its position onto a
 * StoredSettings given as the starting value, so a missing, too long or unusable line leaves that
 * value as it was. Writing joins the values as CRLF lines, and SaveSettingsFile creates the folder
 * and replaces the file at once. SettingsFolder picks the program's own folder, the XDG config
 * folder or ~/.config.
 */
#include "output/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/atomic_write.h"
#include "base/error.h"
#include "base/integer_text.h"
#include "base/paths.h"
#include "base/regular_file.h"
#include "base/utf8.h"
#include "output/output_naming.h"

namespace mitoitin {

namespace {

// A longer line is ignored like a bad value, and never held whole.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr char kFileName[] = "mitoitin.dat";
// Relative to the executable's folder; when this file exists the copy counts as installed and its
// settings go to the user's config folder.
constexpr char kInstalledDesktopEntry[] = "../share/applications/mitoitin.desktop";

// A line that was too long to keep is empty.
using Lines = std::vector<std::optional<std::string>>;

// Dropping CR and LF keeps a value on one line, so it cannot shift every later value to the wrong
// line number.
std::string SingleLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n') line += c;
  }
  return line;
}

// Collects the first kSettingsLineCount lines from text given piece by piece: each
// up to a LF, without the LF and a CR before it. A final line without a LF
// counts; nothing after the last LF does not.
class LineCollector {
 public:
  // False once every line wanted is complete.
  bool Add(std::string_view piece) {
    for (const char c : piece) {
      // Checked before each byte so that nothing after the last wanted line is taken in.
      if (Complete()) return false;
      if (c == '\n') {
        EndLine();
        continue;
      }
      started_ = true;
      if (tooLong_) continue;
      current_ += c;
      // One byte more than a line may hold: it may be the CR before the LF.
      tooLong_ = current_.size() > kMaxLineBytes + 1;
      if (tooLong_) current_.clear();
    }
    return !Complete();
  }

  Lines Finish() {
    // started_ makes a final line without LF count, while an empty end after the last LF adds no
    // line.
    if (started_ && !Complete()) EndLine();
    return std::move(lines_);
  }

 private:
  bool Complete() const { return static_cast<int>(lines_.size()) >= kSettingsLineCount; }

  void EndLine() {
    if (!current_.empty() && current_.back() == '\r') current_.pop_back();
    // This also catches a 4097-byte line that had no CR to remove.
    if (tooLong_ || current_.size() > kMaxLineBytes) {
      // An empty entry keeps the line's place, so the lines after it still map to their own
      // numbers.
      lines_.emplace_back();
    } else {
      lines_.emplace_back(std::move(current_));
    }
    current_.clear();
    tooLong_ = false;
    started_ = false;
  }

  Lines lines_;
  std::string current_;
  bool tooLong_ = false;
  bool started_ = false;  // something of the current line has been given
};

// The first `count` characters of UTF-8 `text`.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte not of the form 10xxxxxx starts a character. For "äbc" and a count of 2, the starts
    // are at bytes 0, 2 and 3; at byte 3 two characters have been counted, so the result is "äb".
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && characters++ == count) return text.substr(0, i);
  }
  return text;
}

std::optional<int> InRange(int value, int low, int high) {
  if (value < low || value > high) return std::nullopt;
  return value;
}

int LooseInRangeOr(const std::string& line, int low, int high, int fallback) {
  return InRange(ParseIntLoose(line), low, high).value_or(fallback);
}

void ApplyLine(int number, const std::string& line, StoredSettings& s) {
  switch (number) {
    case 1:
      // The folder is taken only if it exists now, and taking it also switches it on.
      if (!HasControlCharacter(line) && IsFolder(line)) {
        s.targetFolder = line;
        s.targetFolderEnabled = true;
      }
      break;
    case 2:
      // An out-of-range width is clamped to the nearest bound, not rejected.
      s.customWidth = std::to_string(std::clamp(ParseIntLoose(line), kMinCustomSide, kMaxCustomSide));
      break;
    case 3:
      s.customHeight = std::to_string(std::clamp(ParseIntLoose(line), kMinCustomSide, kMaxCustomSide));
      break;
    case 4:
      if (line == "1") s.useTargetFolder = true;
      break;
    case 5:
      // Unlike quality and placements, an out-of-range preset keeps the current value instead of a
      // default.
      s.preset = InRange(ParseIntLoose(line), 0, kPresetCount - 1).value_or(s.preset);
      break;
    case 6:
      s.quality = LooseInRangeOr(line, 0, kMaxQuality, kDefaultQuality);
      break;
    case 7:
      s.showFullSize = line == "1";
      break;
    case 8:
      if (IsValidPrefix(line)) s.namePrefix = line;
      break;
    case 9:
      if (!HasControlCharacter(line)) s.text = FirstCharacters(line, kMaxTextCharacters);
      break;
    case 10:
      s.textSize = std::to_string(ParseIntLoose(line));
      break;
    case 11:
      // An index the colour list does not have is ignored like a non-number.
      if (const std::optional<int> index = TryStrToInt(line);
          index && *index >= 0 && *index < kColourCount) {
        s.textColour = *index;
      }
      break;
    case 12:
      s.textPlacement = LooseInRangeOr(line, 0, kPlacementCount - 1, kDefaultPlacement);
      break;
    case 13:
      s.textTransparency = LooseInRangeOr(line, 0, kMaxTransparency, kDefaultTextTransparency);
      break;
    case 14:
      if (!HasControlCharacter(line)) s.logoPath = line;
      break;
    case 15:
      s.logoWidth = std::to_string(ParseIntLoose(line));
      break;
    case 16:
      s.logoTransparency = LooseInRangeOr(line, 0, kMaxTransparency, kDefaultLogoTransparency);
      break;
    case 17:
      s.logoPlacement = LooseInRangeOr(line, 0, kPlacementCount - 1, kDefaultPlacement);
      break;
    case 18:
      // Anything but a limit the field accepts turns the limit off.
      s.maxKilobytes = InRange(TryStrToInt(line).value_or(0), 1, kMaxKilobytesLimit).value_or(0);
      break;
    case 19:
      s.noEnlarge = line == "1";
      break;
  }
}

StoredSettings ApplyLines(const Lines& lines, StoredSettings current) {
  bool utf8 = true;
  // A single line that is not UTF-8 makes the whole file read as Windows-1252, so every line is
  // converted. Lines that were too long are left out of this decision.
  for (const std::optional<std::string>& line : lines) utf8 = utf8 && (!line || IsValidUtf8(*line));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    // ApplyLine numbers lines from 1.
    ApplyLine(static_cast<int>(i) + 1, utf8 ? *lines[i] : Windows1252ToUtf8(*lines[i]), current);
  }
  return current;
}

}  // namespace

std::string WriteSettingsText(const StoredSettings& s) {
  const std::string lines[kSettingsLineCount] = {
      SingleLine(s.targetFolder),
      SingleLine(s.customWidth),
      SingleLine(s.customHeight),
      s.useTargetFolder ? "1" : "0",
      std::to_string(s.preset),
      std::to_string(s.quality),
      s.showFullSize ? "1" : "0",
      SingleLine(s.namePrefix),
      SingleLine(s.text),
      SingleLine(s.textSize),
      std::to_string(s.textColour),
      std::to_string(s.textPlacement),
      std::to_string(s.textTransparency),
      SingleLine(s.logoPath),
      SingleLine(s.logoWidth),
      std::to_string(s.logoTransparency),
      std::to_string(s.logoPlacement),
      std::to_string(s.maxKilobytes),
      s.noEnlarge ? "1" : "0",
  };
  std::string text;
  // The reader removes the CR before each LF, so these lines read back unchanged.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

StoredSettings ReadSettingsText(std::string_view text, StoredSettings current) {
  LineCollector collector;
  // The result of Add is not needed, because Finish returns whatever lines were collected.
  collector.Add(text);
  return ApplyLines(collector.Finish(), std::move(current));
}

void RaiseZeroQuality(StoredSettings& settings) {
  if (settings.quality == 0) settings.quality = kDefaultQuality;
}

bool KeepExistingLogo(StoredSettings& settings) {
  // The path of a logo that no longer exists is cleared; the return value says whether the logo
  // was kept.
  if (IsExistingFile(settings.logoPath)) return true;
  settings.logoPath.clear();
  return false;
}

std::string SettingsFolder(const std::string& executableDir) {
  // The program's own folder is used only when it is writable and has no installed desktop entry
  // beside it.
  if (IsFolder(executableDir) && ::access(executableDir.c_str(), W_OK) == 0 &&
      !IsExistingFile(WithTrailingSlash(executableDir) + kInstalledDesktopEntry)) {
    return WithTrailingSlash(executableDir);
  }
  // Relative values are to be ignored by the base directory convention.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return WithTrailingSlash(config) + "mitoitin/";
  }
  const std::string home = HomeFolder();
  // Without a home folder the result is "", so SettingsFilePath becomes just the file name,
  // relative to the working directory.
  return home.empty() ? std::string() : WithTrailingSlash(home) + ".config/mitoitin/";
}

std::string SettingsFilePath(const std::string& executableDir) {
  return SettingsFolder(executableDir) + kFileName;
}

StoredSettings LoadSettingsFile(const std::string& path, StoredSettings current) {
  LineCollector collector;
  try {
    RegularFile file(path);
    std::uint8_t buffer[4096];
    std::size_t count;
    do {
      // Reading stops at the end of the file or once the collector has every line, so the rest of
      // a large file is never read.
      count = file.Read(buffer, sizeof buffer);
    } while (count > 0 &&
             collector.Add(std::string_view(reinterpret_cast<const char*>(buffer), count)));
  } catch (const FileProblem& problem) {
    // A missing file simply keeps the current settings; any other read problem is an error.
    if (problem.missing()) return current;
    throw Error("Asetustiedostoa ei voi lukea: " + path + ": " + problem.what());
  }
  return ApplyLines(collector.Finish(), std::move(current));
}

void CreateSettingsFolder(const std::string& folder) {
  std::error_code error;
  // create_directories returns false without an error when the folder already exists, so only a
  // set error code throws.
  if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
    throw Error(folder + ": " + error.message());
  }
}

void SaveSettingsFile(const std::string& path, const StoredSettings& settings) {
  const std::string text = WriteSettingsText(settings);
  try {
    // A bare file name has an empty parent path, which CreateSettingsFolder skips.
    CreateSettingsFolder(std::filesystem::path(path).parent_path().string());
    WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  } catch (const Error& e) {
    throw Error(std::string("Asetusten tallennus epäonnistui! (") + e.what() + ")");
  }
}

}  // namespace mitoitin
