/*
 * Exercises ProjectPoint, the entry point that picks a construction from the kind number, together
 * with the kind names and the default parameters. The reference rows check values; the other tests
 * check the contract around them: when a call is refused, that a refused call writes nothing, that
 * projecting in place works, and that extreme input still gives finite coordinates. Most of these
 * loop over kProjectionKinds, so a kind added there is covered without further edits.
 */
#include "geometry/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "point_expect.h"
#include "reference_rows.h"

namespace quilmora {
namespace {

using testing::PointMatches;
using testing::PrintTo;
using testing::Show;

// What the caller's storage holds before a call that must not touch it.
constexpr Point3 kUntouched{-7.25L, 123.5L, 1e300L};

TEST(ProjectionKindName, NamesKindsAndBlanksOthers) {
  EXPECT_EQ(ProjectionKindName(1), "Sferica ortografica");
  EXPECT_EQ(ProjectionKindName(12), "Quilmora con riporto dell'arco di cerchio");
  // The numbers just outside 1 to 12, and a negative one; their name is a single space, not an
  // empty string.
  for (int outside : {0, 13, -1}) {
    EXPECT_EQ(ProjectionKindName(outside), " ") << outside;
  }
}

TEST(ProjectionParams, StartsAtOriginWithUnitRadiusAndKindOne) {
  const ProjectionParams params;
  EXPECT_TRUE(PointMatches(params.centre, {0, 0, 0}, 0));
  EXPECT_EQ(params.radius, 1.0L);
  EXPECT_EQ(params.kind, 1);
}

class ProjectPointReference : public ::testing::TestWithParam<testing::ProjectionCase> {};

// Every reference row through the one entry point, which picks the family.
TEST_P(ProjectPointReference, ProjectsReferencePoint) {
  const testing::ProjectionCase& c = GetParam();
  const ProjectionParams params{c.centre, c.radius, c.kind};
  Point3 result = kUntouched;
  // Stops here on a refusal, since comparing the untouched storage would only add a misleading
  // second failure.
  ASSERT_TRUE(ProjectPoint(params, c.point, result));
  EXPECT_TRUE(PointMatches(result, c.expected, c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectPointReference, ::testing::ValuesIn(testing::kReferenceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The worked example of every kind: centre (0, 0, 0), radius 1, point (1, 2, 3).
TEST(ReferenceRows, HoldTheReferencePointForEveryKind) {
  // Guards the table rather than the projection: a kind listed without its worked example fails
  // here, under its display name.
  for (const ProjectionKindEntry& entry : kProjectionKinds) {
    const bool held = std::any_of(std::begin(testing::kReferenceRows), std::end(testing::kReferenceRows),
                                  [&entry](const testing::ProjectionCase& row) {
                                    return row.kind == entry.number && row.centre == Point3{0, 0, 0} &&
                                           row.radius == 1 && row.point == Point3{1, 2, 3};
                                  });
    EXPECT_TRUE(held) << entry.displayName;
  }
}

TEST(ProjectPoint, LeavesResultUntouchedUnlessStrictlyInFront) {
  const ProjectionParams base{{1, -2, 0.5L}, 2.5L, SphereOrthographic};
  // In front means a Y greater than the centre's, here -2. The second point differs from the
  // centre only in X and Z, so it shows that distance to the side does not help.
  const Point3 notInFront[] = {
      {1, -2, 0.5L},  // the centre itself
      {5, -2, 7},     // level with the centre
      {1, -3, 0.5L},  // behind
  };
  for (const ProjectionKindEntry& entry : kProjectionKinds) {
    ProjectionParams params = base;
    params.kind = entry.number;
    for (const Point3& point : notInFront) {
      Point3 result = kUntouched;
      EXPECT_FALSE(ProjectPoint(params, point, result)) << entry.displayName << Show(point);
      EXPECT_TRUE(PointMatches(result, kUntouched, 0)) << entry.displayName;
    }
  }
}

TEST(ProjectPoint, LeavesResultUntouchedForKindsOutsideTheTwelve) {
  // The two neighbours of the valid range, and the extremes of the type, where arithmetic on the
  // number before a range check could overflow.
  const ProjectionKind outside[] = {0, 13, -1, std::numeric_limits<ProjectionKind>::min(),
                                    std::numeric_limits<ProjectionKind>::max()};
  for (ProjectionKind kind : outside) {
    const ProjectionParams params{{0, 0, 0}, 1, kind};
    Point3 result = kUntouched;
    EXPECT_FALSE(ProjectPoint(params, {1, 2, 3}, result)) << kind;
    EXPECT_TRUE(PointMatches(result, kUntouched, 0)) << kind;
  }
}

TEST(ProjectPoint, ProjectsPointOnlyJustInFront) {
  const ProjectionParams params{{0, 0, 0}, 1, SphereOrthographic};
  Point3 result = kUntouched;
  // The depth has no tolerance: 1e-30 in front is enough. The point is also at distance 1 from the
  // centre, hence already on the unit sphere, and must come back unchanged.
  ASSERT_TRUE(ProjectPoint(params, {1, 1e-30L, 0}, result));
  EXPECT_TRUE(PointMatches(result, {1, 1e-30L, 0}, 0));
}

TEST(ProjectPoint, SendsPointStraightAheadToTForEveryKind) {
  for (const ProjectionKindEntry& entry : kProjectionKinds) {
    const ProjectionParams params{{1, -2, 0.5L}, 2.5L, entry.number};
    Point3 result = kUntouched;
    ASSERT_TRUE(ProjectPoint(params, {1, 6, 0.5L}, result)) << entry.displayName;
    // T lies one radius in front of the centre: Y = -2 + 2.5 = 0.5, with X and Z those of the
    // centre.
    EXPECT_TRUE(PointMatches(result, {1, 0.5L, 0.5L}, 1e-18L)) << entry.displayName;
  }
}

// A caller may project a point in place.
TEST(ProjectPoint, AllowsResultToBeThePointItself) {
  for (const ProjectionKindEntry& entry : kProjectionKinds) {
    const ProjectionParams params{{1, -2, 0.5L}, 2.5L, entry.number};
    const Point3 point{4, 6, -3};
    Point3 separate;
    ASSERT_TRUE(ProjectPoint(params, point, separate));
    Point3 inPlace = point;
    ASSERT_TRUE(ProjectPoint(params, inPlace, inPlace));
    // Exact equality, because a coordinate overwritten before the construction has finished
    // reading the input would change the outcome.
    EXPECT_TRUE(PointMatches(inPlace, separate, 0)) << entry.displayName;
  }
}

// Every fallback of the constructions ends in a finite point: centres, radii
// and points chosen to hit the tolerances, the centre in plan or elevation,
// the axes and the pole.
TEST(ProjectPoint, GivesFinitePointsInDegenerateCases) {
  const Point3 centres[] = {{0, 0, 0}, {1, -2, 0.5L}, {-1e6L, 1e6L, 3e5L}};
  // The radii run from far below the tolerances to far above the offsets; each is combined with
  // every centre, offset and kind, which makes 3 * 9 * 15 = 405 calls per kind.
  const Real radii[] = {1e-12L, 1e-9L, 1e-8L, 1e-7L, 5e-6L, 1e-5L, 1, 1e6L, 1e12L};
  const Point3 offsets[] = {
      {0, 1e-30L, 0},    {0, 1e-9L, 0},    {0, 5e-8L, 0},     {0, 1e-7L, 0},
      {0, 1e-30L, 5},    {5, 1e-30L, 0},   {5, 1e-30L, 5},    {0, 1e-12L, 1e6L},
      {1e6L, 1e-12L, 0}, {0, 1e-9L, 1e-9L}, {1e-9L, 1e-9L, 0}, {0, 1, 0},
      {0, 1e12L, 0},     {1e15L, 1, -1e15L}, {-3, 1e-20L, 1e-20L},
  };
  for (const ProjectionKindEntry& entry : kProjectionKinds) {
    for (const Point3& centre : centres) {
      for (Real radius : radii) {
        const ProjectionParams params{centre, radius, entry.number};
        for (const Point3& offset : offsets) {
          const Point3 point{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
          Point3 result = kUntouched;
          // All offsets have a positive Y, so a refusal can only come from rounding: -2 + 1e-30 is
          // stored as -2, which puts the point level with the centre.
          if (!ProjectPoint(params, point, result)) {
            continue;  // the offset vanished against a large centre
          }
          // Only finiteness is asked for, as these inputs have no tabled result; the message
          // carries the whole input so that a failing combination can be repeated alone.
          EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.y) &&
                      std::isfinite(result.z))
              << entry.displayName << " centre " << Show(centre) << " radius " << radius
              << " point " << Show(point) << " gives " << Show(result);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quilmora
