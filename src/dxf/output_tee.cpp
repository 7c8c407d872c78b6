#include "dxf/output_tee.h"

#include "dxf/dxf_writer.h"

#include <algorithm>
#include <cstring>

namespace quilmora::dxf {
namespace {

// Readable bytes behind each line's text, as the tag stream leaves them
// behind its lines: the number reader looks at 16 bytes from a word's start.
constexpr std::size_t kPadding = 32;

}  // namespace

void WrittenTags::Push(std::string_view codeLine, std::string_view valueLine, bool hasValue, long line,
                       bool isCode, std::int32_t code) {
  Slot& slot = slots_[(first_ + queued_) % kSlots];
  ++queued_;
  char* text = slot.shortText;
  std::size_t room = kShortText;
  if (codeLine.size() > kShortText || valueLine.size() > kShortText) {
    room = std::max(codeLine.size(), valueLine.size());
    slot.text.assign(2 * (room + kPadding), '\0');
    text = slot.text.data();
  }
  // The code line at the start, the value line behind it and its padding,
  // each followed by zeros.
  char* const value = text + room + kPadding;
  if (!codeLine.empty()) std::memcpy(text, codeLine.data(), codeLine.size());
  std::memset(text + codeLine.size(), 0, kPadding);
  if (!valueLine.empty()) std::memcpy(value, valueLine.data(), valueLine.size());
  std::memset(value + valueLine.size(), 0, kPadding);
  Tag& tag = slot.tag;
  tag = Tag{};
  tag.codeLine = {text, codeLine.size()};
  tag.valueLine = hasValue ? std::string_view(value, valueLine.size()) : std::string_view();
  tag.line = line;
  tag.isCode = isCode;
  tag.code = code;
  tag.hasValue = hasValue;
  slot.given = false;
}

void OutputTee::Line(std::string_view line) {
  ++lines_;
  if (!haveCodeLine_) {
    codeLine_.assign(line);
    haveCodeLine_ = true;
    return;
  }
  haveCodeLine_ = false;
  tags_.Push(codeLine_, line, true, lines_ - 1);
  assembler_.Pump(sinks_, false);
}

void OutputTee::Pair(std::string_view codeLine, std::string_view valueLine, const Real* given) {
  if (haveCodeLine_) {
    Line(codeLine);
    Line(valueLine);
    return;
  }
  lines_ += 2;
  tags_.Push(codeLine, valueLine, true, lines_ - 1);
  if (given != nullptr) tags_.GiveLast(*given);
  assembler_.Pump(sinks_, false);
}

void OutputTee::CopyTag(const Tag& tag) {
  if (writer_ != nullptr) writer_->CopyTag(tag);
  if (!tag.hasValue || haveCodeLine_) {
    Line(tag.codeLine);
    if (tag.hasValue) Line(tag.valueLine);
    return;
  }
  // A whole tag as read: its code as the stream read it.
  lines_ += 2;
  tags_.Push(tag.codeLine, tag.valueLine, true, lines_ - 1, tag.isCode, tag.code);
  assembler_.Pump(sinks_, false);
}

void OutputTee::CopyStreamLine(std::string_view line) {
  if (writer_ != nullptr) writer_->CopyStreamLine(line);
  Line(line);
}

// Each field formatted once, for the writer and the sinks alike: its code
// line as a stream line and its text as a line are the bytes WriteGroup
// writes.
void OutputTee::WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) {
  char room[DxfWriter::kFieldRoom];
  const Real* const values[3] = {&x, &y, &z};
  const bool given = values_ == Values::AsGiven;
  for (int i = 0; i < 3; ++i) {
    const std::string_view text = DxfWriter::FieldText(*values[i], room);
    if (writer_ != nullptr) {
      writer_->CopyStreamLine(codeLines[i]);
      writer_->WriteLine(text);
    }
    Pair(codeLines[i], text, given ? values[i] : nullptr);
  }
}

void OutputTee::WriteLine(std::string_view line) {
  if (writer_ != nullptr) writer_->WriteLine(line);
  Line(line);
}

void OutputTee::WriteTag(std::int32_t code, std::string_view value) {
  if (writer_ != nullptr) writer_->WriteTag(code, value);
  Pair(CodeLineOf(code), value);
}

TagOutput::Field OutputTee::ReserveField(std::size_t width) {
  Line(std::string(width, ' '));
  if (writer_ != nullptr) return writer_->ReserveField(width);
  return {0, width};
}

bool OutputTee::SetField(const Field& field, std::string_view text) {
  if (writer_ != nullptr) return writer_->SetField(field, text);
  return text.size() <= field.width;
}

void OutputTee::Finish() {
  if (haveCodeLine_) {
    haveCodeLine_ = false;
    tags_.Push(codeLine_, {}, false, lines_);
  }
  assembler_.Pump(sinks_, true);
}

}  // namespace quilmora::dxf
