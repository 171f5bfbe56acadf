#include "output/output_naming.h"

#include <sys/stat.h>

namespace mitoitin {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder read from the settings file may lack the separator the chooser
// adds; without it the prefix would be glued to the folder's name.
std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

}  // namespace

bool IsValidPrefix(const std::string& prefix) {
  return prefix.find_first_of(kForbiddenNameChars) == std::string::npos &&
         !HasControlCharacter(prefix);
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string OutputFileName(const std::string& listName, const std::string& prefix) {
  const std::size_t dot = listName.rfind('.');
  return prefix + listName.substr(0, dot) + ".jpg";
}

std::string OutputFolder(const std::string& currentFolder, bool useTargetFolder,
                         const std::string& targetFolder) {
  if (useTargetFolder && IsFolder(targetFolder)) return WithSeparator(targetFolder);
  return WithSeparator(currentFolder);
}

std::string OutputPath(const std::string& currentFolder, const std::string& listName,
                       const std::string& prefix, bool useTargetFolder,
                       const std::string& targetFolder) {
  return OutputFolder(currentFolder, useTargetFolder, targetFolder) +
         OutputFileName(listName, prefix);
}

}  // namespace mitoitin
