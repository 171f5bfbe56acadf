#ifndef MITOITIN_OUTPUT_OUTPUT_NAMING_H_
#define MITOITIN_OUTPUT_OUTPUT_NAMING_H_

#include <string>
#include <string_view>

namespace mitoitin {

// The characters a name prefix must not contain.
inline constexpr std::string_view kForbiddenNameChars = "\"'*+/:;<=>?[\\]|";

// True when `prefix` holds none of kForbiddenNameChars and no control
// character; the empty text passes.
bool IsValidPrefix(const std::string& prefix);

// True when `text` holds a byte below 0x20 (NUL included) or DEL.
bool HasControlCharacter(std::string_view text);

// prefix + the list name up to its last dot + ".jpg".
std::string OutputFileName(const std::string& listName, const std::string& prefix);

// `targetFolder` when switched on and naming an existing folder, otherwise
// `currentFolder`. The result ends in "/" (unless it is empty: the working
// directory).
std::string OutputFolder(const std::string& currentFolder, bool useTargetFolder,
                         const std::string& targetFolder);

// Where the picture `listName` of `currentFolder` is saved.
std::string OutputPath(const std::string& currentFolder, const std::string& listName,
                       const std::string& prefix, bool useTargetFolder,
                       const std::string& targetFolder);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_OUTPUT_NAMING_H_
