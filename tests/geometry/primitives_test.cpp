/*
 * Checks the plane and space helpers one by one: distances, arcs, chords, stereographic images,
 * lines through points, line intersections and steps towards a point. Each group has a row struct,
 * a parameterised test and a table, and many rows sit exactly on a tolerance or one representable
 * value below it, which pins down whether a comparison includes its limit. Helpers that write
 * through an argument get a sentinel first, so the rows can also tell that nothing was written.
 */
#include "geometry/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "point_expect.h"

namespace quilmora {
namespace {

using testing::kTableTolerance;
using testing::PointMatches;
using testing::PrintTo;

constexpr Real kPi = std::numbers::pi_v<Real>;
constexpr Real kSqrt2 = std::numbers::sqrt2_v<Real>;
// What a kept coordinate holds before the call.
constexpr Real kSentinel = 7.25L;

// The next extended value towards zero.
Real Below(Real value) { return std::nextafter(value, Real{0}); }

// Primitives with one real result. A tolerance of 0 asks for the exact value.
struct ScalarCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture; each one fixes its own
  // arguments, which lets primitives with different signatures share one table.
  Real (*compute)();
  Real expected;
  Real tolerance;
};

class ScalarPrimitive : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarPrimitive, GivesExpectedValue) {
  const ScalarCase& c = GetParam();
  const Real actual = c.compute();
  // Zero needs its own branch because the rows for kept sentinels and centre fallbacks must match
  // to the last bit.
  if (c.tolerance == 0) {
    EXPECT_EQ(actual, c.expected);
  } else {
    EXPECT_NEAR(actual, c.expected, c.tolerance);
  }
}

// StereoX hands back its image through the last argument and may leave it alone. Seeding that
// argument with the sentinel turns "not written" into a return value of 7.25, which the Keeps rows
// expect.
Real StereoXFrom(Real xs, Real ys, Real x, Real y, Real r) {
  Real image = kSentinel;
  StereoX(xs, ys, x, y, r, image);
  return image;
}

// The counterpart for the vertical plane; here the arguments come as Y before Z.
Real StereoZFrom(Real ys, Real zs, Real y, Real z, Real r) {
  Real image = kSentinel;
  StereoZ(ys, zs, y, z, r, image);
  return image;
}

// Arcs are radius times the angle away from straight ahead: (1, 1) seen from (0, 0) is 45 degrees
// off, so radius 2 gives 2 * pi / 4 = pi / 2. Chords run from T, the point one radius ahead of the
// centre: from (0, 1) to (1, 0) is sqrt(2), negative on the left. The StereoX ray from (0, -1)
// through (1, 0) meets y = 1 at x = 2, while a ray through (5, -1) stays at y = -1 and never meets
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, ScalarPrimitive,
    ::testing::Values(
        ScalarCase{"Distance3", [] { return Distance3({1, 2, 3}, {4, 6, 3}); }, 5, 0},
        ScalarCase{"Distance2", [] { return Distance2(1, 1, 4, 5); }, 5, 0},
        ScalarCase{"ArcXRight", [] { return ArcX(0, 0, 1, 1, 2); }, kPi / 2, kTableTolerance},
        ScalarCase{"ArcXLeft", [] { return ArcX(0, 0, -1, 1, 2); }, -kPi / 2, kTableTolerance},
        ScalarCase{"ArcXAhead", [] { return ArcX(0, 0, 0, 1, 2); }, 0, 0},
        ScalarCase{"ArcXLevelWithCentre", [] { return ArcX(0, 0, 1, 0, 2); }, kPi, 1e-18L},
        ScalarCase{"ArcXOnCentreGivesCentre", [] { return ArcX(3, 4, 3, 4, 2); }, 3, 0},
        ScalarCase{"ArcZUp", [] { return ArcZ(0, 0, 1, 1, 2); }, kPi / 2, kTableTolerance},
        ScalarCase{"ArcZDown", [] { return ArcZ(0, 0, 1, -1, 2); }, -kPi / 2, kTableTolerance},
        ScalarCase{"ArcZOnCentreGivesCentre", [] { return ArcZ(3, 4, 3, 4, 2); }, 4, 0},
        ScalarCase{"ChordXRight", [] { return ChordX(0, 0, 1, 0, 1); }, kSqrt2, kTableTolerance},
        ScalarCase{"ChordXLeft", [] { return ChordX(0, 0, -1, 0, 1); }, -kSqrt2, kTableTolerance},
        ScalarCase{"ChordXAtT", [] { return ChordX(2, 3, 2, 4, 1); }, 2, 0},
        ScalarCase{"ChordZUp", [] { return ChordZ(0, 0, 0, 1, 1); }, kSqrt2, kTableTolerance},
        ScalarCase{"ChordZAtT", [] { return ChordZ(3, 2, 4, 2, 1); }, 2, 0},
        ScalarCase{"StereoX", [] { return StereoXFrom(0, -1, 1, 0, 1); }, 2, kTableTolerance},
        ScalarCase{"StereoZ", [] { return StereoZFrom(-1, 0, 0, 1, 1); }, 2, kTableTolerance},
        ScalarCase{"StereoXParallelKeeps", [] { return StereoXFrom(0, -1, 5, -1, 1); },
                   kSentinel, 0},
        ScalarCase{"StereoZParallelKeeps", [] { return StereoZFrom(-1, 0, -1, 5, 1); },
                   kSentinel, 0},
        ScalarCase{"StereoXNoRayKeeps", [] { return StereoXFrom(0, 0, 0, 9e-6L, 1); },
                   kSentinel, 0},
        ScalarCase{"StereoZNoRayKeeps", [] { return StereoZFrom(0, 0, 9e-6L, 0, 1); },
                   kSentinel, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  Real s1, t1, s2, t2;
  GeometryStatus status;
  // The line is alpha * s + beta * t + gamma = 0 with (alpha, beta) of unit length.
  PlaneLine expected;  // the sentinel line when nothing may be written
};

constexpr PlaneLine kSentinelLine{kSentinel, kSentinel, kSentinel};

class LineThroughTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineThroughTable, GivesLineOrWritesNothing) {
  const LineCase& c = GetParam();
  PlaneLine line = kSentinelLine;
  EXPECT_EQ(LineThrough(c.s1, c.t1, c.s2, c.t2, line), c.status);
  // On failure the tolerance drops to 0, so even a partly written line differs from the sentinel
  // and fails.
  const Real tolerance = c.status == StatusOk ? 1e-18L : 0;
  EXPECT_TRUE(PointMatches({line.alpha, line.beta, line.gamma},
                           {c.expected.alpha, c.expected.beta, c.expected.gamma}, tolerance));
}

