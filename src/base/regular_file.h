#ifndef MITOITIN_BASE_REGULAR_FILE_H_
#define MITOITIN_BASE_REGULAR_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "base/file_descriptor.h"

namespace mitoitin {

// Why a file could not be opened or read, in words to put after its name:
// "tiedostoa ei löydy", "ei ole tavallinen tiedosto", "tiedostoa ei voi
// avata (<system's reason>)".
class FileProblem : public Error {
 public:
  FileProblem(const std::string& why, bool missing) : Error(why), missing_(missing) {}
  bool missing() const { return missing_; }

 private:
  bool missing_;
};

// A file opened for reading that is known to be a regular file. Opening never
// waits: a FIFO, a device or a folder is refused before anything is read.
class RegularFile {
 public:
  // Throws FileProblem.
  explicit RegularFile(const std::string& path);
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size when it was opened.
  long long size() const { return size_; }

  // Up to `count` bytes; fewer only at the end of the file, 0 there. Throws
  // FileProblem.
  std::size_t Read(std::uint8_t* buffer, std::size_t count);

 private:
  FileDescriptor fd_;
  long long size_ = 0;
};

// The bytes of a whole regular file, read in one go.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

// Reads the regular file at `path`, refusing one larger than `maxBytes`
// before any memory is taken. A file that shrinks while being read is
// returned as far as it is there. Throws FileProblem.
FileBytes ReadWholeFile(const std::string& path, long long maxBytes);

}  // namespace mitoitin

#endif  // MITOITIN_BASE_REGULAR_FILE_H_
