// The hidden-line filter of a whole run against the reference of
// brute_force.h, on a room with furniture (a table, chairs inserted from a
// block, a cabinet, a partition and a cupboard drawn by their thickness), lines on its floor and walls and behind them, for all
// twelve kinds: every piece the filter hands on as seen is seen, every
// piece on a hidden layer is hidden, and every sample of the model's lines
// that has a picture is in a piece of its own visibility, all within the
// tolerance of where the visibility changes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brute_force.h"
#include "curves/view_map.h"
#include "dxf/tag_stream.h"
#include "entities/entity_decoders.h"
#include "entities/entity_gatherer.h"
#include "run/block_expansion.h"
#include "run/hidden_lines.h"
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
      case entities::Kind::Polyline:
        ASSERT_TRUE(entities::DecodePolylinePath(entity, path));
        for (const entities::Path::Piece& piece : path.pieces()) add(piece.a, piece.b);
        break;
      case entities::Kind::Face3d:
        ASSERT_TRUE(entities::DecodeFace3d(entity, face));
        for (int k = 0; k < 4; ++k) add(face.corners[k], face.corners[(k + 1) % 4]);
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
  Recorder recorder;
  {
    TextFile input;
    OpenForReading(input, path);
    dxf::TagStream stream(input);
    Driver driver(filter, recorder);
    dxf::EntityAssembler(stream, path, nullptr, nullptr).Run(driver);
    CloseFile(input);
  }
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

}  // namespace
}  // namespace quilmora
