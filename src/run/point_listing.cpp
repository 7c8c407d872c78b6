/*
 * Writes the text table of a run's points, each with its coordinates before and after the
 * transformation. The listing is opened once, then each point takes BeginPointLine followed by
 * EndPointLine, which together make one line, and the listing is closed at the end. The open
 * TextFile carries everything from one call to the next.
 */
#include "run/point_listing.h"

#include <charconv>

#include "params/parameter_file.h"
#include "run/record_lines.h"

namespace quilmora {
namespace {

constexpr int kNumberWidth = 5;
constexpr int kCoordinateWidth = 12;
constexpr int kCoordinateDecimals = 3;

constexpr std::string_view kColumnHeader =
    "   N.      Xpartenza    Ypartenza    Zpartenza        Xfinale      Yfinale      Zfinale";
// A point line takes 5+1+12+1+12+1+12+5 = 49 columns, then 12+1+12+1+12 = 38: the header ends
// where the status begins.
static_assert(kColumnHeader.size() == 87);

void WriteCoordinate(TextFile& listing, Real value) {
  WriteReal(listing, value, kCoordinateWidth, kCoordinateDecimals);
}

}  // namespace

void OpenPointListing(TextFile& listing, const WorkingState& state, const RunTimestamp& stamp) {
  CreateReplacing(listing, state.listingName.text());
  WriteText(listing, kBanner);
  EndLine(listing);
  WriteInputNameLine(listing, state);
  WriteRunDescription(listing, state, stamp);
  EndLine(listing);
  WriteText(listing, "Coordinate punti prima e dopo la trasformazione.");
  EndLine(listing);
  WriteText(listing, kColumnHeader);
  EndLine(listing);
  EndLine(listing);
}

void BeginPointLine(TextFile& listing, std::int64_t pointCount, const Point3& point) {
  // The count is wider than WriteInteger's 32 bits so that a model of more
  // than two thousand million points is still numbered correctly.
  char digits[24];
  // The longest 64-bit value has 20 characters, sign included, so the conversion cannot run out of
  // room; to_chars writes no terminating zero, hence the explicit length.
  const auto result = std::to_chars(digits, digits + sizeof digits, pointCount);
  WriteText(listing, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), kNumberWidth);
  WriteChar(listing, ' ');
  WriteCoordinate(listing, point.x);
  WriteChar(listing, ' ');
  WriteCoordinate(listing, point.y);
  WriteChar(listing, ' ');
  WriteCoordinate(listing, point.z);
  WriteText(listing, "     ");
}

void EndPointLine(TextFile& listing, Real finalX, Real finalY, Real finalZ, std::string_view pointStatus) {
  WriteCoordinate(listing, finalX);
  WriteChar(listing, ' ');
  WriteCoordinate(listing, finalY);
  WriteChar(listing, ' ');
  WriteCoordinate(listing, finalZ);
  // No separator goes before the status: its text brings its own leading blank.
  WriteText(listing, pointStatus);
  EndLine(listing);
}

void ClosePointListing(TextFile& listing) { CloseFile(listing); }

}  // namespace quilmora
