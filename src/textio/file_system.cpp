/*
 * Wraps open, fsync and stat; the first two are repeated when a signal interrupts them, so an
 * interruption is not reported as a failure.
 */
#include "textio/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quilmora {

int OpenWithoutWaiting(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // Only O_NONBLOCK is cleared; the other status flags, such as O_APPEND, are read back and kept.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, and the caller needs the reason fcntl failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int SyncDescriptor(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

NotAFile WhatTheNameIs(std::string_view fileName) {
  if (fileName.empty()) return NotAFile::None;
  // stat needs a terminated string, which a string_view does not promise, hence the copy below.
  struct stat status {};
  // A name that does not exist, or cannot be looked at, is told as missing.
  if (::stat(std::string(fileName).c_str(), &status) != 0) return NotAFile::None;
  if (S_ISREG(status.st_mode)) return NotAFile::None;
  if (S_ISDIR(status.st_mode)) return NotAFile::Folder;
  if (S_ISFIFO(status.st_mode)) return NotAFile::Fifo;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return NotAFile::Device;
  return NotAFile::Other;
}

}  // namespace quilmora
