#pragma once

// Where a stage writes the output model: tags copied from the input, tags
// and coordinate groups it makes, and value lines of the head set when the
// run ends. The DXF writer (dxf_writer.h) puts them in the output file; the
// output tee (output_tee.h) hands the same lines, as written, to the sinks
// that follow the output stream (a picture), with or without a writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/tag.h"
#include "geometry/real.h"

namespace quilmora::dxf {

class TagOutput {
 public:
  // A value line of the head whose text is given when the run ends.
  struct Field {
    std::uint64_t offset = 0;
    std::size_t width = 0;
  };

  virtual ~TagOutput() = default;

  // A tag of the input stream, whose lines lie in its buffer (16 readable
  // bytes behind each start): its lines as read; the value line only when
  // the tag has one.
  virtual void CopyTag(const Tag& tag) = 0;
  // A line of the input stream as read; any other line as well.
  virtual void CopyStreamLine(std::string_view line) = 0;
  // A spatial coordinate group: each code line as given (empty for a
  // missing one), then its value in the files' field (14 characters, 6
  // decimals).
  virtual void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) = 0;
  // Any other text as a line.
  virtual void WriteLine(std::string_view line) = 0;
  // A tag a stage made: the code right-aligned in three characters.
  virtual void WriteTag(std::int32_t code, std::string_view value) = 0;
  // A value line of `width` blanks, to be set by SetField.
  virtual Field ReserveField(std::size_t width) = 0;
  // The field's text, right-aligned in it, written when the run ends; a
  // text wider than the field is refused (false).
  virtual bool SetField(const Field& field, std::string_view text) = 0;
};

// The code line of a tag a stage makes: the code right-aligned in three
// characters.
std::string CodeLineOf(std::int32_t code);

}  // namespace quilmora::dxf
