/*
 * Opens a path for reading without blocking, checks with fstat that it is a regular file and
 * records its size. Read then loops over read(2) until the count is filled or the file ends. Every
 * failure becomes a FileProblem, flagged as missing only when the path does not exist.
 */
#include "imaging/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mitoitin {

namespace {

FileProblem CannotOpen(int error) {
  return FileProblem(std::string("tiedostoa ei voi avata (") + std::strerror(error) + ")", false);
}

}  // namespace

RegularFile::RegularFile(const std::string& path) {
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    // Only these two errno values mark the file as missing; every other failure is a plain open
    // problem.
    if (errno == ENOENT || errno == ENOTDIR) throw FileProblem("tiedostoa ei löydy", true);
    throw CannotOpen(errno);
  }
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    // errno is saved first because close may overwrite it.
    const int error = errno;
    ::close(fd_);
    throw CannotOpen(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw FileProblem("ei ole tavallinen tiedosto", false);
  }
  size_ = info.st_size;
}

RegularFile::~RegularFile() { ::close(fd_); }

std::size_t RegularFile::Read(std::uint8_t* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, buffer + done, count - done);
    // A read interrupted by a signal is retried. A return of 0 means end of file, so the count
    // returned can fall short.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CannotOpen(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace mitoitin
