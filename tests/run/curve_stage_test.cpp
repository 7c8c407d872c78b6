// The curve stage on small hand-written models: what each kind of entity
// becomes, which codes the new entities carry, how handles are given, what
// is left out behind the eye, and the mode's line in the history record.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "curves/view_map.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

// A model of the given entity section (and a head with a handle seed).
std::string Model(const Pairs& entities, bool seed = true) {
  Pairs pairs = {{0, "SECTION"}, {2, "HEADER"}};
  if (seed) pairs.insert(pairs.end(), {{9, "$HANDSEED"}, {5, "30"}});
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  std::string text;
  for (const auto& [code, value] : pairs) {
    std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n" + value + "\r\n";
  }
  return text;
}

struct Entity {
  std::string type;
  Pairs tags;
  std::string Value(int code, int nth = 0) const {
    for (const auto& [c, v] : tags) {
      if (c == code && nth-- == 0) return v;
    }
    return "<none>";
  }
  int Count(int code) const {
    int n = 0;
    for (const auto& tag : tags) n += tag.first == code;
    return n;
  }
  Point3 At(int code) const { return {std::stold(Value(code)), std::stold(Value(code + 10)), std::stold(Value(code + 20))}; }
};

class CurveStageTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    state_.curves.on = true;
    state_.params.radius = 10;
  }
  // The output's entity section as entities; the head's seed in `seed_`.
  std::vector<Entity> Entities() {
    const std::vector<std::string> lines = OutputLines();
    std::vector<Entity> entities;
    bool inSection = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
      const int code = std::stoi(lines[i]);
      const std::string& value = lines[i + 1];
      if (i >= 2 && lines[i - 1] == "$HANDSEED") seed_ = value;
      if (code == 2 && value == "ENTITIES") {
        inSection = true;
        continue;
      }
      if (!inSection) continue;
      if (code == 0 && value == "ENDSEC") break;
      if (code == 0) {
        entities.push_back({value, {}});
      } else {
        entities.back().tags.push_back({code, value});
      }
    }
    return entities;
  }
  Point3 Mapped(const Point3& model) const {
    Point3 out;
    EXPECT_TRUE(curves::ViewMap(state_.params, CurveTolerance(state_)).Map(model, out));
    return out;
  }
  static void ExpectNear(const Point3& written, const Point3& expected) {
    EXPECT_NEAR(static_cast<double>(written.x), static_cast<double>(expected.x), 1e-6);
    EXPECT_NEAR(static_cast<double>(written.y), static_cast<double>(expected.y), 1e-6);
    EXPECT_NEAR(static_cast<double>(written.z), static_cast<double>(expected.z), 1e-6);
  }
  std::string seed_;
};

// A line far ahead needs no cut: the LINE itself, its handle, its reactors
// and its codes, the missing Z written as 0 projected.
TEST_F(CurveStageTest, AnUncutLineStaysItself) {
  UseModel(Model({{0, "LINE"}, {5, "2A"}, {102, "{ACAD_REACTORS"}, {330, "99"}, {102, "}"}, {330, "1F"},
                  {100, "AcDbEntity"}, {8, "MURI"}, {100, "AcDbLine"}, {10, "-0.5"}, {20, "200"}, {11, "0.5"},
                  {21, "201"}}));
  const DxfRunSummary summary = Run();
  const std::vector<Entity> out = Entities();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, "LINE");
  EXPECT_EQ(out[0].Value(5), "2A");
  EXPECT_EQ(out[0].Value(102), "{ACAD_REACTORS");
  ExpectNear(out[0].At(10), Mapped({-0.5L, 200, 0}));
  ExpectNear(out[0].At(11), Mapped({0.5L, 201, 0}));
  EXPECT_EQ(summary.entitiesWritten, 1);
  EXPECT_EQ(summary.verticesWritten, 2);
}

// A line close to the eye becomes a 3D POLYLINE that keeps the line's handle
// and codes (not its 102 groups); its vertices and SEQEND get new handles
// owned by it, and the head's seed ends above them all.
TEST_F(CurveStageTest, ACutLineBecomesA3dPolyline) {
  UseModel(Model({{0, "LINE"}, {5, "2A"}, {102, "{ACAD_REACTORS"}, {330, "99"}, {102, "}"}, {330, "1F"},
                  {100, "AcDbEntity"}, {8, "MURI"}, {62, "3"}, {6, "TRATTO"}, {370, "25"}, {420, "3368601"},
                  {48, "2.0"}, {100, "AcDbLine"}, {10, "-10"}, {20, "3"}, {30, "0"}, {11, "10"},
                  {21, "3"}, {31, "2"}, {1001, "QUILMORA"}, {1000, "spigolo"}}));
  const DxfRunSummary summary = Run();
  const std::vector<Entity> out = Entities();
  ASSERT_GT(out.size(), 4u);
  const Entity& head = out[0];
  EXPECT_EQ(head.type, "POLYLINE");
  const Pairs expectedHead = {{5, "2A"},          {330, "1F"},  {100, "AcDbEntity"},   {8, "MURI"},
                              {62, "3"},          {6, "TRATTO"}, {370, "25"},           {420, "3368601"},
                              {48, "2.0"},        {100, "AcDb3dPolyline"},              {66, "1"},
                              {10, "      0.000000"}, {20, "      0.000000"}, {30, "      0.000000"},
                              {70, "8"},          {1001, "QUILMORA"}, {1000, "spigolo"}};
  EXPECT_EQ(head.tags, expectedHead);
  std::set<std::string> handles = {"2A"};
  std::uint64_t highest = 0x2A;
  for (std::size_t i = 1; i < out.size(); ++i) {
    const Entity& e = out[i];
    EXPECT_EQ(e.type, i + 1 == out.size() ? "SEQEND" : "VERTEX");
    EXPECT_TRUE(handles.insert(e.Value(5)).second) << "handle " << e.Value(5) << " twice";
    highest = std::max<std::uint64_t>(highest, std::stoull(e.Value(5), nullptr, 16));
    EXPECT_EQ(e.Value(330), "2A");
    EXPECT_EQ(e.Value(8), "MURI");
    EXPECT_EQ(e.Count(102) + e.Count(1001), 0);
    if (e.type == "VERTEX") {
      EXPECT_EQ(e.Value(100, 1), "AcDbVertex");
      EXPECT_EQ(e.Value(100, 2), "AcDb3dPolylineVertex");
      EXPECT_EQ(e.Value(70), "32");
    }
  }
  ExpectNear(out[1].At(10), Mapped({-10, 3, 0}));
  ExpectNear(out[out.size() - 2].At(10), Mapped({10, 3, 2}));
  EXPECT_GT(std::stoull(seed_, nullptr, 16), highest);
  EXPECT_GE(std::stoull(seed_, nullptr, 16), 0x30u);
  // One entity, as a CAD program counts it; its vertices apart.
  EXPECT_EQ(summary.entitiesWritten, 1);
  EXPECT_EQ(summary.verticesWritten, static_cast<std::int64_t>(out.size()) - 2);
}

