// Curve mode's blocks, paper space and what it cannot project, on small
// hand-written models: a block that inserts itself stops the run naming it,
// a chain of nested blocks of any depth is exploded, what is copied is
// copied as it was and counted.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "curves/view_map.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

// A model of the given blocks and entity section.
std::string Model(const Pairs& blocks, const Pairs& entities) {
  Pairs pairs = {{0, "SECTION"}, {2, "BLOCKS"}};
  pairs.insert(pairs.end(), blocks.begin(), blocks.end());
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  std::string text;
  for (const auto& [code, value] : pairs) {
    const std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n" + value + "\r\n";
  }
  return text;
}

// A block `name` holding `entities`.
Pairs Block(const std::string& name, const Pairs& entities) {
  Pairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.insert(pairs.end(), {{0, "ENDBLK"}, {8, "0"}});
  return pairs;
}

Pairs Insert(const std::string& name, const std::string& y = "0") {
  return {{0, "INSERT"}, {8, "0"}, {2, name}, {10, "0"}, {20, y}, {30, "0"}};
}

const Pairs kFarLine = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "100"}, {30, "0"}, {11, "0.1"}, {21, "100"}, {31, "0"}};

class BlockExpansionTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    state_.curves.on = true;
    state_.params.radius = 10;
  }
  // How often `text` stands in the output's entity section.
  int Count(const std::string& text) const {
    const std::string output = Output();
    int n = 0;
    for (std::size_t at = output.find(text, output.find("ENTITIES\r\n")); at != std::string::npos;
         at = output.find(text, at + 1)) {
      ++n;
    }
    return n;
  }
};

