#ifndef MITOITIN_BASE_PATHS_H_
#define MITOITIN_BASE_PATHS_H_

#include <string>

namespace mitoitin {

// True when `path` names a folder (a link to one counts); false for "".
bool IsFolder(const std::string& path);

// True when something other than a folder is at `path`; false for "".
bool IsExistingFile(const std::string& path);

// True when `path` names a regular file (a link to one counts); false for "".
// Devices, pipes and folders are not.
bool IsRegularFile(const std::string& path);

// `folder` ending in "/", so that a name can be glued to it; "" stays "".
std::string WithTrailingSlash(std::string folder);

// $HOME, else the password database's home folder; "" when neither says.
std::string HomeFolder();

}  // namespace mitoitin

#endif  // MITOITIN_BASE_PATHS_H_
