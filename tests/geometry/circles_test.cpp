#include "geometry/circles.h"

#include <gtest/gtest.h>

#include "point_expect.h"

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
  Point3 result{-99, -99, -99};
  ProjectCircles(c.kind, c.centre, c.radius, c.point, result);
  EXPECT_TRUE(PointMatches(result, c.expected, c.tolerance));
}

constexpr Real kTol = kTableTolerance;

INSTANTIATE_TEST_SUITE_P(
    Reference, CirclesTable,
    ::testing::Values(
        CirclesCase{"Unit9", 9, kOrigin, 1, {1, 2, 3}, {0.447214L, 0.894427L, 0.832050L}, kTol},
        CirclesCase{"Unit10", 10, kOrigin, 1, {1, 2, 3}, {0.472136L, 0.894427L, 1.070368L}, kTol},
        CirclesCase{"Unit11", 11, kOrigin, 1, {1, 2, 3}, {0.459506L, 0.894427L, 0.943716L}, kTol},
        CirclesCase{"Unit12", 12, kOrigin, 1, {1, 2, 3}, {0.463648L, 0.894427L, 0.982794L}, kTol},
        CirclesCase{"Offset9", 9, kOffsetCentre, 2.5L, {4, 6, -3},
                    {1.877809L, 0.340823L, -0.502047L}, kTol},
        CirclesCase{"Offset10", 10, kOffsetCentre, 2.5L, {4, 6, -3},
                    {1.906673L, 0.340823L, -0.545892L}, kTol},
        CirclesCase{"Offset11", 11, kOffsetCentre, 2.5L, {4, 6, -3},
                    {1.892124L, 0.340823L, -0.523735L}, kTol},
        CirclesCase{"Offset12", 12, kOffsetCentre, 2.5L, {4, 6, -3},
                    {1.896927L, 0.340823L, -0.531026L}, kTol},
        CirclesCase{"Left9", 9, kOrigin, 1, {-2, 5, -1}, {-0.371391L, 0.928477L, -0.196116L},
                    kTol},
        CirclesCase{"Left10", 10, kOrigin, 1, {-2, 5, -1}, {-0.385165L, 0.928477L, -0.198039L},
                    kTol},
        CirclesCase{"Left11", 11, kOrigin, 1, {-2, 5, -1}, {-0.378215L, 0.928477L, -0.197075L},
                    kTol},
        CirclesCase{"Left12", 12, kOrigin, 1, {-2, 5, -1}, {-0.380506L, 0.928477L, -0.197396L},
                    kTol},
        // 45 degrees in plan and in elevation: the four second stages side by side.
        CirclesCase{"Plan45_9", 9, kOrigin, 1, {1, 1, 0}, {0.707107L, 0.707107L, 0}, kTol},
        CirclesCase{"Plan45_10", 10, kOrigin, 1, {1, 1, 0}, {0.828427L, 0.707107L, 0}, kTol},
        CirclesCase{"Plan45_11", 11, kOrigin, 1, {1, 1, 0}, {0.765367L, 0.707107L, 0}, kTol},
        CirclesCase{"Plan45_12", 12, kOrigin, 1, {1, 1, 0}, {0.785398L, 0.707107L, 0}, kTol},
        CirclesCase{"Elevation45_9", 9, kOrigin, 1, {0, 1, -1}, {0, 1, -0.707107L}, kTol},
        CirclesCase{"Elevation45_10", 10, kOrigin, 1, {0, 1, -1}, {0, 1, -0.828427L}, kTol},
        CirclesCase{"Elevation45_11", 11, kOrigin, 1, {0, 1, -1}, {0, 1, -0.765367L}, kTol},
        CirclesCase{"Elevation45_12", 12, kOrigin, 1, {0, 1, -1}, {0, 1, -0.785398L}, kTol}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables give these to ten decimals.
constexpr Real kTenDecimals = 5e-11L;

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
