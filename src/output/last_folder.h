#ifndef MITOITIN_OUTPUT_LAST_FOLDER_H_
#define MITOITIN_OUTPUT_LAST_FOLDER_H_

#include <string>

namespace mitoitin {

// The folder the window listed last, kept beside the settings file so that
// the next start opens there: the folder's path and a line feed.
inline constexpr char kLastFolderFileName[] = "viimeisin_kansio.dat";

// The longest path the file may hold; a longer one is no folder of this system.
inline constexpr long long kLastFolderMaxBytes = 4096;

// The folder stored in `settingsFolder`'s file; "" when there is none or the
// file is anything but a regular file holding one absolute UTF-8 path without
// control characters. Whether the folder still exists is the caller's to ask.
std::string ReadLastFolder(const std::string& settingsFolder);

// Replaces the file at once, making `settingsFolder` when missing. A folder
// the file cannot hold (not absolute, not UTF-8, a control character, too
// long) is stored as none. Throws Error.
void WriteLastFolder(const std::string& settingsFolder, const std::string& folder);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_LAST_FOLDER_H_
