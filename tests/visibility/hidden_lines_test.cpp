// Curve mode's hidden lines through the whole run, on small hand-written
// models: what is left out or moved to the hidden layers, the tables'
// new entries, the handles, and the command line's refusal.

#include "run/hidden_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "params/working_name.h"
#include "run/projection_run.h"
#include "support/needed_tool.h"
#include "support/scratch.h"

namespace quilmora {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

std::string Text(const Pairs& pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) {
    std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\r\n" + value + "\r\n";
  }
  return text;
}

Pairs Face(const std::string& layer, const std::vector<Point3>& c, const std::string& handle = "") {
  Pairs p = {{0, "3DFACE"}};
  if (!handle.empty()) p.insert(p.end(), {{5, handle}, {330, "1F"}, {100, "AcDbEntity"}});
  p.push_back({8, layer});
  if (!handle.empty()) p.push_back({100, "AcDbFace"});
  for (int k = 0; k < 4; ++k) {
    const Point3& q = c[std::min<std::size_t>(k, c.size() - 1)];
    p.insert(p.end(), {{10 + k, std::to_string(double(q.x))}, {20 + k, std::to_string(double(q.y))},
                       {30 + k, std::to_string(double(q.z))}});
  }
  return p;
}

Pairs Line(const std::string& layer, const Point3& a, const Point3& b, const std::string& handle = "") {
  Pairs p = {{0, "LINE"}};
  if (!handle.empty()) p.insert(p.end(), {{5, handle}, {330, "1F"}, {100, "AcDbEntity"}});
  p.push_back({8, layer});
  p.push_back({62, "3"});
  if (!handle.empty()) p.push_back({100, "AcDbLine"});
  p.insert(p.end(), {{10, std::to_string(double(a.x))}, {20, std::to_string(double(a.y))},
                     {30, std::to_string(double(a.z))}, {11, std::to_string(double(b.x))},
                     {21, std::to_string(double(b.y))}, {31, std::to_string(double(b.z))}});
  return p;
}

// Which tables a model has.
enum class Tables { Both, LayersOnly, LineTypesOnly, NoSection, NoHead };

