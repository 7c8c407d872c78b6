// The hidden-line filter of a whole run against the reference of
// brute_force.h, on a room with furniture (a table, chairs inserted from a
// block, a cabinet, a partition and a cupboard drawn by their thickness), lines on its floor and walls and behind them, for all
// twelve kinds: every piece the filter hands on as seen is seen, every
// piece on a hidden layer is hidden, and every sample of the model's lines
// that has a picture is in a piece of its own visibility, all within the
// tolerance of where the visibility changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "brute_force.h"
#include "curves/conic.h"
#include "curves/ocs.h"
#include "curves/placement.h"
#include "curves/view_map.h"
#include "dxf/tag_stream.h"
#include "entities/entity_decoders.h"
#include "entities/entity_gatherer.h"
#include "run/block_expansion.h"
#include "run/hidden_lines.h"
#include "run/thickness_faces.h"
#include "support/scratch.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using visibility::Quad;
using Segment = std::array<Point3, 2>;

constexpr Point3 kEye{0, 0, 1.6L};
constexpr Real kRadius = 3;

// The room as the model's text and as the geometry the test knows: the
// faces that hide, and every line drawn (the faces' edges among them).
struct Room {
  std::string text;
  std::vector<Quad> faces;
  std::vector<Segment> lines;
};

Point3 Plus(const Point3& p, const Point3& d) { return {p.x + d.x, p.y + d.y, p.z + d.z}; }

