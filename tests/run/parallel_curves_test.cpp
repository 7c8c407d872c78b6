// Curve mode on several threads writes what it writes on one: every fixture,
// the gallery's models, the fuzzers' seeds and generated models (nested
// block arrays with handles, large enough for many batches) run with one
// thread and with 2, 3 and 8, and with batches of one and of three
// entities; the output, the listing (but for its date line), the stream the
// picture sees and the summary are the same, and a failure is the same
// failure with the same detail.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dxf/entity_assembler.h"
#include "run/parallel_curves.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

std::string Text(const Pairs& pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) {
    const std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n" + value + "\r\n";
  }
  return text;
}

// An R2000 model with handles: a head whose seed lies below some of them (so
// that handles seen between entities move the new ones), the blocks and the
// entity section given.
std::string HandledModel(const Pairs& blocks, const Pairs& entities) {
  Pairs pairs = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "100"},
                 {0, "ENDSEC"},  {0, "SECTION"}, {2, "BLOCKS"}};
  pairs.insert(pairs.end(), blocks.begin(), blocks.end());
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return Text(pairs);
}

Pairs Block(const std::string& name, const std::string& handle, const Pairs& entities) {
  Pairs pairs = {{0, "BLOCK"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockBegin"}, {2, name},
                 {70, "0"},    {10, "0"},   {20, "0"},           {30, "0"}};
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.insert(pairs.end(), {{0, "ENDBLK"}, {5, handle + "F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}});
  return pairs;
}

void Add(Pairs& to, const Pairs& more) { to.insert(to.end(), more.begin(), more.end()); }

Pairs Line(const std::string& handle, Real x, Real y, Real z, Real dx) {
  return {{0, "LINE"},          {5, handle},          {330, "1F"},          {100, "AcDbEntity"},
          {8, "0"},             {100, "AcDbLine"},    {10, std::to_string(x)}, {20, std::to_string(y)},
          {30, std::to_string(z)}, {11, std::to_string(x + dx)}, {21, std::to_string(y + 1)},
          {31, std::to_string(z + 0.5)}};
}

Pairs Circle(const std::string& handle, Real x, Real y) {
  return {{0, "CIRCLE"}, {5, handle}, {330, "1F"},           {100, "AcDbEntity"},    {8, "CERCHI"},
          {62, "0"},     {100, "AcDbCircle"}, {10, std::to_string(x)}, {20, std::to_string(y)}, {30, "1"},
          {40, "0.75"}};
}

Pairs Insert(const std::string& name, const std::string& handle, Real x, Real y, int columns, int rows) {
  return {{0, "INSERT"}, {5, handle},       {330, "1F"},          {100, "AcDbEntity"},  {8, "ARRAY"},
          {62, "3"},     {100, "AcDbBlockReference"}, {2, name},  {10, std::to_string(x)}, {20, std::to_string(y)},
          {30, "0"},     {41, "1"},         {42, "1"},            {43, "1"},            {50, "7.5"},
          {70, std::to_string(columns)},    {71, std::to_string(rows)}, {44, "3"},     {45, "2.5"}};
}

// Three levels of block arrays (a few thousand entities in all), entities
// of their own between them, and a handle above the seed in the middle of
// the section.
std::string NestedArrays() {
  Pairs inner = Line("A1", 0, 0, 0, 1);
  Add(inner, Circle("A2", 0.5, 0.5));
  Pairs middle = Line("B1", 0, 0, 1, 2);
  Add(middle, Insert("PIASTRELLA", "B2", 0, 0, 4, 3));
  Pairs outer = Insert("FILA", "C1", 0, 0, 5, 2);
  Add(outer, Circle("C2", 1, 1));
  Pairs blocks = Block("PIASTRELLA", "A0", inner);
  Add(blocks, Block("FILA", "B0", middle));
  Add(blocks, Block("STANZA", "C0", outer));
  Pairs entities = Line("200", -5, 20, 0, 3);
  Add(entities, Insert("STANZA", "201", -30, 40, 3, 2));
  Add(entities, Circle("202", 2, 30));
  Add(entities, Line("5000", 1, 25, -1, 2));  // above every new handle so far
  Add(entities, Insert("FILA", "203", 10, 60, 2, 2));
  Add(entities, Line("204", -2, 18, 2, 1));
  return HandledModel(blocks, entities);
}

// A block that inserts itself, after entities of its own.
std::string BlockCycle() {
  Pairs blocks = Block("ANELLO", "A0", Insert("ANELLO", "A1", 0, 0, 1, 1));
  Pairs entities;
  for (int i = 0; i < 20; ++i) Add(entities, Line(std::to_string(300 + i), i, 20, 0, 1));
  Add(entities, Insert("ANELLO", "400", 0, 30, 1, 1));
  return HandledModel(blocks, entities);
}

// The output's stream as the picture's sink sees it, as text.
class StreamRecord final : public dxf::EntityHandler {
 public:
  void OnTag(const dxf::Tag& tag, dxf::Part part) override {
    text += "T" + std::to_string(static_cast<int>(part)) + " " + std::string(tag.codeLine) + "|" +
            std::string(tag.valueLine) + "\n";
  }
  void OnEntityStart(const dxf::Tag& tag) override { text += "E " + std::string(tag.valueLine) + "\n"; }
  void OnCoordinate(const dxf::CoordinateGroup& group) override {
    text += "G " + std::string(group.x->valueLine);
    if (group.y != nullptr) text += " " + std::string(group.y->valueLine);
    if (group.z != nullptr) text += " " + std::string(group.z->valueLine);
    text += "\n";
  }
  void OnEntityEnd() override { text += "end\n"; }
  std::string text;
};

// What a run leaves: everything compared between thread counts.
struct RunResult {
  std::string output;
  std::string listing;
  std::string picture;
  std::string summary;
  std::string failure;
};

std::string SummaryText(const DxfRunSummary& s) {
  std::string text = std::to_string(s.pointCount) + " " + std::to_string(s.notTransformed) + " " +
                     std::to_string(s.entities) + " " + std::to_string(s.entitiesWritten) + " " +
                     std::to_string(s.verticesWritten) + " " + std::to_string(s.undefinedBlocks) + " " +
                     std::to_string(s.hatches) + " " + std::to_string(static_cast<int>(s.cut)) + " " +
                     std::to_string(s.cutLine) + " " + std::to_string(s.someNotTransformed);
  for (const auto* counts : {&s.leftOut, &s.copied, &s.malformed}) {
    text += " |";
    for (const auto& [type, n] : *counts) text += " " + type + "=" + std::to_string(n);
  }
  return text;
}

// The listing without its date line.
std::string WithoutDate(const std::string& listing) {
  std::string kept;
  for (const std::string& line : CrLfLines(listing)) {
    if (line.find("Data") == 0 || line.find("data") == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

struct Settings {
  const char* name;
  ProjectionKind kind;
  Point3 centre;
  Real radius;
  bool guides = false;
  FaceOutput faces = kDefaultFaceOutput;
  bool flat = false;
  bool listing = false;
  HiddenLines hidden = HiddenLines::Shown;
  // A sink follows the output, as a picture does (the output tee); without,
  // the workers' bytes go straight to the writer.
  bool picture = false;
};

void PrintTo(const Settings& settings, std::ostream* out) { *out << settings.name; }

const Settings kSettings[] = {
    {"Kind2", ProjectionKind{2}, {0, 0, 0}, 10},
    {"Kind5GuidesListingPicture", ProjectionKind{5}, {1, 1, 1}, 5, true, kDefaultFaceOutput, false, true,
     HiddenLines::Shown, true},
    {"Kind9OutlinePicture", ProjectionKind{9}, {0, -20, 2}, 30, false, FaceOutput::Outline, false, false,
     HiddenLines::Shown, true},
    {"Kind5Guides", ProjectionKind{5}, {1, 1, 1}, 5, true},
    {"Kind12FlatMesh", ProjectionKind{12}, {0, 0, 0}, 3, false, FaceOutput::Mesh, true},
    {"Kind1HiddenLayer", ProjectionKind{1}, {0, -10, 1}, 10, false, kDefaultFaceOutput, false, false,
     HiddenLines::OnLayers},
};

struct Threads {
  const char* name;
  unsigned threads;
  std::size_t batch;      // entities; 0: the usual size
  std::size_t bytes = 0;  // of the entities' lines; 0: the usual size
};

// Batches cut by their entities' count, and by their bytes: after the entity
// that passes a small size, wherever that falls.
const Threads kThreads[] = {{"2", 2, 0},
                            {"3", 3, 0},
                            {"8", 8, 0},
                            {"3InBatchesOfOne", 3, 1},
                            {"8InBatchesOfThree", 8, 3},
                            {"2InBatchesOf300Bytes", 2, 0, 300},
                            {"8InBatchesOf1000Bytes", 8, 0, 1000}};

class ParallelCurvesTest : public RunTest, public ::testing::WithParamInterface<Settings> {
 protected:
  void TearDown() override {
    SetCurveBatchSizeForTests(0);
    RunTest::TearDown();
  }

  RunResult RunWith(unsigned threads, std::size_t batch, std::size_t bytes = 0) {
    const Settings& s = GetParam();
    state_.curves.on = true;
    state_.params.kind = s.kind;
    state_.params.centre = s.centre;
    state_.params.radius = s.radius;
    state_.curves.guides = s.guides;
    state_.curves.faces = s.faces;
    state_.curves.flat = s.flat;
    state_.curves.hidden = s.hidden;
    state_.pointListing = s.listing;
    state_.threads = threads;
    SetCurveBatchSizeForTests(batch, bytes);
    std::filesystem::remove(outputPath_);
    std::filesystem::remove(std::string(state_.listingName.fileName()));
    RunResult result;
    StreamRecord picture;
    try {
      result.summary = SummaryText(TransformDxf(state_, events_, s.picture ? &picture : nullptr));
    } catch (const Stopped& stop) {
      result.failure = std::to_string(stop.failureNumber) + " " + stop.detail.operation + " " +
                       stop.detail.fileName + " " + std::to_string(stop.detail.lineNumber) + " " +
                       stop.detail.systemMessage;
    }
    if (std::filesystem::exists(outputPath_)) result.output = Output();
    if (s.listing && std::filesystem::exists(std::string(state_.listingName.fileName()))) {
      result.listing = WithoutDate(ReadWholeFile(std::string(state_.listingName.fileName())));
    }
    result.picture = std::move(picture.text);
    return result;
  }

  // The model run with every thread count against one thread.
  void ExpectTheSame(const std::string& model) {
    SCOPED_TRACE(model);
    const RunResult one = RunWith(1, 0);
    for (const Threads& t : kThreads) {
      SCOPED_TRACE(t.name);
      const RunResult many = RunWith(t.threads, t.batch, t.bytes);
      EXPECT_EQ(many.failure, one.failure);
      EXPECT_EQ(many.summary, one.summary);
      EXPECT_TRUE(many.output == one.output) << "the outputs differ (" << many.output.size() << " and "
                                             << one.output.size() << " bytes)";
      EXPECT_TRUE(many.listing == one.listing) << "the listings differ";
      EXPECT_TRUE(many.picture == one.picture) << "the picture's streams differ";
    }
  }
};

std::vector<std::string> Fixtures() {
  std::vector<std::string> paths;
  const std::filesystem::path source(QUILMORA_SOURCE_DIR);
  for (const auto& folder : {source / "tests/run/data", source / "tests/run/data/bounds", source / "examples",
                             source / "tests/fuzz/seeds/transform_dxf", source / "tests/fuzz/seeds/curve_mode"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".dxf") paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST_P(ParallelCurvesTest, EveryFixtureIsWrittenAsOnOneThread) {
  for (const std::string& path : Fixtures()) {
    UseModel(ReadWholeFile(path));
    ExpectTheSame(path);
  }
}

TEST_P(ParallelCurvesTest, NestedBlockArraysAreWrittenAsOnOneThread) {
  UseModel(NestedArrays());
  ExpectTheSame("nested block arrays");
}

// The first failure in the input's order stops the run, whatever the
// thread count: a cycle after entities of their own, the entity limit
// reached inside the arrays.
TEST_P(ParallelCurvesTest, AFailureIsTheSameAsOnOneThread) {
  UseModel(BlockCycle());
  ExpectTheSame("block cycle");
  UseModel(NestedArrays());
  state_.curves.maxEntities = 1550;  // the first array passes, the second stops the run
  ExpectTheSame("entity limit");
  state_.curves.maxEntities = kDefaultMaxEntities;
}

INSTANTIATE_TEST_SUITE_P(Settings, ParallelCurvesTest, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Settings>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