// A model: the head (R2000 with handles and markers, or R12 without), its
// layer and linetype tables, optional blocks, and the entities.
std::string Model(bool r2000, const std::vector<std::pair<std::string, int>>& layers, const Pairs& entities,
                  const Pairs& blocks = {}, Tables tables = Tables::Both) {
  Pairs p = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, r2000 ? "AC1015" : "AC1009"}};
  if (r2000) p.insert(p.end(), {{9, "$HANDSEED"}, {5, "100"}});
  p.push_back({0, "ENDSEC"});
  if (tables == Tables::NoHead) p.clear();  // the entities alone, as R12 allows
  if (tables == Tables::NoHead) tables = Tables::NoSection;
  if (tables != Tables::NoSection) p.insert(p.end(), {{0, "SECTION"}, {2, "TABLES"}});
  if (tables == Tables::Both || tables == Tables::LineTypesOnly) {
  p.insert(p.end(), {{0, "TABLE"}, {2, "LTYPE"}});
  if (r2000) p.insert(p.end(), {{5, "5"}, {330, "0"}, {100, "AcDbSymbolTable"}});
  p.push_back({70, "1"});
  p.push_back({0, "LTYPE"});
  if (r2000) p.insert(p.end(), {{5, "14"}, {330, "5"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLinetypeTableRecord"}});
  p.insert(p.end(), {{2, "CONTINUOUS"}, {70, "0"}, {3, "Solid line"}, {72, "65"}, {73, "0"}, {40, "0.0"}});
  p.push_back({0, "ENDTAB"});
  }
  if (tables == Tables::Both || tables == Tables::LayersOnly) {
  p.insert(p.end(), {{0, "TABLE"}, {2, "LAYER"}});
  if (r2000) p.insert(p.end(), {{5, "2"}, {330, "0"}, {100, "AcDbSymbolTable"}});
  p.push_back({70, std::to_string(layers.size())});
  int handle = 0x20;
  for (const auto& [name, colour] : layers) {
    p.push_back({0, "LAYER"});
    if (r2000) {
      char h[16];
      std::snprintf(h, sizeof h, "%X", handle++);
      p.insert(p.end(), {{5, h}, {330, "2"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}});
    }
    p.insert(p.end(), {{2, name}, {70, "0"}, {62, std::to_string(colour)}, {6, "CONTINUOUS"}});
  }
  p.push_back({0, "ENDTAB"});
  }
  if (tables != Tables::NoSection) p.push_back({0, "ENDSEC"});
  if (!blocks.empty()) {
    p.insert(p.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
    p.insert(p.end(), blocks.begin(), blocks.end());
    p.push_back({0, "ENDSEC"});
  }
  p.insert(p.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
  p.insert(p.end(), entities.begin(), entities.end());
  p.insert(p.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return Text(p);
}

Pairs Join(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A Python that has ezdxf, or empty.
std::string PythonWithEzdxf() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    if (std::system((std::string(candidate) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) return candidate;
  }
  return "";
}

// Every handle (code 5) once, and the head's seed above them all.
void ExpectHandlesOnceAndBelowTheSeed(const Pairs& pairs) {
  std::set<unsigned long long> handles;
  unsigned long long seed = 0;
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    if (pairs[i].second == "$HANDSEED") seed = std::stoull(pairs[i + 1].second, nullptr, 16);
    if (pairs[i].first == 5 && (i == 0 || pairs[i - 1].second != "$HANDSEED")) {
      EXPECT_TRUE(handles.insert(std::stoull(pairs[i].second, nullptr, 16)).second) << pairs[i].second;
    }
  }
  ASSERT_FALSE(handles.empty());
  EXPECT_GT(seed, *handles.rbegin());
}

struct Entity {
  std::string type;
  Pairs tags;
  std::string Value(int code) const {
    for (const auto& [c, v] : tags) {
      if (c == code) return v;
    }
    return "<none>";
  }
};

class SilentEvents : public RunEvents {
 public:
  void OnStarted(const WorkingState&) override {}
  void OnReading(const WorkingState&) override {}
  void OnProgress(std::uint64_t) override {}
  void OnFinished(const DxfRunSummary&) override {}
};

// The eye at the origin looking along +Y; a wall at Y = 10 and, in front of
// it, a square face at Y = 5.
class HiddenLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.curves.on = true;
    state_.params.centre = {0, 0, 0};
    state_.params.radius = 10;
    state_.params.kind = 1;
  }
  // Runs the model; the output's pairs.
  Pairs Run(const std::string& model, HiddenLines hidden, const std::string& name = "uscita",
            RunEvents* told = nullptr) {
    const std::string input = scratch_.Put("modello.dxf", model);
    const std::string output = scratch_.PathOf(name + ".dxf");
    state_.curves.hidden = hidden;
    state_.inputDxfName = DeriveWorkingName(input, "dxf");
    state_.historyName = DeriveWorkingName(input, "hst");
    state_.outputDxfName = DeriveWorkingName(output, "dxf");
    state_.parameterName = DeriveWorkingName(scratch_.PathOf(name + ".prp"), "prp");
    state_.listingName = DeriveWorkingName(scratch_.PathOf(name + ".cdr"), "cdr");
    SilentEvents silent;
    summary_ = TransformDxf(state_, told != nullptr ? *told : silent, nullptr);
    text_ = testing::ReadWholeFile(output);
    Pairs pairs;
    std::size_t at = 0;
    while (at < text_.size()) {
      const std::size_t codeEnd = text_.find("\r\n", at);
      const std::size_t valueEnd = text_.find("\r\n", codeEnd + 2);
      if (codeEnd == std::string::npos || valueEnd == std::string::npos) break;
      pairs.push_back({std::stoi(text_.substr(at, codeEnd - at)), text_.substr(codeEnd + 2, valueEnd - codeEnd - 2)});
      at = valueEnd + 2;
    }
    return pairs;
  }
  // The entities of the section named `section` (ENTITIES), or the entries
  // of the table `table`, with the table's head as the first.
  static std::vector<Entity> Part(const Pairs& pairs, const std::string& section, const std::string& table = "") {
    std::vector<Entity> out;
    bool in = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto& [code, value] = pairs[i];
      if (table.empty()) {
        if (code == 2 && value == section && i > 0 && pairs[i - 1].second == "SECTION") in = true;
        else if (code == 0 && value == "ENDSEC") in = false;
        else if (in && code == 0) out.push_back({value, {}});
        else if (in && !out.empty()) out.back().tags.push_back(pairs[i]);
        continue;
      }
      if (code == 2 && value == table && i > 0 && pairs[i - 1].second == "TABLE") {
        in = true;
        out.push_back({"TABLE", {}});
      } else if (code == 0 && value == "ENDTAB") {
        in = false;
      } else if (in && code == 0) {
        out.push_back({value, {}});
      } else if (in) {
        out.back().tags.push_back(pairs[i]);
      }
    }
    return out;
  }
  static std::map<std::string, int> Layers(const std::vector<Entity>& entities) {
    std::map<std::string, int> count;
    for (const Entity& e : entities) {
      if (e.type != "VERTEX" && e.type != "SEQEND") ++count[e.Value(8)];
    }
    return count;
  }

  testing::ScratchDirectory scratch_{"quilmora-hidden"};
  WorkingState state_;
  DxfRunSummary summary_;
  std::string text_;
};

const std::vector<Point3> kWall = {{-8, 10, -8}, {8, 10, -8}, {8, 10, 8}, {-8, 10, 8}};
const std::vector<Point3> kPanel = {{-1, 5, -1}, {1, 5, -1}, {1, 5, 1}, {-1, 5, 1}};

TEST_F(HiddenLinesTest, RemoveKeepsWhatIsSeenAndDropsWhatIsBehind) {
  const std::string model =
      Model(true, {{"MURO", 7}, {"LINEE", 2}},
            Join({Face("MURO", kWall, "40"), Face("MURO", kPanel, "41"),
                  Line("LINEE", {-6, 8, 3}, {6, 8, 3}, "42"),     // above the panel: seen whole
                  Line("LINEE", {-6, 12, 0}, {6, 12, 0}, "43"),   // behind the wall: hidden whole
                  Line("LINEE", {-6, 9, 0}, {6, 9, 0}, "44")}));  // behind the panel in its middle
  const std::vector<Entity> shown = Part(Run(model, HiddenLines::Shown, "mostra"), "ENTITIES");
  const std::vector<Entity> removed = Part(Run(model, HiddenLines::Removed), "ENTITIES");
  std::map<std::string, std::vector<const Entity*>> byHandle;
  for (const Entity& e : removed) byHandle[e.Value(5)].push_back(&e);
  // Seen whole: written as without hidden lines, to the byte.
  const auto line42 = std::find_if(shown.begin(), shown.end(), [](const Entity& e) { return e.Value(5) == "42"; });
  ASSERT_NE(line42, shown.end());
  ASSERT_EQ(byHandle["42"].size(), 1u);
  EXPECT_EQ(byHandle["42"][0]->tags, line42->tags);
  // Behind the wall: gone.
  EXPECT_EQ(byHandle.count("43"), 0u);
  // Behind the panel in its middle: two pieces, the first with its handle,
  // the second a new one; both on the line's layer, with its colour.
  ASSERT_EQ(byHandle.count("44"), 1u);
  int pieces44 = 0;
  for (const Entity& e : removed) {
    if ((e.type == "LINE" || e.type == "POLYLINE") && e.Value(8) == "LINEE" && e.Value(5) != "42") {
      ++pieces44;
      EXPECT_EQ(e.Value(62), "3");
    }
  }
  EXPECT_EQ(pieces44, 2);
  // Faces come out as their visible edges: no 3DFACE.
  for (const Entity& e : removed) EXPECT_NE(e.type, "3DFACE");
  // No hidden layer in this mode.
  for (const Entity& e : removed) EXPECT_EQ(e.Value(8).find("-NASCOSTE"), std::string::npos);
}

TEST_F(HiddenLinesTest, WhatHasNoPictureMakesNoPieceAndIsNotToldAsLeftOut) {
  // A floor from behind the eye to behind the wall: its near edge has no
  // picture, its far edge is hidden. Nothing of it is told as left out.
  const std::string model = Model(
      true, {{"MURO", 7}, {"PAVIMENTO", 8}},
      Join({Face("MURO", kWall, "40"), Face("PAVIMENTO", {{-2, -3, -0.5L}, {2, -3, -0.5L}, {2, 12, -0.5L}, {-2, 12, -0.5L}}, "41")}));
  for (const HiddenLines mode : {HiddenLines::Shown, HiddenLines::Removed, HiddenLines::OnLayers}) {
    const std::vector<Entity> entities = Part(Run(model, mode), "ENTITIES");
    EXPECT_TRUE(summary_.leftOut.empty()) << HiddenLinesName(mode) << ": " << summary_.leftOut.begin()->first;
    EXPECT_GT(Layers(entities)["PAVIMENTO"], 0) << HiddenLinesName(mode);
  }
}

TEST_F(HiddenLinesTest, FacesAreOutlinesWhateverTheFacesOptionSays) {
  state_.curves.faces = FaceOutput::Grid;
  const std::string model = Model(true, {{"MURO", 7}}, Join({Face("MURO", kWall, "40"), Face("MURO", kPanel, "41")}));
  for (const HiddenLines mode : {HiddenLines::Removed, HiddenLines::OnLayers}) {
    for (const Entity& e : Part(Run(model, mode), "ENTITIES")) EXPECT_NE(e.type, "3DFACE");
  }
}

TEST_F(HiddenLinesTest, LayerModeWritesHiddenPiecesOnNewLayersWithTheirTableEntries) {
  const std::string model =
      Model(true, {{"MURO", 7}, {"LINEE", 2}},
            Join({Face("MURO", kWall, "40"), Face("MURO", kPanel, "41"), Line("LINEE", {-6, 12, 0}, {6, 12, 0}, "43"),
                  Line("LINEE", {-6, 9, 0}, {6, 9, 0}, "44")}));
  const Pairs pairs = Run(model, HiddenLines::OnLayers);
  const std::vector<Entity> entities = Part(pairs, "ENTITIES");
  std::map<std::string, int> layers = Layers(entities);
  EXPECT_EQ(layers["LINEE-NASCOSTE"], 2);  // the line behind the wall, the middle of the other
  EXPECT_EQ(layers["LINEE"], 2);
  for (const Entity& e : entities) {
    if (e.Value(8) == "LINEE-NASCOSTE") {
      EXPECT_EQ(e.Value(6), "<none>") << "a hidden piece takes its linetype BYLAYER";
      EXPECT_EQ(e.Value(62), "3") << "it keeps its own colour";
    }
  }
  // The layer table: its count and the new entries, with handles, owner
  // and markers, the source layer's colour and the dashed linetype.
  const std::vector<Entity> table = Part(pairs, "", "LAYER");
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(std::stoul(table[0].Value(70)), table.size() - 1);
  std::map<std::string, const Entity*> byName;
  for (std::size_t i = 1; i < table.size(); ++i) byName[table[i].Value(2)] = &table[i];
  ASSERT_EQ(byName.count("LINEE-NASCOSTE"), 1u);
  const Entity& hidden = *byName["LINEE-NASCOSTE"];
  EXPECT_EQ(hidden.Value(62), "2");
  EXPECT_EQ(hidden.Value(6), "HIDDEN");
  EXPECT_EQ(hidden.Value(330), "2");
  const Pairs markers = {{100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}};
  EXPECT_NE(std::search(hidden.tags.begin(), hidden.tags.end(), markers.begin(), markers.end()), hidden.tags.end());
  // The linetype, added once, its count following.
  const std::vector<Entity> lineTypes = Part(pairs, "", "LTYPE");
  ASSERT_EQ(lineTypes.size(), 3u);
  EXPECT_EQ(lineTypes[0].Value(70), "2");
  EXPECT_EQ(lineTypes[2].Value(2), "HIDDEN");
  EXPECT_EQ(lineTypes[2].Value(330), "5");
  EXPECT_EQ(lineTypes[2].Value(73), "2");
  // Every handle once, and the seed above them all.
  ExpectHandlesOnceAndBelowTheSeed(pairs);
}

TEST_F(HiddenLinesTest, R12NamesAreCutToThirtyOneCharactersAndCarryNoMarkers) {
  const std::string longName = "UN_LAYER_DAL_NOME_MOLTO_LUNGO_";  // 30 characters
  EXPECT_EQ(HiddenLayerName(longName, true), "UN_LAYER_DAL_NOME_MOLT-NASCOSTE");
  EXPECT_EQ(HiddenLayerName(longName, true).size(), 31u);
  EXPECT_EQ(HiddenLayerName(longName, false), longName + "-NASCOSTE");
  EXPECT_EQ(HiddenLayerName("", false), "0-NASCOSTE");
  const std::string model = Model(false, {{longName, 5}},
                                  Join({Face(longName, kWall), Line(longName, {-6, 12, 0}, {6, 12, 0})}));
  const Pairs pairs = Run(model, HiddenLines::OnLayers);
  const std::map<std::string, int> layers = Layers(Part(pairs, "ENTITIES"));
  EXPECT_EQ(layers.count("UN_LAYER_DAL_NOME_MOLT-NASCOSTE"), 1u);
  const std::vector<Entity> table = Part(pairs, "", "LAYER");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].Value(70), "2");
  EXPECT_EQ(table[2].Value(2), "UN_LAYER_DAL_NOME_MOLT-NASCOSTE");
  EXPECT_EQ(table[2].Value(62), "5");
  EXPECT_EQ(table[2].Value(100), "<none>");
  EXPECT_EQ(table[2].Value(5), "<none>");
  const std::vector<Entity> lineTypes = Part(pairs, "", "LTYPE");
  ASSERT_EQ(lineTypes.size(), 3u);
  EXPECT_EQ(lineTypes[2].Value(74), "<none>");
}

