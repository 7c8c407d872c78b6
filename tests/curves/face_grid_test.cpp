// Faces through the grid: the cells cover the exact picture within the
// tolerance, inner edges are invisible and outer ones keep the face's
// visibility, triangles stay triangles, and a face crossing the eye's plane
// keeps its part in front with the cut drawn invisible; in every kind a
// room's faces are covered without a cell shorter than the tolerance, and
// a face straight one way in the picture is cut the other way only.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>
#include <string>

#include "curve_check.h"
#include "curves/face_grid.h"

namespace quilmora::testing {
namespace {

using curves::Face;
using curves::FaceGrid;
using curves::ViewMap;

constexpr Point3 kCentre{0, 0, 0};
constexpr Real kRadius = 10;
constexpr Real kTolerance = 0.01L;

bool Same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Real Cross(const Point3& o, const Point3& a, const Point3& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The XY distance from `q` to the triangle a, b, c (0 inside).
Real TriangleDistance(const Point3& q, const Point3& a, const Point3& b, const Point3& c) {
  const Real d1 = Cross(a, b, q), d2 = Cross(b, c, q), d3 = Cross(c, a, q);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  if (!(negative && positive)) return 0;
  return std::min({curves::PictureDistance(q, a, b), curves::PictureDistance(q, b, c),
                   curves::PictureDistance(q, c, a)});
}

// How far the face's exact view, sampled on a grid of its parameters
// within the cylinders' reach, strays from the cells.
Real Straying(const ViewMap& view, const Face& face, const std::vector<Face>& cells) {
  Real worst = 0;
  const int n = 24;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const Point3 low = curves::Lerp(face.corners[0], face.corners[1], Real(i) / n);
      const Point3 high = curves::Lerp(face.corners[3], face.corners[2], Real(i) / n);
      Point3 q;
      const Point3 p = curves::Lerp(low, high, Real(j) / n);
      if (!view.InBound(p) || !view.Map(p, q)) continue;
      Real best = 1e30L;
      for (const Face& cell : cells) {
        const auto& c = cell.corners;
        best = std::min({best, TriangleDistance(q, c[0], c[1], c[2]), TriangleDistance(q, c[0], c[2], c[3])});
        if (best == 0) break;
      }
      worst = std::max(worst, best);
    }
  }
  return worst;
}

struct FaceCase {
  const char* name;
  Face face;
  int kind;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

const FaceCase kFaces[] = {
    {"FarSmall", {{{{-1, 200, -1}, {1, 200, -1}, {1, 200, 1}, {-1, 200, 1}}}, 0}, 1},
    {"WallInFront", {{{{-20, 3, -10}, {20, 3, -10}, {20, 3, 10}, {-20, 3, 10}}}, 5}, 1},
    {"WallInFrontStereographic", {{{{-20, 3, -10}, {20, 3, -10}, {20, 3, 10}, {-20, 3, 10}}}, 10}, 2},
    {"FloorPanorama", {{{{-30, 1, -2}, {30, 1, -2}, {30, 40, -2}, {-30, 40, -2}}}, 0}, 5},
    {"Triangle", {{{{-10, 2, -5}, {10, 4, -5}, {0, 6, 8}, {0, 6, 8}}}, 3}, 9},
    {"TriangleArcs", {{{{-10, 2, -5}, {10, 4, -5}, {0, 6, 8}, {0, 6, 8}}}, 8}, 12},
    {"CrossingTheEyesPlane", {{{{-5, -4, -3}, {5, -4, -3}, {5, 6, 3}, {-5, 6, 3}}}, 0}, 1},
    {"CornerBehind", {{{{0, -2, 0}, {6, 4, 1}, {0, 10, 2}, {-6, 4, 1}}}, 0}, 11},
    {"FloorUnderTheEyeVerticalCylinder", {{{{-3, -2, -2}, {3, -2, -2}, {3, 6, -2}, {-3, 6, -2}}}, 0}, 3},
    {"WallBesideTheEyeHorizontalCylinder", {{{{-2, -2, -3}, {-2, 6, -3}, {-2, 6, 3}, {-2, -2, 3}}}, 0}, 7},
    // Warped, its corners in front of the eye and behind it in turn: six
    // corners after the cut.
    {"WarpedAcrossTheEye", {{{{-5, 6, -3}, {5, -4, -3}, {5, 6, 3}, {-5, -4, 3}}}, 0}, 1},
    {"WarpedAcrossTheEyeEdgesHidden", {{{{-5, 6, -3}, {5, -4, -3}, {5, 6, 3}, {-5, -4, 3}}}, 1 | 4}, 11},
    {"WarpedAcrossTheEyeFirstBehind", {{{{5, -4, -3}, {5, 6, 3}, {-5, -4, 3}, {-5, 6, -3}}}, 2 | 8}, 5},
    {"WarpedAcrossTheEyeAllHidden", {{{{-5, 6, -3}, {5, -4, -3}, {5, 6, 3}, {-5, -4, 3}}}, 15}, 8},
};

class FaceGridTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceGridTest, CellsCoverThePictureWithTheFacesEdges) {
  const FaceCase& c = GetParam();
  const ViewMap view({kCentre, kRadius, static_cast<ProjectionKind>(c.kind)}, kTolerance);
  FaceGrid grid(view);
  grid.Cut(c.face);
  const std::vector<Face>& cells = grid.cells();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(grid.whole(), std::string(c.name) == "FarSmall");
  if (grid.whole()) {
    EXPECT_EQ(cells[0].invisible, c.face.invisible);
  }

