// Conics along their parameter: the sweep an ARC's angles or an ELLIPSE's
// parameters give, for angles of any size (reduced in one step, so that a
// huge one ends), for ends a turn apart as drawings write them rounded
// (a whole turn, never a dot), and for angles that are not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "curves/conic.h"

namespace quilmora::testing {
namespace {

using curves::Conic;

constexpr Real kPi = std::numbers::pi_v<Real>;
constexpr Real kTurn = 2 * kPi;
constexpr Real kRadians = kPi / 180;

struct SweepCase {
  const char* name;
  bool degrees;  // an ARC's angles; otherwise an ELLIPSE's parameters
  Real from, to;
  Real sweep;  // expected, in radians
  Real start;  // where the conic begins, in radians modulo a turn
  Real near = 1e-12L;  // how near its start point is to the start's
};

class ConicSweepTest : public ::testing::TestWithParam<SweepCase> {};

// The sweep and the start point, in radians modulo a turn.
TEST_P(ConicSweepTest, SweepAndStart) {
  const SweepCase& c = GetParam();
  const curves::ObjectCoordinates plan({0, 0, 1});
  const Conic conic = c.degrees ? Conic::DegreeArc(plan, {0, 0, 0}, 1, c.from, c.to)
                                : Conic::Ellipse({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, c.from, c.to);
  ASSERT_TRUE(std::isfinite(conic.from()) && std::isfinite(conic.to()));
  EXPECT_NEAR(static_cast<double>(conic.to() - conic.from()), static_cast<double>(c.sweep), 1e-12);
  EXPECT_EQ(conic.whole(), c.sweep == kTurn);
  EXPECT_LE(std::fabs(conic.from()), 2 * kPi);
  // The start point, compared with the start's own cosine and sine.
  const Point3 start = conic.At(conic.from());
  EXPECT_NEAR(static_cast<double>(start.x), static_cast<double>(std::cos(c.start)), static_cast<double>(c.near));
  EXPECT_NEAR(static_cast<double>(start.y), static_cast<double>(std::sin(c.start)), static_cast<double>(c.near));
}

// 1e12 and 1e20 are exact in binary and 280 modulo 360; 1e300 is not exact,
// and only ends.
const SweepCase kSweeps[] = {
    {"EllipseWholeWrittenRounded", false, 0, 6.28318530718L, kTurn, 0},
    {"EllipsePiToThreePi", false, 3.14159265358979L, 9.42477796076938L, kTurn, kPi},
    {"EllipseExactTurn", false, 0, kTurn, kTurn, 0},
    {"EllipseEqualEnds", false, 1, 1, kTurn, 1},
    {"EllipseTwoTurnsApart", false, -1, -1 + 2 * kTurn, kTurn, -1},
    {"EllipseWrapping", false, 5, 1, kTurn - 4, 5},
    {"EllipsePartial", false, 0.5L, 4, 3.5L, 0.5L},
    {"EllipseAlmostATurn", false, 0, kTurn - 1e-6L, kTurn - 1e-6L, 0},
    // Reduced by a turn that is not exactly 2 pi, 1.6e11 times.
    {"EllipseHugeStart", false, 1e12L, 1e12L + 1, 1, 1e12L, 1e-7L},
    {"ArcWhole", true, 0, 360, kTurn, 0},
    {"ArcWholeFromTen", true, 10, 370, kTurn, 10 * kRadians},
    {"ArcWholeDownwards", true, 370, 10, kTurn, 10 * kRadians},
    {"ArcEqualEnds", true, 45, 45, kTurn, 45 * kRadians},
    {"ArcPartial", true, 30, 300, 270 * kRadians, 30 * kRadians},
    {"ArcWrapping", true, 300, 60, 120 * kRadians, 300 * kRadians},
    {"ArcNegative", true, -90, -450, kTurn, -90 * kRadians},
    {"ArcHugeAngles", true, 1e12L + 30, 1e12L + 60, 30 * kRadians, 310 * kRadians},
    {"ArcHugeEqual", true, 1e300L, 1e300L, kTurn, std::fmod(1e300L, 360) * kRadians},
    {"ArcHugeApart", true, 1e20L, -1e20L, 160 * kRadians, 280 * kRadians},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConicSweepTest, ::testing::ValuesIn(kSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

// Parameters of 1e12 to 1e4000 end, with a sweep within a turn; ellipses'
// parameters that large are meaningless, but they must not hold the run.
TEST(ConicTest, HugeParametersEnd) {
  for (const Real huge : {1e12L, 1e20L, 1e300L, 1e4000L}) {
    SCOPED_TRACE(static_cast<double>(huge));
    for (const auto& [from, to] : {std::pair{huge, -huge}, {-huge, huge}, {0, huge}, {huge, 0}}) {
      const Conic ellipse = Conic::Ellipse({0, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0.5L, from, to);
      const Conic arc = Conic::Arc(curves::ObjectCoordinates({0, 0, 1}), {0, 0, 0}, 1, from, to);
      for (const Conic* conic : {&ellipse, &arc}) {
        EXPECT_GT(conic->to() - conic->from(), 0);
        EXPECT_LE(conic->to() - conic->from(), kTurn);
        EXPECT_LE(std::fabs(conic->from()), kPi);
      }
    }
  }
}

// An angle that is not finite makes a conic whose parameters are not either
// (and which therefore has no picture), at once.
TEST(ConicTest, AnglesNotFiniteGiveNoParameters) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  for (const auto& [from, to] : {std::pair{inf, Real{1}}, {Real{0}, inf}, {-inf, inf}, {nan, Real{1}}, {Real{0}, nan}}) {
    const Conic ellipse = Conic::Ellipse({0, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0.5L, from, to);
    const Conic arc = Conic::DegreeArc(curves::ObjectCoordinates({0, 0, 1}), {0, 0, 0}, 1, from, to);
    for (const Conic* conic : {&ellipse, &arc}) {
      EXPECT_FALSE(std::isfinite(conic->to()) && std::isfinite(conic->from()));
      EXPECT_FALSE(conic->whole());
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
