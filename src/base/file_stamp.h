#ifndef MITOITIN_BASE_FILE_STAMP_H_
#define MITOITIN_BASE_FILE_STAMP_H_

#include <optional>
#include <string>

namespace mitoitin {

// What tells, without reading it, that a file still holds what was read from
// it: which file it is, its size and its modification time.
struct FileStamp {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long modifiedSeconds = 0;
  long long modifiedNanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file `path` names (through links); nothing when there is
// none.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace mitoitin

#endif  // MITOITIN_BASE_FILE_STAMP_H_
