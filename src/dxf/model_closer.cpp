#include "dxf/model_closer.h"

namespace quilmora::dxf {
namespace {

// Whether a group's value is a number, which an empty line would not be.
bool NumericCode(std::int32_t code) {
  return (code >= 10 && code <= 99) || (code >= 110 && code <= 299) || (code >= 370 && code <= 389) ||
         (code >= 400 && code <= 409) || (code >= 420 && code <= 429) || (code >= 440 && code <= 469) ||
         (code >= 1010 && code <= 1071);
}

}  // namespace

void ModelCloser::Follow(const Tag& tag) {
  const std::string_view value = WithoutTrailingBlanks(tag.valueLine);
  if (value == "SECTION") {
    section_ = true;
    table_ = block_ = false;
  } else if (value == "ENDSEC") {
    section_ = table_ = block_ = false;
  } else if (value == "TABLE") {
    table_ = true;
  } else if (value == "ENDTAB") {
    table_ = false;
  } else if (value == "BLOCK") {
    block_ = true;
  } else if (value == "ENDBLK") {
    block_ = false;
  }
}

void ModelCloser::Close() {
  if (oddLines_) {
    output_.WriteLine(lastCode_ >= 0 && NumericCode(lastCode_) ? "0" : "");
    oddLines_ = false;
  }
  // A point's X copied last: its Y, which readers require.
  if (lastCode_ >= 10 && lastCode_ <= 18) output_.WriteTag(lastCode_ + 10, "0");
  if (block_) {
    output_.WriteTag(0, "ENDBLK");
    output_.WriteTag(8, "0");
  }
  if (table_) output_.WriteTag(0, "ENDTAB");
  if (section_) output_.WriteTag(0, "ENDSEC");
  output_.WriteTag(0, "EOF");
  section_ = table_ = block_ = false;
}

}  // namespace quilmora::dxf
