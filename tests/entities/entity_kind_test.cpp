// The kinds' table: every DXF type the program tells apart, read by its
// name with the blanks around it, the name written back for each kind, and
// the kinds the stages ask about.

#include "entities/entity_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quilmora::entities {
namespace {

struct NameCase {
  const char* name;
  Kind kind;
};

const NameCase kNames[] = {
    {"LINE", Kind::Line},           {"POINT", Kind::Point},         {"3DFACE", Kind::Face3d},
    {"SOLID", Kind::Solid},         {"TRACE", Kind::Solid},         {"POLYLINE", Kind::Polyline},
    {"VERTEX", Kind::Vertex},       {"SEQEND", Kind::SequenceEnd},  {"LWPOLYLINE", Kind::LwPolyline},
    {"CIRCLE", Kind::Circle},       {"ARC", Kind::Arc},             {"ELLIPSE", Kind::Ellipse},
    {"SPLINE", Kind::Spline},       {"MESH", Kind::Mesh},           {"INSERT", Kind::Insert},
    {"ATTRIB", Kind::Attrib},       {"ATTDEF", Kind::AttDef},       {"DIMENSION", Kind::Dimension},
    {"ARC_DIMENSION", Kind::ArcDimension}, {"LEADER", Kind::Leader}, {"MLINE", Kind::Mline},
    {"HATCH", Kind::Hatch},         {"TEXT", Kind::Text},           {"MTEXT", Kind::MText},
    {"SHAPE", Kind::Shape},         {"TOLERANCE", Kind::Tolerance}, {"XLINE", Kind::XLine},
    {"RAY", Kind::Ray},             {"VIEWPORT", Kind::Viewport},   {"IMAGE", Kind::Image},
    {"WIPEOUT", Kind::Wipeout},
    // Carried as they are: types the program does not tell apart, a name
    // in another case (DXF names are upper case), none at all.
    {"3DSOLID", Kind::Copied},      {"REGION", Kind::Copied},       {"ACAD_PROXY_ENTITY", Kind::Copied},
    {"line", Kind::Copied},         {"LINES", Kind::Copied},        {"", Kind::Copied},
};

TEST(EntityKind, EveryNameReadsAsItsKindWithOrWithoutBlanksAround) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(KindOf(c.name), c.kind) << c.name;
    EXPECT_EQ(KindOf(std::string("  ") + c.name + "   "), c.kind) << "'  " << c.name << "   '";
  }
}

TEST(EntityKind, EachKindWritesTheNameThatReadsAsIt) {
  for (const NameCase& c : kNames) {
    if (c.kind == Kind::Copied) continue;
    const std::string_view written = NameOf(c.kind);
    ASSERT_FALSE(written.empty()) << c.name;
    EXPECT_EQ(KindOf(written), c.kind) << c.name;
  }
  EXPECT_EQ(NameOf(Kind::Solid), "SOLID");
  EXPECT_TRUE(NameOf(Kind::Copied).empty());
}

TEST(EntityKind, FollowersAreTheVerticesAttributesAndTheirEnd) {
  for (const NameCase& c : kNames) {
    const bool follower = c.kind == Kind::Vertex || c.kind == Kind::Attrib || c.kind == Kind::SequenceEnd;
    EXPECT_EQ(IsFollower(c.kind), follower) << c.name;
    EXPECT_EQ(DrawsBlock(c.kind), c.kind == Kind::Insert || c.kind == Kind::Dimension) << c.name;
  }
}

// Drawn point by point where no decoder takes them: points, texts,
// shapes, construction lines, tolerances, arc dimensions and the curves
// (whose values may make none); never what has faces or paths of its own,
// nor what is copied.
TEST(EntityKind, KindsDrawnPointByPoint) {
  const std::set<Kind> pointByPoint = {Kind::Point,  Kind::Text,      Kind::MText, Kind::Circle,       Kind::Arc,
                                       Kind::Ellipse, Kind::Spline,   Kind::Shape, Kind::Attrib,       Kind::AttDef,
                                       Kind::Tolerance, Kind::Ray,    Kind::XLine, Kind::ArcDimension};
  for (const NameCase& c : kNames) {
    EXPECT_EQ(DrawnPointByPoint(c.kind), pointByPoint.count(c.kind) == 1) << c.name;
  }
}

// The roles of groups 10 and 11 of the entities drawn as themselves: the
// texts' and the inserts' points lie in their object coordinates, an
// MTEXT's direction in the picture's plane, a construction line's is a
// unit direction; all but the construction lines lie flat in the picture.
TEST(EntityKind, OrientedKindsCarryTheRolesOfTheirGroups) {
  struct Row {
    Kind kind;
    bool pictureNormal;
    PointRole first, second;
  };
  const Row rows[] = {
      {Kind::Text, true, PointRole::ObjectPoint, PointRole::ObjectPoint},
      {Kind::Attrib, true, PointRole::ObjectPoint, PointRole::ObjectPoint},
      {Kind::AttDef, true, PointRole::ObjectPoint, PointRole::ObjectPoint},
      {Kind::Insert, true, PointRole::ObjectPoint, PointRole::ObjectPoint},
      {Kind::Shape, true, PointRole::ObjectPoint, PointRole::ObjectPoint},
      {Kind::MText, true, PointRole::Point, PointRole::PictureUnit},
      {Kind::XLine, false, PointRole::Point, PointRole::Unit},
      {Kind::Ray, false, PointRole::Point, PointRole::Unit},
  };
  int oriented = 0;
  for (const NameCase& c : kNames) oriented += OrientationOf(c.kind).oriented ? 1 : 0;
  EXPECT_EQ(oriented, static_cast<int>(std::size(rows))) << "a kind drawn as itself without a row here";
  for (const Row& row : rows) {
    const Orientation& o = OrientationOf(row.kind);
    EXPECT_TRUE(o.oriented) << NameOf(row.kind);
    EXPECT_EQ(o.pictureNormal, row.pictureNormal) << NameOf(row.kind);
    EXPECT_EQ(o.roles[0], row.first) << NameOf(row.kind);
    EXPECT_EQ(o.roles[1], row.second) << NameOf(row.kind);
  }
  EXPECT_FALSE(OrientationOf(Kind::Line).oriented);
  EXPECT_FALSE(OrientationOf(Kind::Copied).oriented);
}

}  // namespace
}  // namespace quilmora::entities
