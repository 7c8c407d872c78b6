#pragma once

// What a projection run tells whoever shows it: the desktop program draws
// its status lines and cursors from these events, the batch command prints
// its progress bar and summary. The run itself draws and prints nothing.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "params/working_state.h"
#include "run/run_summary.h"

namespace quilmora {

// The size of the input in bytes, the whole of a run's progress; 0 when it
// cannot be known.
inline std::uint64_t InputBytes(const WorkingState& state) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(state.inputDxfName.fileName()), error);
  return error ? 0 : size;
}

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
  // Asked now and then while the run reads (with OnProgress) and once
  // before its files take their names: true stops the run as a failure
  // kFailureStoppedByUser would, every file it would replace left as it was.
  virtual bool StopRequested() { return false; }
  // A file of the run (`fileName`) is written over in place, not replaced
  // when complete: its folder takes no new file.
  virtual void OnWrittenInPlace(std::string_view /*fileName*/) {}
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
