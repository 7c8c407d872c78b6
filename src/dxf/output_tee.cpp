#include "dxf/output_tee.h"

#include "dxf/dxf_writer.h"

namespace quilmora::dxf {
namespace {

// Readable bytes behind each line's text, as the tag stream leaves them
// behind its lines: the number reader looks at 16 bytes from a word's start.
constexpr std::size_t kPadding = 32;

}  // namespace

void WrittenTags::Push(std::string_view codeLine, std::string_view valueLine, bool hasValue, long line) {
  Slot& slot = slots_[(first_ + queued_) % kSlots];
  ++queued_;
  std::string& text = slot.text;
  text.clear();
  text.reserve(codeLine.size() + valueLine.size() + 2 * kPadding);
  text.append(codeLine);
  text.append(kPadding, '\0');
  const std::size_t valueAt = text.size();
  text.append(valueLine);
  text.append(kPadding, '\0');
  Tag& tag = slot.tag;
  tag = Tag{};
  tag.codeLine = {text.data(), codeLine.size()};
  tag.valueLine = hasValue ? std::string_view(text.data() + valueAt, valueLine.size()) : std::string_view();
  tag.line = line;
  tag.isCode = ReadGroupCode(tag.codeLine, tag.code);
  tag.hasValue = hasValue;
  slot.given = false;
}

void OutputTee::GivenValues::OnCoordinate(const CoordinateGroup& group) {
  const Point3* const given = group.flat ? nullptr : tags_.GivenFor(group.x);
  if (given == nullptr) return sinks_.OnCoordinate(group);
  CoordinateGroup changed = group;
  changed.point = *given;
  sinks_.OnCoordinate(changed);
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

void OutputTee::CopyTag(const Tag& tag) {
  if (writer_ != nullptr) writer_->CopyTag(tag);
  Line(tag.codeLine);
  if (tag.hasValue) Line(tag.valueLine);
}

void OutputTee::CopyStreamLine(std::string_view line) {
  if (writer_ != nullptr) writer_->CopyStreamLine(line);
  Line(line);
}

void OutputTee::WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) {
  if (writer_ != nullptr) writer_->WriteGroup(codeLines, x, y, z);
  char room[DxfWriter::kFieldRoom];
  const Real* const values[3] = {&x, &y, &z};
  // The group is read back as one when its codes follow each other.
  std::int32_t codes[3] = {};
  const bool whole = values_ == Values::AsGiven && ReadGroupCode(codeLines[0], codes[0]) &&
                     ReadGroupCode(codeLines[1], codes[1]) && ReadGroupCode(codeLines[2], codes[2]) &&
                     codes[0] >= 10 && codes[0] <= 16 && codes[1] == codes[0] + 10 && codes[2] == codes[0] + 20;
  for (int i = 0; i < 3; ++i) {
    Line(codeLines[i]);
    Line(DxfWriter::FieldText(*values[i], room));
    if (i == 0 && whole) tags_.GiveLast({x, y, z});
  }
}

void OutputTee::WriteLine(std::string_view line) {
  if (writer_ != nullptr) writer_->WriteLine(line);
  Line(line);
}

void OutputTee::WriteTag(std::int32_t code, std::string_view value) {
  if (writer_ != nullptr) writer_->WriteTag(code, value);
  Line(CodeLineOf(code));
  Line(value);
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
