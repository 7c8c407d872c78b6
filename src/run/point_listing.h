#pragma once

#include <cstdint>
#include <string_view>

#include "geometry/projection.h"
#include "params/working_state.h"
#include "run/history.h"
#include "textio/text_file.h"

namespace quilmora {

// The listing's point status texts.
inline constexpr std::string_view kPointTransformed = " ";
inline constexpr std::string_view kPointNotTransformed = " non trasformato";

// Creates the file that is to replace `listingName` into `listing`
// (CreateReplacing: it takes the name when ClosePointListing completes it)
// and writes the 13 header lines from the working state and the run's
// stamp. The listing stays open.
void OpenPointListing(TextFile& listing, const WorkingState& state, const RunTimestamp& stamp);

// Columns 1 to 49 of a point line: the number (width 5) and the point as read
// (width 12, 3 decimals each), then five blanks. The line is not ended.
void BeginPointLine(TextFile& listing, std::int64_t pointCount, const Point3& point);

// Column 50 on: the three values the output DXF receives and the status, and
// the line end.
void EndPointLine(TextFile& listing, Real finalX, Real finalY, Real finalZ, std::string_view pointStatus);

void ClosePointListing(TextFile& listing);

}  // namespace quilmora
