#include "textio/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "textio/byte_scan.h"
#include "textio/file_system.h"
#include "textio/real_format.h"
#include "textio/stop.h"

namespace quilmora {
namespace {

// Large enough that the system calls do not show in a profile, small enough
// to be allocated once per file without thought.
constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char kEndMarker = 0x1A;  // Ctrl-Z
// OpenForAppending looks for an end marker in this many bytes at the end.
constexpr std::size_t kEndMarkerWindow = 128;
constexpr std::size_t kRealWordLimit = 64;
constexpr std::size_t kIntegerWordLimit = 32;
// How much of a replaced file is written before its writing out to the disk
// is begun (ReplacedFile::StartWriteback).
constexpr std::uint64_t kWritebackStep = 8 << 20;

// The buffer has kScanWidth bytes of padding, so that a scan of 16 bytes may
// start at any valid byte (textio/byte_scan.h).

// Few bits are ever set, and the targets' baseline has no popcount instruction.
inline int CountBits(unsigned bits) {
  int count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string FileSystemName(std::string_view name) {
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') --length;
  return std::string(name.substr(0, length));
}

// A full disk in any of its guises is the system's own short-write failure.
int WriteFailureNumber(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return kFailureShortWrite;
  return error;
}

[[noreturn]] void StopWith(int number, const char* operation, const std::string& fileName, long lineNumber,
                           std::string systemMessage) {
  UnrecoverableErrorStop(number, StopDetail{operation, fileName, lineNumber, std::move(systemMessage)});
}

[[noreturn]] void StopWithErrno(int error, const char* operation, const std::string& fileName,
                                long lineNumber = 0) {
  StopWith(error, operation, fileName, lineNumber, std::strerror(error));
}

// Opens `name` with `flags`; returns the descriptor, or -1 with the failure
// number in `error`. A directory is refused as a file to read, and so is
// anything but a regular file when reading: a device such as /dev/zero never
// ends. No open waits: that of a pipe without a reader (for writing) fails
// at once, and one without a writer (for reading) is refused.
int OpenDescriptor(const std::string& name, int flags, int& error) {
  if (name.find('\0') != std::string::npos) {
    error = EINVAL;
    return -1;
  }
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  const int fd = OpenWithoutWaiting(name, flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  if (S_ISDIR(status.st_mode) || (reading && !S_ISREG(status.st_mode))) {
    ::close(fd);
    error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  error = 0;
  return fd;
}

}  // namespace

struct TextFileAccess {
  // Gives up the descriptor without passing on what is buffered.
  static void Release(TextFile& file) {
    if (file.replacing_) {
      // The temporary file goes with its descriptor.
      file.fd_ = -1;
      file.replaced_.Discard();
      file.replacing_ = false;
    }
    if (file.fd_ >= 0) ::close(file.fd_);
    file.fd_ = -1;
    file.mode_ = FileMode::Closed;
    file.begin_ = 0;
    file.end_ = 0;
    file.atEnd_ = false;
    file.endMarkerMet_ = false;
  }

  static void Attach(TextFile& file, int fd, FileMode mode, std::string name) {
    file.fd_ = fd;
    file.mode_ = mode;
    file.name_ = std::move(name);
    if (file.buffer_.size() != kBufferSize + kScanWidth) file.buffer_.assign(kBufferSize + kScanWidth, 0);
    file.begin_ = 0;
    file.end_ = 0;
    file.atEnd_ = false;
    file.endMarkerMet_ = false;
    file.linesRead_ = 0;
    file.bufferStart_ = 0;
    file.synced_ = false;
    file.syncedBytes_ = 0;
    file.spill_.clear();
  }

  static int TryOpen(TextFile& file, std::string_view name, FileMode mode) {
    Release(file);
    std::string fileName = FileSystemName(name);
    int flags = mode == FileMode::Reading ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    int error = 0;
    int fd = OpenDescriptor(fileName, flags, error);
    if (fd < 0) return error;
    Attach(file, fd, mode, std::move(fileName));
    return 0;
  }

  static int TryOpenReplacing(TextFile& file, std::string_view name) {
    Release(file);
    std::string fileName = FileSystemName(name);
    if (const int error = file.replaced_.Open(fileName)) return error;
    Attach(file, file.replaced_.descriptor(), FileMode::Writing, std::move(fileName));
    file.replacing_ = true;
    return 0;
  }

  static Replacement ReplacementOf(const TextFile& file) {
    return file.replacing_ ? file.replaced_.replacement() : Replacement::Temporary;
  }

  // Passes on what is buffered and puts it on the disk.
  static void Sync(TextFile& file) {
    RequireWriting(file);
    Flush(file);
    const int error = file.replacing_ ? file.replaced_.Sync() : SyncDescriptor(file.fd_);
    if (error != 0) StopWriting(file, error);
    file.synced_ = true;
    file.syncedBytes_ = file.bufferStart_;
  }

  static void OpenAppending(TextFile& file, std::string_view name) {
    Release(file);
    std::string fileName = FileSystemName(name);
    int error = 0;
    int fd = OpenDescriptor(fileName, O_RDWR, error);
    if (fd < 0) StopWithErrno(error, "accodamento", fileName);
    error = CutAtEndMarker(fd);
    if (error != 0) {
      ::close(fd);
      StopWithErrno(error, "accodamento", fileName);
    }
    Attach(file, fd, FileMode::Appending, std::move(fileName));
  }

  // Cuts the file just before the first Ctrl-Z of its last bytes and leaves
  // the descriptor where writing goes on. Returns 0 or the failure number.
  static int CutAtEndMarker(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    if (!S_ISREG(status.st_mode)) return 0;  // a device has no end to search
    const off_t size = status.st_size;
    const std::size_t window = static_cast<std::size_t>(std::min<off_t>(size, kEndMarkerWindow));
    const off_t windowStart = size - static_cast<off_t>(window);
    char tail[kEndMarkerWindow];
    std::size_t got = 0;
    while (got < window) {
      ssize_t n = ::pread(fd, tail + got, window - got, windowStart + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;  // shortened meanwhile: search what is there
      got += static_cast<std::size_t>(n);
    }
    off_t writeFrom = size;
    if (const void* marker = std::memchr(tail, kEndMarker, got)) {
      writeFrom = windowStart + (static_cast<const char*>(marker) - tail);
      if (::ftruncate(fd, writeFrom) != 0) return errno;
    }
    if (::lseek(fd, writeFrom, SEEK_SET) < 0) return errno;
    return 0;
  }

  static void Close(TextFile& file) {
    if (file.mode_ == FileMode::Closed) return;
    if (file.mode_ != FileMode::Reading) Flush(file);
    if (file.replacing_) {
      // On the disk, then in the name's place; a failure on the way leaves
      // the name as it was.
      // Once only: a file synced with nothing written since is on the disk.
      const bool onDisk = file.synced_ && file.syncedBytes_ == file.bufferStart_;
      if (const int error = onDisk ? 0 : file.replaced_.Sync(); error != 0) StopWriting(file, error);
      file.fd_ = -1;
      const char* operation = "chiusura";
      const int error = file.replaced_.Complete(operation);
      file.replacing_ = false;
      Release(file);
      if (error != 0) StopWithErrno(error, operation, file.name_);
      return;
    }
    int fd = file.fd_;
    file.fd_ = -1;
    Release(file);
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) StopWithErrno(errno, "chiusura", file.name_);
  }

  // ---- reading ----

  static void RequireReading(TextFile& file) {
    if (file.mode_ != FileMode::Reading) StopWithErrno(EBADF, "lettura", file.name_);
  }

  static long CurrentLine(const TextFile& file) { return file.linesRead_ + 1; }

  // Refills the empty buffer; false at the end of the readable content. The
  // buffer's valid bytes end before a Ctrl-Z, and no block after it is read.
  static bool Fill(TextFile& file) {
    if (file.atEnd_) return false;
    file.bufferStart_ += file.end_;
    file.begin_ = 0;
    file.end_ = 0;
    ssize_t n;
    do {
      n = ::read(file.fd_, file.buffer_.data(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) StopWithErrno(errno, "lettura", file.name_, CurrentLine(file));
    std::size_t length = static_cast<std::size_t>(n);
    if (const void* marker = std::memchr(file.buffer_.data(), kEndMarker, length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(marker) - file.buffer_.data());
      file.atEnd_ = true;
      file.endMarkerMet_ = true;
    } else if (length == 0) {
      file.atEnd_ = true;
    }
    file.end_ = length;
    return length > 0;
  }

  static bool Available(TextFile& file) { return file.begin_ < file.end_ || Fill(file); }

  static const char* Next(const TextFile& file) { return file.buffer_.data() + file.begin_; }

  // Consumes a CR, an LF or a CR LF when one is next.
  static void ConsumeLineEnd(TextFile& file) {
    if (!Available(file) || !IsLineEnd(*Next(file))) return;
    char first = *Next(file);
    ++file.begin_;
    ++file.linesRead_;
    if (first == '\r' && Available(file) && *Next(file) == '\n') ++file.begin_;
  }

  // Appends the characters up to the next line end, end marker or end of the
  // data to `out`, while `out` is shorter than `maximum`.
  static void AppendLine(TextFile& file, std::string& out, std::size_t maximum) {
    while (out.size() < maximum && Available(file)) {
      const std::size_t room = std::min(file.end_ - file.begin_, maximum - out.size());
      const std::size_t length = FindLineEnd(Next(file), room);
      out.append(Next(file), length);
      file.begin_ += length;
      if (length < room) return;
    }
  }

  static void ReadLineInto(TextFile& file, std::string& out, std::size_t maximum) {
    RequireReading(file);
    out.clear();
    AppendLine(file, out, maximum);
  }

  static void SkipToNextLine(TextFile& file) {
    RequireReading(file);
    while (Available(file)) {
      const std::size_t available = file.end_ - file.begin_;
      const std::size_t length = FindLineEnd(Next(file), available);
      file.begin_ += length;
      if (length < available) {
        ConsumeLineEnd(file);
        return;
      }
    }
  }

  static std::string_view ReadLineView(TextFile& file) {
    RequireReading(file);
    if (!Available(file)) return {};
    const char* start = Next(file);
    const std::size_t available = file.end_ - file.begin_;
    const std::size_t length = FindLineEnd(start, available);
    if (length < available) {
      // A CR as the buffer's last byte may have its LF in the next block:
      // only the spill copy survives the refill that looks.
      const bool lineEndComplete = start[length] == '\n' || length + 1 < available || file.atEnd_;
      if (lineEndComplete) {
        file.begin_ += length + 1;
        ++file.linesRead_;
        if (start[length] == '\r' && file.begin_ < file.end_ && *Next(file) == '\n') ++file.begin_;
        return {start, length};
      }
    } else if (file.atEnd_) {
      file.begin_ += length;  // the last line, without a line end
      return {start, length};
    }
    file.spill_.clear();
    AppendLine(file, file.spill_, kWholeLine);
    ConsumeLineEnd(file);
    return file.spill_;
  }

  // Up to `size` bytes of the readable content into `out`, first what is
  // buffered, then straight from the file; 0 at the end of the content.
  static std::size_t ReadBlock(TextFile& file, char* out, std::size_t size, long lineNumber) {
    RequireReading(file);
    if (file.begin_ < file.end_) {
      const std::size_t taken = std::min(size, file.end_ - file.begin_);
      std::memcpy(out, Next(file), taken);
      file.begin_ += taken;
      return taken;
    }
    if (file.atEnd_ || size == 0) return 0;
    file.bufferStart_ += file.end_;
    file.begin_ = 0;
    file.end_ = 0;
    ssize_t n;
    do {
      n = ::read(file.fd_, out, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) StopWithErrno(errno, "lettura", file.name_, lineNumber);
    std::size_t length = static_cast<std::size_t>(n);
    if (const void* marker = std::memchr(out, kEndMarker, length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(marker) - out);
      file.atEnd_ = true;
      file.endMarkerMet_ = true;
    } else if (length == 0) {
      file.atEnd_ = true;
    }
    file.bufferStart_ += length;
    return length;
  }

  // Skips every character of 0x20 or below, counting the line ends among
  // them: each CR, and each LF that does not follow a CR.
  static void SkipBlanks(TextFile& file) {
    unsigned afterCr = 0;  // 1 when the last byte skipped was a CR
    while (Available(file)) {
      const char* const data = file.buffer_.data();
      std::size_t position = file.begin_;
      while (position < file.end_) {
        const std::size_t count = std::min(file.end_ - position, kScanWidth);
        const ByteClasses classes = ClassifyBytes(data + position);
        const unsigned words = ~classes.separators & ValidBits(count);
        const unsigned skipped = words != 0 ? (words & (0u - words)) - 1 : ValidBits(count);
        const unsigned crs = classes.crs & skipped;
        const unsigned lfs = classes.lineEnds & ~classes.crs & skipped;
        file.linesRead_ += CountBits(crs | (lfs & ~((crs << 1) | afterCr)));
        if (words != 0) {
          file.begin_ = position + static_cast<std::size_t>(std::countr_zero(words));
          return;
        }
        afterCr = (crs >> (count - 1)) & 1u;
        position += count;
      }
      file.begin_ = file.end_;
    }
  }

  // The next word of at most `limit` characters. The view points into the
  // buffer, or into `scratch` (at least `limit` bytes) when the word crosses
  // the end of the buffer; it is empty at the end of the readable content.
  // Inline, so that the usual case costs its callers no frame.
  [[gnu::always_inline]] static std::string_view ReadWord(TextFile& file, char* scratch, std::size_t limit) {
    // Usually the blanks before the word and the word itself lie within the
    // next 32 buffered bytes: one classification of their separators finds
    // both, and the line ends among the blanks count as SkipBlanks counts
    // them.
    if (file.end_ - file.begin_ >= 2 * kScanWidth) {
      const char* const start = Next(file);
      const ByteClasses low = ClassifyBytes(start);
      const std::uint32_t separators = low.separators | std::uint32_t{ClassifyBytes(start + kScanWidth).separators}
                                                           << kScanWidth;
      const std::uint32_t first = ~separators & (0u - ~separators);  // the word's first byte
      const std::uint32_t ends = separators & ~(first - 1) & ~first;
      if (first != 0 && ends != 0) {
        const std::uint32_t skipped = first - 1;
        std::uint32_t crs = low.crs;
        std::uint32_t lineEnds = low.lineEnds;
        if ((skipped >> kScanWidth) != 0) {
          const ByteClasses high = ClassifyBytes(start + kScanWidth);
          crs |= std::uint32_t{high.crs} << kScanWidth;
          lineEnds |= std::uint32_t{high.lineEnds} << kScanWidth;
        }
        crs &= skipped;
        const std::uint32_t lfs = lineEnds & ~crs & skipped;
        file.linesRead_ += CountBits(crs | (lfs & ~(crs << 1)));
        const std::size_t begin = static_cast<std::size_t>(std::countr_zero(first));
        const std::size_t end = static_cast<std::size_t>(std::countr_zero(ends));
        file.begin_ += end;
        return {start + begin, end - begin};
      }
    }
    return ReadWordSlowly(file, scratch, limit);
  }

  // ReadWord where the word is not found in the next 32 buffered bytes.
  [[gnu::noinline]] static std::string_view ReadWordSlowly(TextFile& file, char* scratch, std::size_t limit) {
    SkipBlanks(file);
    if (!Available(file)) return {};
    const char* start = Next(file);
    const std::size_t room = std::min(file.end_ - file.begin_, limit);
    std::size_t length = FindWordEnd(start, room);
    if (length < room || length == limit || file.atEnd_) {
      file.begin_ += length;
      return {start, length};
    }
    std::memcpy(scratch, start, length);
    file.begin_ += length;
    while (length < limit && Available(file)) {
      const char* next = Next(file);
      const std::size_t more = std::min(file.end_ - file.begin_, limit - length);
      const std::size_t taken = FindWordEnd(next, more);
      std::memcpy(scratch + length, next, taken);
      length += taken;
      file.begin_ += taken;
      if (taken < more) break;
    }
    return {scratch, length};
  }

  [[noreturn]] static void StopInvalidNumber(const TextFile& file) {
    StopWith(kFailureInvalidNumber, "lettura numero", file.name_, CurrentLine(file), "");
  }

  static Real ReadReal(TextFile& file) {
    RequireReading(file);
    char scratch[kRealWordLimit];
    const std::string_view word = ReadWord(file, scratch, kRealWordLimit);
    if (word.empty()) return 0;
    // The word lies in the buffer, which has kScanWidth bytes of padding
    // behind its content, or at the start of `scratch`: 16 bytes from its
    // start may be read either way. The value comes back in a register.
    bool valid = false;
    const Real value = ParseRealWordPadded(word, valid);
    if (!valid) StopInvalidNumber(file);
    return value;
  }

  static std::int32_t ReadInteger(TextFile& file) {
    RequireReading(file);
    char scratch[kIntegerWordLimit];
    const std::string_view word = ReadWord(file, scratch, kIntegerWordLimit);
    if (word.empty()) return 0;
    std::int32_t value = 0;
    if (!ParseIntegerWord(word, value)) StopInvalidNumber(file);
    return value;
  }

  static bool AtEndOfFile(TextFile& file) {
    RequireReading(file);
    return !Available(file);
  }

  static std::uint64_t BytesConsumed(const TextFile& file) {
    switch (file.mode_) {
      case FileMode::Reading: return file.bufferStart_ + file.begin_;
      case FileMode::Writing:
      case FileMode::Appending: return file.bufferStart_ + file.end_;
      case FileMode::Closed: break;
    }
    return 0;
  }

  // ---- writing ----

  static void RequireWriting(TextFile& file) {
    if (file.mode_ != FileMode::Writing && file.mode_ != FileMode::Appending) {
      StopWithErrno(EBADF, "scrittura", file.name_);
    }
  }

  // Passes the buffer on to the file system. What does not reach it is lost:
  // a failing write leaves nothing pending that a later write could add.
  // A write that failed with `error`, or wrote nothing (0).
  [[noreturn]] static void StopWriting(const TextFile& file, int error) {
    if (error == 0) StopWith(kFailureShortWrite, "scrittura", file.name_, 0, "");
    // The detail tells the system's own reason, also when a full disk
    // becomes 101.
    StopWith(WriteFailureNumber(error), "scrittura", file.name_, 0, std::strerror(error));
  }

  static void Flush(TextFile& file) {
    std::size_t done = 0;
    while (done < file.end_) {
      ssize_t n = ::write(file.fd_, file.buffer_.data() + done, file.end_ - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const int error = n < 0 ? errno : 0;
      file.bufferStart_ += done;
      file.end_ = 0;
      StopWriting(file, error);
    }
    file.bufferStart_ += file.end_;
    file.end_ = 0;
    // A file that is to be synced at its close is written out as it goes:
    // the sync then waits for little.
    if (file.replacing_ && file.bufferStart_ - file.replaced_.writebackStarted() >= kWritebackStep) {
      file.replaced_.StartWriteback(file.bufferStart_);
    }
  }

  static void Put(TextFile& file, const char* text, std::size_t length) {
    while (length > 0) {
      if (file.end_ == kBufferSize) Flush(file);
      const std::size_t part = std::min(length, kBufferSize - file.end_);
      std::memcpy(file.buffer_.data() + file.end_, text, part);
      file.end_ += part;
      text += part;
      length -= part;
    }
  }

  static void PutBlanks(TextFile& file, std::size_t count) {
    while (count > 0) {
      if (file.end_ == kBufferSize) Flush(file);
      const std::size_t part = std::min(count, kBufferSize - file.end_);
      std::memset(file.buffer_.data() + file.end_, ' ', part);
      file.end_ += part;
      count -= part;
    }
  }

  static char* ReserveOutput(TextFile& file, std::size_t size) {
    RequireWriting(file);
    if (kBufferSize - file.end_ < std::min(size, kDirectAccessLimit)) Flush(file);
    return file.buffer_.data() + file.end_;
  }

  // Passes on what is buffered, then overwrites `bytes` at `offset`, which
  // must lie in what has been written.
  static void RewriteAt(TextFile& file, std::uint64_t offset, std::string_view bytes) {
    RequireWriting(file);
    Flush(file);
    file.synced_ = false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(file.fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) StopWriting(file, n < 0 ? errno : 0);
      done += static_cast<std::size_t>(n);
    }
  }

  static void CommitOutput(TextFile& file, const char* end) {
    file.end_ = static_cast<std::size_t>(end - file.buffer_.data());
  }

  static void WriteField(TextFile& file, std::string_view text, int width) {
    RequireWriting(file);
    if (width > 0 && static_cast<std::size_t>(width) > text.size()) {
      PutBlanks(file, static_cast<std::size_t>(width) - text.size());
    }
    Put(file, text.data(), text.size());
  }
};

TextFile::TextFile() = default;

TextFile::~TextFile() { TextFileAccess::Release(*this); }

std::uint64_t TextFile::bytesConsumed() const { return TextFileAccess::BytesConsumed(*this); }

void OpenForReading(TextFile& file, std::string_view name) {
  int error = TextFileAccess::TryOpen(file, name, FileMode::Reading);
  if (error != 0) StopWithErrno(error, "apertura", FileSystemName(name));
}

void CreateForWriting(TextFile& file, std::string_view name) {
  int error = TextFileAccess::TryOpen(file, name, FileMode::Writing);
  if (error != 0) StopWithErrno(error, "creazione", FileSystemName(name));
}

void OpenForAppending(TextFile& file, std::string_view name) { TextFileAccess::OpenAppending(file, name); }

int TryOpenForReading(TextFile& file, std::string_view name) {
  return TextFileAccess::TryOpen(file, name, FileMode::Reading);
}

int TryCreateForWriting(TextFile& file, std::string_view name) {
  return TextFileAccess::TryOpen(file, name, FileMode::Writing);
}

void CreateReplacing(TextFile& file, std::string_view name) {
  if (const int error = TextFileAccess::TryOpenReplacing(file, name); error != 0) {
    StopWithErrno(error, "creazione", FileSystemName(name));
  }
}

int TryCreateReplacing(TextFile& file, std::string_view name) { return TextFileAccess::TryOpenReplacing(file, name); }

Replacement ReplacementOf(const TextFile& file) { return TextFileAccess::ReplacementOf(file); }

void SyncFile(TextFile& file) { TextFileAccess::Sync(file); }

void CloseFile(TextFile& file) { TextFileAccess::Close(file); }

void WriteText(TextFile& file, std::string_view text, int width) { TextFileAccess::WriteField(file, text, width); }

void WriteChar(TextFile& file, char c, int width) { TextFileAccess::WriteField(file, std::string_view(&c, 1), width); }

void WriteInteger(TextFile& file, std::int32_t value, int width) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  TextFileAccess::WriteField(file, std::string_view(text, static_cast<std::size_t>(result.ptr - text)), width);
}

void WriteReal(TextFile& file, Real value, int width, int decimals) {
  // The field is made in place, in room for its capacity at the end of the
  // buffer; a wider field's other blanks go in front first.
  if (width > static_cast<int>(kRealFieldCapacity)) {
    TextFileAccess::WriteField(file, {}, width - static_cast<int>(kRealFieldCapacity));
  }
  char* const field = TextFileAccess::ReserveOutput(file, kRealFieldCapacity);
  TextFileAccess::CommitOutput(file, field + RealToFieldChars(field, value, width, decimals));
}

void EndLine(TextFile& file) { TextFileAccess::WriteField(file, "\r\n", 0); }

std::string ReadLineText(TextFile& file, std::size_t maximum) {
  std::string line;
  TextFileAccess::ReadLineInto(file, line, maximum);
  return line;
}

void ReadLineInto(TextFile& file, std::string& out, std::size_t maximum) {
  TextFileAccess::ReadLineInto(file, out, maximum);
}

void SkipToNextLine(TextFile& file) { TextFileAccess::SkipToNextLine(file); }

std::string_view ReadLineView(TextFile& file) { return TextFileAccess::ReadLineView(file); }



char* ReserveOutput(TextFile& file, std::size_t size) { return TextFileAccess::ReserveOutput(file, size); }

void CommitOutput(TextFile& file, const char* end) { TextFileAccess::CommitOutput(file, end); }

std::size_t ReadBlock(TextFile& file, char* out, std::size_t size, long lineNumber) {
  return TextFileAccess::ReadBlock(file, out, size, lineNumber);
}

void RewriteAt(TextFile& file, std::uint64_t offset, std::string_view bytes) {
  TextFileAccess::RewriteAt(file, offset, bytes);
}

Real ReadReal(TextFile& file) { return TextFileAccess::ReadReal(file); }

std::int32_t ReadInteger(TextFile& file) { return TextFileAccess::ReadInteger(file); }

bool AtEndOfFile(TextFile& file) { return TextFileAccess::AtEndOfFile(file); }

}  // namespace quilmora
