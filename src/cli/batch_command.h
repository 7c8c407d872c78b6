#pragma once

#include <optional>
#include <string>

#include "picture/picture_render.h"
#include "job/projection_job.h"

namespace quilmora::cli {

// Exit statuses of the batch command besides 0 and a stop's failure number.
inline constexpr int kExitUsage = 64;      // a usage error or an invalid option value
// INPUT is a binary DXF or a DWG drawing, not a text DXF; or, after the run,
// a model cut short.
inline constexpr int kExitDataError = 65;
inline constexpr int kExitNoInput = 66;    // INPUT (or the --params file) does not exist
inline constexpr int kExitCannotCreate = 73;  // OUTPUT equals INPUT, exists, or cannot be created

// What the command line asked for, its values already read and checked.
using BatchRequest = JobRequest;

// The picture of the run, written after it (--picture).
struct PictureRequest {
  std::string file;
  picture::PictureFormat format = picture::PictureFormat::Png;
  picture::PictureSize size;
  bool frame = false;  // the kind's frame beneath the drawing
};

// One projection command, as the desktop program would run it with the same
// choices, and its picture when asked. Results go to standard output,
// messages to standard error. Returns the exit status: a stop's is its
// failure number, told by PrintBatchStop.
int RunBatchCommand(const BatchRequest& request, const std::optional<PictureRequest>& picture = std::nullopt);

// The stop text and its detail line on standard error, on a line of their
// own when a progress bar is drawn.
void PrintBatchStop(const Failure& failure);

}  // namespace quilmora::cli
