// The perspective guides against geometry of their own: the far ends of long
// lines, far lines at the eye's height or straight ahead and points seen in
// named directions, projected point by point by the kind's formulas
// (geometry/projection.h), must fall where the guides are drawn, for every
// kind; and the main directions of a model's edges as a draughtsman would
// find them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "curves/point_math.h"
#include "curves/view_map.h"
#include "run/guides.h"

namespace quilmora {
namespace {

constexpr Real kDegree = std::numbers::pi_v<Real> / 180;

struct GuideAim {
  Real yaw = 0, pitch = 0, roll = 0;
};

struct GuideCase {
  ProjectionKind kind;
  bool field;  // with a field of view of 120 by 90 degrees
  GuideAim aim;
};
void PrintTo(const GuideCase& c, std::ostream* os) {
  *os << "kind " << c.kind << (c.field ? " with a field" : "") << " aimed " << c.aim.yaw << "," << c.aim.pitch << ","
      << c.aim.roll;
}

std::vector<GuideCase> AllKinds() {
  std::vector<GuideCase> cases;
  const GuideAim aims[] = {{0, 0, 0}, {35, 0, 0}, {0, 30, 0}, {-50, -20, 15}, {120, 10, -30}};
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
    for (const GuideAim& aim : aims) cases.push_back({kind, false, aim});
  }
  for (const ProjectionKind kind : {ProjectionKind{2}, ProjectionKind{4}, ProjectionKind{7}, ProjectionKind{11}}) {
    cases.push_back({kind, true, {}});
    cases.push_back({kind, true, aims[3]});
  }
  return cases;
}

Point3 Direction(Real turnDegrees, Real elevationDegrees) {
  const Real a = turnDegrees * kDegree, e = elevationDegrees * kDegree;
  return {std::cos(e) * std::sin(a), std::cos(e) * std::cos(a), std::sin(e)};
}

class GuideGeometryTest : public ::testing::TestWithParam<GuideCase> {
 protected:
  void SetUp() override {
    params_.kind = GetParam().kind;
    params_.centre = {2, -3, 1.5L};
    params_.radius = 4;
    // The view frame of the aim: yaw from +Y towards +X, pitch up, roll
    // tilting the eye's up towards its right.
    const GuideAim& aim = GetParam().aim;
    const Real y = aim.yaw * kDegree, p = aim.pitch * kDegree, q = aim.roll * kDegree;
    forward_ = {std::sin(y) * std::cos(p), std::cos(y) * std::cos(p), std::sin(p)};
    const Point3 r0{std::cos(y), -std::sin(y), 0};
    const Point3 u0{-std::sin(y) * std::sin(p), -std::cos(y) * std::sin(p), std::cos(p)};
    right_ = curves::Minus(curves::Times(r0, std::cos(q)), curves::Times(u0, std::sin(q)));
    up_ = curves::Plus(curves::Times(r0, std::sin(q)), curves::Times(u0, std::cos(q)));
    const GuideTurn turn(right_, forward_, up_);
    view_.emplace(params_, curves::ViewMap::DefaultTolerance(params_.radius));
    if (GetParam().field) {
      field_ = {true, 120, 90};
      view_->SetField(120, 90);
    }
    std::vector<MainDirection> turned = worldMain_;
    for (MainDirection& m : turned) m.direction = turn.Direction(m.direction);
    drawing_ = DrawGuides(*view_, field_, 10, turned, turn);
  }

  // A world point taken into the view frame about PV.
  Point3 IntoView(const Point3& world) const {
    const Point3 d = curves::Minus(world, params_.centre);
    return curves::Plus(params_.centre, {curves::Dot(d, right_), curves::Dot(d, forward_), curves::Dot(d, up_)});
  }

  // The picture of a world point by the kind's formulas, or false where the
  // view map gives it none (behind the eye, beyond the reach or the field).
  bool Reference(const Point3& world, Point3& out) const {
    const Point3 model = IntoView(world);
    Point3 ignored;
    if (!view_->InBound(model) || !view_->Map(model, ignored)) return false;
    Point3 projected;
    if (!ProjectPoint(params_, model, projected)) return false;
    out = OutputAxes(projected, model);
    return true;
  }

  Point3 Far(const Point3& direction, Real distance) const {
    return curves::Plus(params_.centre, curves::Times(direction, distance));
  }
  // Straight ahead along the ground: the aim's heading.
  Point3 Heading() const { return Direction(GetParam().aim.yaw, 0); }
  Point3 Across() const { return Direction(GetParam().aim.yaw + 90, 0); }

  // The least distance in the picture from `q` to the paths of `layer`.
  Real DistanceTo(GuideLayer layer, const Point3& q) const {
    Real least = std::numeric_limits<Real>::infinity();
    for (const GuidePath& path : drawing_.paths) {
      if (path.layer != layer) continue;
      const std::size_t n = path.points.size();
      for (std::size_t i = 0; i + 1 < n; ++i) {
        least = std::min(least, curves::PictureDistance(q, path.points[i], path.points[i + 1]));
      }
      if (path.closed && n > 2) least = std::min(least, curves::PictureDistance(q, path.points[n - 1], path.points[0]));
    }
    return least;
  }

