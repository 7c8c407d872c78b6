#include "geometry/cylinder.h"

#include <gtest/gtest.h>

#include "point_expect.h"

namespace quilmora {
namespace {

using testing::kOffsetCentre;
using testing::kOrigin;
using testing::kTableTolerance;
using testing::PointMatches;
using testing::PrintTo;

using CylinderCase = testing::ProjectionCase;

Point3 ProjectCylinder(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point) {
  Point3 result{-99, -99, -99};
  if (kind <= VerticalCylinderDeveloped) {
    ProjectVerticalCylinder(kind, centre, radius, point, result);
  } else {
    ProjectHorizontalCylinder(kind, centre, radius, point, result);
  }
  return result;
}

class CylinderTable : public ::testing::TestWithParam<CylinderCase> {};

TEST_P(CylinderTable, ProjectsPoint) {
  const CylinderCase& c = GetParam();
  EXPECT_TRUE(
      PointMatches(ProjectCylinder(c.kind, c.centre, c.radius, c.point), c.expected, c.tolerance));
}

constexpr Real kTol = kTableTolerance;
// 1 / sqrt(1000001): the depth of the cylinder point for a point 1000 from the axis.
constexpr Real kFarDepth = 0.000999999500000375L;

INSTANTIATE_TEST_SUITE_P(
    Reference, CylinderTable,
    ::testing::Values(
        CylinderCase{"Unit3", 3, kOrigin, 1, {1, 2, 3}, {0.447214L, 0.894427L, 1.341641L}, kTol},
        CylinderCase{"Unit4", 4, kOrigin, 1, {1, 2, 3}, {0.472136L, 0.894427L, 1.416408L}, kTol},
        CylinderCase{"Unit5", 5, kOrigin, 1, {1, 2, 3}, {0.463648L, 0.894427L, 1.341641L}, kTol},
        CylinderCase{"Unit6", 6, kOrigin, 1, {1, 2, 3}, {0.277350L, 0.554700L, 0.832050L}, kTol},
        CylinderCase{"Unit7", 7, kOrigin, 1, {1, 2, 3}, {0.356789L, 0.554700L, 1.070368L}, kTol},
        CylinderCase{"Unit8", 8, kOrigin, 1, {1, 2, 3}, {0.277350L, 0.554700L, 0.982794L}, kTol},
        CylinderCase{"Offset3", 3, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.877809L, 0.340823L, -0.524110L}, kTol},
        CylinderCase{"Offset4", 4, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.906673L, 0.340823L, -0.557785L}, kTol},
        CylinderCase{"Offset5", 5, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.896927L, 0.340823L, -0.524110L}, kTol},
        CylinderCase{"Offset6", 6, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.858898L, 0.290393L, -0.502047L}, kTol},
        CylinderCase{"Offset7", 7, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.896479L, 0.290393L, -0.545892L}, kTol},
        CylinderCase{"Offset8", 8, kOffsetCentre, 2.5L, {4, 6, -3},
                     {1.858898L, 0.290393L, -0.531026L}, kTol},
        CylinderCase{"Left3", 3, kOrigin, 1, {-2, 5, -1}, {-0.371391L, 0.928477L, -0.185695L},
                     kTol},
        CylinderCase{"Left4", 4, kOrigin, 1, {-2, 5, -1}, {-0.385165L, 0.928477L, -0.192582L},
                     kTol},
        CylinderCase{"Left5", 5, kOrigin, 1, {-2, 5, -1}, {-0.380506L, 0.928477L, -0.185695L},
                     kTol},
        CylinderCase{"Left6", 6, kOrigin, 1, {-2, 5, -1}, {-0.392232L, 0.980581L, -0.196116L},
                     kTol},
        CylinderCase{"Left7", 7, kOrigin, 1, {-2, 5, -1}, {-0.396078L, 0.980581L, -0.198039L},
                     kTol},
        CylinderCase{"Left8", 8, kOrigin, 1, {-2, 5, -1}, {-0.392232L, 0.980581L, -0.197396L},
                     kTol}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CylinderTable,
    ::testing::Values(
        // Closer than 1e-7 to the axis: the plan position falls back to the
        // centre while the height uses the true, tiny distance.
        CylinderCase{"NearVerticalAxis3", 3, kOrigin, 1, {0, 5e-8L, 1}, {0, 0, 2e7L}, kTol},
        CylinderCase{"NearVerticalAxis4", 4, kOrigin, 1, {0, 5e-8L, 1}, {0, 0, 4e7L}, kTol},
        CylinderCase{"NearVerticalAxis5GivesCentreX", 5, kOrigin, 1, {0, 5e-8L, 1}, {0, 0, 2e7L},
                     kTol},
        CylinderCase{"OnVerticalAxis3", 3, kOrigin, 1, {0, 1e-12L, 1}, {0, 0, 1e12L}, 1e-6L},
        CylinderCase{"OnVerticalAxis4", 4, kOrigin, 1, {0, 1e-12L, 1}, {0, 0, 1e12L}, 1e-6L},
        CylinderCase{"NearHorizontalAxis6", 6, kOrigin, 1, {1, 5e-8L, 0}, {2e7L, 0, 0}, kTol},
        CylinderCase{"NearHorizontalAxis7", 7, kOrigin, 1, {1, 5e-8L, 0}, {4e7L, 0, 0}, kTol},
        CylinderCase{"NearHorizontalAxis8GivesCentreZ", 8, kOrigin, 1, {1, 5e-8L, 0},
                     {2e7L, 0, 0}, kTol},
        CylinderCase{"OnHorizontalAxis6", 6, kOrigin, 1, {2, 1e-12L, 0}, {2e12L, 0, 0}, 1e-6L},
        CylinderCase{"OnHorizontalAxis7", 7, kOrigin, 1, {2, 1e-12L, 0}, {2e12L, 0, 0}, 1e-6L},
        // Far to the side; the developed X tends to r * pi / 2.
        CylinderCase{"FarSide3", 3, kOrigin, 1, {1000, 1, 0}, {0.9999995L, kFarDepth, 0}, kTol},
        CylinderCase{"FarSide4", 4, kOrigin, 1, {1000, 1, 0}, {1.998001L, kFarDepth, 0}, kTol},
        CylinderCase{"FarSide5", 5, kOrigin, 1, {1000, 1, 0}, {1.569796L, kFarDepth, 0}, kTol},
        // On the vertical cylinder's line of contact with the image plane.
        CylinderCase{"HighAbove3", 3, kOrigin, 1, {0, 1, 1000}, {0, 1, 1000}, kTol},
        CylinderCase{"HighAbove4", 4, kOrigin, 1, {0, 1, 1000}, {0, 1, 1000}, kTol},
        CylinderCase{"HighAbove5", 5, kOrigin, 1, {0, 1, 1000}, {0, 1, 1000}, kTol},
        CylinderCase{"HighAbove8", 8, kOrigin, 1, {0, 1, 1000}, {0, kFarDepth, 1.569796L}, kTol}),
    [](const auto& info) { return std::string(info.param.name); });

// More than 1e10 radii from the pole the ray is parallel to the image line,
// and the stereographic stage leaves the coordinate as the cylinder gave it.
TEST(CylinderStereographic, KeepsCoordinateWhenRayIsParallelToImage) {
  EXPECT_EQ(ProjectCylinder(4, kOrigin, 1, {0, 1e-12L, 1}).z,
            ProjectCylinder(3, kOrigin, 1, {0, 1e-12L, 1}).z);
  EXPECT_EQ(ProjectCylinder(7, kOrigin, 1, {2, 1e-12L, 0}).x,
            ProjectCylinder(6, kOrigin, 1, {2, 1e-12L, 0}).x);
}

}  // namespace
}  // namespace quilmora