TEST_F(HiddenLinesTest, AnExplodedBlocksFacesHide) {
  // The panel drawn by a block inserted at Y = 5: it hides the line's middle.
  const Pairs block = Join({{{0, "BLOCK"}, {8, "0"}, {2, "PANNELLO"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "PANNELLO"}},
                            Face("0", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}),
                            {{0, "ENDBLK"}, {8, "0"}}});
  const Pairs insert = {{0, "INSERT"}, {8, "MURO"}, {2, "PANNELLO"}, {10, "0"}, {20, "5"}, {30, "0"}};
  const std::string model =
      Model(false, {{"MURO", 7}, {"LINEE", 2}}, Join({insert, Line("LINEE", {-6, 9, 0}, {6, 9, 0})}), block);
  const std::vector<Entity> entities = Part(Run(model, HiddenLines::OnLayers), "ENTITIES");
  const std::map<std::string, int> layers = Layers(entities);
  EXPECT_EQ(layers.at("LINEE"), 2);
  EXPECT_EQ(layers.at("LINEE-NASCOSTE"), 1);
}

// Visibility is the ray's from the eye, which an aim does not change; what
// has a picture is the aimed view's. The first test's scene turned half
// round behind the eye, seen looking back: the same pieces.
TEST_F(HiddenLinesTest, AnAimedEyeSeesWhatItLooksAt) {
  const auto behind = [](std::vector<Point3> corners) {
    for (Point3& c : corners) c = {-c.x, -c.y, c.z};
    return corners;
  };
  const std::string model =
      Model(true, {{"MURO", 7}, {"LINEE", 2}},
            Join({Face("MURO", behind(kWall), "40"), Face("MURO", behind(kPanel), "41"),
                  Line("LINEE", {6, -8, 3}, {-6, -8, 3}, "42"), Line("LINEE", {6, -12, 0}, {-6, -12, 0}, "43"),
                  Line("LINEE", {6, -9, 0}, {-6, -9, 0}, "44")}));
  state_.aim = {180, 0, 0};
  std::map<std::string, int> pieces;
  for (const Entity& e : Part(Run(model, HiddenLines::Removed), "ENTITIES")) {
    if ((e.type == "LINE" || e.type == "POLYLINE") && e.Value(8) == "LINEE") {
      const std::string handle = e.Value(5);
      ++pieces[handle == "42" || handle == "43" || handle == "44" ? handle : "new"];
    }
  }
  // 42 seen whole, 43 behind the wall gone, 44 in two pieces.
  EXPECT_EQ(pieces, (std::map<std::string, int>{{"42", 1}, {"44", 1}, {"new", 1}}));
}

