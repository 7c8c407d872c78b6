#include "dxf/tag_stream.h"

#include <algorithm>
#include <cstring>

#include "textio/text_file.h"

namespace quilmora::dxf {
namespace {

// Readable bytes behind the last byte read: a scan of 16 bytes may start at
// any byte, and a word's reader may look at 16 bytes from its start.
constexpr std::size_t kPadding = 2 * kScanWidth;

void Shift(std::string_view& view, std::ptrdiff_t by) {
  if (view.data() != nullptr) view = {view.data() + by, view.size()};
}

}  // namespace

TagStream::TagStream(TextFile& input, std::size_t capacity)
    : input_(input), buffer_(std::max<std::size_t>(capacity, 1) + kPadding, '\0') {
  scan_ = buffer_.data();
  end_ = buffer_.data();
}

bool TagStream::TakeLine(std::string_view& line) {
  for (;;) {
    const char* const p = scan_;
    const std::size_t length = FindLineEndBefore(p, end_);
    const char* const lineEnd = p + length;
    if (lineEnd < end_) {
      const char* next = lineEnd + 1;
      if (*lineEnd == '\r') {
        // Whether an LF follows must be seen before the line is taken.
        if (next == end_ && !atEnd_) {
          Refill();
          continue;
        }
        if (next < end_ && *next == '\n') ++next;
      }
      line = {p, length};
      scan_ = next;
      return true;
    }
    if (atEnd_) {
      if (length == 0) return false;
      line = {p, length};  // the last line, without a line end
      scan_ = end_;
      lastLineOpen_ = true;
      return true;
    }
    Refill();
  }
}

bool TagStream::endedByMarker() const { return input_.endMarkerMet(); }

// Any tag, line by line, its code by the general reader.
bool TagStream::ScanAnyTag() {
  Tag& tag = Slot(queued_);
  if (!TakeLine(tag.codeLine)) return false;
  building_ = true;
  tag.line = nextLine_++;
  tag.isCode = ReadGroupCode(tag.codeLine, tag.code);
  tag.hasValue = TakeLine(tag.valueLine);
  tag.valueIsWord = false;
  tag.asRead = {};
  if (tag.hasValue) {
    ++nextLine_;
  } else {
    tag.valueLine = {};
  }
  building_ = false;
  ++queued_;
  return true;
}

void TagStream::Refill() {
  char* const data = buffer_.data();
  const std::size_t capacity = buffer_.size() - kPadding;
  const char* keep = scan_;
  if (queued_ > 0) {
    keep = Slot(0).codeLine.data();
  } else if (building_) {
    keep = Slot(queued_).codeLine.data();
  }
  const std::size_t kept = static_cast<std::size_t>(end_ - keep);
  const std::size_t dropped = static_cast<std::size_t>(keep - data);

  // The kept bytes at the front of a buffer with room behind them.
  char* target = data;
  if (kept == capacity) {
    std::vector<char> larger(2 * capacity + kPadding, '\0');
    std::memcpy(larger.data(), keep, kept);
    target = larger.data();
    buffer_.swap(larger);
  } else if (dropped > 0) {
    std::memmove(data, keep, kept);
  }
  const std::ptrdiff_t shift = target - keep;
  for (std::size_t i = 0; i < queued_; ++i) {
    Shift(Slot(i).codeLine, shift);
    Shift(Slot(i).valueLine, shift);
    Shift(Slot(i).asRead, shift);
  }
  if (building_) Shift(Slot(queued_).codeLine, shift);
  scan_ += shift;
  bufferStart_ += dropped;
  end_ = target + kept;

  char* const room = buffer_.data() + kept;
  const std::size_t size = buffer_.size() - kPadding - kept;
  const std::size_t read = ReadBlock(input_, room, size, nextLine_);
  if (read == 0) atEnd_ = true;
  end_ = room + read;
  std::memset(room + read, 0, kPadding);
}

}  // namespace quilmora::dxf
