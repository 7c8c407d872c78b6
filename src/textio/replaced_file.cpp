#include "textio/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>

#include "textio/file_system.h"

namespace quilmora {
namespace {

// A link within a link is followed as far as the system follows them.
constexpr int kMostLinks = 40;
// Attempts at a temporary name no file has yet.
constexpr int kMostAttempts = 100;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `name` with its symbolic links followed to what they name, which need
// not exist; `name` itself when it is no link.
std::string FollowLinks(std::string name) {
  for (int step = 0; step < kMostLinks; ++step) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(name.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return name;
    link.resize(static_cast<std::size_t>(length));
    name = link.front() == '/' || name.find('/') == std::string::npos ? link : FolderOf(name) + "/" + link;
  }
  return name;
}

// Six characters no two calls of the process repeat soon.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 generator(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uint64_t bits = generator() ^ (counter++ * 0x9E3779B97F4A7C15ULL);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix.push_back(kLetters[bits % (sizeof kLetters - 1)]);
    bits /= sizeof kLetters - 1;
  }
  return suffix;
}

// A new file of its own beside `target`, with `mode`; the descriptor, or -1
// with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
  const std::string prefix = FolderOf(target) + "/." + LeafOf(target) + ".";
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    const std::string name = prefix + RandomSuffix();
    int fd;
    do {
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      temporary = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// A folder that takes no new file, where writing in place may still be.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

// Opens an existing file for writing as it is, without waiting (a FIFO
// without a reader fails at once). -1 with errno.
int OpenExisting(const std::string& name, int flags) { return OpenWithoutWaiting(name, O_WRONLY | flags); }

// The existing file's status, when there is one and it may be written to.
// 0 with `exists` false when there is none; EISDIR for a folder.
int LookAt(const std::string& target, struct stat& status, bool& exists) {
  exists = ::stat(target.c_str(), &status) == 0;
  if (!exists) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  // A file its owner protected from writing stays protected, though its
  // folder would let it be replaced.
  if (S_ISREG(status.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// What a file that is to take a name is, found from the name alone, as
// ReplacedFile::Open and ReplacementFailure both begin: the target with its
// links followed, and the file there, if any.
struct Destination {
  std::string target;
  struct stat status {};
  bool exists = false;
  // Written through a temporary file that then takes its place; anything
  // else but a regular file is written as it is.
  bool replaced() const { return !exists || S_ISREG(status.st_mode); }
  // After the temporary file failed with `error`: the existing file may
  // still be written in place, its folder taking no new file.
  bool inPlaceAfter(int error) const { return exists && FolderRefuses(error); }
};

// 0, or the failure that refuses the name before anything is tried.
int Examine(const std::string& name, Destination& destination) {
  if (name.empty()) return ENOENT;
  if (name.find('\0') != std::string::npos) return EINVAL;
  destination.target = FollowLinks(name);
  return LookAt(destination.target, destination.status, destination.exists);
}

}  // namespace

int ReplacedFile::Open(const std::string& name, bool inPlaceAllowed) {
  Discard();
  writebackStarted_ = 0;
  Destination destination;
  const int refused = Examine(name, destination);
  target_ = std::move(destination.target);
  if (refused != 0) return refused;
  const bool exists = destination.exists;
  const struct stat& status = destination.status;
  if (!destination.replaced()) {
    replacement_ = Replacement::AsItIs;
    fd_ = OpenExisting(target_, O_TRUNC);
    return fd_ < 0 ? errno : 0;
  }
  const mode_t mode = exists ? (status.st_mode & 07777) : 0666;
  replacement_ = Replacement::Temporary;
  fd_ = CreateTemporary(target_, exists ? (mode & 0777) : mode, temporary_);
  if (fd_ < 0) {
    const int error = errno;
    if (!inPlaceAllowed || !destination.inPlaceAfter(error)) return error;
    replacement_ = Replacement::InPlace;
    fd_ = OpenExisting(target_, O_TRUNC);
    return fd_ < 0 ? errno : 0;
  }
  if (exists) {
    // The owner where the system lets it pass (not to another user but by
    // its administrator), else at least the group; then the permissions,
    // which a change of owner may have cut.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      if (::fchown(fd_, status.st_uid, status.st_gid) != 0 &&
          ::fchown(fd_, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // Neither passes: the new file is the user's own.
      }
    }
    (void)::fchmod(fd_, mode);
  }
  return 0;
}

void ReplacedFile::StartWriteback(std::uint64_t end) {
  if (fd_ < 0 || end <= writebackStarted_) return;
  if (replacement_ != Replacement::AsItIs) {
    (void)::sync_file_range(fd_, static_cast<off64_t>(writebackStarted_),
                            static_cast<off64_t>(end - writebackStarted_), SYNC_FILE_RANGE_WRITE);
  }
  writebackStarted_ = end;
}

int ReplacedFile::Sync() {
  if (fd_ < 0 || replacement_ == Replacement::AsItIs) return 0;
  return SyncDescriptor(fd_);
}

int ReplacedFile::Complete(const char*& operation) {
  const int fd = fd_;
  fd_ = -1;
  operation = "chiusura";
  // On Linux the descriptor is gone even when close reports EINTR.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    Discard();
    return error;
  }
  if (temporary_.empty()) return 0;
  operation = "sostituzione";
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Discard();
    return error;
  }
  temporary_.clear();
  SyncFolder(FolderOf(target_));
  return 0;
}

void ReplacedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

int ReplacementFailure(const std::string& name) {
  Destination destination;
  if (const int refused = Examine(name, destination)) return refused;
  if (destination.replaced()) {
    std::string temporary;
    const int fd = CreateTemporary(destination.target, 0600, temporary);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return 0;
    }
    const int error = errno;
    if (!destination.inPlaceAfter(error)) return error;
  }
  // Written as it is, or in place: opened, never emptied.
  const int fd = OpenExisting(destination.target, 0);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace quilmora
