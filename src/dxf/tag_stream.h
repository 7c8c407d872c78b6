#pragma once

// The DXF text as a stream of tags: code line, value line, line number.
// Every rule of the text's form lives here: CR LF, a lone CR and a lone LF
// each end a line; a Ctrl-Z ends the readable content; a last line without a
// line end still counts; lines may be of any length; a code is an integer
// with blanks or tabs around it.
//
// The stream reads the file in blocks into a buffer of its own and finds
// the lines in place, 16 bytes at a time. A few tags can be looked at ahead
// (Peek) before they are passed (Advance); the buffer grows only for a tag
// longer than it, so memory stays constant on any ordinary model.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dxf/tag.h"
#include "textio/byte_scan.h"

namespace quilmora {
class TextFile;
}

namespace quilmora::dxf {

class TagStream {
 public:
  // How many tags can be looked at ahead at once.
  static constexpr std::size_t kLookahead = 4;

  // Reads `input`, open for reading, from where it stands, through a buffer
  // of `capacity` bytes to begin with.
  explicit TagStream(TextFile& input, std::size_t capacity = kDefaultCapacity);
  // Large enough that the reads do not show in a profile.
  static constexpr std::size_t kDefaultCapacity = 256 * 1024;
  TagStream(const TagStream&) = delete;
  TagStream& operator=(const TagStream&) = delete;

  // The tag `ahead` places after the next one (0: the next), or nullptr when
  // the input ends before it; `ahead` is below kLookahead. The tag stays
  // where it is until it is passed, but a later Peek may move its text:
  // read its views from the tag after the last Peek, never keep a copy.
  const Tag* Peek(std::size_t ahead = 0) {
    while (queued_ <= ahead) {
      if (!Scan()) return nullptr;
    }
    return &Slot(ahead);
  }

  // Passes the next `count` tags, all of which have been peeked.
  void Advance(std::size_t count = 1) {
    first_ = (first_ + count) % kLookahead;
    queued_ -= count;
  }

  // Bytes of the file before the next tag.
  std::uint64_t bytesConsumed() const { return Offset(queued_ > 0 ? slots_[first_].codeLine.data() : scan_); }

  // Once Peek has met the end of the input: the number of its last line
  // (0 for an empty input), and whether a Ctrl-Z, not the end of the data,
  // ended the readable content, on line endMarkerLine() (the last line when
  // that line has no line end, else the one after it).
  long lastLine() const { return nextLine_ - 1; }
  bool endedByMarker() const;
  long endMarkerLine() const { return lastLineOpen_ ? nextLine_ - 1 : nextLine_; }

 private:
  Tag& Slot(std::size_t ahead) { return slots_[(first_ + ahead) % kLookahead]; }

  // Queues one more tag; false at the end of the input.
  bool Scan() {
    if (ScanUsualTag(Slot(queued_))) {
      ++queued_;
      return true;
    }
    return ScanAnyTag();
  }
  [[gnu::noinline]] bool ScanAnyTag();

  // The usual tag, as the files write it, found without a scan per line: a
  // code right-aligned in three characters ("  0", " 10", "999") and a value
  // line of fewer than 32 characters, each ended by CR LF. False, with
  // nothing done, for any other tag.
  bool ScanUsualTag(Tag& tag) {
    const char* const p = scan_;
    if (static_cast<std::size_t>(end_ - p) < kUsualTagReach) return false;
    if (p[3] != '\r' || p[4] != '\n' || !IsDigit(p[2])) return false;
    std::int32_t code = p[2] - '0';
    if (IsDigit(p[1])) {
      code += 10 * (p[1] - '0');
      if (IsDigit(p[0])) {
        code += 100 * (p[0] - '0');
      } else if (p[0] != ' ') {
        return false;
      }
    } else if (p[0] != ' ' || p[1] != ' ') {
      return false;
    }
    // Usually the value's line end is among its first 16 bytes.
    const char* const value = p + 5;
    const ByteClasses low = ClassifyBytes(value);
    std::uint32_t lineEnds = low.lineEnds;
    std::uint32_t separators = low.separators;
    if (lineEnds == 0) {
      const ByteClasses high = ClassifyBytes(value + kScanWidth);
      lineEnds = std::uint32_t{high.lineEnds} << kScanWidth;
      separators |= std::uint32_t{high.separators} << kScanWidth;
      if (lineEnds == 0) return false;
    }
    const auto length = static_cast<std::size_t>(std::countr_zero(lineEnds));
    if (value[length] != '\r' || value[length + 1] != '\n') return false;
    tag.codeLine = {p, 3};
    tag.valueLine = {value, length};
    tag.line = nextLine_;
    tag.code = code;
    tag.isCode = true;
    tag.hasValue = true;
    // The line's first byte of 0x20 or below is its CR: the line is one word.
    tag.valueIsWord = length > 0 && static_cast<std::size_t>(std::countr_zero(separators)) == length;
    tag.asRead = {p, 5 + length + 2};
    nextLine_ += 2;
    scan_ = value + length + 2;
    return true;
  }
  // What ScanUsualTag may look at: the code line, 32 bytes of value and
  // their line end.
  static constexpr std::size_t kUsualTagReach = 5 + 2 * kScanWidth + 2;

  // The line at scan_, its line end passed; false at the end of the input.
  bool TakeLine(std::string_view& line);
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // Keeps the bytes of the queued tags (and of the one being scanned),
  // moves them to the front, and reads behind them; the buffer doubles when
  // they fill it. Sets atEnd_ when the content ends.
  [[gnu::noinline]] void Refill();
  std::uint64_t Offset(const char* p) const {
    return bufferStart_ + static_cast<std::uint64_t>(p - buffer_.data());
  }

  TextFile& input_;
  std::vector<char> buffer_;  // its capacity, then kPadding readable bytes
  const char* scan_;          // the next byte to scan
  const char* end_;           // one past the last byte read
  bool atEnd_ = false;
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::array<Tag, kLookahead> slots_{};
  std::size_t first_ = 0;   // slot of the next tag
  std::size_t queued_ = 0;  // tags scanned, not yet passed
  bool building_ = false;   // Slot(queued_) holds the code line of a tag being scanned
  bool lastLineOpen_ = false;  // the input's last line has no line end
  long nextLine_ = 1;
};

}  // namespace quilmora::dxf
