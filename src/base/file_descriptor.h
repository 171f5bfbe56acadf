#ifndef MITOITIN_BASE_FILE_DESCRIPTOR_H_
#define MITOITIN_BASE_FILE_DESCRIPTOR_H_

#include <unistd.h>

namespace mitoitin {

// Owns one open file descriptor (or none, -1) and closes it when dropped.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // close() reports late write errors (NFS, quotas), so its result matters.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace mitoitin

#endif  // MITOITIN_BASE_FILE_DESCRIPTOR_H_