// The first pass explodes the blocks as the run does, within the same
// limit: a huge array of a face stops at once instead of filling the scene.
TEST_F(HiddenLinesTest, TheFirstPassKeepsTheEntityLimit) {
  const Pairs block = Join({{{0, "BLOCK"}, {8, "0"}, {2, "PANNELLO"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "PANNELLO"}},
                            Face("0", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}),
                            {{0, "ENDBLK"}, {8, "0"}}});
  const Pairs insert = {{0, "INSERT"}, {8, "MURO"}, {2, "PANNELLO"}, {10, "0"}, {20, "5"}, {30, "0"},
                        {70, "30000"}, {71, "30000"}, {44, "3"}, {45, "3"}};
  const std::string model = Model(false, {{"MURO", 7}}, insert, block);
  try {
    Run(model, HiddenLines::Removed);
    ADD_FAILURE() << "the run went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.failureNumber, kFailureTooManyEntities);
  }
}

// Events that keep what the run tells and stop it once it has told
// `stopAt` bytes or more (never when 0).
class ToldEvents final : public SilentEvents {
 public:
  explicit ToldEvents(std::uint64_t stopAt = 0) : stopAt_(stopAt) {}
  void OnProgress(std::uint64_t bytes) override { told.push_back(bytes); }
  bool StopRequested() override { return stopAt_ > 0 && !told.empty() && told.back() >= stopAt_; }
  std::vector<std::uint64_t> told;

