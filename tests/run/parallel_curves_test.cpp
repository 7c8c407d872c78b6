// Curve mode on several threads writes what it writes on one: every fixture,
// the gallery's models, the fuzzers' seeds and generated models (nested
// block arrays with handles, large enough for many batches) run with one
// thread and with 2, 3 and 8, and with batches of one and of three
// entities, with hidden lines too (each worker with a filter of its own); the output, the listing (but for its date line), the stream the
// picture sees and the summary are the same, and a failure is the same
// failure with the same detail.

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <algorithm>
#include <cstdint>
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

Pairs Face(const std::string& handle, const std::string& layer, const std::vector<Point3>& corners) {
  Pairs pairs = {{0, "3DFACE"}, {5, handle}, {330, "1F"}, {100, "AcDbEntity"}, {8, layer}, {100, "AcDbFace"}};
  for (std::size_t k = 0; k < 4; ++k) {
    const Point3& c = corners[std::min(k, corners.size() - 1)];
    const int code = 10 + static_cast<int>(k);
    Add(pairs, {{code, std::to_string(c.x)}, {code + 10, std::to_string(c.y)}, {code + 20, std::to_string(c.z)}});
  }
  return pairs;
}

// A box of faces (its four sides and its top), its low corner at `at`.
Pairs Box(const std::string& handle, const std::string& layer, const Point3& at, Real w, Real d, Real h) {
  const Point3 a = at, b{at.x + w, at.y, at.z}, c{at.x + w, at.y + d, at.z}, e{at.x, at.y + d, at.z};
  const auto up = [h](const Point3& p) { return Point3{p.x, p.y, p.z + h}; };
  Pairs pairs;
  const Point3 corners[4] = {a, b, c, e};
  for (int k = 0; k < 4; ++k) {
    Add(pairs, Face(handle + std::to_string(k), layer, {corners[k], corners[(k + 1) % 4], up(corners[(k + 1) % 4]),
                                                        up(corners[k])}));
  }
  Add(pairs, Face(handle + "4", layer, {up(a), up(b), up(c), up(e)}));
  return pairs;
}

// A circle's or an arc's wall: a thickness along Z.
Pairs Wall(const std::string& type, const std::string& handle, Real x, Real y, Real radius, Real thickness,
           Real from = 0, Real to = 0) {
  Pairs pairs = {{0, type},          {5, handle},  {330, "1F"}, {100, "AcDbEntity"}, {8, "PARETI-CURVE"},
                 {100, "AcDbCircle"}, {39, std::to_string(thickness)}, {10, std::to_string(x)},
                 {20, std::to_string(y)}, {30, "0"}, {40, std::to_string(radius)}};
  if (type == "ARC") Add(pairs, {{100, "AcDbArc"}, {50, std::to_string(from)}, {51, std::to_string(to)}});
  return pairs;
}