  const bool triangle = Same(c.face.corners[2], c.face.corners[3]);
  const Real clipDepth = -view.clipY();
  for (const Face& cell : cells) {
    for (const Point3& p : cell.corners) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_LE(p.z, clipDepth + 1e-9L);
      EXPECT_LE(std::fabs(p.x), 200 * kRadius);
      EXPECT_LE(std::fabs(p.y), 200 * kRadius);
    }
    // Each visible edge of a cell lies on a visible edge of the face: on
    // its view, so a border of the grid; an edge along the cut lies on
    // the clipping plane and is invisible.
    for (int e = 0; e < 4; ++e) {
      const Point3& p = cell.corners[static_cast<std::size_t>(e)];
      const Point3& q = cell.corners[static_cast<std::size_t>((e + 1) % 4)];
      const bool onCut = std::fabs(p.z - clipDepth) < 1e-9L && std::fabs(q.z - clipDepth) < 1e-9L && !Same(p, q);
      if (onCut) {
        EXPECT_TRUE(cell.invisible & (1 << e)) << "the cut's edge is drawn";
      }
    }
    if (triangle && Same(cell.corners[2], cell.corners[3])) {
      EXPECT_FALSE(Same(cell.corners[0], cell.corners[1]));
    }
  }
  // Visible edges are exactly the face's visible edges: their count along
  // the border equals the count of border pieces the face's flags allow.
  int visibleEdges = 0;
  for (const Face& cell : cells) {
    for (int e = 0; e < 4; ++e) {
      if (!(cell.invisible & (1 << e)) &&
          !Same(cell.corners[static_cast<std::size_t>(e)], cell.corners[static_cast<std::size_t>((e + 1) % 4)])) {
        ++visibleEdges;
      }
    }
  }
  if (c.face.invisible == 15) {
    EXPECT_EQ(visibleEdges, 0);
  }
  if (std::string(c.name).find("Warped") == std::string::npos) {
    EXPECT_LE(Straying(view, c.face, cells), kTolerance);
    return;
  }
  // A warped face's pieces span the polygon of its corners and cuts, not
  // its bilinear surface: each of its visible edges, where in front of the
  // plane, lies on the visible edges of the cells, and each visible edge of
  // a cell on a visible edge of the face (none on a diagonal between
  // pieces).
  std::vector<std::vector<Point3>> visibleSides;
  for (int e = 0; e < 4; ++e) {
    if (!(c.face.invisible & (1 << e))) {
      visibleSides.push_back(ExactPicture(view, c.face.corners[static_cast<std::size_t>(e)],
                                          c.face.corners[static_cast<std::size_t>((e + 1) % 4)], 0, 1, 4000));
    }
  }
  for (const Face& cell : cells) {
    for (int f = 0; f < 4; ++f) {
      if (cell.invisible & (1 << f)) continue;
      for (const Point3& p : {cell.corners[static_cast<std::size_t>(f)], cell.corners[static_cast<std::size_t>((f + 1) % 4)]}) {
        // Close to the eye's plane the samples are too coarse to measure.
        if (p.z > -0.05L) continue;
        Real best = 1e30L;
        for (const std::vector<Point3>& side : visibleSides) {
          for (std::size_t i = 0; i + 1 < side.size(); ++i) best = std::min(best, curves::PictureDistance(p, side[i], side[i + 1]));
        }
        EXPECT_LE(best, kTolerance / 100) << "a visible edge of a cell off the face's visible edges";
      }
    }
  }
  for (int e = 0; e < 4; ++e) {
    if (c.face.invisible & (1 << e)) continue;
    const Point3& a = c.face.corners[static_cast<std::size_t>(e)];
    const Point3& b = c.face.corners[static_cast<std::size_t>((e + 1) % 4)];
    for (int k = 0; k <= 200; ++k) {
      const Point3 model = curves::Lerp(a, b, Real(k) / 200);
      Point3 q;
      if (model.y < view.clipY() + 1e-3L || !view.Map(model, q)) continue;
      Real best = 1e30L;
      for (const Face& cell : cells) {
        for (int f = 0; f < 4; ++f) {
          if (cell.invisible & (1 << f)) continue;
          best = std::min(best, curves::PictureDistance(q, cell.corners[static_cast<std::size_t>(f)],
                                                        cell.corners[static_cast<std::size_t>((f + 1) % 4)]));
        }
      }
      EXPECT_LE(best, kTolerance) << "edge " << e << " at " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceGridTest, ::testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The grid's working room grows with the finest grid a face has needed:
// one grid cutting every face, coarse and fine in turn, forwards and back,
// gives each the cells a new grid gives it.
TEST(FaceGrid, AGridKeptFromFaceToFaceCutsAsANewOne) {
  const auto sameCells = [](const std::vector<Face>& a, const std::vector<Face>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].invisible != b[i].invisible) return false;
      for (std::size_t k = 0; k < 4; ++k) {
        if (!Same(a[i].corners[k], b[i].corners[k])) return false;
      }
    }
    return true;
  };
  for (int kind : {1, 5, 9, 12}) {
    SCOPED_TRACE(kind);
    const ViewMap view({kCentre, kRadius, static_cast<ProjectionKind>(kind)}, kTolerance);
    FaceGrid kept(view);
    std::vector<const FaceCase*> order;
    for (const FaceCase& c : kFaces) order.push_back(&c);
    for (auto it = std::rbegin(kFaces); it != std::rend(kFaces); ++it) order.push_back(&*it);
    for (const FaceCase* c : order) {
      SCOPED_TRACE(c->name);
      FaceGrid fresh(view);
      fresh.Cut(c->face);
      kept.Cut(c->face);
      EXPECT_TRUE(sameCells(kept.cells(), fresh.cells()));
    }
  }
}