Room MakeRoom() {
  Room room;
  std::string& t = room.text;
  const auto pair = [&](int code, const std::string& value) {
    char line[16];
    std::snprintf(line, sizeof line, "%3d\r\n", code);
    t += line + value + "\r\n";
  };
  const auto number = [](Real v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6Lf", v);
    return std::string(text);
  };
  const auto point = [&](int code, const Point3& p) {
    pair(code, number(p.x));
    pair(code + 10, number(p.y));
    pair(code + 20, number(p.z));
  };
  // Entities written at `offset` in the block (none) or the world.
  const auto face = [&](const std::string& layer, const Quad& q, const Point3& offset, bool known) {
    pair(0, "3DFACE");
    pair(8, layer);
    for (int k = 0; k < 4; ++k) point(10 + k, q[k]);
    if (!known) return;
    Quad w;
    for (int k = 0; k < 4; ++k) w[k] = Plus(q[k], offset);
    room.faces.push_back(w);
    for (int k = 0; k < 4; ++k) room.lines.push_back({w[k], w[(k + 1) % 4]});
  };
  const auto line = [&](const std::string& layer, const Point3& a, const Point3& b, const Point3& offset, bool known) {
    pair(0, "LINE");
    pair(8, layer);
    point(10, a);
    point(11, b);
    if (known) room.lines.push_back({Plus(a, offset), Plus(b, offset)});
  };
  const auto box = [](const Point3& lo, const Point3& hi) {
    return std::vector<Quad>{
        {Point3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
        {Point3{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
        {Point3{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}},
        {Point3{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}},
        {Point3{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}};
  };

  pair(0, "SECTION");
  pair(2, "HEADER");
  pair(9, "$ACADVER");
  pair(1, "AC1009");
  pair(0, "ENDSEC");
  // A chair: its seat, its back and its four legs, about its base point.
  const Quad seat = {Point3{-0.225L, -0.225L, 0.45L}, {0.225L, -0.225L, 0.45L}, {0.225L, 0.225L, 0.45L},
                     {-0.225L, 0.225L, 0.45L}};
  const Quad back = {Point3{-0.225L, 0.225L, 0.45L}, {0.225L, 0.225L, 0.45L}, {0.225L, 0.225L, 0.95L},
                     {-0.225L, 0.225L, 0.95L}};
  const std::vector<Point3> chairs = {{-1.2L, 4, 0}, {1.2L, 4, 0}, {0, 2.7L, 0}, {0.3L, 5.4L, 0}};
  pair(0, "SECTION");
  pair(2, "BLOCKS");
  pair(0, "BLOCK");
  pair(8, "0");
  pair(2, "SEDIA");
  pair(70, "0");
  point(10, {0, 0, 0});
  pair(3, "SEDIA");
  face("0", seat, {}, false);
  face("0", back, {}, false);
  for (const Point3& leg : seat) line("0", {leg.x, leg.y, 0}, leg, {}, false);
  pair(0, "ENDBLK");
  pair(8, "0");
  pair(0, "ENDSEC");

  pair(0, "SECTION");
  pair(2, "ENTITIES");
  // The walls, the floor and the ceiling; the front wall lies behind the eye.
  const Real x0 = -5, x1 = 5, y0 = -2, y1 = 8, h = 3.2L;
  for (const Quad& q : box({x0, y0, 0}, {x1, y1, h})) face("PARETI", q, {}, true);
  face("PARETI", {Point3{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, {}, true);
  // The floor's grid, on the floor.
  for (int i = -4; i <= 4; ++i) line("PAVIMENTO", {Real(i), y0, 0}, {Real(i), y1, 0}, {}, true);
  for (int j = -1; j <= 7; ++j) line("PAVIMENTO", {x0, Real(j), 0}, {x1, Real(j), 0}, {}, true);
  // A band round the walls, on them, and a line behind the back wall.
  line("PARETI", {x0, y1, 2.5L}, {x1, y1, 2.5L}, {}, true);
  line("PARETI", {x1, y1, 2.5L}, {x1, y0, 2.5L}, {}, true);
  line("FUORI", {-3, y1 + 1, 1}, {3, y1 + 1, 2}, {}, true);
  // The table: its top and legs; a cabinet against the right wall.
  const Quad top = {Point3{-0.6L, 3.4L, 0.75L}, {0.6L, 3.4L, 0.75L}, {0.6L, 4.6L, 0.75L}, {-0.6L, 4.6L, 0.75L}};
  face("ARREDI", top, {}, true);
  for (const Point3& corner : top) line("ARREDI", {corner.x, corner.y, 0}, corner, {}, true);
  for (const Quad& q : box({3.8L, 2, 0}, {4.6L, 3.5L, 1.9L})) face("ARREDI", q, {}, true);
  // A partition, a LINE 2 m thick upwards, and a low cupboard, a SOLID
  // 1.2 m thick: their walls and ends hide too.
  {
    const Point3 a{2, 6, 0}, b{4, 6.5L, 0}, up{0, 0, 2};
    pair(0, "LINE");
    pair(8, "PARETI");
    pair(39, "2");
    point(10, a);
    point(11, b);
    const Quad wall = {a, b, Plus(b, up), Plus(a, up)};
    room.faces.push_back(wall);
    for (int k = 0; k < 4; ++k) room.lines.push_back({wall[k], wall[(k + 1) % 4]});
    // SOLID corners 1, 2, 3, 4 go round as 1, 2, 4, 3.
    const Point3 c1{-4.5L, 2, 0}, c2{-3.5L, 2, 0}, c3{-4.5L, 3.5L, 0}, c4{-3.5L, 3.5L, 0}, lift{0, 0, 1.2L};
    pair(0, "SOLID");
    pair(8, "ARREDI");
    pair(39, "1.2");
    point(10, c1);
    point(11, c2);
    point(12, c3);
    point(13, c4);
    const std::array<Point3, 4> round = {c1, c2, c4, c3};
    const Quad bottom = {c1, c2, c4, c3};
    const Quad topFace = {Plus(c1, lift), Plus(c2, lift), Plus(c4, lift), Plus(c3, lift)};
    for (const Quad& q : {bottom, topFace}) {
      room.faces.push_back(q);
      for (int k = 0; k < 4; ++k) room.lines.push_back({q[k], q[(k + 1) % 4]});
    }
    for (int k = 0; k < 4; ++k) {
      const Quad side = {round[k], round[(k + 1) % 4], Plus(round[(k + 1) % 4], lift), Plus(round[k], lift)};
      room.faces.push_back(side);
      for (int e = 0; e < 4; ++e) room.lines.push_back({side[e], side[(e + 1) % 4]});
    }
  }
  // The chairs, inserted.
  for (const Point3& at : chairs) {
    pair(0, "INSERT");
    pair(8, "ARREDI");
    pair(2, "SEDIA");
    point(10, at);
    for (const Quad& q : {seat, back}) {
      Quad w;
      for (int k = 0; k < 4; ++k) w[k] = Plus(q[k], at);
      room.faces.push_back(w);
      for (int k = 0; k < 4; ++k) room.lines.push_back({w[k], w[(k + 1) % 4]});
    }
    for (const Point3& leg : seat) room.lines.push_back({Plus({leg.x, leg.y, 0}, at), Plus(leg, at)});
  }
  pair(0, "ENDSEC");
  pair(0, "EOF");
  return room;
}

// What the filter hands on, as segments of the model: seen, or on a hidden
// layer.
struct Recorder final : PlacedSink {
  std::vector<Segment> seen, hidden;
  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement, bool) override {
    const curves::Placement identity;
    const curves::Placement& place = placement != nullptr ? *placement : identity;
    const std::string_view layer = entities::CommonOf(entity).layer;
    std::vector<Segment>& into = layer.ends_with("-NASCOSTE") ? hidden : seen;
    const auto add = [&](const Point3& a, const Point3& b) { into.push_back({place.Apply(a), place.Apply(b)}); };
    Point3 a, b;
    curves::Face face;
    entities::Path path;
    switch (entity.kind()) {
      case entities::Kind::Line:
        ASSERT_TRUE(entities::DecodeLine(entity, a, b));
        add(a, b);
        break;
      case entities::Kind::Face3d:
        ASSERT_TRUE(entities::DecodeFace3d(entity, face));
        for (int k = 0; k < 4; ++k) add(face.corners[k], face.corners[(k + 1) % 4]);
        break;
      case entities::Kind::Polyline:
        if (entities::PolylineFormOf(entity) != entities::PolylineForm::Path) {
          // A mesh seen whole goes on as it is: its visible edges.
          std::vector<curves::Face> faces;
          entities::DecodeMeshFaces(entity, faces);
          for (const curves::Face& f : faces) {
            for (int k = 0; k < 4; ++k) {
              if ((f.invisible & (1u << k)) == 0 && !(f.corners[k] == f.corners[(k + 1) % 4])) {
                add(f.corners[k], f.corners[(k + 1) % 4]);
              }
            }
          }
          break;
        }
        ASSERT_TRUE(entities::DecodePolylinePath(entity, path));
        for (const entities::Path::Piece& piece : path.pieces()) add(piece.a, piece.b);
        break;
      default:
        ADD_FAILURE() << "unexpected " << entity.type();
    }
  }
};

// The second pass, as the curve stage makes it, into the filter.
class Driver final : public dxf::EntityHandler, private entities::GatheredSink, private PlacedSink {
 public:
  Driver(PlacedFilter& filter, PlacedSink& next) : filter_(filter), next_(next) {}
  void OnTag(const dxf::Tag& tag, dxf::Part part) override {
    if (part == dxf::Part::Head) reader_.Take(tag);
    else if (part == dxf::Part::Tail && gatherer_.gathering()) gatherer_.Flush();
    else if (part == dxf::Part::Section && gatherer_.gathering()) gatherer_.AddTag(tag);
  }
  void OnEntityStart(const dxf::Tag& tag) override {
    if (!expansion_.built()) expansion_.Build(definitions_, "stanza");
    gatherer_.Start(tag);
  }
  void OnCoordinate(const dxf::CoordinateGroup& group) override {
    if (gatherer_.gathering()) gatherer_.AddGroup(group);
  }
  void OnEntityEnd() override { gatherer_.End(); }

 private:
  void OnGathered(entities::GatheredEntity& entity) override { expansion_.Take(entity); }
  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement, bool paper) override {
    filter_.Take(entity, placement, paper, next_, handles_);
  }
  PlacedFilter& filter_;
  PlacedSink& next_;
  HandleBook handles_;
  dxf::HeadDefinitions definitions_;
  dxf::HeadReader reader_{definitions_};
  BlockExpansion expansion_{handles_, *this};
  entities::EntityGatherer gatherer_{*this};
};

Real DistanceToSegment(const Point3& p, const Segment& s) {
  using visibility::DotOf;
  const Point3 d = visibility::Sub(s[1], s[0]);
  const Real length2 = DotOf(d, d);
  const Real t = length2 > 0 ? std::clamp(DotOf(visibility::Sub(p, s[0]), d) / length2, Real{0}, Real{1}) : 0;
  return visibility::Norm(visibility::Sub(p, visibility::Lerp(s[0], s[1], t)));
}

Real AngleSeen(const Point3& p, const Point3& q) {
  const Point3 a = visibility::Sub(p, kEye), b = visibility::Sub(q, kEye);
  return std::acos(std::clamp(visibility::DotOf(a, b) / (visibility::Norm(a) * visibility::Norm(b)), Real{-1}, Real{1}));
}

// What `filter` hands on for the model in the file at `path`.
Recorder Filtered(HiddenLineFilter& filter, const std::string& path) {
  Recorder recorder;
  TextFile input;
  OpenForReading(input, path);
  dxf::TagStream stream(input);
  Driver driver(filter, recorder);
  dxf::EntityAssembler(stream, path, nullptr, nullptr).Run(driver);
  CloseFile(input);
  return recorder;
}

class HiddenFilterTest : public ::testing::TestWithParam<int> {};

TEST_P(HiddenFilterTest, EveryPieceAgreesWithEveryRayAgainstEveryTriangle) {
  const Room room = MakeRoom();
  testing::ScratchDirectory scratch("quilmora-hidden-filter");
  const std::string path = scratch.Put("stanza.dxf", room.text);
  const ProjectionParams params{kEye, kRadius, static_cast<ProjectionKind>(GetParam())};
  const Real tolerance = curves::ViewMap::DefaultTolerance(kRadius);
  const Real angle = tolerance / kRadius;
  const HiddenLinePlan plan = GatherOccluders(params, tolerance, path);
  EXPECT_EQ(plan.scene->triangleCount(), 2 * room.faces.size());
  const curves::ViewMap view(params, tolerance);
  HiddenLineFilter filter(*plan.scene, view, HiddenLines::OnLayers, angle, plan.r12);
  const Recorder recorder = Filtered(filter, path);
  ASSERT_FALSE(recorder.seen.empty());
  ASSERT_FALSE(recorder.hidden.empty());
  // Within this angle of a piece's end the visibility may be either.
  const Real slack = 3 * angle;
  std::vector<Point3> ends;
  for (const auto* pieces : {&recorder.seen, &recorder.hidden}) {
    for (const Segment& s : *pieces) ends.insert(ends.end(), {s[0], s[1]});
  }
  const auto nearAnEnd = [&](const Point3& p) {
    for (const Point3& end : ends) {
      if (AngleSeen(p, end) <= slack) return true;
    }
    return false;
  };
  // A picture: in front of the eye, within the cylinders' reach.
  const auto pictured = [&](const Point3& p) {
    Point3 out;
    return view.Map(p, out) && view.InBound(p);
  };
  constexpr int kSamples = 40;
  long checked = 0;
  // Each piece is what it says.
  for (const bool seen : {true, false}) {
    for (const Segment& s : seen ? recorder.seen : recorder.hidden) {
      for (int j = 1; j < kSamples; ++j) {
        const Point3 p = visibility::Lerp(s[0], s[1], static_cast<Real>(j) / kSamples);
        if (!pictured(p) || AngleSeen(p, s[0]) <= slack || AngleSeen(p, s[1]) <= slack) continue;
        ++checked;
        EXPECT_EQ(visibility::ReferenceVisible(kEye, room.faces, p), seen)
            << "kind " << GetParam() << ": a piece " << (seen ? "seen" : "hidden") << " at (" << p.x << ", " << p.y
            << ", " << p.z << ")";
      }
    }
  }
  // Every line's samples are in a piece of their own visibility.
  for (const Segment& line : room.lines) {
    for (int j = 0; j <= kSamples; ++j) {
      const Point3 p = visibility::Lerp(line[0], line[1], static_cast<Real>(j) / kSamples);
      if (!pictured(p) || nearAnEnd(p)) continue;
      const bool seen = visibility::ReferenceVisible(kEye, room.faces, p);
      bool found = false;
      for (const Segment& s : seen ? recorder.seen : recorder.hidden) {
        found = found || DistanceToSegment(p, s) <= 1e-9L * (1 + visibility::Norm(visibility::Sub(p, kEye)));
      }
      ++checked;
      EXPECT_TRUE(found) << "kind " << GetParam() << ": the " << (seen ? "seen" : "hidden") << " point (" << p.x
                         << ", " << p.y << ", " << p.z << ") is in no piece of its own";
    }
  }
  EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, HiddenFilterTest, ::testing::Range(1, 13));

// Outlines: a curved wall or a mesh draws its boundaries, its creases and
// its silhouettes, no other edge of its faces.

// A model's text, R12, entities only.
class ModelText {
 public:
  ModelText() {
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
  }
  void Pair(int code, const std::string& value) {
    char line[16];
    std::snprintf(line, sizeof line, "%3d\r\n", code);
    text_ += line + value + "\r\n";
  }
  void Number(int code, Real v) {
    char value[40];
    std::snprintf(value, sizeof value, "%.12Lf", v);
    Pair(code, value);
  }
  void Point(int code, const Point3& p) {
    Number(code, p.x);
    Number(code + 10, p.y);
    Number(code + 20, p.z);
  }
  std::string Text() const { return text_ + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n"; }

 private:
  std::string text_;
};

// The pieces the filter hands on for `text` seen from `eye` (kind 1).
Recorder Pieces(const std::string& text, const Point3& eye) {
  testing::ScratchDirectory scratch("quilmora-outline");
  const std::string path = scratch.Put("modello.dxf", text);
  const ProjectionParams params{eye, kRadius, 1};
  const Real tolerance = curves::ViewMap::DefaultTolerance(kRadius);
  const HiddenLinePlan plan = GatherOccluders(params, tolerance, path);
  const curves::ViewMap view(params, tolerance);
  HiddenLineFilter filter(*plan.scene, view, HiddenLines::OnLayers, tolerance / kRadius, plan.r12);
  return Filtered(filter, path);
}

Real AngleFrom(const Point3& eye, const Point3& p, const Point3& q) {
  const Point3 a = visibility::Sub(p, eye), b = visibility::Sub(q, eye);
  return std::acos(std::clamp(visibility::DotOf(a, b) / (visibility::Norm(a) * visibility::Norm(b)), Real{-1}, Real{1}));
}

// Every piece is what it says against the reference, away from its ends.
void ExpectPiecesAgree(const Recorder& pieces, const Point3& eye, const std::vector<Quad>& faces,
                       const std::string& what) {
  const Real slack = 3 * curves::ViewMap::DefaultTolerance(kRadius) / kRadius;
  for (const bool seen : {true, false}) {
    for (const Segment& s : seen ? pieces.seen : pieces.hidden) {
      for (int j = 1; j < 20; ++j) {
        const Point3 p = visibility::Lerp(s[0], s[1], j / Real{20});
        if (AngleFrom(eye, p, s[0]) <= slack || AngleFrom(eye, p, s[1]) <= slack) continue;
        EXPECT_EQ(visibility::ReferenceVisible(eye, faces, p), seen)
            << what << ": a piece " << (seen ? "seen" : "hidden") << " at (" << p.x << ", " << p.y << ", " << p.z
            << ")";
      }
    }
  }
}

std::vector<Segment> All(const Recorder& pieces) {
  std::vector<Segment> all = pieces.seen;
  all.insert(all.end(), pieces.hidden.begin(), pieces.hidden.end());
  return all;
}

// How much of the segment from `a` to `b` the pieces lying on it cover.
Real Covered(const std::vector<Segment>& pieces, const Point3& a, const Point3& b) {
  const Real length = visibility::Norm(visibility::Sub(b, a));
  std::vector<std::pair<Real, Real>> spans;
  for (const Segment& s : pieces) {
    const Segment line{a, b};
    if (DistanceToSegment(s[0], line) > 1e-9L || DistanceToSegment(s[1], line) > 1e-9L) continue;
    Real u = visibility::DotOf(visibility::Sub(s[0], a), visibility::Sub(b, a)) / (length * length);
    Real v = visibility::DotOf(visibility::Sub(s[1], a), visibility::Sub(b, a)) / (length * length);
    if (u > v) std::swap(u, v);
    spans.push_back({u, v});
  }
  std::sort(spans.begin(), spans.end());
  Real reached = 0, covered = 0;
  for (const auto& [u, v] : spans) {
    const Real from = std::max(u, reached);
    if (v > from) covered += v - from;
    reached = std::max(reached, v);
  }
  return covered;
}

// What has a picture seen from `eye` (kind 1).
curves::ViewMap ViewFrom(const Point3& eye) {
  return curves::ViewMap(ProjectionParams{eye, kRadius, 1}, curves::ViewMap::DefaultTolerance(kRadius));
}

// The samples of the segment from `a` to `b` that have a picture in `view`
// and lie on no piece.
int Uncovered(const std::vector<Segment>& pieces, const curves::ViewMap& view, const Point3& a, const Point3& b) {
  int missing = 0;
  for (int j = 0; j <= 40; ++j) {
    const Point3 p = visibility::Lerp(a, b, j / Real{40});
    Point3 out;
    if (!view.Map(p, out) || !view.InBound(p)) continue;
    bool found = false;
    for (const Segment& s : pieces) found = found || DistanceToSegment(p, s) <= 1e-9L;
    missing += found ? 0 : 1;
  }
  return missing;
}

constexpr Real kPi = std::numbers::pi_v<Real>;
Real Degrees(Real radians) { return radians * 180 / kPi; }

// A wall of a circle (or of an arc from `fromDegrees` to `toDegrees`)
// about (0, 5, 0), radius 1, 2 high, seen from `eye`.
struct WallRow {
  std::string name;
  bool arc;
  Real fromDegrees, toDegrees;
  Point3 eye;
};

class WallOutlineTest : public ::testing::TestWithParam<WallRow> {};

TEST_P(WallOutlineTest, TheWallDrawsItsCurvesItsEndsAndWhereItTurnsAway) {
  const WallRow& row = GetParam();
  const Point3 centre{0, 5, 0};
  constexpr Real kR = 1, kHigh = 2;
  ModelText model;
  model.Pair(0, row.arc ? "ARC" : "CIRCLE");
  model.Pair(8, "CILINDRO");
  model.Number(39, kHigh);
  model.Point(10, centre);
  model.Number(40, kR);
  if (row.arc) {
    model.Number(50, row.fromDegrees);
    model.Number(51, row.toDegrees);
  }
  const Recorder pieces = Pieces(model.Text(), row.eye);
  const std::vector<Segment> all = All(pieces);
  ASSERT_FALSE(all.empty());

  // The reference's faces: the walls on the points the curve is sampled at.
  const ProjectionParams params{row.eye, kRadius, 1};
  const curves::ViewMap view(params, curves::ViewMap::DefaultTolerance(kRadius));
  const curves::ObjectCoordinates ocs({0, 0, 1});
  const curves::Conic conic = row.arc ? curves::Conic::DegreeArc(ocs, centre, kR, row.fromDegrees, row.toDegrees)
                                      : curves::Conic::Arc(ocs, centre, kR, 0, 2 * kPi);
  std::vector<Point3> along;
  SampleForPicture(view, curves::Placement(), conic, along);
  // (Those wholly behind the eye's plane y = eye.y hide nothing in front of
  // it, where kind 1 has its picture: they are left out, the sampling being
  // at its finest there.)
  std::vector<Quad> faces;
  for (std::size_t i = 0; i + 1 < along.size(); ++i) {
    if (along[i].y < row.eye.y && along[i + 1].y < row.eye.y) continue;
    faces.push_back({along[i], along[i + 1], Plus(along[i + 1], {0, 0, kHigh}), Plus(along[i], {0, 0, kHigh})});
  }
  ExpectPiecesAgree(pieces, row.eye, faces, row.name);

  // The analytic tangents: cos(theta - phi) = r / |e|, e the eye from the
  // centre in the plan; the arc's ends.
  const Real ex = row.eye.x - centre.x, ey = row.eye.y - centre.y;
  const auto onArc = [&](Real theta) {
    if (!row.arc) return true;
    Real d = std::fmod(Degrees(theta) - row.fromDegrees, Real{360});
    if (d < 0) d += 360;
    Real sweep = std::fmod(row.toDegrees - row.fromDegrees, Real{360});
    if (sweep <= 0) sweep += 360;
    return d < sweep;
  };
  std::vector<Real> expected;
  if (std::hypot(ex, ey) > kR) {
    const Real phi = std::atan2(ey, ex), half = std::acos(kR / std::hypot(ex, ey));
    for (const Real theta : {phi - half, phi + half}) {
      if (onArc(theta)) expected.push_back(theta);
    }
  }
  if (row.arc) expected.insert(expected.end(), {row.fromDegrees * kPi / 180, row.toDegrees * kPi / 180});
  // Each drawn over its whole height, as seen and hidden pieces.
  for (const Real theta : expected) {
    const Point3 foot{centre.x + kR * std::cos(theta), centre.y + kR * std::sin(theta), 0};
    EXPECT_EQ(Uncovered(all, view, foot, Plus(foot, {0, 0, kHigh})), 0)
        << row.name << ": the generatrix at " << Degrees(theta) << " degrees";
  }
  // No other upright piece: the walls' inner edges are not drawn.
  for (const Segment& s : all) {
    if (std::hypot(s[1].x - s[0].x, s[1].y - s[0].y) > 1e-9L) {
      // Along the bottom or the top curve, on the points sampled.
      EXPECT_TRUE(std::fabs(s[0].z) < 1e-12L || std::fabs(s[0].z - kHigh) < 1e-12L) << row.name;
      EXPECT_NEAR(s[0].z, s[1].z, 1e-12L) << row.name;
      continue;
    }
    const Real theta = std::atan2(s[0].y - centre.y, s[0].x - centre.x);
    bool known = false;
    for (const Real t : expected) known = known || std::fabs(std::remainder(theta - t, 2 * kPi)) < 1e-9L;
    EXPECT_TRUE(known) << row.name << ": an upright piece at " << Degrees(theta) << " degrees";
  }
  // The bottom and top curves drawn all along, their chords on the walls'
  // (some fifty of them, spread along).
  const std::size_t stride = std::max<std::size_t>(1, along.size() / 50);
  for (const Real z : {Real{0}, kHigh}) {
    for (std::size_t i = 0; i + 1 < along.size(); i += stride) {
      const Point3 a{along[i].x, along[i].y, z}, b{along[i + 1].x, along[i + 1].y, z};
      EXPECT_EQ(Uncovered(all, view, a, b), 0) << row.name << ": the curve at z = " << z << ", chord " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, WallOutlineTest,
    ::testing::Values(WallRow{"CircleFromOutside", false, 0, 0, {0, 0, 1}},
                      WallRow{"CircleFromAside", false, 0, 0, {3, 4, 0.5L}},
                      WallRow{"CircleFromAbove", false, 0, 0, {0.5L, 2, 5}},
                      WallRow{"CircleFromAboveItsFootprint", false, 0, 0, {0.2L, 5.3L, 4}},
                      WallRow{"CircleFromInside", false, 0, 0, {0.3L, 5.2L, 1}},
                      WallRow{"ArcWithOneTangent", true, 0, 270, {0, 0, 1}},
                      WallRow{"ArcWithBothTangents", true, 150, 30, {0, 0, 1}},
                      WallRow{"ArcWithNone", true, 200, 340, {0, 0, 1}},
                      WallRow{"ArcFromAbove", true, 0, 270, {1, 2, 5}},
                      WallRow{"ArcFromInside", true, 0, 270, {0.2L, 5.1L, 1}}),
    [](const ::testing::TestParamInfo<WallRow>& info) { return info.param.name; });

// A polyface mesh: positions, then faces of 1-based indices (negative: the
// edge from that corner is invisible).
void Polyface(ModelText& model, const std::vector<Point3>& positions, const std::vector<std::vector<int>>& faces) {
  model.Pair(0, "POLYLINE");
  model.Pair(8, "RETE");
  model.Pair(66, "1");
  model.Point(10, {0, 0, 0});
  model.Pair(70, "64");
  model.Pair(71, std::to_string(positions.size()));
  model.Pair(72, std::to_string(faces.size()));
  for (const Point3& p : positions) {
    model.Pair(0, "VERTEX");
    model.Pair(8, "RETE");
    model.Point(10, p);
    model.Pair(70, "192");
  }
  for (const std::vector<int>& face : faces) {
    model.Pair(0, "VERTEX");
    model.Pair(8, "RETE");
    model.Point(10, {0, 0, 0});
    model.Pair(70, "128");
    for (std::size_t k = 0; k < face.size(); ++k) model.Pair(71 + static_cast<int>(k), std::to_string(face[k]));
  }
  model.Pair(0, "SEQEND");
  model.Pair(8, "RETE");
}

// Whether some piece lies on the segment from `a` to `b`, and whether the
// pieces cover it whole.
bool Drawn(const std::vector<Segment>& all, const Point3& a, const Point3& b) {
  return Covered(all, a, b) > 1e-9L;
}

// A MESH of polygons of 0-based indices, not subdivided.
void Mesh(ModelText& model, const std::vector<Point3>& positions, const std::vector<std::vector<int>>& faces) {
  model.Pair(0, "MESH");
  model.Pair(8, "RETE");
  model.Pair(100, "AcDbSubDMesh");
  model.Pair(71, "2");
  model.Pair(72, "0");
  model.Pair(91, "0");
  model.Pair(92, std::to_string(positions.size()));
  for (const Point3& p : positions) model.Point(10, p);
  std::size_t size = 0;
  for (const std::vector<int>& face : faces) size += face.size() + 1;
  model.Pair(93, std::to_string(size));
  for (const std::vector<int>& face : faces) {
    model.Pair(90, std::to_string(face.size()));
    for (const int index : face) model.Pair(90, std::to_string(index));
  }
  model.Pair(94, "0");
  model.Pair(95, "0");
  model.Pair(140, "0");
}

// A box of twelve triangles, as a polyface or a MESH: its twelve edges
// drawn (creases), whole, its faces' diagonals (coplanar) not.
TEST(MeshOutline, ABoxOfTrianglesDrawsItsTwelveEdgesAndNoDiagonal) {
  const Point3 lo{-1, 4, 0}, hi{1, 6, 2};
  std::vector<Point3> corners;
  for (int k = 0; k < 8; ++k) corners.push_back({(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z});
  // Each side as two triangles (1-based corners), wound outwards.
  const std::vector<std::array<int, 4>> sides = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5},
                                                 {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  std::vector<std::vector<int>> triangles;
  std::vector<Quad> faces;
  for (const auto& q : sides) {
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
    faces.push_back({corners[q[0] - 1], corners[q[1] - 1], corners[q[2] - 1], corners[q[3] - 1]});
  }
  std::vector<std::vector<int>> zeroBased = triangles;
  for (std::vector<int>& t : zeroBased) {
    for (int& index : t) --index;
  }
  const std::vector<std::pair<bool, Point3>> rows = {{false, {0, 0, 1}}, {false, {3, 1, 4}}, {false, {0, 5, 1}},
                                                     {true, {0, 0, 1}},  {true, {3, 1, 4}},  {true, {0, 5, 1}}};
  for (const auto& [mesh, eye] : rows) {
    SCOPED_TRACE(mesh ? "MESH" : "polyface");
    ModelText model;
    if (mesh) Mesh(model, corners, zeroBased);
    else Polyface(model, corners, triangles);
    const Recorder pieces = Pieces(model.Text(), eye);
    const std::vector<Segment> all = All(pieces);
    const curves::ViewMap view = ViewFrom(eye);
    ExpectPiecesAgree(pieces, eye, faces, "box");
    int edges = 0;
    for (int a = 0; a < 8; ++a) {
      for (int b = a + 1; b < 8; ++b) {
        const int differ = a ^ b;
        const bool edge = differ == 1 || differ == 2 || differ == 4;
        const bool diagonal = differ == 3 || differ == 5 || differ == 6;
        if (edge) {
          ++edges;
          EXPECT_EQ(Uncovered(all, view, corners[a], corners[b]), 0) << "edge " << a << "-" << b;
        }
        if (diagonal) {
          EXPECT_FALSE(Drawn(all, corners[a], corners[b])) << "diagonal " << a << "-" << b;
        }
      }
    }
    EXPECT_EQ(edges, 12);
  }
}

// A cylinder tessellated as a polygon mesh, 24 facets round, closed round,
// three rings high: its two end rings (boundaries) and the two upright
// edges where its facets turn away from the eye, within a facet of the
// analytic tangent; no other upright edge, not the middle ring.
TEST(MeshOutline, ATessellatedCylinderDrawsItsEndsAndItsSilhouetteOnly) {
  constexpr int kRound = 24, kRings = 3;
  const Point3 centre{0, 5, 0};
  const auto at = [&](int i, int j) {
    const Real theta = 2 * kPi * i / kRound;
    return Point3{centre.x + std::cos(theta), centre.y + std::sin(theta), Real(j)};
  };
  std::vector<Quad> faces;
  for (int i = 0; i < kRound; ++i) {
    for (int j = 0; j + 1 < kRings; ++j) faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  }
  for (const Point3& eye : {Point3{0.3L, 0, 1}, Point3{-4, 2, 1.5L}, Point3{2, 1, 6}}) {
    ModelText model;
    model.Pair(0, "POLYLINE");
    model.Pair(8, "RETE");
    model.Pair(66, "1");
    model.Point(10, {0, 0, 0});
    model.Pair(70, "17");  // a polygon mesh closed in M
    model.Pair(71, std::to_string(kRound));
    model.Pair(72, std::to_string(kRings));
    for (int i = 0; i < kRound; ++i) {
      for (int j = 0; j < kRings; ++j) {
        model.Pair(0, "VERTEX");
        model.Pair(8, "RETE");
        model.Point(10, at(i, j));
        model.Pair(70, "64");
      }
    }
    model.Pair(0, "SEQEND");
    const Recorder pieces = Pieces(model.Text(), eye);
    const std::vector<Segment> all = All(pieces);
    const curves::ViewMap view = ViewFrom(eye);
    ExpectPiecesAgree(pieces, eye, faces, "cylinder");
    for (int i = 0; i < kRound; ++i) {
      EXPECT_EQ(Uncovered(all, view, at(i, 0), at(i + 1, 0)), 0) << "bottom ring " << i;
      EXPECT_EQ(Uncovered(all, view, at(i, kRings - 1), at(i + 1, kRings - 1)), 0) << "top ring " << i;
      EXPECT_FALSE(Drawn(all, at(i, 1), at(i + 1, 1))) << "middle ring " << i;
    }
    const Real ex = eye.x - centre.x, ey = eye.y - centre.y;
    const Real phi = std::atan2(ey, ex), half = std::acos(1 / std::hypot(ex, ey));
    std::vector<int> upright;
    for (int i = 0; i < kRound; ++i) {
      if (Drawn(all, at(i, 0), at(i, kRings - 1))) upright.push_back(i);
    }
    ASSERT_EQ(upright.size(), 2u) << "eye (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
    for (const Real theta : {phi - half, phi + half}) {
      bool near = false;
      for (const int i : upright) {
        near = near || std::fabs(std::remainder(2 * kPi * i / kRound - theta, 2 * kPi)) <= 2 * kPi / kRound;
        EXPECT_EQ(Uncovered(all, view, at(i, 0), at(i, kRings - 1)), 0);
      }
      EXPECT_TRUE(near) << "the tangent at " << Degrees(theta) << " degrees";
    }
  }
}

// Two triangles meeting at an upright ridge towards the eye, folded by an
// angle: the ridge is drawn when it is a crease (more than kCreaseDegrees),
// whichever way the faces are wound; edges marked invisible are not drawn.
struct FoldRow {
  Real foldDegrees;
  bool sameWinding;     // the second face runs the ridge the same way as the first
  bool ridgeInvisible;  // both faces mark the ridge invisible
  bool wingInvisible;   // the first face marks its edge from its top to its wing invisible
  bool ridgeDrawn;
};

class FoldOutlineTest : public ::testing::TestWithParam<FoldRow> {};

TEST_P(FoldOutlineTest, TheRidgeIsDrawnWhenItIsACrease) {
  const FoldRow& row = GetParam();
  const Real beta = row.foldDegrees * kPi / 360;
  const Point3 bottom{0, 5, 0}, top{0, 5, 2}, left{-std::cos(beta), 5 + std::sin(beta), 1},
      right{std::cos(beta), 5 + std::sin(beta), 1};
  // Positions 1 bottom, 2 top, 3 left, 4 right.
  const int ridge = row.ridgeInvisible ? -1 : 1;
  std::vector<std::vector<int>> triangles = {{ridge, row.wingInvisible ? -2 : 2, 3}};
  if (row.sameWinding) triangles.push_back({ridge, 2, 4});
  else triangles.push_back({row.ridgeInvisible ? -2 : 2, 1, 4});
  ModelText model;
  Polyface(model, {bottom, top, left, right}, triangles);
  const Point3 eye{0, 0, 1};
  const Recorder pieces = Pieces(model.Text(), eye);
  const std::vector<Segment> all = All(pieces);
  ExpectPiecesAgree(pieces, eye, {{bottom, top, left, left}, {bottom, top, right, right}}, "fold");
  EXPECT_EQ(Drawn(all, bottom, top), row.ridgeDrawn);
  EXPECT_EQ(Drawn(all, top, left), !row.wingInvisible);
  EXPECT_TRUE(Drawn(all, left, bottom));
  EXPECT_TRUE(Drawn(all, top, right));
  EXPECT_TRUE(Drawn(all, right, bottom));
}

INSTANTIATE_TEST_SUITE_P(Folds, FoldOutlineTest,
                         ::testing::Values(FoldRow{10, false, false, false, false},
                                           FoldRow{25, true, false, false, false},
                                           FoldRow{40, false, false, false, true},
                                           FoldRow{40, true, false, false, true},
                                           FoldRow{90, false, false, false, true},
                                           FoldRow{90, false, true, false, false},
                                           FoldRow{90, true, false, true, true},
                                           FoldRow{10, false, false, true, false}));

// A silhouette of a mesh: a ridge turned so that one face looks at the eye
// and the other away is drawn whatever the fold.
TEST(MeshOutline, ARidgeBetweenAFaceSeenAndOneTurnedAwayIsDrawn) {
  // Faces nearly flat, the eye in the plane between them, off to the side.
  const Point3 bottom{0, 5, 0}, top{0, 5, 2}, left{-1, 5.05L, 1}, right{1, 5.05L, 1};
  ModelText model;
  Polyface(model, {bottom, top, left, right}, {{1, 2, 3}, {2, 1, 4}});
  for (const auto& [eye, drawn] : {std::pair{Point3{0, 0, 1}, false}, std::pair{Point3{-30, 5.5L, 1}, true}}) {
    const Recorder pieces = Pieces(model.Text(), eye);
    EXPECT_EQ(Drawn(All(pieces), bottom, top), drawn) << "eye at x = " << eye.x;
  }
}

}  // namespace
}  // namespace quilmora