// From (1, 2) to (4, 6) the step is (3, 4) with length 5, so the normal is (-4, 3) / 5 = (-0.8,
// 0.6) and gamma is 0.8 * 1 - 0.6 * 2 = -0.4. The closeness test works on the squared distance:
// 6e-6 squared is 3.6e-11, below 1e-10, while 2e-5 squared is 4e-10.
INSTANTIATE_TEST_SUITE_P(
    Table, LineThroughTable,
    ::testing::Values(LineCase{"ThroughOrigin", 0, 0, 3, 4, StatusOk, {-0.8L, 0.6L, 0}},
                      LineCase{"Offset", 1, 2, 4, 6, StatusOk, {-0.8L, 0.6L, -0.4L}},
                      LineCase{"TooClose", 0, 0, 0.000006L, 0, StatusCoincidentPoints,
                               kSentinelLine},
                      LineCase{"FarEnough", 0, 0, 0.00002L, 0, StatusOk, {0, 1, 0}},
                      // 1e-5 squared is exactly the tolerance, which is not below it.
                      LineCase{"SquaredDistanceAtTolerance", 0, 0, 1e-5L, 0, StatusOk, {0, 1, 0}},
                      LineCase{"SquaredDistanceJustBelow", 0, 0, Below(1e-5L), 0,
                               StatusCoincidentPoints, kSentinelLine}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntersectCase {
  const char* name;
  PlaneLine line1, line2;
  GeometryStatus status;
  PlanePoint expected;  // the sentinel point when nothing may be written
};

constexpr PlanePoint kSentinelPoint{kSentinel, kSentinel};

class IntersectLinesTable : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(IntersectLinesTable, GivesPointOrWritesNothing) {
  const IntersectCase& c = GetParam();
  PlanePoint point = kSentinelPoint;
  EXPECT_EQ(IntersectLines(c.line1, c.line2, point), c.status);
  const Real tolerance = c.status == StatusOk ? 1e-18L : 0;
  // A plane point borrows the three-coordinate comparison, with 0 as the third coordinate on both
  // sides.
  EXPECT_TRUE(PointMatches({point.s, point.t, 0}, {c.expected.s, c.expected.t, 0}, tolerance));
}

// Crossing solves t = 2 with -0.8 * s + 0.6 * t = 0, giving s = 1.5. The tolerance rows use a
// normal of length 1e-10 instead of 1, so the determinant is 1e-10 * 1 - 0 * 0, exactly at the
// limit; the solution is still (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Table, IntersectLinesTable,
    ::testing::Values(
        IntersectCase{"Crossing", {-0.8L, 0.6L, 0}, {0, 1, -2}, StatusOk, {1.5L, 2}},
        IntersectCase{"SameDirection", {0.6L, 0.8L, 1}, {0.6L, 0.8L, -3}, StatusParallelLines,
                      kSentinelPoint},
        // Determinants of exactly the tolerance, either sign, are not below it.
        IntersectCase{"DeterminantAtTolerance", {1e-10L, 0, -1e-10L}, {0, 1, -1}, StatusOk,
                      {1, 1}},
        IntersectCase{"NegativeDeterminantAtTolerance", {-1e-10L, 0, 1e-10L}, {0, 1, -1},
                      StatusOk, {1, 1}},
        IntersectCase{"DeterminantJustBelow", {Below(1e-10L), 0, -1e-10L}, {0, 1, -1},
                      StatusParallelLines, kSentinelPoint}),
    [](const auto& info) { return std::string(info.param.name); });

struct TowardCase {
  const char* name;
  Point3 p, q;
  // Only the size of the distance counts: -6 moves towards q just as 6 does.
  Real d;
  Point3 expected;
  Real tolerance;
};

class PointToward3Table : public ::testing::TestWithParam<TowardCase> {};

TEST_P(PointToward3Table, MovesOrStays) {
  const TowardCase& c = GetParam();
  EXPECT_TRUE(PointMatches(PointToward3(c.p, c.q, c.d), c.expected, c.tolerance));
}

// Forward scales (1, 2, 2), of length 3, by 6 / 3 to reach (2, 4, 4). The limits differ in kind: a
// step of exactly 1e-8 is too small to move, yet points exactly 1e-8 apart count as distinct. In
// HorizontalAtToleranceKeepsPlan plain scaling would give X = 2e-8, so the 1e-15 tolerance is fine
// enough to tell that from the expected 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PointToward3Table,
    ::testing::Values(
        TowardCase{"Forward", {0, 0, 0}, {1, 2, 2}, 6, {2, 4, 4}, 1e-18L},
        TowardCase{"NegativeDistanceAlsoForward", {0, 0, 0}, {1, 2, 2}, -6, {2, 4, 4}, 1e-18L},
        TowardCase{"StraightUpMovesOnlyZ", {1, 1, 0}, {1, 1, 5}, 2, {1, 1, 2}, 0},
        TowardCase{"StepAtToleranceStays", {1, 2, 3}, {4, 6, 3}, 1e-8L, {1, 2, 3}, 0},
        TowardCase{"StepAboveToleranceMoves", {0, 0, 0}, {3, 4, 0}, 2e-8L, {1.2e-8L, 1.6e-8L, 0},
                   1e-26L},
        TowardCase{"ZeroStepStays", {1, 2, 3}, {4, 6, 3}, 0, {1, 2, 3}, 0},
        TowardCase{"SamePointStays", {1, 2, 3}, {1, 2, 3}, 5, {1, 2, 3}, 0},
        // Exactly the tolerance apart is not coincident.
        TowardCase{"PointsAtToleranceMove", {0, 0, 0}, {0, 0, 1e-8L}, 1, {0, 0, 1}, 1e-18L},
        TowardCase{"PointsJustCloserStay", {0, 0, 0}, {0, 0, Below(1e-8L)}, 1, {0, 0, 0}, 0},
        // A horizontal distance of exactly the tolerance leaves X and Y alone.
        TowardCase{"HorizontalAtToleranceKeepsPlan", {0, 0, 0}, {1e-8L, 0, 1}, 2, {0, 0, 2},
                   1e-15L},
        TowardCase{"HorizontalAboveToleranceMovesPlan", {0, 0, 0}, {2e-8L, 0, 1}, 1,
                   {2e-8L, 0, 1}, 1e-15L}),
    [](const auto& info) { return std::string(info.param.name); });