// A model without handles or subclass markers (R12) gets none.
TEST_F(CurveStageTest, AModelWithoutHandlesGetsNone) {
  UseModel(Model({{0, "LINE"}, {8, "0"}, {10, "-10"}, {20, "3"}, {30, "0"}, {11, "10"}, {21, "3"}, {31, "2"}},
                 false));
  Run();
  for (const Entity& e : Entities()) EXPECT_EQ(e.Count(5) + e.Count(100) + e.Count(330), 0) << e.type;
}

// Planar entities from their object coordinates into the world: the
// elevation (38, or the dummy point's Z) and the extrusion (0, 0, -1), which
// mirrors X and Z; a SOLID's corners in the order 1-2-4-3; each becomes 3D
// (a POLYLINE with the 3D flag, or, as a grid, 3DFACEs).
TEST_F(CurveStageTest, PlanarEntitiesIntoTheWorld) {
  state_.curves.faces = FaceOutput::Grid;
  struct Case {
    const char* name;
    Pairs entity;
    const char* becomes;
    std::vector<Point3> corners;  // in the world, in the order written
  };
  const Case cases[] = {
      {"LwPolyline",
       {{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {38, "2"}, {10, "1"}, {20, "150"}, {10, "2"}, {20, "150"},
        {210, "0"}, {220, "0"}, {230, "-1"}},
       "POLYLINE",
       {{-1, 150, -2}, {-2, 150, -2}}},
      {"Polyline2d",
       {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "2.5"}, {70, "0"}, {210, "0"}, {220, "0"},
        {230, "-1"}, {0, "VERTEX"}, {8, "0"}, {10, "1"}, {20, "150"}, {30, "0"}, {0, "VERTEX"}, {8, "0"},
        {10, "2"}, {20, "150"}, {30, "0"}, {0, "SEQEND"}, {8, "0"}},
       "POLYLINE",
       {{-1, 150, -2.5L}, {-2, 150, -2.5L}}},
      {"Solid",
       {{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "150"}, {30, "1"}, {11, "1"}, {21, "150"}, {31, "1"}, {12, "0"},
        {22, "151"}, {32, "1"}, {13, "1"}, {23, "151"}, {33, "1"}},
       "3DFACE",
       {{0, 150, 1}, {1, 150, 1}, {1, 151, 1}, {0, 151, 1}}},
      {"Trace",
       {{0, "TRACE"}, {8, "0"}, {10, "0"}, {20, "150"}, {30, "1"}, {11, "1"}, {21, "150"}, {31, "1"}, {12, "0"},
        {22, "151"}, {32, "1"}, {13, "1"}, {23, "151"}, {33, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}},
       "3DFACE",
       {{0, 150, -1}, {-1, 150, -1}, {-1, 151, -1}, {0, 151, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(Model(c.entity));
    Run();
    const std::vector<Entity> out = Entities();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].type, c.becomes);
    std::vector<Point3> written;
    if (out[0].type == "POLYLINE") {
      EXPECT_EQ(out[0].Value(70), "8");
      for (const Entity& e : out) {
        if (e.type == "VERTEX") written.push_back(e.At(10));
      }
    } else {
      ASSERT_EQ(out.size(), 1u);
      for (int k = 0; k < 4; ++k) written.push_back(out[0].At(10 + k));
    }
    ASSERT_EQ(written.size(), c.corners.size());
    for (std::size_t k = 0; k < written.size(); ++k) ExpectNear(written[k], Mapped(c.corners[k]));
  }
}

// Meshes become 3DFACEs in a grid: a polyface's negative index makes the edge it
// begins invisible; a polygon mesh closed in N wraps around.
TEST_F(CurveStageTest, MeshesBecomeFaces) {
  state_.curves.faces = FaceOutput::Grid;
  const Pairs vertex = {{0, "VERTEX"}, {8, "0"}};
  Pairs polyface = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "64"},
                    {71, "3"},       {72, "1"}};
  for (const auto& [x, y] : {std::pair{"0", "150"}, {"1", "150"}, {"0", "151"}}) {
    polyface.insert(polyface.end(), vertex.begin(), vertex.end());
    polyface.insert(polyface.end(), {{10, x}, {20, y}, {30, "0"}, {70, "192"}});
  }
  polyface.insert(polyface.end(), vertex.begin(), vertex.end());
  polyface.insert(polyface.end(), {{10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}, {71, "1"}, {72, "-2"}, {73, "3"},
                                   {0, "SEQEND"}, {8, "0"}});
  UseModel(Model(polyface));
  Run();
  std::vector<Entity> out = Entities();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, "3DFACE");
  EXPECT_EQ(out[0].Value(70), "2");  // the edge from the second corner
  EXPECT_EQ(out[0].Value(12), out[0].Value(13));

  Pairs mesh = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "48"}, {71, "2"},
                {72, "3"}};
  for (int m = 0; m < 2; ++m) {
    for (int n = 0; n < 3; ++n) {
      mesh.insert(mesh.end(), vertex.begin(), vertex.end());
      mesh.insert(mesh.end(), {{10, std::to_string(n)}, {20, "150"}, {30, std::to_string(m)}, {70, "64"}});
    }
  }
  mesh.insert(mesh.end(), {{0, "SEQEND"}, {8, "0"}});
  UseModel(Model(mesh));
  Run();
  out = Entities();
  EXPECT_EQ(out.size(), 3u);  // 1 by 3 cells, the last from the third column back to the first
  for (const Entity& e : out) EXPECT_EQ(e.type, "3DFACE");
}