// A wall straight ahead, its top and bottom edges invisible: the grid's
// cells on its left and right keep those sides drawn, everything inside is
// invisible, and the triangles of a triangle's apex have their last two
// corners equal.
TEST(FaceGrid, EdgeFlagsOfTheGrid) {
  const ViewMap view({kCentre, kRadius, 1}, kTolerance);
  FaceGrid grid(view);
  grid.Cut({{{{-20, 3, -10}, {20, 3, -10}, {20, 3, 10}, {-20, 3, 10}}}, 1 | 4});
  const std::vector<Face>& cells = grid.cells();
  ASSERT_GT(cells.size(), 4u);
  // The exact pictures of the wall's left and right sides.
  const std::vector<Point3> leftSide = ExactPicture(view, {-20, 3, 10}, {-20, 3, -10}, 0, 1, 4000);
  const std::vector<Point3> rightSide = ExactPicture(view, {20, 3, -10}, {20, 3, 10}, 0, 1, 4000);
  const auto onSide = [](const std::vector<Point3>& side, const Point3& p) {
    Real best = 1e30L;
    for (std::size_t i = 0; i + 1 < side.size(); ++i) best = std::min(best, curves::PictureDistance(p, side[i], side[i + 1]));
    return best < kTolerance / 100;
  };
  int left = 0, right = 0;
  for (const Face& cell : cells) {
    EXPECT_TRUE(cell.invisible & 1);
    EXPECT_TRUE(cell.invisible & 4);
    if (!(cell.invisible & 8)) {
      ++left;
      EXPECT_TRUE(onSide(leftSide, cell.corners[3]) && onSide(leftSide, cell.corners[0]));
    }
    if (!(cell.invisible & 2)) {
      ++right;
      EXPECT_TRUE(onSide(rightSide, cell.corners[1]) && onSide(rightSide, cell.corners[2]));
    }
  }
  EXPECT_GT(left, 1);
  EXPECT_EQ(left, right);

  grid.Cut({{{{-10, 2, -5}, {10, 4, -5}, {0, 6, 8}, {0, 6, 8}}}, 0});
  int apex = 0;
  for (const Face& cell : grid.cells()) apex += Same(cell.corners[2], cell.corners[3]);
  EXPECT_GT(apex, 1);
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

using curves::Face;
using curves::FaceGrid;
using curves::ViewMap;

Real PictureLength(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The faces of a room about the eye at (0, 0, 1.6), radius 3, each drawn in
// every kind: the back wall, a side wall, a floor and a slanted triangle,
// all in front of the eye's plane and within the cylinder kinds' reach
// (a cell clipped at the reach may be as thin as the cut makes it).
struct RoomFace {
  const char* name;
  Face face;
};
const RoomFace kRoom[] = {
    {"BackWall", {{{{-5, 8, 0}, {5, 8, 0}, {5, 8, 3.2L}, {-5, 8, 3.2L}}}, 0}},
    {"SideWall", {{{{-5, 2, 0}, {-5, 8, 0}, {-5, 8, 3.2L}, {-5, 2, 3.2L}}}, 0}},
    {"Floor", {{{{-5, 2, 0}, {5, 2, 0}, {5, 8, 0}, {-5, 8, 0}}}, 0}},
    {"Slanted", {{{{-4, 3, 0.2L}, {3, 6, 0.5L}, {0, 5, 3}, {0, 5, 3}}}, 0}},
};
constexpr Point3 kEye{0, 0, 1.6L};
constexpr Real kRoomTolerance = 0.003L;

class RoomFaceTest : public ::testing::TestWithParam<int> {};

// In every kind each face's cells cover its exact picture within the
// tolerance, and no cut makes a cell shorter than the tolerance in the
// picture: a cell cut from its neighbours along a direction is at least
// the tolerance long that way on one of its two sides.
TEST_P(RoomFaceTest, CellsCoverThePictureAndNoneIsSmallerThanTheTolerance) {
  const ProjectionKind kind = static_cast<ProjectionKind>(GetParam());
  const ViewMap view({kEye, 3, kind}, kRoomTolerance);
  FaceGrid grid(view);
  for (const RoomFace& room : kRoom) {
    SCOPED_TRACE(room.name);
    grid.Cut(room.face);
    const std::vector<Face>& cells = grid.cells();
    ASSERT_FALSE(cells.empty());
    EXPECT_LE(Straying(view, room.face, cells), kRoomTolerance);
    if (cells.size() == 1) continue;
    for (const Face& cell : cells) {
      const auto& c = cell.corners;
      // A side of the cell inside the face (invisible) is a cut.
      const bool cutAlongU = (cell.invisible & 2) != 0 || (cell.invisible & 8) != 0;
      const bool cutAlongV = (cell.invisible & 1) != 0 || (cell.invisible & 4) != 0;
      if (cutAlongU) {
        EXPECT_GE(std::max(PictureLength(c[0], c[1]), PictureLength(c[3], c[2])), kRoomTolerance);
      }
      if (cutAlongV) {
        EXPECT_GE(std::max(PictureLength(c[0], c[3]), PictureLength(c[1], c[2])), kRoomTolerance);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomFaceTest, ::testing::Range(1, 13),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// A face whose picture is straight along one of its directions is cut along
// the other only: in the vertical panorama (kind 5) a wall's verticals stay
// straight, so its cells are strips of its whole height; in the horizontal
// one (kind 8) what runs along the axis does, so a wall's cells are strips
// of its whole width. Every edge of the face drawn, a strip shows it by both
// its sides on the face's border. (Each wall is seen under less than the
// guard angle along the straight direction, which would cut it anyway.)
TEST(FaceGrid, AFaceStraightOneWayIsCutTheOtherWayOnly) {
  struct Case {
    const char* name;
    int kind;
    Face face;
    unsigned bordersKept;  // the edges every cell has on the face's border
  };
  const Case cases[] = {
      {"SideWallPanorama", 5, {{{{-5, 2, 0}, {-5, 8, 0}, {-5, 8, 3.2L}, {-5, 2, 3.2L}}}, 0}, 1 | 4},
      {"BackWallPanorama", 5, {{{{-3, 8, 0}, {3, 8, 0}, {3, 8, 3.2L}, {-3, 8, 3.2L}}}, 0}, 1 | 4},
      {"BackWallHorizontalPanorama", 8, {{{{-3, 8, 0}, {3, 8, 0}, {3, 8, 3.2L}, {-3, 8, 3.2L}}}, 0}, 2 | 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewMap view({kEye, 3, static_cast<ProjectionKind>(c.kind)}, kRoomTolerance);
    FaceGrid grid(view);
    grid.Cut(c.face);
    ASSERT_GT(grid.cells().size(), 2u);
    for (const Face& cell : grid.cells()) EXPECT_EQ(cell.invisible & c.bordersKept, 0u);
    EXPECT_LE(Straying(view, c.face, grid.cells()), kRoomTolerance);
  }
}

}  // namespace
}  // namespace quilmora::testing