 private:
  std::uint64_t stopAt_;
};

// The bytes a pass tells it has read.
struct Recorder final : dxf::ReadProgress {
  std::vector<std::uint64_t> read;
  void OnRead(std::uint64_t bytes) override { read.push_back(bytes); }
};

// A model long enough for the progress to be told many times in each pass.
std::string LongModel() {
  Pairs lines = Join({Face("MURO", kWall), Face("MURO", kPanel)});
  for (int i = 0; i < 16000; ++i) {
    const Real y = 6 + (i % 50) * 0.1L;
    const Pairs line = Line("LINEE", {-6, y, Real(i % 7) - 3}, {6, y, Real(i % 5) - 2});
    lines.insert(lines.end(), line.begin(), line.end());
  }
  return Model(false, {{"MURO", 7}, {"LINEE", 2}}, lines);
}

// The first pass reads the whole input too: it tells its bytes on the
// first part of the run's scale, the second pass on the rest, so the
// progress never goes back and ends at the input's size.
TEST_F(HiddenLinesTest, TheFirstPassTellsItsProgressOnTheFirstPartOfTheScale) {
  const std::string model = LongModel();
  ToldEvents events;
  Run(model, HiddenLines::Removed, "uscita", &events);
  const std::uint64_t total = model.size();
  ASSERT_GE(events.told.size(), 6u);
  EXPECT_TRUE(std::is_sorted(events.told.begin(), events.told.end()));
  EXPECT_EQ(events.told.back(), total);
  const std::uint64_t reading = static_cast<std::uint64_t>(kFirstPassReadShare * total);
  const long firstPass =
      std::count_if(events.told.begin(), events.told.end(), [&](std::uint64_t b) { return b <= reading; });
  EXPECT_GE(firstPass, 2) << "the first pass told nothing";
  // Its end, the scene built, told where the second pass begins.
  const std::uint64_t share = static_cast<std::uint64_t>(kFirstPassShare * total);
  EXPECT_NE(std::find(events.told.begin(), events.told.end(), share), events.told.end());
  // The first pass alone: its bytes, up to the whole input.
  Recorder recorder;
  const std::string input = scratch_.Put("solo.dxf", model);
  GatherOccluders(state_.params, 0.01L, input, kDefaultMaxEntities, &recorder);
  ASSERT_GT(recorder.read.size(), 2u);
  EXPECT_TRUE(std::is_sorted(recorder.read.begin(), recorder.read.end()));
  EXPECT_EQ(recorder.read.back(), total);
}

