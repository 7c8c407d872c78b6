#pragma once

// Runs a piece of a test in a forked child that, when the tests run as root
// (as they do in CI), first gives up its privileges: permission bits do not
// bind root, so a read-only file or directory refuses only an ordinary user.
// A stop in the child ends it with the failure number as its exit status, as
// the programs end, so the test reads the outcome from the status and the
// files on disk.
//
// The tests may run from a build that the unprivileged user cannot reach (a
// clone inside a home directory closed to others): a child that executes a
// built program does so through a descriptor opened before it gave up its
// privileges (OpenProgramForEveryone), and works only in directories it was
// opened (OpenToEveryone).

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "textio/stop.h"

namespace quilmora::testing {

// The user and group "nobody" / "nogroup".
inline constexpr uid_t kUnprivilegedId = 65534;
// The child's status when it could not give up its privileges.
inline constexpr int kPrivilegesKept = 125;
// The status when the child did not exit (a signal, or no child at all).
inline constexpr int kNoExitStatus = -1;

// Runs `body` (returning an int) in a child process and returns the child's
// exit status: what `body` returned, or the failure number of a stop. As
// root, the child runs as user and group kUnprivilegedId.
template <typename Body>
int RunUnprivileged(Body&& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return kNoExitStatus;
  if (child == 0) {
    if (geteuid() == 0) {
      const gid_t group = kUnprivilegedId;
      if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
          setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0) {
        _exit(kPrivilegesKept);
      }
    }
    int status = 0;
    if (const std::optional<Failure> failure = CatchFailure([&] { status = body(); })) status = failure->failureNumber;
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kNoExitStatus;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kNoExitStatus;
}

// A descriptor (close-on-exec) through which a child of RunUnprivileged can
// execute `program` with fexecve: opened now, with the privileges the test
// still has, so that the unprivileged user needs no access to the path. A
// program that other users may not execute (a build made under umask 077)
// is copied first, with mode 0755, into a directory of its own under the
// system's temporary directory; the copy is opened and its name removed at
// once, so nothing stays behind. -1 when neither can be done.
inline int OpenProgramForEveryone(const std::string& program) {
  namespace fs = std::filesystem;
  const int descriptor = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0 || fstat(descriptor, &status) != 0 || (status.st_mode & S_IXOTH) != 0) return descriptor;
  close(descriptor);
  std::string directory = (fs::temp_directory_path() / "quilmora-program-XXXXXX").string();
  if (mkdtemp(directory.data()) == nullptr) return -1;
  const fs::path copy = fs::path(directory) / fs::path(program).filename();
  std::error_code failed;
  fs::copy_file(program, copy, failed);
  if (!failed) fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec, failed);
  const int copied = failed ? -1 : open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  fs::remove_all(directory, failed);
  return copied;
}

// Lets the child of RunUnprivileged create and remove files in `directory`
// (a test's private temporary directory, which mkdtemp makes for its owner
// only).
inline void OpenToEveryone(const std::filesystem::path& directory) {
  std::filesystem::permissions(directory, std::filesystem::perms::all);
}

// Takes away every write permission of `path`.
inline void MakeReadOnly(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

}  // namespace quilmora::testing
