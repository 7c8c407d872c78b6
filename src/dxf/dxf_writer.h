#pragma once

// The output model: tags that no stage changed go out with their
// characters as read, each line ended CR LF; coordinates go out in the
// files' field (14 characters, 6 decimals).
//
// Values of the head known only at the end of the run (a handle seed, the
// drawing's extents) are written as fields of a fixed width and rewritten in
// place when the run ends. The head is written first and then left alone, so
// the model is streamed in one pass with constant memory and no file beside
// the output; only the few bytes of each field are written twice.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/tag.h"
#include "dxf/tag_output.h"
#include "geometry/real.h"

namespace quilmora {
class TextFile;
}

namespace quilmora::dxf {

// Final, so that a stage that knows it writes here (the default mode's)
// calls it directly, its copies inline.
class DxfWriter final : public TagOutput {
 public:
  // Writes to `output`, created for writing.
  explicit DxfWriter(TextFile& output);
  ~DxfWriter() override;
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  // A tag of the input stream, whose lines lie in its buffer (16 readable
  // bytes behind each start): its lines as read; the value line only when
  // the tag has one.
  void CopyTag(const Tag& tag) override {
    // A usual tag is copied as one block of kUsualTag bytes.
    if (!tag.asRead.empty() && tag.asRead.size() <= kUsualTag && Room(kUsualTag)) {
      std::memcpy(out_, tag.asRead.data(), kUsualTag);
      out_ += tag.asRead.size();
      return;
    }
    CopyStreamLine(tag.codeLine);
    if (tag.hasValue) CopyStreamLine(tag.valueLine);
  }
  // A line of the input stream as read, CR LF behind it.
  void CopyStreamLine(std::string_view line) override {
    if (line.empty() && Room(2)) {
      EndLine();
      return;
    }
    if (line.size() <= kShortLine && Room(kShortLine + 2)) {
      PutShort(line);
      EndLine();
      return;
    }
    WriteLine(line);
  }
  // A coordinate in the files' field, CR LF behind it.
  void WriteCoordinate(const Real& value);
  // A spatial coordinate group: each code line as read from the input stream
  // (empty for a missing one), then its value in the files' field. The
  // values are read where they lie.
  void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) override {
    constexpr std::size_t kGroupRoom = 3 * (kShortLine + 2 + kFieldRoom + 2);
    if (std::max(codeLines[0].size(), std::max(codeLines[1].size(), codeLines[2].size())) > kShortLine ||
        !Room(kGroupRoom)) {
      WriteGroupLineByLine(codeLines, x, y, z);
      return;
    }
    PutCodeLine(codeLines[0]);
    out_ += WriteField(out_, x);
    EndLine();
    PutCodeLine(codeLines[1]);
    out_ += WriteField(out_, y);
    EndLine();
    PutCodeLine(codeLines[2]);
    out_ += WriteField(out_, z);
    EndLine();
  }

  // Any other text as a line.
  void WriteLine(std::string_view line) override;
  // A tag a stage made: the code right-aligned in three characters.
  void WriteTag(std::int32_t code, std::string_view value) override;

  // A value line of `width` blanks, to be set by SetField.
  Field ReserveField(std::size_t width) override;
  // The field's text, right-aligned in it, written when the run ends; a
  // text wider than the field is refused (false).
  bool SetField(const Field& field, std::string_view text) override;

  // Bytes written so far.
  std::uint64_t position() const;

  // Passes everything on, the fields included. The file is closed by its
  // owner afterwards.
  void Finish();

 private:
  static constexpr std::size_t kShortLine = 16;
  static constexpr std::size_t kUsualTag = 48;
  static constexpr std::size_t kWindow = 8 * 1024;

  // True when `size` bytes fit in the reserved window, renewed if needed;
  // false for a size beyond any window.
  bool Room(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - out_) >= size) return true;
    return Renew(size);
  }
  bool Renew(std::size_t size);
  void WriteGroupLineByLine(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z);
  // A line of at most kShortLine characters, in room already made. Only its
  // own bytes are read, wherever it lies (a stage's short literal too): two
  // moves of a fixed width that overlap, the widest that fit in it.
  void PutShort(std::string_view line) {
    const char* const in = line.data();
    const std::size_t n = line.size();
    if (n >= 8) {
      std::memcpy(out_, in, 8);
      std::memcpy(out_ + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(out_, in, 4);
      std::memcpy(out_ + n - 4, in + n - 4, 4);
    } else if (n > 0) {
      out_[0] = in[0];
      out_[n / 2] = in[n / 2];
      out_[n - 1] = in[n - 1];
    }
    out_ += n;
  }
  // A code line of at most kShortLine characters, in room already made; a
  // missing one is empty.
  void PutCodeLine(std::string_view line) {
    PutShort(line);
    EndLine();
  }
  // The files' field of a coordinate, in place: at most kFieldRoom bytes.
  static std::size_t WriteField(char* out, const Real& value);

 public:
  // The most bytes of a field that WriteField writes.
  static constexpr std::size_t kFieldRoom = 96;
  // A coordinate's field text, as WriteGroup writes it.
  static std::string_view FieldText(const Real& value, char (&room)[kFieldRoom]) {
    return {room, WriteField(room, value)};
  }

 private:
  void Commit();
  void EndLine() {
    std::memcpy(out_, "\r\n", 2);
    out_ += 2;
  }

  TextFile& output_;
  char* out_ = nullptr;          // the next byte of the reserved window
  const char* limit_ = nullptr;  // its end (slack for a field lies behind it)
  struct PendingField {
    Field field;
    std::string text;
  };
  std::vector<PendingField> fields_;
};

}  // namespace quilmora::dxf
