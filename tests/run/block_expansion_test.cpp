// Curve mode's blocks, paper space and what it cannot project, on small
// hand-written models: a block that inserts itself stops the run naming it,
// a chain of nested blocks of any depth is exploded, what is copied is
// copied as it was and counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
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

// An INSERT with an array of `columns` by `rows` cells.
Pairs ArrayInsert(const std::string& name, const std::string& columns, const std::string& rows) {
  Pairs pairs = Insert(name);
  pairs.insert(pairs.end(), {{70, columns}, {71, rows}, {44, "0.5"}, {45, "0.5"}});
  return pairs;
}

Pairs Joined(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The small hostile models: what their arrays would make is counted before
// anything of them is written, and beyond the limit the run stops at once,
// naming the block and the count.
TEST_F(BlockExpansionTest, HugeArraysStopBeforeAnyOfTheirEntitiesIsWritten) {
  const struct {
    const char* fixture;
    const char* reason;
  } cases[] = {
      {"bounds/array_of_a_line.dxf", "il blocco \"RIGA\" produrrebbe 100000000 entità, oltre il limite di 50000000"},
      {"bounds/nested_arrays.dxf", "il blocco \"FILA\" produrrebbe 1000000000000 entità, oltre il limite di 50000000"},
      {"bounds/widest_array.dxf", "il blocco \"RIGA\" produrrebbe 1073676289 entità, oltre il limite di 50000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    UseFixture(c.fixture);
    try {
      Run();
      ADD_FAILURE() << "the run did not stop";
    } catch (const Stopped& stop) {
      EXPECT_EQ(stop.failureNumber, kFailureTooManyEntities);
      EXPECT_TRUE(StopReason(stop.failureNumber, stop.detail).starts_with(c.reason))
          << StopReason(stop.failureNumber, stop.detail);
      EXPECT_EQ(stop.detail.operation, "esplosione dei blocchi");
      EXPECT_GT(stop.detail.lineNumber, 0);
    }
    EXPECT_EQ(Count("\r\nLINE\r\n") + Count("\nLINE\n"), 0);
  }
}

// The limit covers all the INSERTs of the section: each is counted (cells
// times what its block makes, nested blocks and visible attributes with
// it) before it is exploded, and the running total may not pass the limit;
// 0 lifts it.
TEST_F(BlockExpansionTest, TheLimitCountsEveryInsertDownItsNesting) {
  // TRE makes 3 lines; FILA an array of 3 TRE and a line of its own: 10.
  const Pairs three = Joined({kFarLine, kFarLine, kFarLine});
  const Pairs blocks = Joined({Block("TRE", three), Block("FILA", Joined({ArrayInsert("TRE", "3", "1"), kFarLine}))});
  Pairs attributed = Insert("TRE");
  attributed.insert(attributed.begin() + 1, {66, "1"});
  attributed.insert(attributed.end(),
                    {{0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "100"}, {30, "0"}, {40, "1"}, {1, "V"}, {2, "A"}, {70, "0"},
                     {0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "100"}, {30, "0"}, {40, "1"}, {1, "I"}, {2, "B"}, {70, "1"},
                     {0, "SEQEND"}, {8, "0"}});
  // 2 x 2 FILA: 40; then TRE with one visible attribute: 4; 44 in all.
  UseModel(Model(blocks, Joined({kFarLine, ArrayInsert("FILA", "2", "2"), attributed})));
  const struct {
    std::uint64_t limit;
    const char* reason;  // the start of the stop's, none when the run ends
  } cases[] = {
      {0, nullptr},
      {44, nullptr},
      {43, "il blocco \"TRE\" produrrebbe 4 entità, 44 in tutto con i blocchi prima di lui, oltre il limite di 43"},
      {39, "il blocco \"FILA\" produrrebbe 40 entità, oltre il limite di 39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    state_.curves.maxEntities = c.limit;
    try {
      const DxfRunSummary summary = Run();
      EXPECT_EQ(c.reason, nullptr) << "the run ended";
      EXPECT_EQ(summary.entitiesWritten, 1 + 40 + 4);
    } catch (const Stopped& stop) {
      ASSERT_NE(c.reason, nullptr) << StopReason(stop.failureNumber, stop.detail);
      EXPECT_EQ(stop.failureNumber, kFailureTooManyEntities);
      EXPECT_TRUE(StopReason(stop.failureNumber, stop.detail).starts_with(c.reason))
          << StopReason(stop.failureNumber, stop.detail);
    }
  }
}

// Counts too large for 64 bits stay at the largest: nested arrays of
// 32767 x 32767 cells five deep are still beyond any limit.
TEST_F(BlockExpansionTest, CountsBeyondSixtyFourBitsSaturate) {
  Pairs blocks = Block("B0", kFarLine);
  for (int i = 1; i <= 5; ++i) {
    blocks = Joined({blocks, Block("B" + std::to_string(i), ArrayInsert("B" + std::to_string(i - 1), "32767", "32767"))});
  }
  UseModel(Model(blocks, ArrayInsert("B5", "32767", "32767")));
  state_.curves.maxEntities = std::numeric_limits<std::uint64_t>::max() - 1;
  try {
    Run();
    ADD_FAILURE() << "the run did not stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, kFailureTooManyEntities);
    EXPECT_NE(StopReason(stop.failureNumber, stop.detail).find("produrrebbe più di 18446744073709551614 entità"),
              std::string::npos)
        << StopReason(stop.failureNumber, stop.detail);
  }
}

// A block that makes nothing costs nothing in any array, however large and
// however deep: the run ends at once.
TEST_F(BlockExpansionTest, ABlockThatMakesNothingIsPassedOverInAnyArray) {
  const Pairs blocks = Joined({Block("VUOTO", {}), Block("FILA", ArrayInsert("VUOTO", "32767", "32767")),
                               Block("CAMPO", ArrayInsert("FILA", "32767", "32767"))});
  UseModel(Model(blocks, Joined({ArrayInsert("CAMPO", "32767", "32767"), kFarLine})));
  EXPECT_EQ(Run().entitiesWritten, 1);
}

// The array counts (70, 71) are 16-bit integers: anything else, in the
// entity section or in a nested block, stops the run as a malformed number
// does, with its line; the limits of the range are read.
TEST_F(BlockExpansionTest, ArrayCountsOutsideSixteenBitsAreMalformedNumbers) {
  const struct {
    const char* columns;
    const char* rows;
    bool malformed;
  } cases[] = {
      {"32768", "1", true}, {"1", "-32769", true}, {"70000", "2", true}, {"99999999999", "1", true},
      {"3x", "1", true},    {"32767", "1", false}, {"-32768", "32767", false},
  };
  for (const bool nested : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(nested ? "nested " : "") + c.columns + " by " + c.rows);
      const Pairs array = ArrayInsert("B0", c.columns, c.rows);
      const Pairs blocks = Joined({Block("B0", kFarLine), Block("FUORI", array)});
      const std::string model = nested ? Model(blocks, Insert("FUORI")) : Model(blocks, array);
      UseModel(model);
      // A count read as it is shows in the stop at a limit of one.
      state_.curves.maxEntities = 1;
      try {
        Run();
        ADD_FAILURE() << "the run did not stop";
      } catch (const Stopped& stop) {
        if (c.malformed) {
          EXPECT_EQ(stop.failureNumber, kFailureInvalidNumber);
          EXPECT_EQ(StopReason(stop.failureNumber, stop.detail), "formato numerico non valido");
          const std::string bad = std::string(c.columns) == "1" ? c.rows : c.columns;
          const std::vector<std::string> lines = CrLfLines(model);
          ASSERT_GT(stop.detail.lineNumber, 0);
          ASSERT_LE(stop.detail.lineNumber, static_cast<long>(lines.size()));
          EXPECT_EQ(lines[static_cast<std::size_t>(stop.detail.lineNumber - 1)], bad);
        } else {
          EXPECT_EQ(stop.failureNumber, kFailureTooManyEntities);
          const long long cells = std::max(1LL, std::stoll(c.columns)) * std::max(1LL, std::stoll(c.rows));
          EXPECT_NE(StopReason(stop.failureNumber, stop.detail).find("produrrebbe " + std::to_string(cells) + " entità"),
                    std::string::npos)
              << StopReason(stop.failureNumber, stop.detail);
        }
      }
    }
  }
}

// While a large array is written, the progress moves: it never goes back,
// stands between the bytes read and the end while the entities are
// written, and ends at the input's size.
TEST_F(BlockExpansionTest, TheProgressFollowsTheEntitiesOfAnArray) {
  UseModel(Model(Block("B0", kFarLine), ArrayInsert("B0", "100", "100")));
  EXPECT_EQ(Run().entitiesWritten, 10000);
  const std::vector<std::uint64_t>& progress = events_.progress;
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), inputContent_.size());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  std::set<std::uint64_t> within;
  for (const std::uint64_t bytes : progress) {
    if (bytes > 0 && bytes < inputContent_.size()) within.insert(bytes);
  }
  EXPECT_GE(within.size(), 2u) << "no step while the array was written";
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
