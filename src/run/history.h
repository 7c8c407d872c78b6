#pragma once

#include <cstdint>

#include "params/working_state.h"

namespace quilmora {

// The date and time of one run, read once from the clock by
// WriteHistoryRecord and used again by the point listing.
struct RunTimestamp {
  std::uint16_t day = 0;
  std::uint16_t month = 0;
  std::uint16_t year = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// Appends the run's record to the history file `historyName`, creating the
// file with its header first when it does not exist. Reads the clock into
// `stamp` (time first, then date).
void WriteHistoryRecord(const WorkingState& state, RunTimestamp& stamp);

}  // namespace quilmora
