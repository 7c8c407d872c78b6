#pragma once

#include <cstdint>

#include "params/working_state.h"
#include "textio/stop.h"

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

// The one line that follows the record of a run that stopped after it was
// written: kHistoryStopText, then the stop as the batch command describes it
// (DescribeStop). A failure to append it is passed over: the stop that is
// told is the run's.
void WriteHistoryStop(const WorkingState& state, const Failure& failure);
inline constexpr const char* kHistoryStopText = "ELABORAZIONE INTERROTTA: ";

}  // namespace quilmora
