/*
 * Picks out a coordinate's first word, stops the run on an invalid number, and feeds head tags to
 * the definitions reader.
 */
#include "dxf/entity_assembler.h"

#include "textio/byte_scan.h"
#include "textio/stop.h"

namespace quilmora::dxf {

std::string_view AssemblerCore::FirstWordInBuffer(std::string_view line) {
  if (!line.empty() && static_cast<unsigned char>(line[0]) > 0x20) {
    return line.substr(0, FindWordEndBefore(line.data(), line.data() + line.size()));
  }
  return ValueWord(line);
}

void AssemblerCore::StopAtValue(const Tag& tag) const {
  UnrecoverableErrorStop(kFailureInvalidNumber, StopDetail{"lettura", fileName_, tag.valueLineNumber(), {}});
}

void AssemblerCore::TakeHeadTag(const Tag& tag) {
  // The caller has already checked head_; one reader serves the whole head, because its state
  // spans tags.
  if (!headReader_) headReader_.emplace(*head_);
  headReader_->Take(tag);
}

}  // namespace quilmora::dxf