  Real tolerance() const { return view_->tolerance(); }
  // The chords may stray a little beyond the tolerance between the points
  // tested.
  Real slack() const { return 1.5L * tolerance(); }

  ProjectionParams params_;
  Point3 forward_, right_, up_;
  std::optional<curves::ViewMap> view_;
  FieldOfView field_;
  // In the world.
  std::vector<MainDirection> worldMain_ = {
      {curves::Times({1, 1, 0}, 1 / std::sqrt(Real{2})), 0.3L},
      {curves::Times({-1, 2, 0.5L}, 1 / std::sqrt(Real{5.25L})), 0.2L},
      {curves::Times({0.3L, 1, -0.4L}, 1 / std::sqrt(Real{1.25L})), 0.1L},
  };
  GuideDrawing drawing_;
};

TEST_P(GuideGeometryTest, LongLinesRunTowardsTheVanishingPointsOfTheirDirections) {
  const Point3 start = curves::Plus(params_.centre, {0.05L, 0.1L, -0.02L});
  std::vector<std::pair<std::string, Point3>> directions;
  const std::pair<const char*, Point3> axes[] = {{"X", {1, 0, 0}}, {"Y", {0, 1, 0}}, {"Z", {0, 0, 1}}};
  for (const auto& [name, d] : axes) {
    directions.push_back({std::string("+") + name, d});
    directions.push_back({std::string("-") + name, curves::Times(d, -1)});
  }
  for (std::size_t i = 0; i < worldMain_.size(); ++i) {
    directions.push_back({"+D" + std::to_string(i + 1), worldMain_[i].direction});
    directions.push_back({"-D" + std::to_string(i + 1), curves::Times(worldMain_[i].direction, -1)});
  }
  int drawn = 0;
  for (const auto& [label, d] : directions) {
    const Point3* vanishing = nullptr;
    for (const auto& entry : drawing_.vanishing) {
      if (entry.first == label) vanishing = &entry.second;
    }
    Point3 seen;
    // A direction the kind gives no image seen from the eye (behind the
    // eye's plane or on it, beyond the reach or the field) has no point.
    if (!Reference(Far(d, params_.radius), seen)) {
      EXPECT_EQ(vanishing, nullptr) << label;
      continue;
    }
    ASSERT_NE(vanishing, nullptr) << label;
    ++drawn;
    Real before = std::numeric_limits<Real>::infinity();
    for (const Real length : {Real{40}, Real{4e3L}, Real{4e5L}, Real{4e8L}, Real{4e12L}}) {
      Point3 end;
      if (!Reference(curves::Plus(start, curves::Times(d, length)), end)) continue;
      const Real distance = std::hypot(end.x - vanishing->x, end.y - vanishing->y);
      EXPECT_LE(distance, before) << label << " at length " << length;
      before = distance;
    }
    EXPECT_LT(before, tolerance()) << label;
  }
  EXPECT_EQ(drawn, static_cast<int>(drawing_.vanishing.size()));
}

TEST_P(GuideGeometryTest, AFarHorizontalLineAtTheEyesHeightLiesOnTheHorizon) {
  const Real far = 1e6L * params_.radius;
  int seen = 0;
  for (int i = -60; i <= 60; ++i) {
    Point3 q;
    if (!Reference(curves::Plus(Far(Heading(), far), curves::Times(Across(), i * far / 20)), q)) continue;
    ++seen;
    EXPECT_LE(DistanceTo(GuideLayer::Horizon, q), slack()) << "at " << i;
  }
  EXPECT_GT(seen, 10);
}

TEST_P(GuideGeometryTest, TheFarVerticalStraightAheadLiesOnThePrincipalVertical) {
  const Real far = 1e6L * params_.radius;
  int seen = 0;
  for (int i = -60; i <= 60; ++i) {
    Point3 q;
    if (!Reference(curves::Plus(Far(Heading(), far), {0, 0, i * far / 20}), q)) continue;
    ++seen;
    EXPECT_LE(DistanceTo(GuideLayer::Vertical, q), slack()) << "at " << i;
  }
  EXPECT_GT(seen, 10);
}

TEST_P(GuideGeometryTest, GraticuleLinesAreImagesOfTheDirectionsTheyName) {
  const Real far = 1e3L * params_.radius;
  int seen = 0;
  // On a line of equal turn (a multiple of the step) at any elevation, and
  // on a circle of equal elevation at any turn.
  for (const Real turn : {0, 30, 120, 250, 340}) {
    for (const Real elevation : {-63, -25, 3, 17, 44, 81}) {
      Point3 q;
      if (!Reference(Far(Direction(turn, elevation), far), q)) continue;
      ++seen;
      EXPECT_LE(DistanceTo(GuideLayer::Graticule, q), slack()) << "turn " << turn << " elevation " << elevation;
    }
  }
  for (const Real elevation : {-40, -10, 0, 20, 50, 70}) {
    for (const Real turn : {3, 77, 145, 200, 299}) {
      Point3 q;
      if (!Reference(Far(Direction(turn, elevation), far), q)) continue;
      ++seen;
      EXPECT_LE(DistanceTo(GuideLayer::Graticule, q), slack()) << "elevation " << elevation << " turn " << turn;
    }
  }
  EXPECT_GT(seen, 5);
  // Halfway between the lines, away from the poles, nothing is drawn: seen
  // along +Y only, since with an aim another line's picture may pass over
  // such a point (as in the two-circle kinds).
  const GuideAim& aim = GetParam().aim;
  if (aim.yaw != 0 || aim.pitch != 0 || aim.roll != 0) return;
  for (const Real turn : {5, 35, 125, 345}) {
    for (const Real elevation : {-55, -5, 25, 45}) {
      Point3 q;
      if (!Reference(Far(Direction(turn, elevation), far), q)) continue;
      EXPECT_GT(DistanceTo(GuideLayer::Graticule, q), 2 * tolerance()) << turn << " " << elevation;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, GuideGeometryTest, ::testing::ValuesIn(AllKinds()));

// The main directions of a model's edges.
struct DirectionCase {
  const char* name;
  std::vector<std::pair<Point3, Point3>> edges;
  std::vector<Point3> expected;  // the main directions, heaviest first
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class EdgeDirectionsTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(EdgeDirectionsTest, TheMainDirectionsAreTheHeavyGroupsOfTheEdges) {
  const DirectionCase& c = GetParam();
  EdgeDirections directions;
  for (const auto& [a, b] : c.edges) directions.OnEdge(a, b);
  const std::vector<MainDirection> main = directions.Main();
  ASSERT_EQ(main.size(), c.expected.size());
  Real before = 2;
  for (std::size_t i = 0; i < main.size(); ++i) {
    const Point3 e = curves::Times(c.expected[i], 1 / curves::Length(c.expected[i]));
    EXPECT_NEAR(curves::Dot(main[i].direction, e), 1, 1e-6L) << i;
    EXPECT_LE(main[i].share, before);
    before = main[i].share;
  }
}

std::vector<DirectionCase> DirectionCases() {
  std::vector<DirectionCase> cases;
  // Opposite edges are one direction; a direction written once points up.
  cases.push_back({"opposite edges", {{{0, 0, 0}, {0, 0, -3}}, {{1, 1, 1}, {1, 1, 4}}}, {{0, 0, 1}}});
  // Within half a degree the edges are one group, weighted by length: the
  // mean lies nearer the longer.
  {
    const Real a = 0.3L * kDegree;
    cases.push_back({"a group within half a degree",
                     {{{0, 0, 0}, {3, 0, 0}}, {{0, 5, 0}, {std::cos(a), 5 + std::sin(a), 0}}},
                     {{3 + std::cos(a), std::sin(a), 0}}});
  }
  // A degree apart, two groups.
  cases.push_back({"two groups", {{{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {std::cos(kDegree), std::sin(kDegree), 0}}},
                   {{1, 0, 0}, {std::cos(kDegree), std::sin(kDegree), 0}}});
  // A direction of less than 5 % of the length is not main; empty edges are
  // nothing.
  cases.push_back({"a light direction",
                   {{{0, 0, 0}, {0, 10, 0}}, {{0, 0, 0}, {0.3L, 0, 0.3L}}, {{1, 1, 1}, {1, 1, 1}}},
                   {{0, 1, 0}}});
  // At most twelve: of twenty equal directions none is main (each 5 %
  // exactly would be; here each is less).
  {
    DirectionCase many{"twenty-one equal directions", {}, {}};
    for (int i = 0; i < 21; ++i) {
      const Real a = i * 8 * kDegree;
      many.edges.push_back({{0, 0, 0}, {std::cos(a), std::sin(a), 0.5L}});
    }
    cases.push_back(many);
  }
  {
    DirectionCase fifteen{"fifteen heavy directions, twelve kept", {}, {}};
    for (int i = 0; i < 15; ++i) {
      const Real a = i * 10 * kDegree;
      const Real length = 1 + i * 0.01L;  // the later the heavier
      fifteen.edges.push_back({{0, 0, 0}, {length * std::cos(a), length * std::sin(a), 1}});
    }
    for (int i = 14; i >= 3; --i) {
      const Real a = i * 10 * kDegree;
      const Real length = 1 + i * 0.01L;
      fifteen.expected.push_back({length * std::cos(a), length * std::sin(a), 1});
    }
    cases.push_back(fifteen);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeDirectionsTest, ::testing::ValuesIn(DirectionCases()));

}  // namespace
}  // namespace quilmora
