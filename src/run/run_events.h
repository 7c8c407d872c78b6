#pragma once

// What a projection run tells whoever shows it: the desktop program draws
// its status lines and cursors from these events, the batch command prints
// its progress bar and summary. The run itself draws and prints nothing.

#include <cstdint>

#include "params/working_state.h"
#include "run/run_summary.h"

namespace quilmora {

class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // The run begins: nothing is written yet.
  virtual void OnStarted(const WorkingState& state) = 0;
  // The input is about to be read.
  virtual void OnReading(const WorkingState& state) = 0;
  // Now and then: the bytes of the input read so far, and at the end all.
  virtual void OnProgress(std::uint64_t bytesConsumed) = 0;
  // Every file is complete and closed.
  virtual void OnFinished(const DxfRunSummary& summary) = 0;
};

// Events nobody shows.
class SilentRunEvents : public RunEvents {
 public:
  void OnStarted(const WorkingState&) override {}
  void OnReading(const WorkingState&) override {}
  void OnProgress(std::uint64_t) override {}
  void OnFinished(const DxfRunSummary&) override {}
};

}  // namespace quilmora
