/*
 * Puts bytes read and entities expanded on one rising scale and tells the outer progress. OnRead
 * moves along it through Position; from the first OnExpansion to OnExpansionEnd reads are only
 * remembered, and the end sets the anchor from which Position goes on.
 */
#include "run/curve_progress.h"

#include <algorithm>

namespace quilmora {

std::uint64_t CurveProgress::Position(std::uint64_t bytes) const {
  if (total_ == 0) return bytes;
  bytes = std::clamp(bytes, anchorBytes_, total_);
  if (total_ == anchorBytes_) return total_;
  const long double part = static_cast<long double>(bytes - anchorBytes_) / static_cast<long double>(total_ - anchorBytes_);
  return anchorPosition_ + static_cast<std::uint64_t>(part * static_cast<long double>(total_ - anchorPosition_));
}

void CurveProgress::Tell(std::uint64_t position) {
  if (position < told_) return;
  told_ = position;
  outer_.OnRead(position);
}

void CurveProgress::OnRead(std::uint64_t bytesConsumed) {
  read_ = bytesConsumed;
  if (inExpansion_) return;
  Tell(Position(bytesConsumed));
}

void CurveProgress::OnExpansion(std::uint64_t done, std::uint64_t expected) {
  if (total_ == 0 || expected == 0) return;
  if (!inExpansion_) {
    inExpansion_ = true;
    expansionStart_ = std::max(Position(read_), told_);
    // With 10000 bytes in all, 2000 read, no earlier anchor and 80 entities expected, rest is 8000
    // / 100 = 80, the share one half, and the expansion runs from 2000 to 6000.
    const long double rest = static_cast<long double>(total_ - std::min(read_, total_)) / kBytesPerEntity;
    const long double share = static_cast<long double>(expected) / (static_cast<long double>(expected) + rest);
    expansionEnd_ = expansionStart_ +
                    static_cast<std::uint64_t>(share * static_cast<long double>(total_ - std::min(expansionStart_, total_)));
  }
  const long double part = std::min<long double>(1, static_cast<long double>(done) / static_cast<long double>(expected));
  Tell(expansionStart_ + static_cast<std::uint64_t>(part * static_cast<long double>(expansionEnd_ - expansionStart_)));
}

void CurveProgress::OnExpansionEnd() {
  if (!inExpansion_) return;
  inExpansion_ = false;
  // From an anchor of 2000 bytes at position 6000 of 10000, a read of 6000 bytes stands at 6000 +
  // 4000 / 2 = 8000.
  anchorBytes_ = std::min(read_, total_);
  anchorPosition_ = std::min(expansionEnd_, total_);
  Tell(anchorPosition_);
}

}  // namespace quilmora
