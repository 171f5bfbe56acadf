/*
 * Opens a file without blocking, checks with fstat on the same descriptor that it is a regular
 * file, and reads it whole into memory under a size limit. Failures become a FileProblem whose
 * missing flag marks a file that is not there.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace mitoitin {

namespace {

FileProblem CannotOpen(int error) {
  return FileProblem(std::string("tiedostoa ei voi avata (") + std::strerror(error) + ")", false);
}

}  // namespace

// Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
RegularFile::RegularFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
  if (fd_.get() < 0) {
    // ENOTDIR, from a path running through a non-folder, is also reported as missing.
    if (errno == ENOENT || errno == ENOTDIR) throw FileProblem("tiedostoa ei löydy", true);
    throw CannotOpen(errno);
  }
  struct stat info;
  if (::fstat(fd_.get(), &info) != 0) throw CannotOpen(errno);
  // The check runs on the open descriptor, so the file tested is the one that will be read.
  if (!S_ISREG(info.st_mode)) throw FileProblem("ei ole tavallinen tiedosto", false);
  size_ = info.st_size;
}

std::size_t RegularFile::Read(std::uint8_t* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_.get(), buffer + done, count - done);
    // An interrupted read is retried. n == 0 means the file ended early, and the caller gets the
    // shorter count.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CannotOpen(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

FileBytes ReadWholeFile(const std::string& path, long long maxBytes) {
  RegularFile regular(path);
  if (regular.size() > maxBytes) throw FileProblem("tiedosto on liian suuri", false);
  const auto size = static_cast<std::size_t>(regular.size());
  FileBytes file;
  try {
    // At least one byte is allocated, so an empty file still gets a buffer while its size stays 0.
    file.data = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    throw FileProblem("muisti ei riitä tiedostolle", false);
  }
  file.size = regular.Read(file.data.get(), size);
  return file;
}

}  // namespace mitoitin
