#include "output/settings_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "imaging/error.h"
#include "output/output_naming.h"
#include "output/save.h"
#include "output/text_encoding.h"
#include "pipeline/integer_text.h"

namespace mitoitin {

namespace {

constexpr int kLineCount = 19;
constexpr char kFileName[] = "mitoitin.dat";
constexpr char kInstalledDesktopEntry[] = "../share/applications/mitoitin.desktop";

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string SingleLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n') line += c;
  }
  return line;
}

// The first lines of `text`, each up to a LF, without the LF and a CR before
// it. A final line without a LF counts; nothing after the last LF does not.
std::vector<std::string> SplitLines(std::string_view text, int most) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size() && static_cast<int>(lines.size()) < most) {
    std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > pos && text[end - 1] == '\r') --end;
    lines.emplace_back(text.substr(pos, end - pos));
    pos = next;
  }
  return lines;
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
      if (IsFolder(line)) {
        s.targetFolder = line;
        s.targetFolderEnabled = true;
      }
      break;
    case 2:
      s.customWidth = std::to_string(std::clamp(ParseIntLoose(line), 100, 1200));
      break;
    case 3:
      s.customHeight = std::to_string(std::clamp(ParseIntLoose(line), 100, 1200));
      break;
    case 4:
      if (line == "1") s.useTargetFolder = true;
      break;
    case 5:
      s.preset = InRange(ParseIntLoose(line), 0, 6).value_or(s.preset);
      break;
    case 6:
      s.quality = LooseInRangeOr(line, 0, 100, 90);
      break;
    case 7:
      s.showFullSize = line == "1";
      break;
    case 8:
      if (IsValidPrefix(line)) s.namePrefix = line;
      break;
    case 9:
      s.text = line;
      break;
    case 10:
      s.textSize = std::to_string(ParseIntLoose(line));
      break;
    case 11:
      // An index the colour list does not have is ignored like a non-number.
      if (const std::optional<int> index = TryStrToInt(line); index && *index >= 0 && *index <= 20) {
        s.textColour = *index;
      }
      break;
    case 12:
      s.textPlacement = LooseInRangeOr(line, 0, 4, 3);
      break;
    case 13:
      s.textTransparency = LooseInRangeOr(line, 0, 255, 0);
      break;
    case 14:
      s.logoPath = line;
      break;
    case 15:
      s.logoWidth = std::to_string(ParseIntLoose(line));
      break;
    case 16:
      s.logoTransparency = LooseInRangeOr(line, 0, 255, 200);
      break;
    case 17:
      s.logoPlacement = LooseInRangeOr(line, 0, 4, 3);
      break;
    case 19:
      s.noEnlarge = line == "1";
      break;
  }
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string WriteSettingsText(const StoredSettings& s) {
  const std::string lines[kLineCount] = {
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
      "0",  // line 18 is the size limit's: off
      s.noEnlarge ? "1" : "0",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

StoredSettings ReadSettingsText(std::string_view text, StoredSettings current) {
  std::vector<std::string> lines = SplitLines(text, kLineCount);
  bool utf8 = true;
  for (const std::string& line : lines) utf8 = utf8 && IsValidUtf8(line);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ApplyLine(static_cast<int>(i) + 1, utf8 ? lines[i] : Windows1252ToUtf8(lines[i]), current);
  }
  return current;
}

void RaiseZeroQuality(StoredSettings& settings) {
  if (settings.quality == 0) settings.quality = 90;
}

bool KeepExistingLogo(StoredSettings& settings) {
  if (IsExistingFile(settings.logoPath)) return true;
  settings.logoPath.clear();
  return false;
}

std::string SettingsFolder(const std::string& executableDir) {
  if (IsFolder(executableDir) && ::access(executableDir.c_str(), W_OK) == 0 &&
      !IsExistingFile(WithSeparator(executableDir) + kInstalledDesktopEntry)) {
    return WithSeparator(executableDir);
  }
  // Relative values are to be ignored by the base directory convention.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return WithSeparator(config) + "mitoitin/";
  }
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : WithSeparator(home) + ".config/mitoitin/";
}

std::string SettingsFilePath(const std::string& executableDir) {
  return SettingsFolder(executableDir) + kFileName;
}

StoredSettings LoadSettingsFile(const std::string& path, StoredSettings current) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    if (errno == ENOENT) return current;
    throw Error("Asetustiedostoa ei voi lukea: " + path + ": " +
                std::system_category().message(errno));
  }
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  if (std::ferror(file.get())) {
    throw Error("Asetustiedostoa ei voi lukea: " + path + ": " +
                std::system_category().message(errno));
  }
  return ReadSettingsText(text, std::move(current));
}

void CreateSettingsFolder(const std::string& folder) {
  std::error_code error;
  if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
    throw Error(folder + ": " + error.message());
  }
}

void SaveSettingsFile(const std::string& path, const StoredSettings& settings) {
  const std::string text = WriteSettingsText(settings);
  try {
    CreateSettingsFolder(std::filesystem::path(path).parent_path().string());
    WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  } catch (const Error& e) {
    throw Error(std::string("Asetusten tallennus epäonnistui! (") + e.what() + ")");
  }
}

}  // namespace mitoitin
