/*
 * Draws a percentage bar on standard error by rewriting one terminal line, and remembers in a
 * file-wide flag whether that line is still open. OnProgress sets the flag; BreakLine and Finish
 * act only while it is set, so the destructor after Finish writes nothing.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace quilmora::cli {
namespace {

// Models smaller than this take well under a second: no bar.
constexpr std::uint64_t kLargeModelBytes = 32ull << 20;
constexpr int kBarWidth = 40;

// Not a member, since the static BreakLine has no bar to ask.
bool lineOpen = false;

}  // namespace

ProgressBar::ProgressBar(std::uint64_t totalBytes)
    : totalBytes_(totalBytes), shown_(totalBytes >= kLargeModelBytes && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::BreakLine() {
  if (!lineOpen) return;
  std::fputc('\n', stderr);
  lineOpen = false;
}

void ProgressBar::OnProgress(std::uint64_t bytesConsumed) {
  if (!shown_ || totalBytes_ == 0) return;
  const std::uint64_t done = bytesConsumed < totalBytes_ ? bytesConsumed : totalBytes_;
  const int percent = static_cast<int>(done * 100 / totalBytes_);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  char bar[kBarWidth + 1];
  const int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\rElaborazione [%s] %3d%%", bar, percent);
  std::fflush(stderr);
  lineOpen = true;
}

void ProgressBar::Finish() {
  if (!lineOpen) return;
  // The drawn text takes 14 + 40 + 2 + 4 = 60 columns; 62 blanks cover it.
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 22, "");
  std::fflush(stderr);
  lineOpen = false;
}

}  // namespace quilmora::cli
