#pragma once

// A file written whole or not at all: the new content goes to a temporary
// file beside the final name (".NAME.XXXXXX" in the same folder, a name no
// file of the user's has), which is put on the disk and renamed over the
// final name only once it is complete; until then, and whenever the work
// stops, the file of that name stays as it was, and the temporary file is
// removed. A symbolic link as the name has its target replaced, the link
// staying; an existing file's permissions (and, where the system allows it,
// its owner) pass to the new one.
//
// Where that cannot be: a name that is no regular file (a device such as
// /dev/null, a FIFO) is written to as it is; an existing file in a folder
// that takes no new file, but which is itself writable, is emptied and
// written over in place, and says so (Replacement::InPlace).

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmora {

enum class Replacement {
  Temporary,  // a temporary file, renamed over the final name when complete
  InPlace,    // the folder takes no new file: the existing file is written over
  AsItIs,     // not a regular file: written to directly
};

class ReplacedFile {
 public:
  ReplacedFile() = default;
  // A file not completed is discarded.
  ~ReplacedFile() { Discard(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Opens the file that is to take `name` (without trailing blanks) for
  // writing; 0, or the system's failure number, nothing changed on disk.
  // Without `inPlaceAllowed` a folder that takes no new file refuses the
  // file, whole or not at all.
  int Open(const std::string& name, bool inPlaceAllowed = true);
  // The descriptor to write to; -1 when none is open.
  int descriptor() const { return fd_; }
  Replacement replacement() const { return replacement_; }
  // The file that takes the new content: `name` with its links followed.
  const std::string& target() const { return target_; }
  // The temporary file's name while there is one.
  const std::string& temporaryName() const { return temporary_; }

  // Asks the system to begin writing to the disk what was written up to
  // `end` (the file's size so far), so that Sync has little left to wait
  // for; nothing waits for it, and nothing is told of a failure, which
  // Sync then meets.
  void StartWriteback(std::uint64_t end);
  // How far the writing out was asked for (for a file written as it is,
  // which is not written out, how far it would have been).
  std::uint64_t writebackStarted() const { return writebackStarted_; }
  // What is written is on the disk (fsync); 0 or the failure number.
  int Sync();
  // Closes the file and, for a temporary file, renames it over the target
  // and puts the rename on the disk. 0, or the failure number with
  // `operation` ("chiusura", "sostituzione") naming the step that failed;
  // the temporary file is then removed and the target is as it was.
  int Complete(const char*& operation);
  // Closes without completing: a temporary file is removed. What was
  // written in place stays as far as it went.
  void Discard();

 private:
  int fd_ = -1;
  Replacement replacement_ = Replacement::Temporary;
  std::string target_;
  std::string temporary_;
  std::uint64_t writebackStarted_ = 0;  // bytes whose writing out was asked for
};

// Whether ReplacedFile could write `name`, found without creating, emptying
// or changing it: a temporary file is made in its folder and removed at
// once, or, where the folder takes none, the existing file is opened for
// writing and closed. 0, or the failure ReplacedFile::Open would meet.
int ReplacementFailure(const std::string& name);

}  // namespace quilmora
