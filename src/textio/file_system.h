#pragma once

// The file system's calls that the text files (text_file.h), the files
// replaced whole (replaced_file.h) and the programs' checks of a name
// share: an open that never waits, the sync that puts a file on the disk,
// and what a name is when it is no file.

#include <string>
#include <string_view>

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

// What a name given as a file names when it is something else: a folder, a
// FIFO, a device; told from its status alone, following links, so that a
// FIFO is never opened (which would wait). None for a regular file, and for
// a name that does not exist or cannot be looked at.
enum class NotAFile { None, Folder, Fifo, Device, Other };
NotAFile WhatTheNameIs(std::string_view fileName);

// What the programs tell of a name that is neither a file nor a folder.
inline constexpr const char* kNotARegularFileText = "il nome non è quello di un file ordinario";

}  // namespace quilmora
