#pragma once

// Curve mode's progress: the bytes of the input read, as the run tells
// them, and the entities an exploded INSERT hands on, so that the progress
// moves while a large array is written and not only while the input is
// read. Both go on one scale, that of the input's bytes: an INSERT's
// expansion takes its share of what is left of it (its entities against
// the rest of the input, taken at one entity for every kBytesPerEntity
// bytes), and the rest of the input what remains after. What is told never
// goes back.

#include <cstdint>

#include "dxf/entity_assembler.h"
#include "run/block_expansion.h"

namespace quilmora {

class CurveProgress final : public dxf::ReadProgress, public ExpansionProgress {
 public:
  static constexpr std::uint64_t kBytesPerEntity = 100;

  // Tells `outer` on the scale of `inputBytes` (0 when unknown: the bytes
  // read alone are told).
  CurveProgress(dxf::ReadProgress& outer, std::uint64_t inputBytes) : outer_(outer), total_(inputBytes) {}

  void OnRead(std::uint64_t bytesConsumed) override;
  void OnExpansion(std::uint64_t done, std::uint64_t expected) override;
  void OnExpansionEnd() override;

 private:
  // Where `bytes` read stand on the scale.
  std::uint64_t Position(std::uint64_t bytes) const;
  void Tell(std::uint64_t position);

  dxf::ReadProgress& outer_;
  std::uint64_t total_;
  // The scale bends at the end of each large expansion: from there the
  // bytes still to read fill what is left of it.
  std::uint64_t anchorBytes_ = 0, anchorPosition_ = 0;
  std::uint64_t read_ = 0;  // the bytes read so far
  std::uint64_t told_ = 0;
  std::uint64_t expansionStart_ = 0, expansionEnd_ = 0;  // on the scale
  bool inExpansion_ = false;
};

}  // namespace quilmora