// A block inserting itself, directly or through others, stops the run with
// its own failure number and names a block of the cycle; the blocks beside
// the cycle do not matter.
TEST_F(BlockExpansionTest, ABlockThatInsertsItselfStopsTheRunNamingIt) {
  struct Case {
    const char* name;
    Pairs blocks;
    std::vector<std::string> named;  // one of them is named
  };
  const Case cases[] = {
      {"Directly", Block("ANELLO", Insert("ANELLO")), {"ANELLO"}},
      {"ThroughOthers",
       [] {
         Pairs b = Block("A", Insert("B"));
         for (const auto& p : Block("B", Insert("C"))) b.push_back(p);
         for (const auto& p : Block("C", Insert("A"))) b.push_back(p);
         for (const auto& p : Block("SANO", kFarLine)) b.push_back(p);
         return b;
       }(),
       {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(Model(c.blocks, kFarLine));
    try {
      Run();
      ADD_FAILURE() << "the run did not stop";
    } catch (const Stopped& stop) {
      EXPECT_EQ(stop.failureNumber, kFailureBlockCycle);
      const std::string reason = StopReason(stop.failureNumber, stop.detail);
      bool named = false;
      for (const std::string& block : c.named) named = named || reason == "il blocco \"" + block + "\" contiene sé stesso";
      EXPECT_TRUE(named) << reason;
    }
  }
}

// A chain of blocks nested far deeper than any call stack would allow is
// exploded to its innermost line, once, and an array multiplies it.
TEST_F(BlockExpansionTest, DeepNestingAndArraysAreExploded) {
  constexpr int kDepth = 20000;
  // (Appended rather than concatenated: g++ 12 warns wrongly on "B" + text.)
  const auto name = [](int i) { return std::string("B").append(std::to_string(i)); };
  Pairs blocks = Block("B0", kFarLine);
  for (int i = 1; i <= kDepth; ++i) {
    for (const auto& p : Block(name(i), Insert(name(i - 1)))) blocks.push_back(p);
  }
  Pairs entities = Insert(name(kDepth));
  Pairs array = Insert("B0");
  array.insert(array.end(), {{70, "3"}, {71, "2"}, {44, "0.5"}, {45, "0.5"}});
  entities.insert(entities.end(), array.begin(), array.end());
  UseModel(Model(blocks, entities));
  const DxfRunSummary summary = Run();
  EXPECT_EQ(Count("\r\nLINE\r\n"), 1 + 6);
  EXPECT_EQ(summary.entitiesWritten, 7);
  EXPECT_EQ(Count("\r\nINSERT\r\n"), 0);
}

// An empty block draws nothing in any cell of an array, inserted directly
// (the fixture), inside another block, or beside a block that draws.
TEST_F(BlockExpansionTest, AnEmptyBlockInAnArrayDrawsNothing) {
  UseFixture("empty_block_in_an_array.dxf");
  EXPECT_EQ(Run().entitiesWritten, 0);

  Pairs blocks = Block("VUOTO", {});
  Pairs outer = Insert("VUOTO");
  outer.insert(outer.end(), {{70, "4"}, {71, "3"}, {44, "1"}, {45, "1"}});
  for (const auto& p : Block("FILA", outer)) blocks.push_back(p);
  for (const auto& p : Block("B0", kFarLine)) blocks.push_back(p);
  Pairs entities = Insert("FILA");
  entities.insert(entities.end(), {{70, "2"}});
  Pairs drawn = Insert("B0");
  drawn.insert(drawn.end(), {{70, "2"}, {44, "0.5"}});
  entities.insert(entities.end(), drawn.begin(), drawn.end());
  UseModel(Model(blocks, entities));
  EXPECT_EQ(Run().entitiesWritten, 2);
  EXPECT_EQ(Count("\r\nLINE\r\n"), 2);
}

// Copied as they were, never projected: paper space, viewports, what cannot
// be projected (counted by type) and the INSERT of an undefined block
// (counted), with its attributes.
TEST_F(BlockExpansionTest, WhatIsCopiedIsCopiedAsItWasAndCounted) {
  const Pairs entities = {
      {0, "LINE"}, {8, "0"}, {67, "1"}, {10, "1.5"}, {20, "2.5"}, {30, "-3.5"}, {11, "4"}, {21, "5"}, {31, "6"},
      {0, "VIEWPORT"}, {8, "0"}, {10, "1.5"}, {20, "2.5"}, {30, "0"}, {40, "10"}, {41, "10"}, {69, "1"},
      {0, "3DSOLID"}, {8, "0"}, {70, "1"}, {1, "acis"},
      {0, "REGION"}, {8, "0"}, {70, "1"}, {1, "acis"},
      {0, "WIPEOUT"}, {8, "0"}, {10, "1.5"}, {20, "2.5"}, {30, "0"},
      {0, "QUALCOSA"}, {8, "0"}, {10, "1.5"}, {20, "2.5"}, {30, "0"},
      {0, "3DSOLID"}, {8, "0"}, {70, "1"}, {1, "acis"},
      {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "MANCANTE"}, {10, "1.5"}, {20, "2.5"}, {30, "0"},
      {0, "ATTRIB"}, {8, "0"}, {10, "1.5"}, {20, "2.5"}, {30, "0"}, {1, "12"}, {2, "N"}, {70, "0"},
      {0, "SEQEND"}, {8, "0"}};
  UseModel(Model({}, entities));
  const DxfRunSummary summary = Run();
  const std::map<std::string, std::int64_t, std::less<>> copied = {
      {"3DSOLID", 2}, {"QUALCOSA", 1}, {"REGION", 1}, {"WIPEOUT", 1}};
  EXPECT_EQ(summary.copied, copied);
  EXPECT_EQ(summary.undefinedBlocks, 1);
  EXPECT_TRUE(summary.leftOut.empty());
  // Every value as it was: each group's numbers, each other line.
  const std::vector<std::string> in = CrLfLines(inputContent_);
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == out[i]) continue;
    EXPECT_EQ(std::stold(out[i]), std::stold(in[i])) << "line " << i + 1;
  }
}

