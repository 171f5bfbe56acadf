/*
 * Reads a file's identity, size and modification time with stat, following links, so that two
 * FileStamp values can be compared to see whether a file changed.
 */
#include "base/file_stamp.h"

#include <sys/stat.h>

namespace mitoitin {

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st;
  // An empty path is refused without calling stat, and any stat failure gives nullopt.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(st.st_dev),
                   static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec)};
}

}  // namespace mitoitin
