#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/real.h"
#include "textio/replaced_file.h"

namespace quilmora {

enum class FileMode { Closed, Reading, Writing, Appending };

// One open text file, read or written strictly in sequence through its own
// buffer. Lines end with CR LF, a lone CR or a lone LF when read, and with
// CR LF when written; a Ctrl-Z ends the readable content. Every failure of an
// operation below, except the two Try opens, stops the work through
// UnrecoverableErrorStop.
//
// Destroying an open file closes its descriptor without passing on what is
// still buffered: a stop that unwinds past it leaves on disk only what had
// reached it. Only CloseFile completes a file.
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  FileMode mode() const { return mode_; }
  // The name as handed to the file system (without trailing blanks).
  const std::string& name() const { return name_; }
  // Line ends consumed so far while reading: the 0-based number of the line
  // the reader is on.
  long linesRead() const { return linesRead_; }
  // Bytes of the file consumed by the reader so far (for progress displays);
  // while writing, the bytes written so far, buffered ones included.
  std::uint64_t bytesConsumed() const;
  // Reading: a Ctrl-Z has ended the readable content (rather than the data's end).
  bool endMarkerMet() const { return endMarkerMet_; }

 private:
  friend struct TextFileAccess;
  int fd_ = -1;
  FileMode mode_ = FileMode::Closed;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // reading: next unread byte; writing: unused
  std::size_t end_ = 0;    // reading: end of valid bytes; writing: bytes pending
  bool atEnd_ = false;     // reading: end of data or Ctrl-Z reached
  bool endMarkerMet_ = false;  // reading: a Ctrl-Z reached
  long linesRead_ = 0;
  std::uint64_t bufferStart_ = 0;  // reading: file offset of buffer_[0]; writing: bytes passed on
  std::string spill_;      // ReadLineView's copy of a line that crosses the buffer
  ReplacedFile replaced_;  // the file CreateReplacing made, until it is complete
  bool replacing_ = false;
  std::uint64_t syncedBytes_ = 0;  // writing: bytes on the disk at the last SyncFile
  bool synced_ = false;
};

inline constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();

// Opening. `name` may carry trailing blanks (a working name); they are not
// part of the file name.
void OpenForReading(TextFile& file, std::string_view name);
void CreateForWriting(TextFile& file, std::string_view name);
void OpenForAppending(TextFile& file, std::string_view name);  // after the end-marker cut
int TryOpenForReading(TextFile& file, std::string_view name);   // 0 or the failure number
int TryCreateForWriting(TextFile& file, std::string_view name); // 0 or the failure number
// A file that takes `name` only when it is complete (textio/replaced_file.h):
// written under a temporary name beside it, which CloseFile puts on the disk
// and renames over `name`. A file destroyed before it is closed (a stop
// unwinding past it) is removed, and `name` stays as it was.
void CreateReplacing(TextFile& file, std::string_view name);
int TryCreateReplacing(TextFile& file, std::string_view name);  // 0 or the failure number
// How a file made by CreateReplacing is written; Temporary for any other.
Replacement ReplacementOf(const TextFile& file);
// What was written so far, on the disk (fsync), the file staying open.
void SyncFile(TextFile& file);
void CloseFile(TextFile& file);

// Writing: each text right-aligned in `width` with blanks in front, never cut.
void WriteText(TextFile& file, std::string_view text, int width = 0);
void WriteChar(TextFile& file, char c, int width = 0);
void WriteInteger(TextFile& file, std::int32_t value, int width);
void WriteReal(TextFile& file, Real value, int width, int decimals);
void EndLine(TextFile& file);

// Reading lines. ReadLineText returns the characters up to the next line end
// or Ctrl-Z or the end of the data, at most `maximum` of them, and does not
// consume the line end. SkipToNextLine moves past the next line end.
std::string ReadLineText(TextFile& file, std::size_t maximum = kWholeLine);
void ReadLineInto(TextFile& file, std::string& out, std::size_t maximum = kWholeLine);
void SkipToNextLine(TextFile& file);
// The whole current line and its line end in one step, without a copy:
// the view holds the line's characters without the line end, which is
// consumed with them; it stays valid until the next operation on the file.
std::string_view ReadLineView(TextFile& file);

// Direct access to the write buffer, for the DXF writer, which writes whole
// groups in place. A reservation is bounded by kDirectAccessLimit.
inline constexpr std::size_t kDirectAccessLimit = 16 * 1024;

// Room for `size` bytes at the end of the write buffer, which is passed on to
// the file system first when it has less room.
char* ReserveOutput(TextFile& file, std::size_t size);
// Writes the reserved bytes up to `end`.
void CommitOutput(TextFile& file, const char* end);

// Reading in blocks, for a reader with a buffer of its own: up to `size`
// bytes of the readable content (nothing from a Ctrl-Z on), 0 at its end. A
// failing read stops with `lineNumber` as the line of its detail.
std::size_t ReadBlock(TextFile& file, char* out, std::size_t size, long lineNumber);
// Overwrites bytes already written, at `offset` from the file's start; what
// is buffered is passed on first.
void RewriteAt(TextFile& file, std::uint64_t offset, std::string_view bytes);

// Reading words: blanks, tabs, line ends and other control characters are
// skipped first; a word of at most 64 (real) or 32 (integer) characters is
// read. At the end of the readable content the value is 0, without failure.
Real ReadReal(TextFile& file);
std::int32_t ReadInteger(TextFile& file);

bool AtEndOfFile(TextFile& file);

}  // namespace quilmora
