#ifndef MITOITIN_APP_DESKTOP_SHORTCUT_H_
#define MITOITIN_APP_DESKTOP_SHORTCUT_H_

#include <filesystem>
#include <string>

namespace mitoitin {

inline constexpr char kShortcutFileName[] = "Mitoitin.desktop";

// Where an installed program's icon lies, from the folder above its bin/.
inline constexpr char kInstalledIcon[] = "share/icons/hicolor/scalable/apps/mitoitin.svg";

// The user's desktop folder: XDG_DESKTOP_DIR of <configHome>/user-dirs.dirs,
// or <home>/Desktop when the file does not name one.
std::filesystem::path DesktopFolder(const std::filesystem::path& home,
                                    const std::filesystem::path& configHome);

// The same for the current user, from $HOME and $XDG_CONFIG_HOME.
std::filesystem::path UserDesktopFolder();

// A launcher that runs `executable` in its own folder, with the program's
// icon when it is installed beside it. Throws Error when the path cannot be
// written into a desktop entry (not UTF-8, control characters).
std::string DesktopEntryText(const std::filesystem::path& executable);

// Writes the launcher into `desktop` (made when missing) as an executable
// file, replacing an earlier one in a single step; returns its path. Throws
// Error with the reason when it cannot be written.
std::filesystem::path CreateDesktopShortcut(const std::filesystem::path& executable,
                                            const std::filesystem::path& desktop);

// The launcher of the running program on the current user's desktop.
std::filesystem::path CreateDesktopShortcut();

}  // namespace mitoitin

#endif  // MITOITIN_APP_DESKTOP_SHORTCUT_H_