// A stop asked for while the first pass reads ends the run there, as a
// stop in the second pass does: nothing written, the old output kept.
TEST_F(HiddenLinesTest, AStopInTheFirstPassEndsTheRunWithNothingWritten) {
  const std::string model = LongModel();
  const std::string old = "il file di prima\r\n";
  scratch_.Put("uscita.dxf", old);
  ToldEvents events(1);
  try {
    Run(model, HiddenLines::Removed, "uscita", &events);
    ADD_FAILURE() << "the run went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.failureNumber, kFailureStoppedByUser);
  }
  // Stopped at the first word of the first pass, which tells the bytes it
  // has read at a tenth of their place on the scale.
  ASSERT_EQ(events.told.size(), 1u);
  Recorder recorder;
  GatherOccluders(state_.params, 0.01L, scratch_.PathOf("modello.dxf"), kDefaultMaxEntities, &recorder);
  ASSERT_FALSE(recorder.read.empty());
  EXPECT_LT(events.told[0], recorder.read[0]);
  EXPECT_EQ(testing::ReadWholeFile(scratch_.PathOf("uscita.dxf")), old);
}

TEST_F(HiddenLinesTest, AnIndependentReaderFindsTheLayerModesOutputsSound) {
  // ezdxf loads and audits each output: its tables, handles, owners and
  // the seed.
  const std::string python = PythonWithEzdxf();
  QUILMORA_NEEDS(!python.empty(), "python3 with ezdxf (python3-ezdxf)");
  const Pairs entities = Join({Face("MURO", kWall, "40"), Face("MURO", kPanel, "41"),
                               Line("LINEE", {-6, 12, 0}, {6, 12, 0}, "43"), Line("LINEE", {-6, 9, 0}, {6, 9, 0}, "44")});
  std::vector<std::string> outputs;
  for (const bool r2000 : {true, false}) {
    Pairs plain = entities;
    if (!r2000) {
      // R12: no handles, no markers.
      Pairs stripped;
      for (const auto& pair : plain) {
        if (pair.first != 5 && pair.first != 330 && pair.first != 100) stripped.push_back(pair);
      }
      plain = stripped;
    }
    const std::string name = r2000 ? "r2000" : "r12";
    Run(Model(r2000, {{"MURO", 7}, {"LINEE", 2}}, plain), HiddenLines::OnLayers, name);
    outputs.push_back(scratch_.PathOf(name + ".dxf"));
  }
  Run(testing::ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/stanza.dxf"), HiddenLines::OnLayers,
      "stanza");
  outputs.push_back(scratch_.PathOf("stanza.dxf"));
  const std::string data = std::string(QUILMORA_SOURCE_DIR) + "/tests/run/data";
  std::string command = "cd '" + data + "' && " + python + " ezdxf_audit.py";
  for (const std::string& output : outputs) command += " '" + output + "'";
  command += " > '" + scratch_.PathOf("audit.out") + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string report = testing::ReadWholeFile(scratch_.PathOf("audit.out"));
  EXPECT_EQ(status, 0) << report;
  for (const std::string& output : outputs) EXPECT_NE(report.find(output), std::string::npos) << report;
}

