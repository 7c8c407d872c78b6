// Curve mode's field of view: whatever an edge, a curve or a face writes
// lies within the field, measured in the kind's own angles from the
// picture alone (each kind's formulas inverted); an edge crossing the
// field's border ends on it; a face is cut there with the cut invisible; a
// face about the view whose corners all lie outside the field keeps its
// part within.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "curves/conic.h"
#include "curves/edge_chain.h"
#include "curves/face_grid.h"
#include "geometry/field_bounds.h"

namespace quilmora::testing {
namespace {

using curves::EdgeChain;
using curves::Face;
using curves::FaceGrid;
using curves::ViewMap;

constexpr Point3 kCentre{2, -3, 1};
constexpr Real kRadius = 10;
constexpr Real kPi = std::numbers::pi_v<Real>;

Real Degrees(Real radians) { return radians * 180 / kPi; }

// The angle a mapping laid at `reach` from the centre.
Real Unmapped(ProjectionMapping mapping, Real reach) {
  const Real r = kRadius;
  switch (mapping) {
    case ProjectionMapping::Orthographic: return std::asin(std::clamp(reach / r, Real{-1}, Real{1}));
    case ProjectionMapping::Stereographic: return 2 * std::atan(reach / (2 * r));
    case ProjectionMapping::Developed: return reach / r;
    case ProjectionMapping::ChordTransfer: break;
  }
  return 2 * std::asin(std::clamp(reach / (2 * r), Real{-1}, Real{1}));
}

// The two angles of the field under which PV sees what the picture shows
// at `q` (output X and Y), in degrees, as the field measures them: the
// sphere's angle from the view (twice, to compare with H), the cylinders'
// and the circles' angles across and up the picture (twice each).
struct Seen {
  Real horizontal = 0;
  Real vertical = 0;
};
Seen SeenAt(ProjectionKind kind, const Point3& q) {
  const ProjectionKindEntry& entry = *FindProjectionKind(kind);
  const Real x = q.x - kCentre.x, y = q.y - kCentre.z;
  const bool stereographic = entry.mapping == ProjectionMapping::Stereographic;
  switch (entry.family) {
    case ProjectionFamily::Sphere: {
      const Real a = Unmapped(entry.mapping, std::hypot(x, y));
      return {2 * Degrees(a), 0};
    }
    case ProjectionFamily::VerticalCylinder: {
      const Real turn = Unmapped(entry.mapping, x);
      const Real along = std::atan((stereographic ? y * (1 + std::cos(turn)) / 2 : y) / kRadius);
      return {2 * Degrees(std::fabs(turn)), 2 * Degrees(std::fabs(along))};
    }
    case ProjectionFamily::HorizontalCylinder: {
      const Real turn = Unmapped(entry.mapping, y);
      const Real along = std::atan((stereographic ? x * (1 + std::cos(turn)) / 2 : x) / kRadius);
      return {2 * Degrees(std::fabs(along)), 2 * Degrees(std::fabs(turn))};
    }
    case ProjectionFamily::Circles: break;
  }
  return {2 * Degrees(std::fabs(Unmapped(entry.mapping, x))), 2 * Degrees(std::fabs(Unmapped(entry.mapping, y)))};
}

// How far beyond the field a point is seen, in degrees (0 within).
Real Beyond(ProjectionKind kind, Real h, Real v, const Point3& q) {
  const Seen seen = SeenAt(kind, q);
  const bool sphere = FindProjectionKind(kind)->family == ProjectionFamily::Sphere;
  return std::max({Real{0}, seen.horizontal - h, sphere ? Real{0} : seen.vertical - v});
}

Point3 At(Real x, Real y, Real z) { return {kCentre.x + x, kCentre.y + y, kCentre.z + z}; }

struct FieldCase {
  ProjectionKind kind;
  Real horizontal, vertical;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << "kind " << c.kind << " " << c.horizontal << "," << c.vertical; }

std::vector<FieldCase> Cases() {
  std::vector<FieldCase> cases;
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
    for (const auto& [h, v] : {std::pair<Real, Real>{60, 60}, {120, 40}, {30, 150}, {170, 100}}) {
      cases.push_back({kind, h, v});
    }
  }
  return cases;
}

class FieldOfViewTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  FieldOfViewTest() : view_(Params(), kRadius / 1000) { view_.SetField(GetParam().horizontal, GetParam().vertical); }
  static ProjectionParams Params() {
    ProjectionParams params;
    params.centre = kCentre;
    params.radius = kRadius;
    params.kind = GetParam().kind;
    return params;
  }
  Real BeyondOf(const Point3& q) const { return Beyond(GetParam().kind, GetParam().horizontal, GetParam().vertical, q); }
  // On the field's border: one of its angles equals the field's.
  Real OffBorder(const Point3& q) const {
    const Seen seen = SeenAt(GetParam().kind, q);
    const bool sphere = FindProjectionKind(GetParam().kind)->family == ProjectionFamily::Sphere;
    const Real h = std::fabs(seen.horizontal - GetParam().horizontal);
    const Real v = std::fabs(seen.vertical - GetParam().vertical);
    return sphere ? h : std::min(h, v);
  }

