#pragma once

// The status area of the main window: the text a projection command draws
// straight onto the client area, not remembered by the program (the three
// prompts, the lines of its run), at the positions measured when the
// command starts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "params/working_state.h"
#include "platform/platform.h"
#include "run/run_events.h"
#include "textio/stop.h"

namespace quilmora {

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

// The status area of one projection command, measured once when it starts:
// a resize during the command does not move it. It is also the run's events
// shown there: the wait cursor and the lines naming the files when the run
// starts, the closing lines and the arrow cursor when it ends. Each line is
// drawn over its whole width (StatusCanvas::DrawStatusLine), so nothing of
// an earlier line stays; a file name goes whole, without its trailing
// blanks, and the canvas shortens it in its middle to fit the window. A run
// that lasts more than a second also shows its progress (the bytes read of
// the input's size) until its closing lines are drawn.
// The wait and arrow cursors, loaded once when the main window is created:
// the desktop shell's own, not the working state's.
struct ShellCursors {
  platform::CursorHandle wait = 0;
  platform::CursorHandle arrow = 0;
};
ShellCursors LoadShellCursors(platform::StatusCanvas& canvas);

class StatusArea final : public RunEvents {
 public:
  StatusArea(platform::StatusCanvas& canvas, const ShellCursors& cursors, platform::WindowId window);

  platform::WindowId window() const { return window_; }
  std::int16_t width() const { return width_; }
  std::int16_t height() const { return height_; }
  std::int16_t statusBase() const { return statusBase_; }  // client height - 170; may be negative
  std::int16_t statusLeft() const { return statusLeft_; }  // half the client width - 180, at least 5

  // Fills white the client rectangle measured when the command started.
  void Clear();
  // Draws the whole text with its top left corner at (x, y), at once.
  void DrawTextAt(std::int16_t x, std::int16_t y, std::string_view text);

  // Each clears the area, then draws its lines at x 10, 20 pixels apart.
  void PromptInputFile();
  void PromptOutputFile();
  void PromptParameters();
  // What a command did, where the prompts go: the area cleared, then
  // `prefix` with `path` on one status line and `detail` on the next (none
  // when empty).
  void ShowDone(std::string_view prefix, std::string_view path, std::string_view detail = {});

  void OnStarted(const WorkingState& state) override;
  void OnReading(const WorkingState& state) override;
  void OnProgress(std::uint64_t bytesConsumed) override;
  void OnFinished(const DxfRunSummary& summary) override;

  // Seconds from any fixed moment; a steady clock unless a test sets one.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  void DrawPrompt(std::initializer_list<std::string_view> lines);

  platform::StatusCanvas& canvas_;
  ShellCursors cursors_;
  platform::WindowId window_;
  std::int16_t width_ = 0;
  std::int16_t height_ = 0;
  std::int16_t statusBase_ = 0;
  std::int16_t statusLeft_ = 5;
  std::function<double()> clock_;
  ProgressPacer pacer_;
  std::uint64_t total_ = 0;
  bool curveFlat_ = false;  // the run's flat picture, told in its summary
  std::string viewText_;    // the run's aim when not the default, told likewise
};

// "Non ho creato il file DXF di uscita.", below it the file and the reason
// when its creation failed (`why`), then the area cleared.
void ReportOutputNotCreated(platform::Platform& platform, StatusArea& area, const std::optional<Failure>& why);

}  // namespace quilmora