// The tables an input lacks are made, so that the hidden layers are
// defined and dashed: the linetype table in front of the layer table, both
// at the TABLES section's end, or a TABLES section of their own; from R13
// on with handles, owner 0 and markers, and the entries a CAD program
// expects (BYBLOCK, BYLAYER, CONTINUOUS, the layer 0).
struct MissingRow {
  std::string name;
  bool r2000;
  Tables tables;
};

class MissingTablesTest : public HiddenLinesTest, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(MissingTablesTest, TheHiddenLayersGetTheirTablesAndTheirDashes) {
  const MissingRow& row = GetParam();
  Pairs entities = Join({Face("MURO", kWall, row.r2000 ? "40" : ""), Line("LINEE", {-6, 12, 0}, {6, 12, 0}, row.r2000 ? "43" : "")});
  const std::string model = Model(row.r2000, {{"MURO", 7}, {"LINEE", 2}}, entities, {}, row.tables);
  const Pairs pairs = Run(model, HiddenLines::OnLayers, row.name);
  EXPECT_EQ(Layers(Part(pairs, "ENTITIES"))["LINEE-NASCOSTE"], 1);
  // One table of each, its count its entries'.
  const std::vector<Entity> layers = Part(pairs, "", "LAYER");
  const std::vector<Entity> lineTypes = Part(pairs, "", "LTYPE");
  ASSERT_FALSE(layers.empty());
  ASSERT_FALSE(lineTypes.empty());
  EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == 2 && p.second == "LAYER"; }), 1);
  EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == 2 && p.second == "TABLES"; }), 1);
  EXPECT_EQ(std::stoul(layers[0].Value(70)), layers.size() - 1);
  EXPECT_EQ(std::stoul(lineTypes[0].Value(70)), lineTypes.size() - 1);
  std::map<std::string, const Entity*> layer, lineType;
  for (std::size_t i = 1; i < layers.size(); ++i) layer[layers[i].Value(2)] = &layers[i];
  for (std::size_t i = 1; i < lineTypes.size(); ++i) lineType[lineTypes[i].Value(2)] = &lineTypes[i];
  ASSERT_EQ(layer.count("LINEE-NASCOSTE"), 1u);
  EXPECT_EQ(layer["LINEE-NASCOSTE"]->Value(6), "HIDDEN");
  ASSERT_EQ(lineType.count("HIDDEN"), 1u);
  EXPECT_EQ(lineType["HIDDEN"]->Value(73), "2");
  EXPECT_EQ(lineType.count("CONTINUOUS"), 1u);
  if (row.tables != Tables::Both && row.tables != Tables::LayersOnly) {
    EXPECT_EQ(layer.count("0"), 1u);
  }
  // The linetype table comes before the layer table, within TABLES.
  const auto at = [&](const std::string& name) {
    for (std::size_t i = 1; i < pairs.size(); ++i) {
      if (pairs[i].first == 2 && pairs[i].second == name && pairs[i - 1].second == "TABLE") return i;
    }
    return pairs.size();
  };
  EXPECT_LT(at("LTYPE"), at("LAYER"));
  if (row.r2000) {
    if (row.tables != Tables::LineTypesOnly) {
      for (const std::string name : {"BYBLOCK", "BYLAYER"}) EXPECT_EQ(lineType.count(name), 1u) << name;
    }
    for (const std::vector<Entity>* table : {&layers, &lineTypes}) {
      const Entity& head = (*table)[0];
      EXPECT_NE(head.Value(5), "<none>");
      EXPECT_EQ(head.Value(100), "AcDbSymbolTable");
      for (std::size_t i = 1; i < table->size(); ++i) EXPECT_EQ((*table)[i].Value(330), head.Value(5));
    }
    EXPECT_EQ(layers[0].Value(330), "0");
    EXPECT_EQ(lineTypes[0].Value(330), "0");
    ExpectHandlesOnceAndBelowTheSeed(pairs);
  } else {
    for (const std::vector<Entity>* table : {&layers, &lineTypes}) {
      for (const Entity& e : *table) EXPECT_EQ(e.Value(100), "<none>");
    }
  }
  // An independent reader loads and audits it clean.
  const std::string python = PythonWithEzdxf();
  QUILMORA_NEEDS(!python.empty(), "python3 with ezdxf (python3-ezdxf)");
  const std::string output = scratch_.PathOf(row.name + ".dxf");
  const std::string command = "cd '" + std::string(QUILMORA_SOURCE_DIR) + "/tests/run/data' && " + python +
                              " ezdxf_audit.py '" + output + "' > '" + scratch_.PathOf("audit.out") + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << testing::ReadWholeFile(scratch_.PathOf("audit.out"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, MissingTablesTest,
                         ::testing::Values(MissingRow{"R12NoLineTypes", false, Tables::LayersOnly},
                                           MissingRow{"R12NoLayers", false, Tables::LineTypesOnly},
                                           MissingRow{"R12NoTables", false, Tables::NoSection},
                                           MissingRow{"R12EntitiesOnly", false, Tables::NoHead},
                                           MissingRow{"R2000NoLineTypes", true, Tables::LayersOnly},
                                           MissingRow{"R2000NoLayers", true, Tables::LineTypesOnly},
                                           MissingRow{"R2000NoTables", true, Tables::NoSection}),
                         [](const ::testing::TestParamInfo<MissingRow>& info) { return info.param.name; });

TEST(HiddenLinesCommand, TheOptionAsksForCurveModeAndAKnownMode) {
  const std::string cli = std::string(QUILMORA_BIN_DIR) + "/quilmora-cli";
  struct Row {
    std::string arguments, message;
  };
  const Row rows[] = {
      {"--hidden-lines remove", "--hidden-lines vale solo con --curves."},
      {"--curves --hidden-lines tutte", "Dati errati per --hidden-lines: remove oppure layer."},
  };
  for (const Row& row : rows) {
    const std::string command = cli + " " + row.arguments + " ingresso.dxf uscita.dxf 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 64) << row.arguments;
    EXPECT_NE(out.find(row.message), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace quilmora
