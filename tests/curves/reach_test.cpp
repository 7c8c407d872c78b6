// The cylinder kinds' reach along their axis: nothing of an edge, a curve or
// a face is written beyond 75 degrees from the band's middle (seen from PV:
// the elevation above or below PV's horizontal plane for kinds 3 to 5, the
// same angle about the horizontal axis for kinds 6 to 8), and what crosses
// that cone is cut exactly at it, as the exact map puts the crossing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "curve_check.h"
#include "curves/conic.h"
#include "curves/edge_chain.h"
#include "curves/face_grid.h"

namespace quilmora::testing {
namespace {

using curves::EdgeChain;
using curves::Face;
using curves::FaceGrid;
using curves::ViewMap;

constexpr Point3 kCentre{2, -3, 1};
constexpr Real kRadius = 10;
constexpr Real kReachDegrees = 75;

bool Vertical(int kind) { return kind <= 5; }
bool Stereographic(int kind) { return kind == 4 || kind == 7; }

// The angle from the band's middle under which PV sees `p`, in degrees,
// from the model point alone.
Real SeenDegrees(int kind, const Point3& p) {
  const Real dx = p.x - kCentre.x, dy = p.y - kCentre.y, dz = p.z - kCentre.z;
  const Real angle = Vertical(kind) ? std::atan2(std::fabs(dz), std::hypot(dx, dy))
                                    : std::atan2(std::fabs(dx), std::hypot(dy, dz));
  return angle * 180 / std::numbers::pi_v<Real>;
}

// The picture's offset from the centre along the axis: output Y for kinds
// 3 to 5, X for 6 to 8.
Real AlongAxis(int kind, const Point3& q) { return Vertical(kind) ? q.y - kCentre.z : q.x - kCentre.x; }

// The farthest the picture goes along the axis within the reach.
Real AlongBound(int kind) {
  return (Stereographic(kind) ? 2 : 1) * kRadius * std::tan(kReachDegrees * std::numbers::pi_v<Real> / 180);
}

// The parameter in [from, to] where `at` crosses 75 degrees, found by
// halving on the angle itself; `from` within, `to` beyond.
template <typename At>
Real Crossing(int kind, At at, Real from, Real to) {
  for (int i = 0; i < 200; ++i) {
    const Real middle = (from + to) / 2;
    (SeenDegrees(kind, at(middle)) <= kReachDegrees ? from : to) = middle;
  }
  return from;
}

Point3 Offset(const Point3& p) { return {p.x + kCentre.x, p.y + kCentre.y, p.z + kCentre.z}; }

// Along the axis (z for the vertical kinds, x for the horizontal), `side`
// across it and `ahead` in front.
Point3 Placed(int kind, Real along, Real side, Real ahead) {
  return Offset(Vertical(kind) ? Point3{side, ahead, along} : Point3{along, ahead, side});
}

struct CrossingEdge {
  const char* name;
  // Relative to the centre, in the axis's terms: along, side, ahead.
  Real fromAlong, fromSide, fromAhead, toAlong, toSide, toAhead;
};
void PrintTo(const CrossingEdge& c, std::ostream* os) { *os << c.name; }

// Each starts within the reach and ends beyond it.
constexpr CrossingEdge kCrossing[] = {
    {"StraightUp", 0, 0.5L, 4, 60, 0.5L, 4},
    {"DownToTheFloor", -2, -8, 30, -2, 0.1L, 0.2L},
    {"SlantedAtTheSide", 5, 20, 3, 80, -6, 2},
    {"FarAndLong", -10, 300, 400, -900, -50, 100},
};

class ReachTest : public ::testing::TestWithParam<std::tuple<int, CrossingEdge>> {};

// A straight edge: one run, nothing beyond the reach, its last vertex the
// exact map's picture of the crossing.
TEST_P(ReachTest, AnEdgeIsCutExactlyAtTheReach) {
  const auto& [kind, edge] = GetParam();
  const ViewMap view({kCentre, kRadius, static_cast<ProjectionKind>(kind)},
                           ViewMap::DefaultTolerance(kRadius));
  EXPECT_EQ(view.reachDegrees(), kReachDegrees);
  const Point3 a = Placed(kind, edge.fromAlong, edge.fromSide, edge.fromAhead);
  const Point3 b = Placed(kind, edge.toAlong, edge.toSide, edge.toAhead);
  ASSERT_LT(SeenDegrees(kind, a), kReachDegrees);
  ASSERT_GT(SeenDegrees(kind, b), kReachDegrees);
  EdgeChain chain(view);
  chain.Begin();
  chain.Add(a, b);
  chain.End(false);
  ASSERT_EQ(chain.runCount(), 1u);
  const std::vector<Point3>& run = chain.run(0);
  for (const Point3& q : run) EXPECT_LE(std::fabs(AlongAxis(kind, q)), AlongBound(kind) * (1 + 1e-12L));
  const Real t = Crossing(kind, [&](Real s) { return curves::Lerp(a, b, s); }, 0, 1);
  Point3 exact;
  ASSERT_TRUE(view.Map(curves::Lerp(a, b, t), exact));
  const Point3& last = run.back();
  EXPECT_NEAR(last.x, exact.x, 1e-9L * kRadius);
  EXPECT_NEAR(last.y, exact.y, 1e-9L * kRadius);
  EXPECT_NEAR(last.z, exact.z, 1e-9L * kRadius);
  // The run follows the exact picture up to the crossing.
  EXPECT_LE(Straying(ExactPicture(view, a, b, 0, t, 20000), run), view.tolerance());
}

INSTANTIATE_TEST_SUITE_P(
    CylinderKinds, ReachTest, ::testing::Combine(::testing::Range(3, 9), ::testing::ValuesIn(kCrossing)),
    [](const auto& info) {
      return "Kind" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

class ReachKindTest : public ::testing::TestWithParam<int> {};

// A circle about PV's view, 1 ahead, radius 5: seen beyond 75 degrees
// about its highest and lowest points (along the axis). Two runs, each end
// where the exact circle crosses 75 degrees.
TEST_P(ReachKindTest, ACurveIsCutExactlyAtTheReach) {
  const int kind = GetParam();
  const ViewMap view({kCentre, kRadius, static_cast<ProjectionKind>(kind)},
                           ViewMap::DefaultTolerance(kRadius));
  const Point3 centre = Placed(kind, 0, 0, 1);
  const auto minus = [](const Point3& p, const Point3& q) { return Point3{p.x - q.x, p.y - q.y, p.z - q.z}; };
  const Point3 major = minus(Placed(kind, 5, 0, 0), kCentre);  // along the axis
  const Point3 minor = minus(Placed(kind, 0, 5, 0), kCentre);  // across it
  const Real pi = std::numbers::pi_v<Real>;
  const curves::Conic circle(centre, major, minor, 0, 2 * pi);
  EdgeChain chain(view);
  chain.Begin();
  chain.AddCurve(circle);
  chain.End(false);
  ASSERT_EQ(chain.runCount(), 2u);
  std::vector<Point3> ends;
  for (std::size_t r = 0; r < chain.runCount(); ++r) {
    const std::vector<Point3>& run = chain.run(r);
    for (const Point3& q : run) EXPECT_LE(std::fabs(AlongAxis(kind, q)), AlongBound(kind) * (1 + 1e-12L));
    ends.push_back(run.front());
    ends.push_back(run.back());
  }
  const auto at = [&](Real t) { return circle.At(t); };
  for (const auto& [within, beyond] : {std::pair{pi / 2, Real{0}}, std::pair{pi / 2, pi},
                                       std::pair{3 * pi / 2, pi}, std::pair{3 * pi / 2, 2 * pi}}) {
    const Real t = Crossing(kind, at, within, beyond);
    Point3 exact;
    ASSERT_TRUE(view.Map(at(t), exact));
    Real best = 1e30L;
    for (const Point3& e : ends) best = std::min(best, std::hypot(e.x - exact.x, e.y - exact.y));
    EXPECT_LE(best, 1e-9L * kRadius) << "the crossing at " << t;
  }
}

// A face crossing the reach: no cell beyond it, every point of the face
// just within it covered by the cells (clipped there, not dropped cell by
// cell), and the cut's edges invisible.
TEST_P(ReachKindTest, AFaceIsClippedExactlyAtTheReach) {
  const int kind = GetParam();
  const Real tolerance = ViewMap::DefaultTolerance(kRadius);
  const ViewMap view({kCentre, kRadius, static_cast<ProjectionKind>(kind)}, tolerance);
  // A floor 2 below PV (for the horizontal kinds a wall 2 beside it), from
  // 0.1 to 12 ahead: seen beyond 75 degrees below 0.54 ahead.
  Face face;
  face.corners = {Placed(kind, -2, -6, 0.1L), Placed(kind, -2, 6, 0.1L), Placed(kind, -2, 6, 12),
                  Placed(kind, -2, -6, 12)};
  FaceGrid grid(view);
  grid.Cut(face);
  const std::vector<Face>& cells = grid.cells();
  ASSERT_FALSE(cells.empty());
  Real farthest = 0;
  for (const Face& cell : cells) {
    for (const Point3& q : cell.corners) {
      EXPECT_LE(std::fabs(AlongAxis(kind, q)), AlongBound(kind) * (1 + 1e-12L));
      farthest = std::max(farthest, std::fabs(AlongAxis(kind, q)));
    }
  }
  if (!Stereographic(kind)) {
    EXPECT_NEAR(farthest, AlongBound(kind), 1e-9L * kRadius) << "the cut reaches the cone";
    // There the picture of the cone is a straight line: an edge along it is
    // the cut's, invisible.
    const auto onCone = [&](const Point3& q) {
      return std::fabs(std::fabs(AlongAxis(kind, q)) - AlongBound(kind)) < 1e-9L * kRadius;
    };
    for (const Face& cell : cells) {
      for (int e = 0; e < 4; ++e) {
        const Point3& p = cell.corners[static_cast<std::size_t>(e)];
        const Point3& q = cell.corners[static_cast<std::size_t>((e + 1) % 4)];
        if (onCone(p) && onCone(q) && !(p.x == q.x && p.y == q.y)) {
          EXPECT_TRUE(cell.invisible & (1 << e)) << "the cut's edge is drawn";
        }
      }
    }
  }
  // Points of the face just within the reach, across its whole width.
  const auto covered = [&](const Point3& q) {
    for (const Face& cell : cells) {
      const auto& c = cell.corners;
      for (const auto& [p0, p1, p2] : {std::tuple{c[0], c[1], c[2]}, std::tuple{c[0], c[2], c[3]}}) {
        const auto cross = [](const Point3& o, const Point3& u, const Point3& v) {
          return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        };
        const Real d1 = cross(p0, p1, q), d2 = cross(p1, p2, q), d3 = cross(p2, p0, q);
        if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
        if (std::min({curves::PictureDistance(q, p0, p1), curves::PictureDistance(q, p1, p2),
                      curves::PictureDistance(q, p2, p0)}) <= tolerance) {
          return true;
        }
      }
    }
    return false;
  };
  for (int i = 1; i < 40; ++i) {
    const Real side = -6 + 12 * Real(i) / 40;
    const auto along = [&](Real ahead) { return Placed(kind, -2, side, ahead); };
    const Real ahead = Crossing(kind, along, 12, 0.1L);
    Point3 q;
    ASSERT_TRUE(view.Map(along(ahead + 1e-9L), q));
    EXPECT_TRUE(covered(q)) << "side " << side;
  }
}

INSTANTIATE_TEST_SUITE_P(CylinderKinds, ReachKindTest, ::testing::Range(3, 9),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// The reach is an angle: a wider one reaches further, and none beyond the
// bound of 100 radii along the axis.
TEST(Reach, AnAngleUpToTheBound) {
  const ProjectionParams params{kCentre, kRadius, static_cast<ProjectionKind>(3)};
  for (const auto& [degrees, share] : {std::pair{Real{75}, std::tan(75 * std::numbers::pi_v<Real> / 180)},
                                       std::pair{Real{45}, Real{1}}, std::pair{Real{89.9L}, Real{100}},
                                       std::pair{Real{90}, Real{100}}}) {
    const ViewMap view(params, 0.01L, degrees);
    EXPECT_NEAR(view.reachShare(), share, 1e-15L) << degrees;
    EXPECT_TRUE(view.InBound(Offset({0, 1, share * (1 - 1e-9L)}))) << degrees;
    EXPECT_FALSE(view.InBound(Offset({0, 1, share * (1 + 1e-9L)}))) << degrees;
  }
  // The other kinds have no reach.
  const ViewMap sphere({kCentre, kRadius, static_cast<ProjectionKind>(1)}, 0.01L);
  EXPECT_TRUE(sphere.InBound(Offset({0, 1, 1000})));
}

}  // namespace
}  // namespace quilmora::testing
