/*
 * Streams DXF lines into a window reserved from the output file, moving a write pointer along it
 * and committing the filled part when room runs short. A line too long for a window goes to the
 * file directly. Fields are first written as blanks at a noted offset; their text waits in memory
 * until Finish, the last call, puts it in place.
 */
#include "dxf/dxf_writer.h"

#include <algorithm>

#include "textio/real_format.h"
#include "textio/text_file.h"

namespace quilmora::dxf {
namespace {

// What a coordinate or a short line may write past its room.
constexpr std::size_t kSlack = kRealFieldCapacity + 48;

}  // namespace

DxfWriter::DxfWriter(TextFile& output) : output_(output) {}

// A writer dropped by a stop leaves what it had reserved unwritten, as the
// file itself does with what it buffers.
DxfWriter::~DxfWriter() = default;

// A refused size leaves the current window untouched. The limit stops kSlack bytes before the
// reserved end.
bool DxfWriter::Renew(std::size_t size) {
  if (size > kWindow) return false;
  Commit();
  out_ = ReserveOutput(output_, kWindow + kSlack);
  limit_ = out_ + kWindow;
  return true;
}

// With both pointers null, the next Room finds 0 bytes left and reserves a new window.
void DxfWriter::Commit() {
  if (out_ != nullptr) CommitOutput(output_, out_);
  out_ = nullptr;
  limit_ = nullptr;
}

void DxfWriter::WriteCoordinate(const Real& value) {
  Room(kFieldRoom + 2);
  out_ += WriteField(out_, value);
  EndLine();
}

// Each piece makes its own room, so a code line over kShortLine is taken too.
void DxfWriter::WriteGroupLineByLine(const std::string_view (&codeLines)[3], const Real& x, const Real& y,
                                     const Real& z) {
  CopyStreamLine(codeLines[0]);
  WriteCoordinate(x);
  CopyStreamLine(codeLines[1]);
  WriteCoordinate(y);
  CopyStreamLine(codeLines[2]);
  WriteCoordinate(z);
}

std::size_t DxfWriter::WriteField(char* out, const Real& value) {
  static_assert(kFieldRoom >= kRealFieldCapacity);
  return RealToFieldChars14x6(out, value);
}

void DxfWriter::WriteLine(std::string_view line) {
  if (Room(line.size() + 2)) {
    std::memcpy(out_, line.data(), line.size());
    out_ += line.size();
    EndLine();
    return;
  }
  // The window's bytes must go out before the long line to keep the order.
  Commit();
  WriteText(output_, line);
  quilmora::EndLine(output_);
}

// Code 8 gives "  8"; 1000 stays four characters wide.
std::string CodeLineOf(std::int32_t code) {
  const std::string codeText = std::to_string(code);
  return std::string(codeText.size() < 3 ? 3 - codeText.size() : 0, ' ') + codeText;
}

void DxfWriter::WriteTag(std::int32_t code, std::string_view value) {
  WriteLine(CodeLineOf(code));
  WriteLine(value);
}

std::uint64_t DxfWriter::position() const {
  const std::uint64_t committed = output_.bytesConsumed();
  // The reserved window begins where the file's own bytes end.
  return out_ == nullptr ? committed : committed + static_cast<std::uint64_t>(out_ - (limit_ - kWindow));
}

DxfWriter::Field DxfWriter::ReserveField(std::size_t width) {
  // Taken before the blanks are written, so the offset is that of the first one.
  const Field field{position(), width};
  WriteLine(std::string(width, ' '));
  return field;
}

bool DxfWriter::SetField(const Field& field, std::string_view text) {
  if (text.size() > field.width) return false;
  std::string padded(field.width - text.size(), ' ');
  padded += text;
  fields_.push_back({field, std::move(padded)});
  return true;
}

void DxfWriter::Finish() {
  // Reserved blanks may still lie in the window, and must reach the file before they are
  // rewritten.
  Commit();
  for (const PendingField& pending : fields_) RewriteAt(output_, pending.field.offset, pending.text);
  fields_.clear();
}

}  // namespace quilmora::dxf