// The polyface rule the picture keeps too (entities/polyface.h): a face
// record's indices reach the positions read before it alone, and a face
// needs three corners. Of the three records here only the last is a face:
// the first comes before the positions, the second has two corners.
TEST_F(CurveStageTest, APolyfaceFaceReachesThePositionsBeforeIt) {
  state_.curves.faces = FaceOutput::Grid;
  const Pairs vertex = {{0, "VERTEX"}, {8, "0"}};
  Pairs polyface = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "64"},
                    {71, "3"},       {72, "3"}};
  const auto face = [&](const Pairs& indices) {
    polyface.insert(polyface.end(), vertex.begin(), vertex.end());
    polyface.insert(polyface.end(), {{10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}});
    polyface.insert(polyface.end(), indices.begin(), indices.end());
  };
  face({{71, "1"}, {72, "2"}, {73, "3"}});
  for (const auto& [x, y] : {std::pair{"0", "150"}, {"1", "150"}, {"0", "151"}}) {
    polyface.insert(polyface.end(), vertex.begin(), vertex.end());
    polyface.insert(polyface.end(), {{10, x}, {20, y}, {30, "0"}, {70, "192"}});
  }
  face({{71, "1"}, {72, "2"}});
  face({{71, "3"}, {72, "2"}, {73, "1"}});
  polyface.insert(polyface.end(), {{0, "SEQEND"}, {8, "0"}});
  UseModel(Model(polyface));
  Run();
  const std::vector<Entity> out = Entities();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, "3DFACE");
  ExpectNear(out[0].At(10), Mapped({0, 151, 0}));
}

// A thick 2D polyline's walls stand on its path as the path is decoded
// everywhere else: its spline frame point (70 = 16) is not on it, so no
// wall reaches it.
TEST_F(CurveStageTest, AThickPolylineHasNoWallToItsFramePoint) {
  state_.curves.faces = FaceOutput::Grid;
  UseModel(Model({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {39, "1"}, {70, "0"},
                  {0, "VERTEX"}, {8, "0"}, {10, "0"}, {20, "150"}, {30, "0"}, {70, "0"},
                  {0, "VERTEX"}, {8, "0"}, {10, "5"}, {20, "155"}, {30, "0"}, {70, "16"},
                  {0, "VERTEX"}, {8, "0"}, {10, "1"}, {20, "150"}, {30, "0"}, {70, "0"},
                  {0, "SEQEND"}, {8, "0"}}));
  Run();
  const std::vector<Entity> out = Entities();
  ASSERT_FALSE(out.empty());
  const Point3 frame = Mapped({5, 155, 0});
  const Point3 from = Mapped({0, 150, 0}), to = Mapped({1, 150, 0});
  for (const Entity& e : out) {
    ASSERT_EQ(e.type, "3DFACE");
    for (int code = 10; code <= 13; ++code) {
      const Point3 corner = e.At(code);
      EXPECT_GT(std::hypot(corner.x - frame.x, corner.y - frame.y), 0.1L) << code;
      EXPECT_GE(corner.x, std::min(from.x, to.x) - 1e-9L);
      EXPECT_LE(corner.x, std::max(from.x, to.x) + 1e-9L);
    }
  }
}

// An entity of any other kind with a point behind the eye is left out and
// counted by type: a TEXT; so is a LINE wholly behind. A POINT without its Z
// gets one.
TEST_F(CurveStageTest, WhatLiesBehindTheEyeIsLeftOut) {
  UseModel(Model({{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "-3"}, {30, "0"}, {40, "1"}, {1, "dietro"},
                  {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "PORTA"}, {10, "1"}, {20, "5"}, {30, "0"},
                  {0, "ATTRIB"}, {8, "0"}, {10, "1"}, {20, "-1"}, {30, "0"}, {40, "1"}, {1, "12"}, {2, "N"},
                  {0, "SEQEND"}, {8, "0"},
                  {0, "LINE"}, {8, "0"}, {10, "1"}, {20, "-3"}, {30, "0"}, {11, "2"}, {21, "-1"}, {31, "0"},
                  {0, "POINT"}, {8, "0"}, {10, "1"}, {20, "50"},
                  {0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "50"}, {30, "0"}, {40, "1"}, {1, "davanti"}}));
  const DxfRunSummary summary = Run();
  const std::map<std::string, std::int64_t, std::less<>> expected = {{"LINE", 1}, {"TEXT", 1}};
  EXPECT_EQ(summary.leftOut, expected);
  // The INSERT of a block the model does not define is copied, its
  // attribute with it, wherever it lies.
  EXPECT_EQ(summary.undefinedBlocks, 1);
  const std::vector<Entity> out = Entities();
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].type, "INSERT");
  EXPECT_EQ(out[1].Value(1), "12");
  EXPECT_EQ(out[3].type, "POINT");
  ExpectNear(out[3].At(10), Mapped({1, 50, 0}));
  EXPECT_EQ(out[4].Value(1), "davanti");
  // As a CAD program counts them: the INSERT with its ATTRIB and SEQEND is
  // one, read and written.
  EXPECT_EQ(summary.entities, 5);
  EXPECT_EQ(summary.entitiesWritten, 3);
}

