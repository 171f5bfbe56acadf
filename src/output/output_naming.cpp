/*
 * Derives output file names and folders from a picture's list name, a prefix and the target-folder
 * choice, and checks prefixes for forbidden and control characters. OutputPath is OutputFolder
 * joined to OutputFileName.
 */
#include "output/output_naming.h"

#include "base/paths.h"

namespace mitoitin {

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
  // A name without a dot gives npos and substr keeps it whole: "kuva" becomes prefix + "kuva.jpg",
  // and "a.b.png" becomes prefix + "a.b.jpg".
  const std::size_t dot = listName.rfind('.');
  return prefix + listName.substr(0, dot) + ".jpg";
}

std::string OutputFolder(const std::string& currentFolder, bool useTargetFolder,
                         const std::string& targetFolder) {
  // A target folder that is switched on but not an existing folder quietly falls back to the
  // current folder.
  if (useTargetFolder && IsFolder(targetFolder)) return WithTrailingSlash(targetFolder);
  return WithTrailingSlash(currentFolder);
}

std::string OutputPath(const std::string& currentFolder, const std::string& listName,
                       const std::string& prefix, bool useTargetFolder,
                       const std::string& targetFolder) {
  return OutputFolder(currentFolder, useTargetFolder, targetFolder) +
         OutputFileName(listName, prefix);
}

}  // namespace mitoitin
