/*
 * Keeps the folder the window listed last in a small file in the settings folder. WriteLastFolder
 * stores one path and a line feed, replacing the file at once. ReadLastFolder accepts the content
 * only when it ends in that line feed and passes the same Storable check. A folder that fails the
 * check is written as an empty file, which reads back as "".
 */
#include "output/last_folder.h"

#include <cstdint>
#include <string_view>

#include "base/atomic_write.h"
#include "base/paths.h"
#include "base/regular_file.h"
#include "base/utf8.h"
#include "output/output_naming.h"
#include "output/settings_file.h"

namespace mitoitin {

namespace {

// The size must stay below kLastFolderMaxBytes so the path and its line feed fit the capped read:
// a 4095-byte path plus LF is 4096 bytes.
bool Storable(std::string_view folder) {
  return !folder.empty() && folder.front() == '/' &&
         static_cast<long long>(folder.size()) < kLastFolderMaxBytes && IsValidUtf8(folder) &&
         !HasControlCharacter(folder);
}

}  // namespace

std::string ReadLastFolder(const std::string& settingsFolder) {
  FileBytes file;
  try {
    file = ReadWholeFile(WithTrailingSlash(settingsFolder) + kLastFolderFileName,
                         kLastFolderMaxBytes);
  } catch (const FileProblem&) {
    // Missing, unreadable or no regular file: the start is at the home folder.
    return {};
  }
  std::string_view text(reinterpret_cast<const char*>(file.data.get()), file.size);
  // An empty file, which is what a folder that could not be stored leaves, also ends here.
  if (!text.ends_with('\n')) return {};
  text.remove_suffix(1);
  return Storable(text) ? std::string(text) : std::string();
}

void WriteLastFolder(const std::string& settingsFolder, const std::string& folder) {
  const std::string line = Storable(folder) ? folder + "\n" : std::string();
  CreateSettingsFolder(settingsFolder);
  WriteFileAtomically(WithTrailingSlash(settingsFolder) + kLastFolderFileName,
                      reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

}  // namespace mitoitin
