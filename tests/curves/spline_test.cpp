// Splines along their knot parameter: data that make no curve are refused
// (the stage then projects the entity point by point), and a spline from
// fit points passes through each of them with the end tangents it was
// given.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/spline.h"

namespace quilmora::testing {
namespace {

using curves::Spline;

TEST(SplineTest, DataThatMakeNoCurveAreRefused) {
  const std::vector<Point3> four = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  struct Case {
    const char* name;
    int degree;
    std::vector<Point3> points;
    std::vector<Real> knots;
    std::vector<Real> weights;
    bool accepted;
  };
  const Case cases[] = {
      {"UniformKnotsMadeUp", 3, four, {}, {}, true},
      {"ClampedKnots", 2, four, {0, 0, 0, 1, 2, 2, 2}, {1, 2, 2, 1}, true},
      {"FewerPointsThanTheOrder", 4, four, {}, {}, false},
      {"DegreeZero", 0, four, {}, {}, false},
      {"KnotsOfTheWrongCount", 3, four, {0, 0, 0, 0, 1, 1, 1}, {}, false},
      {"KnotsRunningDown", 2, four, {0, 0, 0, 2, 1, 2, 2}, {}, false},
      {"NoParameterRange", 2, four, {0, 0, 0, 0, 0, 0, 0}, {}, false},
      {"WeightNotPositive", 3, four, {}, {1, 0, 1, 1}, false},
      {"WeightsOfTheWrongCount", 3, four, {}, {1, 1}, false},
      {"PointNotFinite", 3, {{0, 0, 0}, {1, NAN, 0}, {2, 0, 0}, {3, 1, 0}}, {}, {}, false},
  };
  for (const Case& c : cases) {
    Spline spline;
    EXPECT_EQ(spline.SetControl(c.degree, c.points, c.knots, c.weights), c.accepted) << c.name;
  }
  Spline spline;
  EXPECT_FALSE(spline.SetFit({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, nullptr, nullptr)) << "all fit points equal";
  EXPECT_FALSE(spline.SetFit({{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr)) << "two points without tangents";
  EXPECT_FALSE(spline.SetFit(std::vector<Point3>(Spline::kMostFitPoints + 1, Point3{}), nullptr, nullptr));
}

// A clamped spline starts and ends at its end control points; a rational
// quadratic with the middle weight cos(45 degrees) is an exact quarter
// circle.
TEST(SplineTest, ControlPointsKnotsAndWeights) {
  Spline quarter;
  const Real w = std::sqrt(Real{0.5L});
  ASSERT_TRUE(quarter.SetControl(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, w, 1}));
  for (int i = 0; i <= 16; ++i) {
    const Point3 p = quarter.At(quarter.from() + (quarter.to() - quarter.from()) * i / 16);
    EXPECT_NEAR(static_cast<double>(std::hypot(p.x, p.y)), 1.0, 1e-15) << i;
  }
  const Point3 end = quarter.At(quarter.to());
  EXPECT_EQ(end.x, 0);
  EXPECT_EQ(end.y, 1);
}

TEST(SplineTest, FitPointsAreInterpolated) {
  const std::vector<Point3> fit = {{0, 3, 0}, {1, 5, 1}, {3, 4, 2}, {4, 7, 0}, {6, 6, 1}};
  const Point3 start{0, 1, 0};
  const Point3 end{1, 0, -1};
  for (const bool given : {false, true}) {
    Spline spline;
    ASSERT_TRUE(spline.SetFit(fit, given ? &start : nullptr, given ? &end : nullptr));
    // Each fit point is on the curve (at its chord-length parameter).
    for (const Point3& q : fit) {
      Real best = 1e30L;
      for (int i = 0; i <= 20000; ++i) {
        const Point3 p = spline.At(spline.from() + (spline.to() - spline.from()) * i / 20000);
        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
      }
      EXPECT_LT(best, 1e-3L) << given;
    }
    if (!given) continue;
    // The first and last legs of the control polygon run along the tangents.
    const std::vector<Point3>& c = spline.controlPoints();
    const Point3 d0{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
    const Point3 d1{c[c.size() - 1].x - c[c.size() - 2].x, c[c.size() - 1].y - c[c.size() - 2].y,
                    c[c.size() - 1].z - c[c.size() - 2].z};
    EXPECT_NEAR(static_cast<double>(d0.x), 0, 1e-12);
    EXPECT_GT(d0.y, 0);
    EXPECT_NEAR(static_cast<double>(d0.z), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(d1.x + d1.z), 0, 1e-12);
    EXPECT_GT(d1.x, 0);
  }
}

}  // namespace
}  // namespace quilmora::testing