// The head's extents are the box of what is drawn in model space: not a
// sheet of paper space (67 = 1, or an INSERT of a paper-space block), not a
// VIEWPORT, not an IMAGE or WIPEOUT copied where it lay. An image inserted
// with a block is moved by the INSERT, its U and V vectors, which are
// directions, are not.
TEST_F(BlockExpansionTest, TheHeadsExtentsTakeModelSpaceAlone) {
  const Pairs sheet = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "420"}, {21, "297"}, {31, "0"}};
  const auto image = [](const std::string& type, const std::string& x, const std::string& y) {
    return Pairs{{0, type},   {8, "0"},    {10, x},      {20, y},      {30, "0"},    {11, "0.5"},  {21, "0"},
                 {31, "0"},   {12, "0"},   {22, "0.5"},  {32, "0"},    {13, "640"},  {23, "480"}};
  };
  Pairs paperLine = sheet;
  paperLine.insert(paperLine.begin() + 2, {67, "1"});
  Pairs entities = kFarLine;
  for (const Pairs& more :
       {paperLine,
        Pairs{{0, "VIEWPORT"}, {8, "0"}, {67, "1"}, {10, "210"}, {20, "148"}, {30, "0"}, {40, "400"}, {41, "280"}},
        image("IMAGE", "1000", "1000"), image("WIPEOUT", "-500", "-500"), Insert("*Paper_Space"),
        Pairs{{0, "INSERT"}, {8, "0"}, {2, "FOTO"}, {10, "7"}, {20, "300"}, {30, "2"}}}) {
    entities.insert(entities.end(), more.begin(), more.end());
  }
  const Pairs head = {{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMIN"}, {10, "1e+20"}, {20, "1e+20"}, {30, "1e+20"},
                      {9, "$EXTMAX"}, {10, "-1e+20"}, {20, "-1e+20"}, {30, "-1e+20"}, {0, "ENDSEC"}};
  std::string text;
  for (const auto& [code, value] : head) {
    const std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n" + value + "\r\n";
  }
  Pairs blocks = Block("*Paper_Space", sheet);
  const Pairs photo = Block("FOTO", image("IMAGE", "0", "0"));
  blocks.insert(blocks.end(), photo.begin(), photo.end());
  UseModel(text + Model(blocks, entities));
  Run();

  const std::vector<std::string> out = OutputLines();
  const auto headPoint = [&](const std::string& name) {
    for (std::size_t i = 0; i + 6 < out.size(); ++i) {
      if (out[i] == name) return Point3{std::stold(out[i + 2]), std::stold(out[i + 4]), std::stold(out[i + 6])};
    }
    ADD_FAILURE() << name << " missing";
    return Point3{};
  };
  const curves::ViewMap view(state_.params, CurveTolerance(state_));
  Point3 a, b;
  ASSERT_TRUE(view.Map({0, 100, 0}, a));
  ASSERT_TRUE(view.Map({0.1L, 100, 0}, b));
  const Point3 low = headPoint("$EXTMIN"), high = headPoint("$EXTMAX");
  EXPECT_NEAR(low.x, std::min(a.x, b.x), 1e-6L);
  EXPECT_NEAR(low.y, std::min(a.y, b.y), 1e-6L);
  EXPECT_NEAR(low.z, std::min(a.z, b.z), 1e-6L);
  EXPECT_NEAR(high.x, std::max(a.x, b.x), 1e-6L);
  EXPECT_NEAR(high.y, std::max(a.y, b.y), 1e-6L);
  EXPECT_NEAR(high.z, std::max(a.z, b.z), 1e-6L);
  // The sheet's INSERT is copied, not drawn; the block's image lies where the
  // INSERT puts it, its vectors as they were.
  EXPECT_EQ(Count("\r\n*Paper_Space\r\n"), 1);
  const std::string output = Output();
  const std::size_t last = output.rfind("\r\nIMAGE\r\n");
  ASSERT_NE(last, std::string::npos);
  const std::vector<std::string> imageLines = CrLfLines(output.substr(last + 2));
  std::map<int, Real> values;
  for (std::size_t i = 1; i + 1 < imageLines.size() && imageLines[i] != "  0"; i += 2) {
    const int code = std::stoi(imageLines[i]);
    if (code >= 10 && code < 40) values[code] = std::stold(imageLines[i + 1]);
  }
  EXPECT_EQ(values[10], 7);
  EXPECT_EQ(values[20], 300);
  EXPECT_EQ(values[30], 2);
  EXPECT_EQ(values[11], 0.5L);
  EXPECT_EQ(values[21], 0);
  EXPECT_EQ(values[31], 0);
  EXPECT_EQ(values[12], 0);
  EXPECT_EQ(values[22], 0.5L);
  EXPECT_EQ(values[32], 0);
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// Entities with a thickness: what is written are faces (a line for a
// POINT), each vertex on the picture of the exact surface between the base
// and its copy moved along the extrusion, and enough of them: a SOLID's
// prism has its two ends and its sides, a circle's wall goes round.
TEST_F(BlockExpansionTest, ThicknessBecomesTheFacesBetweenTheBaseAndItsCopy) {
  state_.curves.faces = FaceOutput::Grid;
  struct Case {
    const char* name;
    Pairs entity;
    const char* written;  // the type of every entity written
    int least;            // of them, at least
    // The exact surface, sampled: u and v in [0, 1].
    Point3 (*surface)(Real u, Real v);
  };
  const Case cases[] = {
      {"Line",
       {{0, "LINE"}, {8, "0"}, {39, "2"}, {10, "-3"}, {20, "20"}, {30, "0"}, {11, "3"}, {21, "20"}, {31, "0"}},
       "3DFACE", 1,
       [](Real u, Real v) { return Point3{-3 + 6 * u, 20, 2 * v}; }},
      {"PointOnAWall",
       {{0, "POINT"}, {8, "0"}, {39, "4"}, {10, "1"}, {20, "30"}, {30, "0"}, {210, "1"}, {220, "0"}, {230, "0"}},
       "LINE", 1,
       [](Real, Real v) { return Point3{1 + 4 * v, 30, 0}; }},
      {"Solid",
       {{0, "SOLID"}, {8, "0"}, {39, "-1"}, {10, "0"}, {20, "40"}, {30, "0"}, {11, "1"}, {21, "40"}, {31, "0"},
        {12, "0"}, {22, "41"}, {32, "0"}, {13, "1"}, {23, "41"}, {33, "0"}},
       "3DFACE", 6,
       nullptr},
      {"Circle",
       {{0, "CIRCLE"}, {8, "0"}, {39, "3"}, {10, "0"}, {20, "15"}, {30, "-1"}, {40, "2"}},
       "3DFACE", 8,
       [](Real u, Real v) {
         const Real a = 2 * std::numbers::pi_v<Real> * u;
         return Point3{2 * std::cos(a), 15 + 2 * std::sin(a), -1 + 3 * v};
       }},
      {"BulgedLwPolyline",
       {{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {39, "1"}, {10, "-1"}, {20, "12"}, {42, "1"}, {10, "1"},
        {20, "12"}},
       "3DFACE", 4,
       [](Real u, Real v) {
         // The half circle from (-1, 12) to (1, 12) counter-clockwise: below.
         const Real a = std::numbers::pi_v<Real> * (1 + u);
         return Point3{std::cos(a), 12 + std::sin(a), v};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModel(Model({}, c.entity));
    const DxfRunSummary summary = Run();
    EXPECT_TRUE(summary.leftOut.empty());
    const std::vector<std::string> lines = OutputLines();
    int written = 0;
    std::vector<Point3> vertices;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
      const int code = std::stoi(lines[i]);
      if (code == 0 && lines[i + 1] != "ENDSEC" && lines[i + 1] != "EOF" && lines[i + 1] != "SECTION") {
        EXPECT_EQ(lines[i + 1], c.written);
        ++written;
      }
      if (code >= 10 && code <= 13 && i + 5 < lines.size()) {
        vertices.push_back({std::stold(lines[i + 1]), std::stold(lines[i + 3]), std::stold(lines[i + 5])});
      }
    }
    EXPECT_GE(written, c.least);
    if (c.surface == nullptr) continue;
    const curves::ViewMap view(state_.params, summary.tolerance);
    std::vector<Point3> pictured;
    for (int i = 0; i <= 3000; ++i) {
      for (int j = 0; j <= 40; ++j) {
        Point3 out;
        if (view.Map(c.surface(i / 3000.0L, j / 40.0L), out)) pictured.push_back(out);
      }
    }
    for (const Point3& vertex : vertices) {
      Real nearest = 1e9;
      for (const Point3& p : pictured) nearest = std::min(nearest, std::hypot(p.x - vertex.x, p.y - vertex.y));
      EXPECT_LE(static_cast<double>(nearest), static_cast<double>(summary.tolerance)) << vertex.x << " " << vertex.y;
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
