#pragma once

// The status area of the main window: text drawn straight onto the client
// area, not remembered by the program, and the three prompts of the
// projection command.

#include <cstdint>
#include <functional>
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

// The wait and arrow cursors, loaded once when the main window is created:
// the desktop shell's own, not the working state's.
struct ShellCursors {
  platform::CursorHandle wait = 0;
  platform::CursorHandle arrow = 0;
};
ShellCursors LoadShellCursors(platform::StatusCanvas& canvas);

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

// When a run's progress is drawn: not before the run has lasted kDelay
// seconds (a short run shows only its status lines), then at most every
// kInterval seconds.
class ProgressPacer {
 public:
  static constexpr double kDelay = 1.0;
  static constexpr double kInterval = 0.1;
  void Start(double now) {
    next_ = now + kDelay;
    shown_ = false;
  }
  // Whether to draw the progress at `now`; true also marks it shown.
  bool Due(double now);
  bool shown() const { return shown_; }

 private:
  double next_ = 0;
  bool shown_ = false;
};

// A run shown in the status area: the wait cursor and the lines naming the
// files when it starts, the closing lines and the arrow cursor when it ends,
// at the positions measured when the command started. Each line is drawn
// over its whole width (StatusCanvas::DrawStatusLine), so nothing of an
// earlier line stays; a file name goes whole, without its trailing blanks,
// and the canvas shortens it in its middle to fit the window. A run that
// lasts more than a second also shows its progress (the bytes read of the
// input's size) until its closing lines are drawn.
class RunStatusLines final : public RunEvents {
 public:
  RunStatusLines(platform::StatusCanvas& canvas, const ShellCursors& cursors, platform::WindowId window,
                 std::int16_t statusLeft, std::int16_t statusBase)
      : canvas_(canvas), cursors_(cursors), window_(window), left_(statusLeft), base_(statusBase) {}

  void OnStarted(const WorkingState& state) override;
  void OnReading(const WorkingState& state) override;
  void OnProgress(std::uint64_t bytesConsumed) override;
  void OnFinished(const DxfRunSummary& summary) override;

  // Seconds from any fixed moment; a steady clock unless a test sets one.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  platform::StatusCanvas& canvas_;
  ShellCursors cursors_;
  platform::WindowId window_;
  int left_;
  int base_;
  std::function<double()> clock_;
  ProgressPacer pacer_;
  std::uint64_t total_ = 0;
};

}  // namespace quilmora