struct Toward2Case {
  const char* name;
  // Unlike in the three-dimensional helper, the sign of d matters: a negative one moves away from
  // the second point.
  Real s1, t1, s2, t2, d;
  PlanePoint expected;
  Real tolerance;
};

class PointToward2Table : public ::testing::TestWithParam<Toward2Case> {};

TEST_P(PointToward2Table, MovesOrStays) {
  const Toward2Case& c = GetParam();
  const PlanePoint actual = PointToward2(c.s1, c.t1, c.s2, c.t2, c.d);
  EXPECT_TRUE(
      PointMatches({actual.s, actual.t, 0}, {c.expected.s, c.expected.t, 0}, c.tolerance));
}

// Steps of 1e-7 either way stay put, so the limit applies to the size of d. Just above it, 1.1e-7
// along (0.6, 0.8) gives (6.6e-8, 8.8e-8); the tolerance of 1e-25 is that small because the
// coordinates themselves are tiny.
INSTANTIATE_TEST_SUITE_P(
    Table, PointToward2Table,
    ::testing::Values(
        Toward2Case{"Forward", 0, 0, 3, 4, 2, {1.2L, 1.6L}, 1e-18L},
        Toward2Case{"NegativeDistanceFarSide", 0, 0, 3, 4, -2, {-1.2L, -1.6L}, 1e-18L},
        Toward2Case{"StepAtToleranceStays", 0, 0, 3, 4, 1e-7L, {0, 0}, 0},
        Toward2Case{"NegativeStepAtToleranceStays", 0, 0, 3, 4, -1e-7L, {0, 0}, 0},
        Toward2Case{"StepAboveToleranceMoves", 0, 0, 3, 4, 1.1e-7L, {6.6e-8L, 8.8e-8L}, 1e-25L},
        Toward2Case{"ZeroStepStays", 1, 2, 3, 4, 0, {1, 2}, 0},
        Toward2Case{"PointsAtToleranceMove", 0, 0, 1e-7L, 0, 1, {1, 0}, 1e-18L},
        Toward2Case{"PointsJustCloserStay", 0, 0, Below(1e-7L), 0, 1, {0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora
