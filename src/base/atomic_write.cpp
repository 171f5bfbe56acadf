#include "base/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "base/file_descriptor.h"
#include "base/temporary_files.h"

namespace mitoitin {

namespace {

[[noreturn]] void Fail(const std::string& path, int err) {
  throw Error(path + ": " + std::system_category().message(err));
}

std::string RandomSuffix() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(rng()));
  return text;
}

// A new file in `folder` for the bytes of `path`, removed unless it has been
// renamed into place, also when a signal ends the program: it is remembered
// for that before it exists.
// Not mkstemp: its file is private (0600), while the saved picture should get
// the permissions of any newly created file, umask applied by the kernel.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& path, const std::string& folder) {
    for (int attempt = 0;; ++attempt) {
      path_ = folder + "/.mitoitin-" + RandomSuffix() + ".tmp";
      ticket_ = RememberTemporaryFile(path_);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      const int error = errno;
      ForgetTemporaryFile(ticket_);
      if (error != EEXIST || attempt == 99) Fail(path, error);
    }
  }
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
    ForgetTemporaryFile(ticket_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  // The open file, for the caller to close.
  int fd() const { return fd_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
  int ticket_ = -1;
  int fd_ = -1;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void WriteAll(const std::string& path, int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, std::min<std::size_t>(size, 1u << 30));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Makes the rename itself durable. The new file is already in place, so a
// folder that cannot be synced (some file systems refuse) is not a failure.
void SyncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                         std::optional<unsigned> mode) {
  struct stat existing;
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) throw Error(path + ": on kansio");
  // Renaming over a file needs only the folder's permission; a plain write
  // would need the file's own.
  if (replacing && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) Fail(path, errno);

  const std::string folder = FolderOf(path);
  TemporaryFile temporary(path, folder);
  FileDescriptor fd(temporary.fd());
  if (mode) {
    if (::fchmod(fd.get(), *mode) != 0) Fail(path, errno);
  } else if (replacing && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
    Fail(path, errno);
  }
  WriteAll(path, fd.get(), data, size);
  if (::fsync(fd.get()) != 0) Fail(path, errno);
  if (fd.Close() != 0) Fail(path, errno);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) Fail(path, errno);
  temporary.Keep();
  SyncFolder(folder);
}

}  // namespace mitoitin
