// The arbitrary axis algorithm: the axes of an object coordinate system
// from its extrusion direction.

#include <gtest/gtest.h>

#include <cmath>

#include "curves/ocs.h"

namespace quilmora::testing {
namespace {

struct OcsCase {
  Point3 extrusion;
  Point3 ocs;
  Point3 world;
};

TEST(ObjectCoordinates, ArbitraryAxis) {
  const OcsCase cases[] = {
      {{0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
      {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},     // none given: the world's Z
      {{0, 0, -1}, {1, 2, 3}, {-1, 2, -3}},  // seen from below: X mirrored
      {{0, 0, -3}, {1, 2, 3}, {-1, 2, -3}},  // any length
      {{1, 0, 0}, {1, 2, 3}, {3, 1, 2}},     // X axis from the world's Z: (0, 1, 0)
      {{0, 1, 0}, {1, 2, 3}, {-1, 3, 2}},    // (0, 0, 1) x (0, 1, 0) = (-1, 0, 0)
      // Within 1/64 of the world's Z the X axis comes from the world's Y.
      {{0.01L, 0, 1}, {0, 0, 1}, {0.01L / std::sqrt(1.0001L), 0, 1 / std::sqrt(1.0001L)}},
  };
  for (const OcsCase& c : cases) {
    const Point3 w = curves::ObjectCoordinates(c.extrusion).ToWorld(c.ocs);
    EXPECT_NEAR(static_cast<double>(w.x), static_cast<double>(c.world.x), 1e-15);
    EXPECT_NEAR(static_cast<double>(w.y), static_cast<double>(c.world.y), 1e-15);
    EXPECT_NEAR(static_cast<double>(w.z), static_cast<double>(c.world.z), 1e-15);
  }
  // Just inside and just outside 1/64: X from the world's Y, then its Z.
  const curves::ObjectCoordinates inside({0.015L, 0, 1});
  const curves::ObjectCoordinates outside({0.016L, 0, 1});
  EXPECT_NEAR(static_cast<double>(inside.ToWorld({1, 0, 0}).y), 0, 1e-15);
  EXPECT_NEAR(static_cast<double>(outside.ToWorld({1, 0, 0}).x), 0, 1e-15);
  EXPECT_NEAR(static_cast<double>(outside.ToWorld({1, 0, 0}).y), 1, 1e-15);
}

}  // namespace
}  // namespace quilmora::testing
