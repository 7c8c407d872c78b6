#pragma once

// The status area of the main window: text drawn straight onto the client
// area, not remembered by the program, and the three prompts of the
// projection command.

#include <cstdint>
#include <string_view>

#include "params/working_state.h"
#include "platform/platform.h"
#include "run/run_events.h"

namespace quilmora {

// The measures of one projection command, taken once when it starts; a
// resize during the command does not move them.
struct StatusArea {
  platform::WindowId window = platform::kNoWindow;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t statusBase = 0;  // client height - 170; may be negative
  std::int16_t statusLeft = 5;  // half the client width - 180, at least 5
};

StatusArea MeasureStatusArea(platform::StatusCanvas& canvas, platform::WindowId window);

// Draws the whole text with its top left corner at (x, y), at once.
void DrawTextAt(platform::StatusCanvas& canvas, platform::WindowId window, std::int16_t x, std::int16_t y,
                std::string_view text);
// Fills white the client rectangle measured when the command started.
void ClearStatusArea(platform::StatusCanvas& canvas, const StatusArea& area);

// Each clears the area, then draws its lines at x 10, 20 pixels apart.
void PromptInputFile(platform::StatusCanvas& canvas, const StatusArea& area);
void PromptOutputFile(platform::StatusCanvas& canvas, const StatusArea& area);
void PromptParameters(platform::StatusCanvas& canvas, const StatusArea& area);

// "Non ho creato il file DXF di uscita.", then the area cleared.
void ReportOutputNotCreated(platform::Platform& platform, const StatusArea& area);

// A run shown in the status area: the wait cursor and the lines naming the
// files when it starts, the closing lines and the arrow cursor when it ends,
// at the positions measured when the command started. Each line is drawn
// over its whole width (StatusCanvas::DrawStatusLine), so nothing of an
// earlier line stays; a file name goes whole, without its trailing blanks,
// and the canvas shortens it in its middle to fit the window.
class RunStatusLines final : public RunEvents {
 public:
  RunStatusLines(platform::StatusCanvas& canvas, const WorkingState& state, platform::WindowId window,
                 std::int16_t statusLeft, std::int16_t statusBase)
      : canvas_(canvas), state_(state), window_(window), left_(statusLeft), base_(statusBase) {}

  void OnStarted(const WorkingState& state) override;
  void OnReading(const WorkingState& state) override;
  void OnProgress(std::uint64_t) override {}
  void OnFinished(const DxfRunSummary& summary) override;

 private:
  platform::StatusCanvas& canvas_;
  const WorkingState& state_;
  platform::WindowId window_;
  int left_;
  int base_;
};

}  // namespace quilmora
