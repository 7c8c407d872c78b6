/*
 * Runs ProjectCircles on rows of kind, centre, radius and point, and compares the written result
 * with each row's expected point. One test body serves two sets of rows: the shared reference rows
 * of the Circles family, and edge cases written here for points almost on the centre in elevation
 * or plan.
 */
#include "geometry/circles.h"

#include <gtest/gtest.h>

#include "point_expect.h"
#include "reference_rows.h"

namespace quilmora {
namespace {

using testing::kOffsetCentre;
using testing::kOrigin;
using testing::kTableTolerance;
using testing::PointMatches;
using testing::PrintTo;

using CirclesCase = testing::ProjectionCase;

class CirclesTable : public ::testing::TestWithParam<CirclesCase> {};

TEST_P(CirclesTable, ProjectsPoint) {
  const CirclesCase& c = GetParam();
  // Starts from a value outside the expected results, so a coordinate the call fails to write
  // shows up as a mismatch.
  Point3 result{-99, -99, -99};
  ProjectCircles(c.kind, c.centre, c.radius, c.point, result);
  EXPECT_TRUE(PointMatches(result, c.expected, c.tolerance));
}

constexpr Real kTol = kTableTolerance;

INSTANTIATE_TEST_SUITE_P(Reference, CirclesTable,
                         ::testing::ValuesIn(testing::ReferenceRowsOf(ProjectionFamily::Circles)),
                         [](const auto& info) { return std::string(info.param.name); });

// The tables give these to ten decimals.
constexpr Real kTenDecimals = 5e-11L;

// In elevation the point (3, 5e-8, 0) is 5e-8 from the centre, so Z falls back. In plan it still
// gives the circle point (1, 1.6666667e-8), since 5e-8 / 3 = 1.6666667e-8. Kind 10 sends that on
// from (0, -1) to the line y = 1: 2 / (1 + 1.6666667e-8) = 1.9999999667. Kind 12 gives the arc, pi
// / 2 - 1.67e-8.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CirclesTable,
    ::testing::Values(
        // Closer than 1e-7 to the centre in the vertical plane: that circle
        // point falls back to the centre; the chord from T to it has length r.
        CirclesCase{"NearCentreInElevation9", 9, kOrigin, 1, {3, 5e-8L, 0},
                    {1, 1.6666667e-8L, 0}, 1e-15L},
        CirclesCase{"NearCentreInElevation10", 10, kOrigin, 1, {3, 5e-8L, 0},
                    {1.9999999667L, 1.6666667e-8L, 0}, kTenDecimals},
        CirclesCase{"NearCentreInElevation11", 11, kOrigin, 1, {3, 5e-8L, 0},
                    {1.4142135506L, 1.6666667e-8L, 1}, kTenDecimals},
        CirclesCase{"NearCentreInElevation12GivesCentreZ", 12, kOrigin, 1, {3, 5e-8L, 0},
                    {1.5707963101L, 1.6666667e-8L, 0}, kTenDecimals},
        // The same in plan.
        CirclesCase{"NearCentreInPlan9", 9, kOrigin, 1, {0, 5e-8L, 3}, {0, 0, 1}, 1e-15L},
        CirclesCase{"NearCentreInPlan10", 10, kOrigin, 1, {0, 5e-8L, 3}, {0, 0, 1.9999999667L},
                    kTenDecimals},
        CirclesCase{"NearCentreInPlan11", 11, kOrigin, 1, {0, 5e-8L, 3}, {1, 0, 1.4142135506L},
                    kTenDecimals},
        CirclesCase{"NearCentreInPlan12GivesCentreX", 12, kOrigin, 1, {0, 5e-8L, 3},
                    {0, 0, 1.5707963101L}, kTenDecimals}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora
