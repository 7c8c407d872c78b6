#include "geometry/sphere.h"

#include <gtest/gtest.h>

#include "point_expect.h"

namespace quilmora {
namespace {

using testing::kTableTolerance;
using testing::PointMatches;
using testing::PrintTo;

using SphereCase = testing::ProjectionCase;

class SphereTable : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereTable, ProjectsPoint) {
  const SphereCase& c = GetParam();
  Point3 result{-99, -99, -99};
  ProjectSphere(c.kind, c.centre, c.radius, c.point, result);
  EXPECT_TRUE(PointMatches(result, c.expected, c.tolerance));
}

constexpr Real kTol = kTableTolerance;
// 1 / sqrt(1000001): the depth of the sphere point for a point 1000 to the side.
constexpr Real kFarSideDepth = 0.000999999500000375L;

INSTANTIATE_TEST_SUITE_P(
    Reference, SphereTable,
    ::testing::Values(
        SphereCase{"Unit1", 1, {0, 0, 0}, 1, {1, 2, 3}, {0.267261L, 0.534522L, 0.801784L}, kTol},
        SphereCase{"Unit2", 2, {0, 0, 0}, 1, {1, 2, 3}, {0.348331L, 0.534522L, 1.044994L}, kTol},
        SphereCase{"Offset1", 1, {1, -2, 0.5L}, 2.5L, {4, 6, -3},
                   {1.812296L, 0.166121L, -0.447678L}, kTol},
        SphereCase{"Offset2", 2, {1, -2, 0.5L}, 2.5L, {4, 6, -3},
                   {1.870418L, 0.166121L, -0.515488L}, kTol},
        SphereCase{"Left1", 1, {0, 0, 0}, 1, {-2, 5, -1}, {-0.365148L, 0.912871L, -0.182574L},
                   kTol},
        SphereCase{"Left2", 2, {0, 0, 0}, 1, {-2, 5, -1}, {-0.381780L, 0.912871L, -0.190890L},
                   kTol},
        // A point on the sphere is its own image.
        SphereCase{"OnSphere1", 1, {10, 10, 10}, 5, {13, 14, 10}, {13, 14, 10}, 0},
        SphereCase{"OnSphere2", 2, {10, 10, 10}, 5, {13, 14, 10}, {13.333333L, 14, 10}, kTol},
        SphereCase{"Plan1", 1, {0, 0, 0}, 1, {3, 4, 0}, {0.6L, 0.8L, 0}, kTol},
        SphereCase{"Plan2", 2, {0, 0, 0}, 1, {3, 4, 0}, {0.666667L, 0.8L, 0}, kTol}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SphereTable,
    ::testing::Values(
        // Far to the side the image tends to the rim: r for kind 1, 2r for kind 2.
        SphereCase{"FarSide1", 1, {0, 0, 0}, 1, {1000, 1, 0}, {0.9999995L, kFarSideDepth, 0},
                   kTol},
        SphereCase{"FarSide2", 2, {0, 0, 0}, 1, {1000, 1, 0}, {1.998001L, kFarSideDepth, 0},
                   kTol},
        SphereCase{"FarAbove1", 1, {0, 0, 0}, 1, {0, 1, 1000}, {0, kFarSideDepth, 0.9999995L},
                   kTol},
        SphereCase{"FarAbove2", 2, {0, 0, 0}, 1, {0, 1, 1000}, {0, kFarSideDepth, 1.998001L},
                   kTol},
        // Less than 1e-8 in front and from the centre horizontally: only Z moves.
        SphereCase{"JustInFrontAbove1", 1, {0, 0, 0}, 1, {0, 1e-9L, 5}, {0, 0, 1}, 1e-18L},
        SphereCase{"JustInFrontAbove2", 2, {0, 0, 0}, 1, {0, 1e-9L, 5}, {0, 0, 2}, 1e-18L},
        // A radius of at most 1e-8 leaves the point at the centre; kind 2 then
        // finds no ray from the pole and keeps it there.
        SphereCase{"RadiusAtTolerance1", 1, {1, -2, 0.5L}, 1e-8L, {4, 6, -3}, {1, -2, 0.5L}, 0},
        SphereCase{"RadiusAtTolerance2", 2, {1, -2, 0.5L}, 1e-8L, {4, 6, -3}, {1, -2, 0.5L}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora
