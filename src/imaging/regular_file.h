#ifndef MITOITIN_IMAGING_REGULAR_FILE_H_
#define MITOITIN_IMAGING_REGULAR_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/error.h"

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
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size when it was opened.
  long long size() const { return size_; }

  // Up to `count` bytes; fewer only at the end of the file, 0 there. Throws
  // FileProblem.
  std::size_t Read(std::uint8_t* buffer, std::size_t count);

 private:
  int fd_ = -1;
  long long size_ = 0;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_REGULAR_FILE_H_
