// The sample room (examples/stanza.dxf) in curve mode with the cylinder
// kinds, the eye inside it as the demo stands: the head's extents, which a
// CAD program zooms to, stay within the reach along the axis (tan 75
// degrees radii about the centre, twice that for the stereographic kinds)
// and across it within the band, and the room still fills a good part of
// that reach.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace quilmora::testing {
namespace {

constexpr Point3 kEye{0, 0, 1.6L};
constexpr Real kRadius = 3;

class RoomReachTest : public RunTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    state_.curves.on = true;
    // The floor's faces as cells, so that the floor's picture reaches the cut.
    state_.curves.faces = FaceOutput::Grid;
    state_.params.kind = static_cast<ProjectionKind>(GetParam());
    state_.params.centre = kEye;
    state_.params.radius = kRadius;
  }
  Point3 HeadPoint(const std::vector<std::string>& lines, const std::string& name) {
    for (std::size_t i = 0; i + 6 < lines.size(); ++i) {
      if (lines[i] == name) return {std::stold(lines[i + 2]), std::stold(lines[i + 4]), std::stold(lines[i + 6])};
    }
    ADD_FAILURE() << name << " missing";
    return {};
  }
};

TEST_P(RoomReachTest, TheExtentsStayWithinTheReach) {
  const int kind = GetParam();
  UseModel(ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"));
  Run();
  const std::vector<std::string> lines = OutputLines();
  const Point3 low = HeadPoint(lines, "$EXTMIN");
  const Point3 high = HeadPoint(lines, "$EXTMAX");
  const bool vertical = kind <= 5;
  const Real along = (kind == 4 || kind == 7 ? 2 : 1) * kRadius * std::tan(75 * std::numbers::pi_v<Real> / 180);
  // Across the band: orthographic r, stereographic 2r, developed r pi / 2.
  const Real across = kRadius * (kind == 4 || kind == 7 ? 2 : kind == 5 || kind == 8 ? std::numbers::pi_v<Real> / 2 : 1);
  const Real alongLow = vertical ? low.y - kEye.z : low.x - kEye.x;
  const Real alongHigh = vertical ? high.y - kEye.z : high.x - kEye.x;
  const Real acrossLow = vertical ? low.x - kEye.x : low.y - kEye.z;
  const Real acrossHigh = vertical ? high.x - kEye.x : high.y - kEye.z;
  const Real slack = 1e-6L * kRadius;
  EXPECT_GE(alongLow, -along - slack);
  EXPECT_LE(alongHigh, along + slack);
  EXPECT_GE(acrossLow, -across - slack);
  EXPECT_LE(acrossHigh, across + slack);
  // The floor, 1.6 below the eye, runs under it to the reach (straight
  // ahead, where the stereographic kinds do not stretch it).
  EXPECT_LT(alongLow, -kRadius * std::tan(75 * std::numbers::pi_v<Real> / 180) * 0.99L);
}

INSTANTIATE_TEST_SUITE_P(CylinderKinds, RoomReachTest, ::testing::Range(3, 9),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
}  // namespace quilmora::testing