  ViewMap view_;
};

// Edges across the view in every direction: a wall ahead, the floor, the
// ceiling, walls beside, lines through the eye's neighbourhood.
const std::vector<std::pair<Point3, Point3>>& Edges() {
  static const std::vector<std::pair<Point3, Point3>> edges = [] {
    std::vector<std::pair<Point3, Point3>> list;
    for (int i = -4; i <= 4; ++i) {
      const Real s = i * 7.5L;
      list.push_back({At(-60, 20, s), At(60, 20, s)});      // across the wall ahead
      list.push_back({At(s, 20, -60), At(s, 20, 60)});      // up the wall ahead
      list.push_back({At(s, 0.5L, -5), At(s, 80, -5)});     // along the floor
      list.push_back({At(-40, 3 + i, 8), At(40, 40 - i, 8)});  // the ceiling, askew
      list.push_back({At(-15, 1, s), At(-15, 60, s)});      // the wall on the left
      list.push_back({At(0.5L, -10, s), At(0.5L + s, 90, -s)});  // from behind the eye
    }
    return list;
  }();
  return edges;
}

TEST_P(FieldOfViewTest, EveryVertexOfAnEdgeLiesWithinTheField) {
  EdgeChain chain(view_);
  int runs = 0;
  for (const auto& [a, b] : Edges()) {
    chain.Begin();
    chain.Add(a, b);
    chain.End(false);
    for (std::size_t r = 0; r < chain.runCount(); ++r) {
      ++runs;
      for (const Point3& q : chain.run(r)) ASSERT_LE(BeyondOf(q), 1e-6L) << q.x << " " << q.y;
    }
  }
  EXPECT_GT(runs, 0);
}

// A point (a POINT, a text's place) has a picture only within the field,
// the cylinders' angle along the axis included.
TEST_P(FieldOfViewTest, APointHasAPictureOnlyWithinTheField) {
  int seen = 0, lost = 0;
  for (int i = -12; i <= 12; ++i) {
    for (int j = -12; j <= 12; ++j) {
      for (const Real ahead : {0.2L, 3.0L, 20.0L}) {
        Point3 q;
        if (!view_.Map(At(i * 4.0L, ahead, j * 4.0L), q)) {
          ++lost;
          continue;
        }
        ++seen;
        ASSERT_LE(BeyondOf(q), 1e-6L) << i << " " << j << " " << ahead;
      }
    }
  }
  EXPECT_GT(seen, 0);
  EXPECT_GT(lost, 0);
}

TEST_P(FieldOfViewTest, AnEdgeCrossingTheBorderEndsOnIt) {
  EdgeChain chain(view_);
  int crossings = 0;
  for (const auto& [a, b] : Edges()) {
    chain.Begin();
    chain.Add(a, b);
    chain.End(false);
    Point3 pa, pb;
    const bool aSeen = view_.Map(a, pa), bSeen = view_.Map(b, pb);
    if (chain.runCount() != 1 || aSeen == bSeen || !(a.y > kCentre.y + 0.01L) || !(b.y > kCentre.y + 0.01L)) continue;
    ++crossings;
    const std::vector<Point3>& run = chain.run(0);
    const Point3& end = aSeen ? run.back() : run.front();
    // On the border: within the tolerance of where it is in the picture,
    // here within a trace of its angle.
    EXPECT_LE(OffBorder(end), 1e-6L) << end.x << " " << end.y;
  }
  EXPECT_GT(crossings, 0);
}

TEST_P(FieldOfViewTest, EveryPointOfACurveLiesWithinTheField) {
  EdgeChain chain(view_);
  // A circle ahead and one about the eye, on the floor.
  const curves::Conic ahead(At(3, 25, 2), {30, 0, 0}, {0, 0, 30}, 0, 2 * kPi);
  const curves::Conic around(At(0, 0, -4), {40, 0, 0}, {0, 40, 0}, 0, 2 * kPi);
  int points = 0;
  for (const curves::Conic* conic : {&ahead, &around}) {
    chain.Begin();
    chain.AddCurve(*conic);
    chain.End(true);
    for (std::size_t r = 0; r < chain.runCount(); ++r) {
      for (const Point3& q : chain.run(r)) {
        ++points;
        ASSERT_LE(BeyondOf(q), 1e-6L) << q.x << " " << q.y;
      }
    }
  }
  EXPECT_GT(points, 0);
}