// A HATCH counts as drawn ("Tratteggi disegnati dal solo contorno") only when
// one of its boundary paths is drawn: one wholly behind the eye is left
// out, and counted so, not as drawn.
TEST_F(CurveStageTest, AHatchCountsAsDrawnOnlyWhenItsBoundaryIs) {
  const auto square = [](const char* y0, const char* y1) {
    return Pairs{{92, "2"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, "0"}, {20, y0}, {10, "1"}, {20, y0},
                 {10, "1"}, {20, y1}, {10, "0"}, {20, y1}, {97, "0"}};
  };
  struct Case {
    const char* name;
    std::vector<Pairs> paths;
    std::int64_t drawn;
    std::int64_t leftOut;
  };
  const Case cases[] = {
      {"InFront", {square("20", "21")}, 1, 0},
      {"Behind", {square("-21", "-20")}, 0, 1},
      {"OnePathBehindOneInFront", {square("-21", "-20"), square("20", "21")}, 1, 0},
      {"BothBehind", {square("-21", "-20"), square("-31", "-30")}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pairs hatch = {{0, "HATCH"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"},
                   {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, std::to_string(c.paths.size())}};
    for (const Pairs& path : c.paths) hatch.insert(hatch.end(), path.begin(), path.end());
    hatch.insert(hatch.end(), {{75, "0"}, {76, "1"}, {98, "0"}});
    UseModel(Model(hatch));
    const DxfRunSummary summary = Run();
    EXPECT_EQ(summary.hatches, c.drawn);
    const auto left = summary.leftOut.find("HATCH");
    EXPECT_EQ(left == summary.leftOut.end() ? 0 : left->second, c.leftOut);
    EXPECT_EQ(summary.entitiesWritten, c.drawn) << "a drawn hatch is one closed POLYLINE a path in front";
  }
}

// The record of a curve-mode run ends with the mode and its tolerance; the
// specified mode's record is as it was.
TEST_F(CurveStageTest, TheHistoryRecordNamesTheMode) {
  UseModel(Model({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "50"}, {30, "0"}}));
  Run();
  state_.curves.tolerance = 0.25L;
  Run();
  state_.curves.on = false;
  Run();
  const std::vector<std::string> lines = CrLfLines(ReadWholeFile(Path("modello.hst")));
  ASSERT_EQ(lines.size(), 3u + 11 + 11 + 10);
  EXPECT_EQ(lines[3 + 10], "Modo curve, tolleranza          0.0100000000");
  EXPECT_EQ(lines[3 + 11 + 10], "Modo curve, tolleranza          0.2500000000");
  EXPECT_EQ(lines[3 + 22].substr(0, 6), "Data: ");
  EXPECT_EQ(lines.back(), "");
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// Entities that keep directions or object coordinates stay themselves:
// their points projected (from their object coordinates where they have
// them), their directions carried to the picture at their own place, never
// projected as points; texts lie flat in the picture, upright.
TEST_F(CurveStageTest, DirectionsAreCarriedAndTextsLieInThePicture) {
  const Pairs wallText = {{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "-50"}, {40, "1"}, {1, "parete"},
                          {72, "1"}, {11, "3"}, {21, "2"}, {31, "-50"}, {210, "0"}, {220, "-1"}, {230, "0"}};
  const Pairs mtext = {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "50"}, {30, "4"}, {40, "1"}, {1, "nota"},
                       {11, "0"}, {21, "1"}, {31, "1"}, {210, "1"}, {220, "0"}, {230, "0"}};
  const Pairs xline = {{0, "XLINE"}, {8, "0"}, {10, "2"}, {20, "40"}, {30, "0"}, {11, "0"}, {21, "0"}, {31, "1"}};
  struct Case {
    const char* name;
    Pairs entity;
    Point3 point;      // the model point of group 10
    int directionCode;  // 0: none
  };
  // The wall's object coordinates for the extrusion (0, -1, 0): X is the
  // world's X, Y the world's Z, Z the world's -Y, so (1, 2, -50) lies at
  // (1, 50, 2).
  const Case cases[] = {
      {"TextOnAWall", wallText, {1, 50, 2}, 0},
      // Straight up in the model at a point straight ahead: up in the picture.
      {"MtextDirection", mtext, {0, 50, 4}, 11},
      {"XlineDirection", xline, {2, 40, 0}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(Model(c.entity));
    Run();
    const std::vector<Entity> out = Entities();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, c.entity[0].second);
    ExpectNear(out[0].At(10), Mapped(c.point));
    if (out[0].Count(210) > 0) {
      EXPECT_EQ(out[0].Value(210) + " " + out[0].Value(220) + " " + out[0].Value(230), "0.0 0.0 1.0");
    }
    if (c.name == std::string("TextOnAWall")) {
      // The second alignment point is a point: (3, 2, -50) at (3, 50, 2).
      ExpectNear(out[0].At(11), Mapped({3, 50, 2}));
      continue;
    }
    // The picture's step along the direction, from the closed form.
    const Point3 d = out[0].At(c.directionCode);
    const Point3 model = c.point;
    const Point3 near = Mapped(model);
    const Real h = 1e-4L;
    const Point3 along = c.name == std::string("MtextDirection") ? Point3{model.x, model.y + h, model.z + h}
                                                                  : Point3{model.x, model.y, model.z + h};
    const Point3 far = Mapped(along);
    Point3 step{far.x - near.x, far.y - near.y, c.name == std::string("MtextDirection") ? 0 : far.z - near.z};
    const Real length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    ExpectNear(d, {step.x / length, step.y / length, step.z / length});
    EXPECT_GT(std::fabs(d.y), 0.5L) << "up in the model, up in the picture";
  }
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// Ends the test program when what it guards runs past `seconds`: an endless
// run fails, with its name, rather than holding the suite.
class Watchdog {
 public:
  Watchdog(std::string what, int seconds) : thread_([this, what, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
      std::fprintf(stderr, "%s: still running after %d s\n", what.c_str(), seconds);
      std::_Exit(1);
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// The written 3D POLYLINEs, by layer: each run's vertices, its first again
// at the end when it is closed.
std::map<std::string, std::vector<std::vector<Point3>>> RunsByLayer(const std::vector<Entity>& out) {
  std::map<std::string, std::vector<std::vector<Point3>>> runs;
  std::vector<Point3>* run = nullptr;
  bool closed = false;
  for (const Entity& e : out) {
    if (e.type == "POLYLINE") {
      run = &runs[e.Value(8)].emplace_back();
      closed = (std::stoi(e.Value(70)) & 1) != 0;
    } else if (e.type == "VERTEX" && run != nullptr) {
      run->push_back(e.At(10));
    } else if (e.type == "SEQEND" && run != nullptr) {
      if (closed && !run->empty()) run->push_back(run->front());
      run = nullptr;
    }
  }
  return runs;
}

// The least distance from `q` to the run's segments, in the picture's
// plane.
Real DistanceToRun(const Point3& q, const std::vector<Point3>& run) {
  Real best = 1e30L;
  for (std::size_t i = 0; i + 1 < run.size(); ++i) best = std::min(best, curves::PictureDistance(q, run[i], run[i + 1]));
  return best;
}

// A warped face (a 3DFACE, one with edges hidden, a polyface's face and a
// polygon mesh's cell) whose corners lie in front of the eye and behind it
// in turn: six corners after the cut at the eye's plane. Each is cut into
// faces in front of the plane, with every kind.
TEST_F(CurveStageTest, WarpedFacesAcrossTheEyesPlane) {
  UseFixture("warped_face_across_eye.dxf");
  state_.curves.faces = FaceOutput::Grid;
  const Real clipDepth = -curves::ViewMap(state_.params, CurveTolerance(state_)).clipY();
  for (const ProjectionKind kind : {1, 4, 5, 8, 11}) {
    SCOPED_TRACE(kind);
    state_.params.kind = kind;
    const DxfRunSummary summary = Run();
    EXPECT_TRUE(summary.leftOut.empty());
    std::map<std::string, int> faces;
    for (const Entity& e : Entities()) {
      ASSERT_EQ(e.type, "3DFACE");
      ++faces[e.Value(8)];
      for (int k = 0; k < 4; ++k) {
        const Point3 p = e.At(10 + k);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LE(p.z, clipDepth + 1e-6L);
      }
    }
    for (const char* layer : {"FACCIA", "FACCIA_LATI", "POLIFACCIA", "MAGLIA"}) EXPECT_GT(faces[layer], 1) << layer;
  }
}

// An MLINE's 41s are parameters only inside the list a 74 opens for the
// vertex and its element: a 41 before the vertex's first list (after a
// list of the vertex before that ended short) is none, and a list's later
// parameters are no offset.
TEST_F(CurveStageTest, MlineParametersOnlyInsideTheirLists) {
  UseFixture("mline_offset_before_list.dxf");
  Run();
  const auto runs = RunsByLayer(Entities());
  ASSERT_EQ(runs.count("MALFORMATA"), 1u);
  const std::vector<std::vector<Point3>>& lines = runs.at("MALFORMATA");
  ASSERT_EQ(lines.size(), 2u);
  // The vertices (-2, 20), (2, 20), (4, 22), their miters along Y; the
  // offsets 0, 0.25, 0.25 for the first element and 0, -0.25, -0.25 for
  // the second.
  const Point3 expected[2][3] = {{{-2, 20, 0}, {2, 20.25L, 0}, {4, 22.25L, 0}},
                                 {{-2, 20, 0}, {2, 19.75L, 0}, {4, 21.75L, 0}}};
  for (int element = 0; element < 2; ++element) {
    const std::vector<Point3>& line = lines[static_cast<std::size_t>(element)];
    ExpectNear(line.front(), Mapped(expected[element][0]));
    ExpectNear(line.back(), Mapped(expected[element][2]));
    EXPECT_LT(DistanceToRun(Mapped(expected[element][1]), line), 1e-9L) << "element " << element;
  }
}

// ARC angles and ELLIPSE parameters of 1e12, 1e20, 1e300 and 1e4000, a
// thick ARC's, and a HATCH's arc and elliptic edges: each run ends at once,
// every entity drawn. 1e12 + 30 to 1e12 + 60 degrees is 310 to 340.
TEST_F(CurveStageTest, HugeAnglesEnd) {
  UseFixture("arc_huge_angles.dxf");
  state_.curves.faces = FaceOutput::Grid;
  for (const ProjectionKind kind : {1, 7}) {
    SCOPED_TRACE(kind);
    state_.params.kind = kind;
    DxfRunSummary summary;
    {
      const Watchdog watchdog("HugeAnglesEnd", 60);
      summary = Run();
    }
    EXPECT_TRUE(summary.leftOut.empty());
    EXPECT_TRUE(summary.copied.empty());
    EXPECT_EQ(summary.hatches, 1);
    const std::vector<Entity> out = Entities();
    const auto runs = RunsByLayer(out);
    for (const char* layer : {"ARCO_1E12", "ARCO_1E20", "ARCO_1E300", "ARCO_1E4000", "ELLISSE_1E12", "ELLISSE_1E300",
                              "TRATTEGGIO"}) {
      EXPECT_EQ(runs.count(layer), 1u) << layer;
    }
    int thick = 0;
    for (const Entity& e : out) thick += e.type == "3DFACE" && e.Value(8) == "ARCO_SPESSO";
    EXPECT_GT(thick, 0);
    if (runs.count("ARCO_1E12") == 0) continue;
    const std::vector<Point3>& arc = runs.at("ARCO_1E12").front();
    const auto on = [](Real degrees) {
      const Real a = degrees * std::numbers::pi_v<Real> / 180;
      return Point3{2 * std::cos(a), 30 + 2 * std::sin(a), 0};
    };
    ExpectNear(arc.front(), Mapped(on(310)));
    ExpectNear(arc.back(), Mapped(on(340)));
  }
}

// An angle or parameter given but unreadable (1E5000 is beyond the reals
// read) is not taken for its default (which would make a whole circle):
// the ARC (thick or not) and the ELLIPSE are projected point by point, as
// a curve whose data make none, and the HATCH with such an edge is copied.
TEST_F(CurveStageTest, AnglesThatDoNotReadMakeNoCurve) {
  UseModel(Model({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "30"}, {30, "0"}, {40, "2"}, {50, "1E5000"}, {51, "90"},
                  {0, "ARC"}, {8, "0"}, {10, "0"}, {20, "30"}, {30, "0"}, {39, "1"}, {40, "2"}, {50, "0"}, {51, "1E5000"},
                  {0, "ELLIPSE"}, {8, "0"}, {10, "0"}, {20, "30"}, {30, "0"}, {11, "3"}, {21, "0"}, {31, "0"},
                  {40, "0.5"}, {41, "0"}, {42, "-1E4932"},
                  {0, "HATCH"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"},
                  {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "0"}, {93, "2"},
                  {72, "2"}, {10, "0"}, {20, "30"}, {40, "2"}, {50, "1E5000"}, {51, "90"}, {73, "1"},
                  {72, "1"}, {10, "0"}, {20, "32"}, {11, "2"}, {21, "30"}, {97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}}));
  const DxfRunSummary summary = Run();
  const std::vector<Entity> out = Entities();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, "ARC");
  EXPECT_EQ(out[0].Value(50), "1E5000");
  ExpectNear(out[0].At(10), Mapped({0, 30, 0}));
  EXPECT_EQ(out[1].type, "ARC");
  EXPECT_EQ(out[1].Value(39), "1");
  EXPECT_EQ(out[2].type, "HATCH");
  // Point by point the ellipse's axis, a direction, is taken for a point,
  // which lies behind the eye.
  const std::map<std::string, std::int64_t, std::less<>> leftOut = {{"ELLIPSE", 1}};
  EXPECT_EQ(summary.leftOut, leftOut);
  const std::map<std::string, std::int64_t, std::less<>> copied = {{"HATCH", 1}};
  EXPECT_EQ(summary.copied, copied);
}

// Whole turns as drawings write them: an ELLIPSE from 0 to 6.28318530718
// (a little above 2 pi), one from pi to 3 pi (on a wall), an ARC from 10 to
// 370 degrees. Each is one closed 3D POLYLINE, and its exact picture, all
// round, lies within the tolerance of it, and each of its vertices on the
// exact picture.
TEST_F(CurveStageTest, WholeTurnsWrittenRoundedStayWhole) {
  UseFixture("full_ellipse_rounded_turn.dxf");
  struct Case {
    const char* layer;
    Point3 centre, major, minor;
    Real from;  // radians
  };
  const Real pi = std::numbers::pi_v<Real>;
  const Case cases[] = {
      {"ELLISSE_ARROTONDATA", {0, 30, -2}, {4, 0, 0}, {0, 2, 0}, 0},
      {"ELLISSE_PI_3PI", {1, 25, 2}, {2, 0, 0}, {0, 0, 1.2L}, pi},
      {"ARCO_10_370", {-1, 20, -2}, {2, 0, 0}, {0, 2, 0}, 10 * pi / 180},
  };
  for (const ProjectionKind kind : {1, 5, 12}) {
    state_.params.kind = kind;
    Run();
    const auto runs = RunsByLayer(Entities());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.layer) + " kind " + std::to_string(kind));
      ASSERT_EQ(runs.count(c.layer), 1u);
      ASSERT_EQ(runs.at(c.layer).size(), 1u);
      const std::vector<Point3>& run = runs.at(c.layer).front();
      ASSERT_GT(run.size(), 16u);
      ExpectNear(run.front(), run.back());
      std::vector<Point3> exact;
      for (int i = 0; i <= 4000; ++i) {
        const Real t = c.from + 2 * pi * i / 4000;
        exact.push_back(Mapped({c.centre.x + c.major.x * std::cos(t) + c.minor.x * std::sin(t),
                                    c.centre.y + c.major.y * std::cos(t) + c.minor.y * std::sin(t),
                                    c.centre.z + c.major.z * std::cos(t) + c.minor.z * std::sin(t)}));
      }
      Real worst = 0;
      for (const Point3& q : exact) worst = std::max(worst, DistanceToRun(q, run));
      EXPECT_LE(worst, CurveTolerance(state_) * 1.0001L);
      for (const Point3& v : run) EXPECT_LT(DistanceToRun(v, exact), 1e-5L) << "a vertex off the exact picture";
    }
  }
}

// HATCH paths with a spline edge and a line edge, in either order, the
// spline with an empty fit list (97 0) or with fit points and tangents:
// each path is read, drawn in the picture as one closed run through the
// line's ends and the spline's middle (0, 32), none copied.
TEST_F(CurveStageTest, HatchSplineEdgesBesideOtherEdges) {
  UseFixture("hatch_spline_edge_then_line.dxf");
  const DxfRunSummary summary = Run();
  EXPECT_TRUE(summary.copied.empty());
  EXPECT_EQ(summary.hatches, 3);
  const auto runs = RunsByLayer(Entities());
  for (const char* layer : {"SPLINE_POI_LINEA", "LINEA_POI_SPLINE", "SPLINE_CON_PUNTI"}) {
    SCOPED_TRACE(layer);
    ASSERT_EQ(runs.count(layer), 1u);
    ASSERT_EQ(runs.at(layer).size(), 1u);
    const std::vector<Point3>& run = runs.at(layer).front();
    for (const Point3& model : {Point3{2, 30, 0}, Point3{-2, 30, 0}}) {
      EXPECT_LT(DistanceToRun(Mapped(model), run), 1e-6L);
    }
    EXPECT_LT(DistanceToRun(Mapped({0, 32, 0}), run), CurveTolerance(state_));
  }
}

// A wall close in front of the eye, cut into a grid in every way of writing
// faces; its bottom and top edges (the first and the third) not drawn.
Pairs WallFace() {
  return {{0, "3DFACE"}, {5, "2A"},  {330, "1F"}, {100, "AcDbEntity"}, {8, "MURI"}, {100, "AcDbFace"},
          {10, "-20"},   {20, "3"},  {30, "-10"}, {11, "20"},          {21, "3"},   {31, "-10"},
          {12, "20"},    {22, "3"},  {32, "10"},  {13, "-20"},         {23, "3"},   {33, "10"},
          {70, "5"}};
}

// The polyface meshes of an output: each POLYLINE with its position
// vertices and its faces' indices, checked as a reader would check them.
struct Polyface {
  Entity head;
  std::vector<Point3> vertices;
  std::vector<std::vector<int>> faces;
};
std::vector<Polyface> PolyfacesOf(const std::vector<Entity>& out) {
  std::vector<Polyface> meshes;
  for (const Entity& e : out) {
    if (e.type == "POLYLINE") {
      meshes.push_back({e, {}, {}});
    } else if (e.type == "VERTEX" && !meshes.empty()) {
      const int flags = std::stoi(e.Value(70));
      if (flags == 192) {
        meshes.back().vertices.push_back(e.At(10));
      } else {
        EXPECT_EQ(flags, 128);
        std::vector<int> face;
        for (int code = 71; code <= 74; ++code) {
          if (e.Count(code) > 0) face.push_back(std::stoi(e.Value(code)));
        }
        meshes.back().faces.push_back(face);
      }
    }
  }
  for (const Polyface& mesh : meshes) {
    EXPECT_EQ(mesh.head.Value(70), "64");
    EXPECT_EQ(std::stoul(mesh.head.Value(71)), mesh.vertices.size());
    EXPECT_EQ(std::stoul(mesh.head.Value(72)), mesh.faces.size());
    EXPECT_LE(mesh.vertices.size(), 32767u);
    EXPECT_LE(mesh.faces.size(), 32767u);
    for (const std::vector<int>& face : mesh.faces) {
      EXPECT_GE(face.size(), 3u);
      for (const int index : face) {
        EXPECT_NE(index, 0);
        EXPECT_LE(static_cast<std::size_t>(std::abs(index)), mesh.vertices.size());
      }
    }
  }
  return meshes;
}

// The three ways of writing a face, on the same wall: the grid's 3DFACEs;
// one polyface mesh holding the same cells, its vertices shared, counted as
// one entity with its vertices apart, the inner edges and the face's hidden
// ones invisible; the outline, the visible edges alone as two runs (the
// hidden edges part them) of LINEs and 3D POLYLINEs, no face at all.
TEST_F(CurveStageTest, TheThreeWaysOfWritingAFace) {
  UseModel(Model(WallFace()));
  state_.curves.faces = FaceOutput::Grid;
  Run();
  std::size_t cells = 0;
  for (const Entity& e : Entities()) {
    EXPECT_EQ(e.type, "3DFACE");
    ++cells;
  }
  ASSERT_GT(cells, 4u);

  state_.curves.faces = FaceOutput::Mesh;
  DxfRunSummary summary = Run();
  std::vector<Entity> out = Entities();
  const std::vector<Polyface> meshes = PolyfacesOf(out);
  ASSERT_EQ(meshes.size(), 1u);
  const Polyface& mesh = meshes[0];
  EXPECT_EQ(mesh.head.Value(5), "2A");
  EXPECT_EQ(mesh.head.Value(100, 1), "AcDbPolyFaceMesh");
  EXPECT_EQ(mesh.faces.size(), cells);
  EXPECT_LT(mesh.vertices.size(), 4 * cells);  // shared
  EXPECT_EQ(summary.entitiesWritten, 1);
  EXPECT_EQ(summary.verticesWritten, static_cast<std::int64_t>(mesh.vertices.size()));
  std::size_t hidden = 0, drawn = 0;
  for (const std::vector<int>& face : mesh.faces) {
    for (const int index : face) (index < 0 ? hidden : drawn) += 1;
  }
  EXPECT_GT(hidden, drawn);
  EXPECT_GT(drawn, 0u);
  EXPECT_EQ(out.back().type, "SEQEND");
  std::set<std::string> handles;
  for (const Entity& e : out) EXPECT_TRUE(handles.insert(e.Value(5)).second) << e.Value(5);

  state_.curves.faces = FaceOutput::Outline;
  summary = Run();
  out = Entities();
  int runs = 0;
  for (const Entity& e : out) {
    EXPECT_TRUE(e.type == "LINE" || e.type == "POLYLINE" || e.type == "VERTEX" || e.type == "SEQEND") << e.type;
    if (e.type == "LINE" || e.type == "POLYLINE") ++runs;
    if (e.type == "POLYLINE") {
      EXPECT_EQ(e.Value(70), "8");
    }
  }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(out[0].Value(5), "2A");
  // The hidden edges' pictures, the top and bottom of the wall, are not
  // among the points.
  for (const Point3& hidden : {Mapped({0, 3, 10}), Mapped({0, 3, -10})}) {
    for (const Entity& e : out) {
      if (e.type != "VERTEX") continue;
      const Point3 p = e.At(10);
      EXPECT_GT(std::hypot(p.x - hidden.x, p.y - hidden.y), 1e-3L);
    }
  }
}

// A face whose edges are all drawn is one closed run in the outline; a face
// whose edges are all hidden writes nothing and is not left out.
TEST_F(CurveStageTest, AnOutlineIsClosedOrEmpty) {
  Pairs face = WallFace();
  face.back().second = "0";
  UseModel(Model(face));
  Run();
  std::vector<Entity> out = Entities();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].type, "POLYLINE");
  EXPECT_EQ(out[0].Value(70), "9");
  EXPECT_EQ(out.back().type, "SEQEND");
  face.back().second = "15";
  UseModel(Model(face));
  const DxfRunSummary summary = Run();
  EXPECT_TRUE(Entities().empty());
  EXPECT_TRUE(summary.leftOut.empty());
}

