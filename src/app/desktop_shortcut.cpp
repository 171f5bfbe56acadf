/*
 * Writes a desktop launcher for the running program. CreateDesktopShortcut() takes the executable
 * from /proc/self/exe and finds the desktop folder: $HOME and $XDG_CONFIG_HOME lead to
 * user-dirs.dirs, whose lines ParseDesktopLine reads. DesktopEntryText builds the entry by quoting
 * the path as an Exec argument and then escaping it as a string value. The entry is written in one
 * step with mode 0755. Every failure is thrown as Error with the same prefix.
 */
#include "app/desktop_shortcut.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <optional>
#include <system_error>

#include "base/atomic_write.h"
#include "base/error.h"
#include "base/paths.h"
#include "base/regular_file.h"
#include "base/utf8.h"

namespace mitoitin {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& path, const std::string& why) {
  throw Error("Pikakuvaketta ei voi luoda: " + path.string() + ": " + why);
}

// The value of one `XDG_DESKTOP_DIR="..."` line: "$HOME/..." or an absolute
// path, backslash escaping the next character.
std::optional<fs::path> ParseDesktopLine(const std::string& line, const fs::path& home) {
  static const std::string kKey = "XDG_DESKTOP_DIR";
  std::size_t i = line.find_first_not_of(" \t");
  // The key must be followed by a blank, '=' or the line's end, so a longer key such as
  // XDG_DESKTOP_DIRS is refused at the '=' check.
  if (i == std::string::npos || line.compare(i, kKey.size(), kKey) != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + kKey.size());
  if (i == std::string::npos || line[i] != '=') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line[i] != '"') return std::nullopt;
  ++i;
  bool relative = false;
  if (line.compare(i, 5, "$HOME") == 0) {
    relative = true;
    i += 5;
    // The slash after $HOME is dropped because home / "/Desk" would replace home; "$HOME/Desk"
    // gives home/Desk and "$HOME" alone gives home.
    if (i < line.size() && line[i] == '/') ++i;
  } else if (i >= line.size() || line[i] != '/') {
    return std::nullopt;
  }
  std::string value;
  for (; i < line.size() && line[i] != '"'; ++i) {
    // A backslash makes the next character literal; a backslash at the very end is kept as itself.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  // A value with no closing quote is refused.
  if (i >= line.size()) return std::nullopt;
  if (!relative) return fs::path(value);
  return value.empty() ? home : home / value;
}

// The general escapes of a string value; other control characters cannot
// be written at all.
std::string EscapeString(const std::string& text, const fs::path& executable) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          Fail(executable, "polussa on ohjausmerkki");
        }
        out += c;
    }
  }
  return out;
}

// One Exec argument in double quotes, '%' doubled so it is no field code.
std::string QuoteExecArgument(const std::string& argument) {
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

fs::path DesktopFolder(const fs::path& home, const fs::path& configHome) {
  fs::path desktop = home / "Desktop";
  // The file is the user's own, but it is only a hint: one that cannot be
  // read at once and whole leaves the usual folder.
  constexpr long long kMaxDirsFile = 64 * 1024;
  std::istringstream dirs;
  try {
    // If reading fails with FileProblem, including a file beyond the 64 KiB limit passed here, the
    // default folder is used.
    const FileBytes bytes = ReadWholeFile((configHome / "user-dirs.dirs").string(), kMaxDirsFile);
    dirs.str(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
  } catch (const FileProblem&) {
    return desktop;
  }
  for (std::string line; std::getline(dirs, line);) {
    // Later valid lines override earlier ones, so the last valid one wins.
    if (std::optional<fs::path> value = ParseDesktopLine(line, home)) desktop = *value;
  }
  return desktop;
}

fs::path UserDesktopFolder() {
  const std::string homeFolder = HomeFolder();
  if (homeFolder.empty()) throw Error("Pikakuvaketta ei voi luoda: kotikansiota ei löydy");
  const fs::path home = homeFolder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path configHome =
      config != nullptr && config[0] == '/' ? fs::path(config) : home / ".config";
  return DesktopFolder(home, configHome);
}

std::string DesktopEntryText(const fs::path& executable) {
  const std::string program = executable.string();
  if (!IsValidUtf8(program)) Fail(executable, "polku ei ole UTF-8-muodossa");
  // The path is first quoted and then escaped, so /a/b$c%d becomes "/a/b\$c%%d" and then
  // "/a/b\\$c%%d" in the file.
  std::string text = "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Mitoitin\n"
                     "Exec=" + EscapeString(QuoteExecArgument(program), executable) + "\n"
                     "Path=" + EscapeString(executable.parent_path().string(), executable) + "\n";
  // An installed program has its icon; a build folder or a copy has none.
  const fs::path icon =
      (executable.parent_path().parent_path() / kInstalledIcon).lexically_normal();
  std::error_code error;
  // The error_code overload keeps a missing or unreadable icon from throwing; the Icon line is
  // then left out.
  if (fs::is_regular_file(icon, error)) {
    text += "Icon=" + EscapeString(icon.string(), executable) + "\n";
  }
  return text;
}

fs::path CreateDesktopShortcut(const fs::path& executable, const fs::path& desktop) {
  const std::string text = DesktopEntryText(executable);
  std::error_code error;
  fs::create_directories(desktop, error);
  if (error) Fail(desktop, error.message());
  // The path must be a directory before the launcher is written into it.
  if (!fs::is_directory(desktop)) Fail(desktop, std::strerror(ENOTDIR));

  const fs::path target = desktop / kShortcutFileName;
  try {
    // Mode 0755 marks the launcher executable; a write error is rethrown with the shortcut prefix.
    WriteFileAtomically(target.string(), reinterpret_cast<const std::uint8_t*>(text.data()),
                        text.size(), 0755);
  } catch (const Error& e) {
    throw Error(std::string("Pikakuvaketta ei voi luoda: ") + e.what());
  }
  return target;
}

fs::path CreateDesktopShortcut() {
  std::error_code error;
  // On Linux this link resolves to the running binary's absolute path.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) Fail("/proc/self/exe", error.message());
  return CreateDesktopShortcut(executable, UserDesktopFolder());
}

}  // namespace mitoitin
