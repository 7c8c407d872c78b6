#pragma once

// An output that closes what it was given: a stage writes through it as
// into its own output, and when the input ended before the model's end
// (0 EOF), Close writes what a reader needs to take the file whole: the
// value line of a code line left alone (0 for a number), the Y (0) of a
// point left with its X alone, then the end of the block, the table and the
// section left open, and the EOF. The sections, tables and
// blocks are followed from the tags copied from the input, as the head and
// the tail are.

#include <cstdint>

#include "dxf/tag_output.h"

namespace quilmora::dxf {

class ModelCloser final : public TagOutput {
 public:
  explicit ModelCloser(TagOutput& output) : output_(output) {}

  void CopyTag(const Tag& tag) override {
    lastCode_ = tag.isCode ? tag.code : -1;
    if (!tag.hasValue) {
      Lines(1);
    } else if (tag.Is(0)) {
      Follow(tag);
    }
    output_.CopyTag(tag);
  }
  void CopyStreamLine(std::string_view line) override {
    Lines(1);
    lastCode_ = -1;
    output_.CopyStreamLine(line);
  }
  void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) override {
    lastCode_ = -1;
    output_.WriteGroup(codeLines, x, y, z);
  }
  void WriteLine(std::string_view line) override {
    Lines(1);
    lastCode_ = -1;
    output_.WriteLine(line);
  }
  void WriteTag(std::int32_t code, std::string_view value) override {
    lastCode_ = -1;
    output_.WriteTag(code, value);
  }
  Field ReserveField(std::size_t width) override {
    Lines(1);
    lastCode_ = -1;
    return output_.ReserveField(width);
  }
  bool SetField(const Field& field, std::string_view text) override { return output_.SetField(field, text); }
  // Calls made past the closer, straight on its output (curve mode's
  // workers' blocks of bytes): whether they wrote an odd count of lines,
  // the code of their last tag copied when it was the last written (else
  // -1). None of them opens or closes a section, a table or a block.
  void Passed(bool oddLines, std::int32_t lastCode) {
    Lines(oddLines ? 1 : 0);
    lastCode_ = lastCode;
  }

  // Writes what closes the model after what was written (see above); for
  // an input that ended before its EOF.
  void Close();

  // What Close would close.
  bool sectionOpen() const { return section_; }
  bool tableOpen() const { return table_; }
  bool blockOpen() const { return block_; }

 private:
  void Lines(unsigned count) { oddLines_ ^= (count & 1u) != 0; }
  // A code 0 tag copied: a section, table or block opened or closed.
  void Follow(const Tag& tag);

  TagOutput& output_;
  bool oddLines_ = false;       // a code line waits for its value line
  std::int32_t lastCode_ = -1;  // the code of the last tag copied, when the last written; else -1
  bool section_ = false;
  bool table_ = false;
  bool block_ = false;
};

}  // namespace quilmora::dxf
