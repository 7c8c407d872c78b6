#include "dxf/stored_entity.h"

namespace quilmora::dxf {
namespace {

// The flags byte of a packed tag.
constexpr unsigned char kIsCode = 1;
constexpr unsigned char kHasValue = 2;
constexpr unsigned char kNextLine = 4;  // two lines after the tag before: no line number kept

void PutNumber(std::string& bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<char>(value));
}

std::uint64_t GetNumber(const char*& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// Signed values, small ones in few bytes whatever their sign.
std::uint64_t Folded(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t Unfolded(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace

// A tag: flags, code, line (from the one before, unless it is the usual
// next), the lengths of its code and value lines, then their text.
void StoredEntity::Add(const Tag& tag) {
  const std::int64_t step = static_cast<std::int64_t>(tag.line) - lastLine_;
  const bool next = !bytes_.empty() && step == 2;
  bytes_.push_back(
      static_cast<char>((tag.isCode ? kIsCode : 0) | (tag.hasValue ? kHasValue : 0) | (next ? kNextLine : 0)));
  PutNumber(bytes_, Folded(tag.code));
  if (!next) PutNumber(bytes_, Folded(step));
  lastLine_ = tag.line;
  PutNumber(bytes_, tag.codeLine.size());
  PutNumber(bytes_, tag.valueLine.size());
  bytes_.append(tag.codeLine);
  bytes_.append(tag.valueLine);
}

std::size_t StoredEntity::size() const {
  std::size_t count = 0;
  for (auto it = begin(); it != end(); ++it) ++count;
  return count;
}

void StoredEntity::Iterator::Load() {
  at_ = next_;
  if (next_ == end_) {
    ended_ = true;
    tag_ = Tag{};
    return;
  }
  ended_ = false;
  const char* at = next_;
  const auto flags = static_cast<unsigned char>(*at++);
  tag_.isCode = (flags & kIsCode) != 0;
  tag_.hasValue = (flags & kHasValue) != 0;
  tag_.code = static_cast<std::int32_t>(Unfolded(GetNumber(at)));
  tag_.line += (flags & kNextLine) != 0 ? 2 : static_cast<long>(Unfolded(GetNumber(at)));
  const std::size_t codeSize = GetNumber(at);
  const std::size_t valueSize = GetNumber(at);
  tag_.codeLine = {at, codeSize};
  tag_.valueLine = {at + codeSize, valueSize};
  next_ = at + codeSize + valueSize;
}

OwnedTag StoredEntity::operator[](std::size_t index) const {
  Iterator it = begin();
  for (std::size_t i = 0; i < index; ++i) ++it;
  return OwnedTag::From(*it);
}

}  // namespace quilmora::dxf
