#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/projection.h"
#include "params/working_state.h"
#include "platform/platform.h"
#include "run/history.h"

namespace quilmora {

// The state of one projection run, created at its start and dropped at its
// end. The line buffers are reused from group to group, so that the stream
// allocates nothing once they have grown to the longest line.
struct DxfRunState {
  std::string codeLine;    // the code line that opened the current group, as read
  std::string xValueLine;  // its X value line, as read (copied when the group is 2D)
  std::string yCodeLine;   // the Y code line, as read
  std::string yValueLine;  // the Y value line, as read
  std::string zCodeLine;   // the Z code line, as read
  std::string nextCodeLine;  // a code line read ahead that opens the next pair
  Point3 point;            // the group's X, Y and Z as read
  Point3 projected;        // the last projected point; (0, 0, 0) before the first
  std::int64_t pointCount = 0;      // coordinate groups met so far
  std::int64_t notTransformed = 0;  // of which not transformed (2D groups included)
  bool someNotTransformed = false;
  std::string_view pointStatus;     // kPointTransformed or kPointNotTransformed
  RunTimestamp stamp;
};

// What a run reports to a caller that wants it (the batch command); the
// desktop program ignores it.
struct DxfRunSummary {
  std::int64_t pointCount = 0;
  std::int64_t notTransformed = 0;
  bool someNotTransformed = false;
};

// Told now and then during the stream how far the input has been read.
class RunProgress {
 public:
  virtual ~RunProgress() = default;
  virtual void OnProgress(std::uint64_t bytesConsumed) = 0;
};

// Draws `prefix` and then `path` (a file name without its trailing blanks, or
// empty) with its top left corner at (x, y), over the whole line: nothing of
// an earlier line stays, and a long path is shortened in its middle to fit
// the window (StatusCanvas::DrawStatusLine).
void DrawStatusLine(platform::StatusCanvas& canvas, platform::WindowId window, std::string_view prefix,
                    std::string_view path, int x, int y);

// One projection run from the working state: the history record, the point
// listing when it is switched on, the output DXF, and the status lines drawn
// at the positions `statusLeft` and `statusBase` of `window`. Every failure
// ends the program through UnrecoverableErrorStop.
DxfRunSummary TransformDxf(WorkingState& state, platform::StatusCanvas& canvas, platform::WindowId window,
                           std::int16_t statusLeft, std::int16_t statusBase, RunProgress* progress = nullptr);

}  // namespace quilmora
