#include "geometry/cylinder.h"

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

using CylinderCase = testing::ProjectionCase;

Point3 ProjectCylinder(ProjectionKind kind, const Point3& centre, Real radius, const Point3& point) {
  Point3 result{-99, -99, -99};
  if (FindProjectionKind(kind)->family == ProjectionFamily::VerticalCylinder) {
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

INSTANTIATE_TEST_SUITE_P(VerticalReference, CylinderTable,
                         ::testing::ValuesIn(testing::ReferenceRowsOf(ProjectionFamily::VerticalCylinder)),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(HorizontalReference, CylinderTable,
                         ::testing::ValuesIn(testing::ReferenceRowsOf(ProjectionFamily::HorizontalCylinder)),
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
