// The decoders on small entities written tag by tag: the points each takes
// into the world (object coordinates, elevation, the SOLID's order), the
// paths and faces its geometry becomes, and what makes no geometry.

#include "entities/entity_decoders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/stored_entity.h"

namespace quilmora::entities {
namespace {

using testing::Gathered;
using testing::Pairs;

Pairs Point(int code, double x, double y, double z) {
  return {{code, std::to_string(x)}, {code + 10, std::to_string(y)}, {code + 20, std::to_string(z)}};
}
Pairs operator+(Pairs a, const Pairs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ExpectPoint(const Point3& p, double x, double y, double z, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(p.x), x, 1e-12) << what;
  EXPECT_NEAR(static_cast<double>(p.y), y, 1e-12) << what;
  EXPECT_NEAR(static_cast<double>(p.z), z, 1e-12) << what;
}

// The path's pieces as their ends in the world (a curve's at its from()
// and to()), with whether each is a curve.
struct Seen {
  Point3 a, b;
  bool curve;
};
std::vector<Seen> PiecesOf(const Path& path) {
  std::vector<Seen> seen;
  for (const Path::Piece& piece : path.pieces()) {
    if (piece.curve != nullptr) {
      seen.push_back({piece.curve->At(piece.curve->from()), piece.curve->At(piece.curve->to()), true});
    } else {
      seen.push_back({piece.a, piece.b, false});
    }
  }
  return seen;
}

// Paths: each case's pieces, ends and curves, and whether it is closed.
struct PathCase {
  const char* name;
  Pairs entity;
  bool (*decode)(const GatheredEntity&, Path&);
  bool decodes;
  std::vector<Seen> pieces;
  bool closed;
};

bool Lw(const GatheredEntity& e, Path& p) { return DecodeLwPolyline(e, p); }
bool Poly(const GatheredEntity& e, Path& p) { return DecodePolylinePath(e, p); }
bool Leader(const GatheredEntity& e, Path& p) { return DecodeLeader(e, p); }

Pairs Vertex(double x, double y, double z, int flags = 0, const char* bulge = nullptr) {
  Pairs v = Pairs{{0, "VERTEX"}, {8, "0"}} + Point(10, x, y, z) + Pairs{{70, std::to_string(flags)}};
  if (bulge != nullptr) v.push_back({42, bulge});
  return v;
}

const PathCase kPaths[] = {
    // Seen from below (extrusion 0, 0, -1) the object X runs along -X; the
    // elevation is the object Z, the world's -Z. The bulge of 1 makes the
    // second segment a half circle.
    {"LwPolylineInItsObjectCoordinatesWithABulge",
     Pairs{{0, "LWPOLYLINE"}, {38, "2"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {42, "1"},
           {10, "1"}, {20, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}},
     Lw, true,
     {{{0, 0, -2}, {-1, 0, -2}, false}, {{-1, 0, -2}, {-1, 1, -2}, true}, {{-1, 1, -2}, {0, 0, -2}, false}},
     true},
    {"LwPolylineOfOneVertexIsNone", Pairs{{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}}, Lw, false, {}, false},
    // A 2D polyline at its elevation (the head's 30), its spline frame
    // point (16) off the curve.
    {"PolylineAtItsElevationWithoutFramePoints",
     Pairs{{0, "POLYLINE"}, {66, "1"}} + Point(10, 0, 0, 3) + Pairs{{70, "0"}} + Vertex(0, 0, 9) +
         Vertex(5, 5, 9, 16) + Vertex(2, 0, 9) + Pairs{{0, "SEQEND"}},
     Poly, true, {{{0, 0, 3}, {2, 0, 3}, false}}, false},
    // A 3D polyline's vertices lie in the world; a bulge is no part of it.
    {"Polyline3dInTheWorldWithoutBulges",
     Pairs{{0, "POLYLINE"}, {66, "1"}} + Point(10, 0, 0, 0) + Pairs{{70, "9"}} + Vertex(0, 0, 1, 32, "1") +
         Vertex(1, 0, 2, 32) + Pairs{{0, "SEQEND"}},
     Poly, true, {{{0, 0, 1}, {1, 0, 2}, false}, {{1, 0, 2}, {0, 0, 1}, false}}, true},
    {"PolygonMeshIsNoPath",
     Pairs{{0, "POLYLINE"}, {66, "1"}, {70, "16"}} + Vertex(0, 0, 0, 64) + Vertex(1, 0, 0, 64) +
         Pairs{{0, "SEQEND"}},
     Poly, false, {}, false},
    // A LEADER's points without their Z lie at Z 0.
    {"LeaderOpenThroughItsVertices",
     Pairs{{0, "LEADER"}, {10, "0"}, {20, "0"}} + Point(10, 1, 1, 1), Leader, true,
     {{{0, 0, 0}, {1, 1, 1}, false}}, false},
};

TEST(EntityDecoders, PathsInTheWorld) {
  for (const PathCase& c : kPaths) {
    const GatheredEntity entity = Gathered(c.entity);
    Path path;
    ASSERT_EQ(c.decode(entity, path), c.decodes) << c.name;
    if (!c.decodes) continue;
    const std::vector<Seen> seen = PiecesOf(path);
    ASSERT_EQ(seen.size(), c.pieces.size()) << c.name;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const std::string what = std::string(c.name) + " piece " + std::to_string(i);
      EXPECT_EQ(seen[i].curve, c.pieces[i].curve) << what;
      ExpectPoint(seen[i].a, static_cast<double>(c.pieces[i].a.x), static_cast<double>(c.pieces[i].a.y),
                  static_cast<double>(c.pieces[i].a.z), what + " start");
      ExpectPoint(seen[i].b, static_cast<double>(c.pieces[i].b.x), static_cast<double>(c.pieces[i].b.y),
                  static_cast<double>(c.pieces[i].b.z), what + " end");
    }
    EXPECT_EQ(path.closed(), c.closed) << c.name;
  }
}

// Faces: a SOLID goes round 1-2-4-3 in its object coordinates, a 3DFACE
// keeps its invisible edges (bits 1 to 8 of 70 alone), a missing fourth
// corner is the third; without three corners there is no face.
TEST(EntityDecoders, FacesAndTheirCorners) {
  curves::Face face;
  ASSERT_TRUE(DecodeSolid(Gathered(Pairs{{0, "SOLID"}} + Point(10, 0, 0, 1) + Point(11, 1, 0, 1) +
                                   Point(12, 0, 1, 1) + Point(13, 1, 1, 1) +
                                   Pairs{{210, "0"}, {220, "0"}, {230, "-1"}}),
                          face));
  ExpectPoint(face.corners[0], 0, 0, -1, "solid 1");
  ExpectPoint(face.corners[1], -1, 0, -1, "solid 2");
  ExpectPoint(face.corners[2], -1, 1, -1, "solid 4");
  ExpectPoint(face.corners[3], 0, 1, -1, "solid 3");

  ASSERT_TRUE(DecodeFace3d(
      Gathered(Pairs{{0, "3DFACE"}, {70, "21"}} + Point(10, 0, 0, 0) + Point(11, 1, 0, 0) + Point(12, 1, 1, 0)),
      face));
  EXPECT_EQ(face.invisible, 5);
  ExpectPoint(face.corners[3], 1, 1, 0, "the fourth corner the third");

  EXPECT_FALSE(DecodeFace3d(Gathered(Pairs{{0, "3DFACE"}} + Point(10, 0, 0, 0) + Point(11, 1, 0, 0)), face));
  EXPECT_FALSE(DecodeSolid(Gathered(Pairs{{0, "TRACE"}} + Point(10, 0, 0, 0) + Point(12, 1, 0, 0)), face));
}

// Meshes: a polygon mesh of 2 by 3 closed in N has 1 by 3 cells, the last
// back to the first column; a polyface triangle's hidden third edge is the
// face's fourth.
TEST(EntityDecoders, MeshFaces) {
  Pairs mesh = {{0, "POLYLINE"}, {66, "1"}, {70, "48"}, {71, "2"}, {72, "3"}};
  for (int m = 0; m < 2; ++m) {
    for (int n = 0; n < 3; ++n) mesh = mesh + Vertex(n, 0, m, 64);
  }
  std::vector<curves::Face> faces;
  const GatheredEntity polygon = Gathered(mesh + Pairs{{0, "SEQEND"}});
  EXPECT_EQ(PolylineFormOf(polygon), PolylineForm::PolygonMesh);
  DecodeMeshFaces(polygon, faces);
  ASSERT_EQ(faces.size(), 3u);
  ExpectPoint(faces[2].corners[0], 2, 0, 0, "last cell");
  ExpectPoint(faces[2].corners[2], 0, 0, 1, "last cell, back to the first column");

  Pairs polyface = {{0, "POLYLINE"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "1"}};
  polyface = polyface + Vertex(0, 0, 0, 192) + Vertex(1, 0, 0, 192) + Vertex(0, 1, 0, 192) +
             Pairs{{0, "VERTEX"}} + Point(10, 0, 0, 0) + Pairs{{70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"}} +
             Pairs{{0, "SEQEND"}};
  const GatheredEntity face = Gathered(polyface);
  EXPECT_EQ(PolylineFormOf(face), PolylineForm::Polyface);
  DecodeMeshFaces(face, faces);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].invisible, 8);
  ExpectPoint(faces[0].corners[3], 0, 1, 0, "the triangle's fourth corner its third");
}

// Conics: what a curve needs and does not have makes none.
TEST(EntityDecoders, ConicsOnlyFromValuesThatMakeOne) {
  const struct {
    const char* name;
    Pairs entity;
    bool decodes;
  } rows[] = {
      {"Circle", Pairs{{0, "CIRCLE"}, {40, "2"}} + Point(10, 0, 5, 0), true},
      {"CircleOfNoRadius", Pairs{{0, "CIRCLE"}, {40, "0"}} + Point(10, 0, 5, 0), false},
      {"ArcWithAnAngleThatDoesNotRead", Pairs{{0, "ARC"}, {40, "2"}, {50, "zero"}} + Point(10, 0, 5, 0), false},
      {"ArcWithoutAngles", Pairs{{0, "ARC"}, {40, "2"}} + Point(10, 0, 5, 0), true},
      {"Ellipse", Pairs{{0, "ELLIPSE"}, {40, "0.5"}} + Point(10, 0, 5, 0) + Point(11, 2, 0, 0), true},
      {"EllipseOfRatioAboveOne", Pairs{{0, "ELLIPSE"}, {40, "1.5"}} + Point(10, 0, 5, 0) + Point(11, 2, 0, 0),
       false},
      {"EllipseWithoutAMajorAxis", Pairs{{0, "ELLIPSE"}, {40, "0.5"}} + Point(10, 0, 5, 0) + Point(11, 0, 0, 0),
       false},
      {"LineIsNoConic", Pairs{{0, "LINE"}} + Point(10, 0, 0, 0) + Point(11, 1, 0, 0), false},
  };
  for (const auto& row : rows) EXPECT_EQ(DecodeConic(Gathered(row.entity)).has_value(), row.decodes) << row.name;
}

TEST(EntityDecoders, CommonPropertiesAsValueWords) {
  const GatheredEntity line = Gathered(
      {{0, "LINE"}, {5, "2A"}, {330, "1F"}, {8, "  MURI  "}, {6, " TRATTO "}, {62, "  3"}, {370, "25"}, {67, "1"}});
  const CommonProperties common = CommonOf(line);  // views into the entity
  EXPECT_EQ(common.handle, "2A");
  EXPECT_EQ(common.owner, "1F");
  EXPECT_EQ(common.layer, "MURI");
  EXPECT_EQ(common.lineType, "TRATTO");
  EXPECT_EQ(common.colour, "3");
  EXPECT_EQ(common.lineWeight, "25");
  EXPECT_TRUE(common.trueColour.empty());
  EXPECT_TRUE(common.paperSpace);
}

}  // namespace
}  // namespace quilmora::entities