// Faces: a wall ahead larger than any field, the floor, a slanted face
// through the border, a triangle.
std::vector<Face> Faces() {
  std::vector<Face> faces;
  faces.push_back({{At(-80, 15, -80), At(80, 15, -80), At(80, 15, 80), At(-80, 15, 80)}, 0});
  faces.push_back({{At(-50, 0.5L, -6), At(50, 0.5L, -6), At(50, 70, -6), At(-50, 70, -6)}, 0});
  faces.push_back({{At(-5, 5, -3), At(40, 30, 10), At(30, 12, 40), At(-8, 4, 6)}, 0});
  faces.push_back({{At(-30, 9, 30), At(30, 12, 25), At(0, 40, -35), At(0, 40, -35)}, 0});
  return faces;
}

TEST_P(FieldOfViewTest, EveryCornerOfAFaceLiesWithinTheField) {
  FaceGrid grid(view_);
  std::size_t cells = 0;
  for (const Face& face : Faces()) {
    grid.Cut(face);
    cells += grid.cells().size();
    for (const Face& cell : grid.cells()) {
      for (const Point3& q : cell.corners) ASSERT_LE(BeyondOf(q), 1e-6L) << q.x << " " << q.y;
    }
  }
  EXPECT_GT(cells, 0u);
}

// A cut along the border is invisible: a visible edge of a cell lies on
// one of the face's own (all visible) edges, never with both ends on the
// border and its middle along it (a face's edge through the field has its
// middle well inside; a cut along the cone strays from it by no more than
// the tolerance, a fraction of a degree here).
TEST_P(FieldOfViewTest, TheCutAlongTheBorderIsInvisible) {
  FaceGrid grid(view_);
  for (const Face& face : Faces()) {
    grid.Cut(face);
    for (const Face& cell : grid.cells()) {
      for (int e = 0; e < 4; ++e) {
        if ((cell.invisible & (1u << e)) != 0) continue;
        const Point3& p = cell.corners[static_cast<std::size_t>(e)];
        const Point3& q = cell.corners[static_cast<std::size_t>((e + 1) % 4)];
        if (p == q) continue;
        const Point3 middle = curves::Lerp(p, q, 0.5L);
        EXPECT_FALSE(OffBorder(p) < 1e-7L && OffBorder(q) < 1e-7L && OffBorder(middle) < 0.5L)
            << "visible edge along the border";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KindsAndFields, FieldOfViewTest, ::testing::ValuesIn(Cases()));

// The area of a face's picture, from its cells (each a quadrilateral or a
// triangle in the picture's plane).
Real PictureArea(const std::vector<Face>& cells) {
  Real area = 0;
  for (const Face& cell : cells) {
    const auto& c = cell.corners;
    area += std::fabs((c[2].x - c[0].x) * (c[3].y - c[1].y) - (c[3].x - c[1].x) * (c[2].y - c[0].y)) / 2;
  }
  return area;
}

// A wall ahead whose corners all lie outside the sphere's cone: its part
// within is the disc of the cone's picture, whatever the cut leaves of it
// lies within the tolerance of the circle.
TEST(FieldOfViewSphere, AWallAroundTheConeKeepsItsDisc) {
  for (const ProjectionKind kind : {SphereOrthographic, SphereStereographic}) {
    for (const Real h : {20.0L, 90.0L, 150.0L}) {
      ProjectionParams params;
      params.centre = kCentre;
      params.radius = kRadius;
      params.kind = kind;
      const Real tolerance = kRadius / 1000;
      ViewMap view(params, tolerance);
      view.SetField(h, h);
      FaceGrid grid(view);
      grid.Cut({{At(-500, 10, -400), At(600, 10, -500), At(500, 10, 600), At(-400, 10, 500)}, 0});
      const Real reach = MappedReach(FindProjectionKind(kind)->mapping, kRadius, h / 2 * kPi / 180);
      const Real area = PictureArea(grid.cells());
      // Within the circle, and missing no more than the band of the
      // tolerance along it.
      EXPECT_LE(area, kPi * reach * reach * (1 + 1e-9L)) << kind << " " << h;
      EXPECT_GE(area, kPi * (reach - tolerance) * (reach - tolerance)) << kind << " " << h;
    }
  }
}

// A field as wide as the kind's bound clips nothing the eye's plane (and,
// for the cylinders, the widest reach) keeps.
TEST(FieldOfViewBound, TheWidestFieldKeepsTheWholeView) {
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
    ProjectionParams params;
    params.centre = kCentre;
    params.radius = kRadius;
    params.kind = kind;
    ViewMap view(params, kRadius / 1000, 90);
    ViewMap field(params, kRadius / 1000);
    const FieldBounds bounds = FieldBoundsOf(kind);
    field.SetField(bounds.horizontal, bounds.vertical);
    EXPECT_EQ(field.planeCount(), 0u) << kind;
    EXPECT_FALSE(field.hasCone()) << kind;
    if (view.hasReach()) {
      EXPECT_EQ(field.reachShare(), view.reachShare()) << kind;
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
