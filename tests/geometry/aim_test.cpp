// The view frame: the conventions of its three angles, a frame that turns
// without stretching, and the aim towards a point.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/aim.h"
#include "point_expect.h"

namespace quilmora {
namespace {

using testing::PointMatches;

constexpr Real kExact = 1e-18L;

Real Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Where the eye looks, and which way its right and up go, for the angles
// read as their words say: a compass heading, looking up, tilting the up
// direction towards the right.
struct FrameCase {
  const char* name;
  ViewAim aim;
  Point3 forward, right, up;
};

class ViewFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ViewFrameTest, TheAnglesMeanWhatTheySay) {
  const FrameCase& c = GetParam();
  const ViewFrame frame(c.aim, {0, 0, 0});
  EXPECT_TRUE(PointMatches(frame.forward(), c.forward, kExact));
  EXPECT_TRUE(PointMatches(frame.right(), c.right, kExact));
  EXPECT_TRUE(PointMatches(frame.up(), c.up, kExact));
  // Whatever the angles, a right-handed frame of unit axes.
  EXPECT_TRUE(PointMatches(Cross(frame.right(), frame.forward()), frame.up(), 1e-18L));
}

const Real kHalf = std::sqrt(Real{0.5});

INSTANTIATE_TEST_SUITE_P(
    Table, ViewFrameTest,
    ::testing::Values(FrameCase{"AlongPlusY", {}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                      FrameCase{"YawEastIsPlusX", {90, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                      FrameCase{"YawSouthIsMinusY", {180, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
                      FrameCase{"YawWestIsMinusX", {-90, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      FrameCase{"YawHalfwayToPlusX", {45, 0, 0}, {kHalf, kHalf, 0}, {kHalf, -kHalf, 0}, {0, 0, 1}},
                      FrameCase{"PitchStraightUp", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
                      FrameCase{"PitchStraightDown", {0, -90, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                      FrameCase{"PitchUpHalfway", {0, 45, 0}, {0, kHalf, kHalf}, {1, 0, 0}, {0, -kHalf, kHalf}},
                      FrameCase{"RollTiltsUpToTheRight", {0, 0, 90}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
                      FrameCase{"RollHalfway", {0, 0, 45}, {0, 1, 0}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}},
                      FrameCase{"UpThenEast", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
                      FrameCase{"EastTiltedRight", {90, 0, 90}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A point is turned about the centre: its distance from the centre and its
// angles to the other points stay; the point straight ahead comes to +Y
// of the centre; a direction turns as the difference of two points.
TEST(ViewFrameTurn, TurnsAboutTheCentreWithoutStretching) {
  const Point3 centre{3, -2, 1.5L};
  for (const ViewAim aim : {ViewAim{17, 33, -71}, ViewAim{-200, -89, 5}, ViewAim{359, 90, 359}}) {
    const ViewFrame frame(aim, centre);
    const Point3 ahead{centre.x + 4 * frame.forward().x, centre.y + 4 * frame.forward().y,
                       centre.z + 4 * frame.forward().z};
    EXPECT_TRUE(PointMatches(frame.TurnIntoView(ahead), {3, 2, 1.5L}, 1e-17L));
    EXPECT_TRUE(PointMatches(frame.TurnIntoView(centre), centre, 0));
    const Point3 p{10, 20, -5}, q{-1, 0.5L, 7};
    const Point3 tp = frame.TurnIntoView(p), tq = frame.TurnIntoView(q);
    const Point3 d{q.x - p.x, q.y - p.y, q.z - p.z};
    const Point3 td{tq.x - tp.x, tq.y - tp.y, tq.z - tp.z};
    EXPECT_NEAR(Dot(td, td), Dot(d, d), 1e-15L);
    EXPECT_TRUE(PointMatches(frame.TurnDirection(d), td, 1e-15L));
  }
}

// The aim towards a point: its heading and elevation from the centre, no
// heading straight above or below, no aim at the centre itself.
TEST(AimTowards, HeadingAndElevationFromTheCentre) {
  const Point3 centre{1, 1, 1};
  const struct {
    Point3 target;
    Real yaw, pitch;
  } cases[] = {
      {{1, 5, 1}, 0, 0},    {{4, 1, 1}, 90, 0},   {{1, -3, 1}, 180, 0}, {{-2, 1, 1}, -90, 0},
      {{2, 2, 1}, 45, 0},   {{1, 2, 2}, 0, 45},   {{1, 1, 9}, 0, 90},   {{1, 1, -9}, 0, -90},
      {{2, 0, 1 - std::sqrt(Real{2})}, 135, -45},
  };
  for (const auto& c : cases) {
    const std::optional<ViewAim> aim = AimTowards(centre, c.target, 12.5L);
    ASSERT_TRUE(aim.has_value());
    EXPECT_NEAR(aim->yaw, c.yaw, 1e-15L);
    EXPECT_NEAR(aim->pitch, c.pitch, 1e-15L);
    EXPECT_EQ(aim->roll, 12.5L);
    // The target lies straight ahead in its own frame.
    const Point3 seen = ViewFrame(*aim, centre).TurnIntoView(c.target);
    EXPECT_NEAR(seen.x, centre.x, 1e-15L);
    EXPECT_NEAR(seen.z, centre.z, 1e-15L);
    EXPECT_GT(seen.y, centre.y);
  }
  EXPECT_FALSE(AimTowards(centre, centre, 0).has_value());
}

}  // namespace
}  // namespace quilmora
