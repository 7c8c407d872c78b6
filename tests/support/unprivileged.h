#pragma once

// Runs a piece of a test in a forked child that, when the tests run as root
// (as they do in CI), first gives up its privileges: permission bits do not
// bind root, so a read-only file or directory refuses only an ordinary user.
// A stop in the child ends it with the failure number as its exit status, as
// the programs end, so the test reads the outcome from the status and the
// files on disk.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "textio/stop.h"

namespace quilmora::testing {

// The user and group "nobody" / "nogroup".
inline constexpr uid_t kUnprivilegedId = 65534;
// The child's status when it could not give up its privileges.
inline constexpr int kPrivilegesKept = 125;
// The status when the child did not exit (a signal, or no child at all).
inline constexpr int kNoExitStatus = -1;

namespace unprivileged_detail {

[[noreturn]] inline void ExitWithFailureNumber(int failureNumber, const StopDetail&) { _exit(failureNumber); }

}  // namespace unprivileged_detail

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
    SetStopHandler(unprivileged_detail::ExitWithFailureNumber);
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kNoExitStatus;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kNoExitStatus;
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
