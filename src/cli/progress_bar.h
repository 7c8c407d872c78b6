#pragma once

#include <cstdint>


namespace quilmora::cli {

// A progress bar on standard error, redrawn in place. Shown only when
// standard error is a terminal and the model is large enough to wait for.
class ProgressBar {
 public:
  explicit ProgressBar(std::uint64_t totalBytes);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool shown() const { return shown_; }
  void OnProgress(std::uint64_t bytesConsumed);
  // Clears the bar's line.
  void Finish();

  // Ends the line of a bar drawn on the terminal's current line, leaving the
  // bar as it stands (for the stop, which begins its text on a line of its
  // own); nothing when none is drawn.
  static void BreakLine();

 private:
  std::uint64_t totalBytes_;
  bool shown_;
  int lastPercent_ = -1;
};

}  // namespace quilmora::cli