// A polygon mesh of 200 by 200 vertices far ahead, each cell needing no
// cut: its 39,601 faces do not fit one polyface (at most 32,767 vertices
// and faces, its indices 16-bit), so they are split into meshes that each
// hold, no face lost and no index outside its own mesh.
TEST_F(CurveStageTest, APolyfaceMeshHoldsWhatItsIndicesCanReach) {
  constexpr int kSide = 200;
  Pairs mesh = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "16"},
                {71, std::to_string(kSide)}, {72, std::to_string(kSide)}};
  for (int m = 0; m < kSide; ++m) {
    for (int n = 0; n < kSide; ++n) {
      mesh.insert(mesh.end(), {{0, "VERTEX"}, {8, "0"}, {10, std::to_string(n * 0.01)}, {20, "500"},
                               {30, std::to_string(m * 0.01)}, {70, "64"}});
    }
  }
  mesh.insert(mesh.end(), {{0, "SEQEND"}, {8, "0"}});
  UseModel(Model(mesh));
  state_.curves.faces = FaceOutput::Mesh;
  const DxfRunSummary summary = Run();
  const std::vector<Polyface> meshes = PolyfacesOf(Entities());
  ASSERT_GE(meshes.size(), 2u);
  std::size_t faces = 0;
  for (const Polyface& m : meshes) faces += m.faces.size();
  EXPECT_EQ(faces, static_cast<std::size_t>((kSide - 1) * (kSide - 1)));
  EXPECT_EQ(summary.entitiesWritten, static_cast<std::int64_t>(meshes.size()));
}