// A polyface mesh: a pyramid of four sides on a square base, its top at
// `top` above the base's centre `at`.
Pairs Pyramid(const std::string& handle, const Point3& at, Real half, Real top) {
  Pairs pairs = {{0, "POLYLINE"}, {5, handle}, {330, "1F"}, {100, "AcDbEntity"}, {8, "MESH"},
                 {100, "AcDbPolyFaceMesh"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "64"}, {71, "5"},
                 {72, "4"}};
  const Point3 corners[5] = {{at.x - half, at.y - half, at.z}, {at.x + half, at.y - half, at.z},
                             {at.x + half, at.y + half, at.z}, {at.x - half, at.y + half, at.z},
                             {at.x, at.y, at.z + top}};
  int n = 0;
  for (const Point3& c : corners) {
    Add(pairs, {{0, "VERTEX"}, {5, handle + "V" + std::to_string(n++)}, {100, "AcDbEntity"}, {8, "MESH"},
                {100, "AcDbVertex"}, {100, "AcDbPolyFaceMeshVertex"}, {10, std::to_string(c.x)},
                {20, std::to_string(c.y)}, {30, std::to_string(c.z)}, {70, "192"}});
  }
  for (int k = 0; k < 4; ++k) {
    Add(pairs, {{0, "VERTEX"}, {5, handle + "F" + std::to_string(k)}, {100, "AcDbEntity"}, {8, "MESH"},
                {100, "AcDbFaceRecord"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"},
                {71, std::to_string(k + 1)}, {72, std::to_string((k + 1) % 4 + 1)}, {73, "5"}});
  }
  Add(pairs, {{0, "SEQEND"}, {5, handle + "E"}, {100, "AcDbEntity"}, {8, "MESH"}});
  return pairs;
}

// A room with furniture to hide lines: walls and a floor of faces, tables
// of a block in an array (a box and the lines on it), a curved wall of a
// circle and one of an arc, a polyface pyramid, and lines in front of,
// across and behind all of it; a handle above the seed among them.
std::string FurnishedRoom() {
  Pairs table = Box("A", "MOBILI", {0, 0, 0}, 1.5, 1, 0.8);
  Add(table, Line("A9", 0, 0, 0.8, 1.5));
  Pairs blocks = Block("TAVOLO", "A0", table);
  Pairs entities = Face("200", "PARETI", {{-12, 20, 0}, {12, 20, 0}, {12, 20, 6}, {-12, 20, 6}});
  Add(entities, Face("201", "PARETI", {{-12, 0, 0}, {-12, 20, 0}, {-12, 20, 6}, {-12, 0, 6}}));
  Add(entities, Face("202", "PARETI", {{12, 0, 0}, {12, 20, 0}, {12, 20, 6}, {12, 0, 6}}));
  Add(entities, Face("203", "PAVIMENTO", {{-12, 0, 0}, {12, 0, 0}, {12, 20, 0}, {-12, 20, 0}}));
  Add(entities, Insert("TAVOLO", "204", -8, 6, 3, 2));
  Add(entities, Wall("CIRCLE", "205", 5, 12, 1.5, 3));
  Add(entities, Wall("ARC", "206", -3, 15, 2, 2.5, 200, 340));
  Add(entities, Pyramid("207", {7, 5, 0}, 1, 2));
  Add(entities, Line("5000", -20, 25, 1, 40));  // behind the wall, above every new handle so far
  for (int i = 0; i < 12; ++i) Add(entities, Line(std::to_string(300 + i), -11 + 2 * i, 2 + i, 0.2L * i, 1.5L));
  Add(entities, Circle("320", 0, 25));  // behind the wall
  Add(entities, Circle("321", 5, 12));  // inside the curved wall
  Add(entities, Box("33", "MOBILI", {-2, 9, 0}, 3, 1.5, 1.2));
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
    {"Kind2HiddenRemovePicture", ProjectionKind{2}, {0, -6, 1.6L}, 10, false, kDefaultFaceOutput, false, false,
     HiddenLines::Removed, true},
    {"Kind5HiddenLayerGuidesListing", ProjectionKind{5}, {1, -4, 2}, 8, true, kDefaultFaceOutput, false, true,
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

// The room's hidden lines: what each worker's filter splits, the pieces'
// handles, the hidden layers.
TEST_P(ParallelCurvesTest, AFurnishedRoomIsWrittenAsOnOneThread) {
  UseModel(FurnishedRoom());
  ExpectTheSame("furnished room");
  if (GetParam().hidden == HiddenLines::OnLayers) {
    // The room hides some of each: the tables, the curved walls, the
    // pyramid, the lines behind.
    const std::string output = RunWith(1, 0).output;
    for (const char* layer : {"MOBILI-NASCOSTE", "PARETI-CURVE-NASCOSTE", "MESH-NASCOSTE", "0-NASCOSTE"}) {
      EXPECT_NE(output.find(layer), std::string::npos) << layer;
    }
  }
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

// oneTBB's limit on the process's threads, at its lowest while the run
// tells its progress.
class ParallelismEvents final : public SilentRunEvents {
 public:
  void OnProgress(std::uint64_t) override {
    lowest = std::min(lowest, tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
  }
  std::size_t lowest = SIZE_MAX;
};

// The occluder scene's kernel holds its thread count as oneTBB's limit on
// the whole process while the scene lives, into the second pass: it must
// leave room for every worker and the reader, or a worker of 2 idles and
// the run is no faster than on one thread.
// The furnished room in kind 2, from its door, in curve mode.
class HiddenLineThreadsTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    UseModel(FurnishedRoom());
    state_.curves.on = true;
    state_.params.kind = ProjectionKind{2};
    state_.params.centre = {0, -6, 1.6L};
    state_.params.radius = 10;
  }
};

TEST_F(HiddenLineThreadsTest, HiddenLinesLeaveRoomForEveryWorker) {
  state_.curves.hidden = HiddenLines::Removed;
  const std::size_t cores = static_cast<std::size_t>(tbb::info::default_concurrency());
  for (const unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    state_.threads = threads;
    std::filesystem::remove(outputPath_);
    ParallelismEvents events;
    TransformDxf(state_, events, nullptr);
    EXPECT_GE(events.lowest, std::min<std::size_t>(threads + 1, cores));
  }
}

// A lower limit on oneTBB's threads held beside the run's (the ray kernel
// keeps its own within the cores the process may use, e.g. under taskset):
// the run asks for no more workers than it leaves, so the library says
// nothing on standard error, and the output is the same.
TEST_F(HiddenLineThreadsTest, ALowerLimitBesideTheRunsIsKeptQuietly) {
  state_.curves.hidden = HiddenLines::Removed;
  state_.threads = 1;
  SilentRunEvents events;
  TransformDxf(state_, events, nullptr);
  const std::string one = Output();
  const tbb::global_control lower(tbb::global_control::max_allowed_parallelism, 2);
  state_.threads = 3;
  std::filesystem::remove(outputPath_);
  ::testing::internal::CaptureStderr();
  TransformDxf(state_, events, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Output() == one);
}

// Each worker's filter looks where the run's does: an aimed eye with a
// narrow field, so that what has a picture (the only part split) depends
// on the aim.
TEST_F(HiddenLineThreadsTest, AnAimedEyeHidesTheSameOnEveryThreadCount) {
  state_.curves.hidden = HiddenLines::OnLayers;
  state_.curves.fieldOfView = {true, 50, 40};
  state_.aim = {35, -10, 0};
  const auto run = [&](unsigned threads, std::size_t batch) {
    state_.threads = threads;
    SetCurveBatchSizeForTests(batch);
    std::filesystem::remove(outputPath_);
    SilentRunEvents events;
    TransformDxf(state_, events, nullptr);
    SetCurveBatchSizeForTests(0);
    return Output();
  };
  const std::string one = run(1, 0);
  EXPECT_NE(one.find("MOBILI-NASCOSTE"), std::string::npos);
  EXPECT_TRUE(run(2, 0) == one);
  EXPECT_TRUE(run(8, 3) == one);
}

INSTANTIATE_TEST_SUITE_P(Settings, ParallelCurvesTest, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Settings>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
