#pragma once

// The file system's calls that the text files (text_file.h) and the
// files replaced whole (replaced_file.h) share: an open that never waits, and
// the sync that puts a file on the disk.

#include <string>

namespace quilmora {

// Opens `name` with `flags` (O_CLOEXEC added) without waiting: the open of
// a FIFO without a reader, for writing, fails at once (ENXIO), and one
// without a writer, for reading, returns at once; reads and writes on the
// descriptor then wait as usual. The descriptor, or -1 with errno set.
int OpenWithoutWaiting(const std::string& name, int flags);

// What was written to `fd` is on the disk (fsync); 0, or the failure
// number. A descriptor that cannot be synced (a device, a pipe: EINVAL) or
// a file on a file system mounted read-only (EROFS, as a written device
// may be) has nothing to put on the disk: no failure.
int SyncDescriptor(int fd);

}  // namespace quilmora