// A MESH (its vertex list 92 and 10s, its face list 93 and 90s, then its
// edges and creases) takes the faces' path: a pyramid on a square base, its
// apex ahead. The outline draws each of its 8 edges once (the base a
// closed run, each side what the faces before it left); the grid is
// 3DFACEs; a pentagon as one face is a fan whose cut is not drawn.
TEST_F(CurveStageTest, AMeshIsDrawnFromItsFaces) {
  const Pairs head = {{0, "MESH"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSubDMesh"},
                      {71, "2"},   {72, "0"},  {91, "0"}};
  Pairs pyramid = head;
  pyramid.push_back({92, "5"});
  for (const auto& [x, y, z] : {std::tuple{"-1", "100", "-1"}, {"1", "100", "-1"}, {"1", "102", "-1"},
                                {"-1", "102", "-1"}, {"0", "101", "1"}}) {
    pyramid.insert(pyramid.end(), {{10, x}, {20, y}, {30, z}});
  }
  pyramid.push_back({93, "21"});
  for (const char* v : {"4", "0", "1", "2", "3", "3", "0", "1", "4", "3", "1", "2", "4", "3", "2", "3", "4", "3",
                        "3", "0", "4"}) {
    pyramid.push_back({90, v});
  }
  pyramid.insert(pyramid.end(), {{94, "0"}, {95, "0"}, {90, "0"}});
  UseModel(Model(pyramid));
  DxfRunSummary summary = Run();
  std::vector<Entity> out = Entities();
  // The segments written: a LINE's one, a polyline's between its vertices.
  const auto segments = [](const std::vector<Entity>& entities) {
    int count = 0;
    for (std::size_t i = 0; i < entities.size(); ++i) {
      if (entities[i].type == "LINE") ++count;
      if (entities[i].type != "POLYLINE") continue;
      int vertices = 0;
      for (std::size_t k = i + 1; k < entities.size() && entities[k].type == "VERTEX"; ++k) ++vertices;
      count += vertices - 1 + (entities[i].Value(70) == "9" ? 1 : 0);
    }
    return count;
  };
  EXPECT_EQ(segments(out), 8);
  EXPECT_TRUE(summary.copied.empty());
  EXPECT_TRUE(summary.leftOut.empty());
  state_.curves.faces = FaceOutput::Grid;
  Run();
  out = Entities();
  EXPECT_EQ(out.size(), 5u);
  for (const Entity& e : out) EXPECT_EQ(e.type, "3DFACE");

  Pairs pentagon = head;
  pentagon.push_back({92, "5"});
  for (const auto& [x, z] : {std::pair{"0", "1"}, {"1", "0.3"}, {"0.6", "-1"}, {"-0.6", "-1"}, {"-1", "0.3"}}) {
    pentagon.insert(pentagon.end(), {{10, x}, {20, "100"}, {30, z}});
  }
  pentagon.push_back({93, "6"});
  for (const char* v : {"5", "0", "1", "2", "3", "4"}) pentagon.push_back({90, v});
  UseModel(Model(pentagon));
  state_.curves.faces = FaceOutput::Outline;
  Run();
  // The pentagon's own five edges, the fan's cut not among them.
  EXPECT_EQ(segments(Entities()), 5);
}

// The sample room (examples/stanza.dxf) about the eye of the demo (centre
// 0,0,1.6, radius 3), in every kind, with the default way of writing faces:
// the output stays within 30 times the input.
TEST_F(CurveStageTest, TheRoomStaysWithinThirtyTimesItsSizeInEveryKind) {
  source_ = std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf";
  inputContent_ = ReadWholeFile(source_);
  WriteWholeFile(inputPath_, inputContent_);
  state_.curves = CurveSettings{};
  state_.curves.on = true;
  state_.params.centre = {0, 0, 1.6L};
  state_.params.radius = 3;
  for (ProjectionKind kind = 1; kind <= 12; ++kind) {
    state_.params.kind = kind;
    Run();
    EXPECT_LE(Output().size(), 30 * inputContent_.size()) << "kind " << kind;
  }
}

}  // namespace
}  // namespace quilmora::testing
