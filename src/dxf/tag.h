#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmora::dxf {

// One group of a DXF text: a code line and the value line after it, each as
// read, without its line end.
struct Tag {
  std::string_view codeLine;
  std::string_view valueLine;  // empty when the input ended after the code line
  long line = 0;               // 1-based number of the code line
  std::int32_t code = 0;       // the group code, when isCode
  bool isCode = false;         // the code line is an integer with blanks or tabs around it
  bool hasValue = false;       // false only for a code line that ends the input
  bool valueIsWord = false;    // known to be one word, begun and ended by nothing else (else unknown)
  // Both lines with their line ends as read, when these are CR LF: the tag
  // as it is written unchanged. Empty otherwise.
  std::string_view asRead;

  bool Is(std::int32_t wanted) const { return isCode && code == wanted; }
  long valueLineNumber() const { return line + 1; }
};

// A code line's group code: an integer (optional sign, at most 32 bits)
// with blanks and tabs around it. False for anything else.
bool ReadGroupCode(std::string_view line, std::int32_t& code);

// The value without the blanks that close it: names and markers are
// compared so ("ENTITIES " is ENTITIES).
std::string_view WithoutTrailingBlanks(std::string_view text);
// Without the blanks before it too: a name (a layer's, a block's).
std::string_view WithoutBlanksAround(std::string_view text);

// The first word of a value line: bytes of 0x20 and below before it are
// skipped, and the word ends at the next one. Numbers are read from it; the
// rest of the line is dropped.
std::string_view ValueWord(std::string_view line);

// A tag whose text outlives the stream: for stages that hold an entity or a
// block definition.
struct OwnedTag {
  std::string codeLine;
  std::string valueLine;
  long line = 0;
  std::int32_t code = 0;
  bool isCode = false;
  bool hasValue = false;

  static OwnedTag From(const Tag& tag) {
    return {std::string(tag.codeLine), std::string(tag.valueLine), tag.line, tag.code, tag.isCode, tag.hasValue};
  }
  Tag view() const { return {codeLine, valueLine, line, code, isCode, hasValue, false, {}}; }
};

}  // namespace quilmora::dxf
