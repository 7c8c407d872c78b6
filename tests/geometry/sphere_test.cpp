#include "geometry/sphere.h"

#include <gtest/gtest.h>

#include "point_expect.h"
#include "reference_rows.h"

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

INSTANTIATE_TEST_SUITE_P(Reference, SphereTable,
                         ::testing::ValuesIn(testing::ReferenceRowsOf(ProjectionFamily::Sphere)),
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
