// The perspective guides in the curve stage's output: their layers in the
// layer table once each (added with their handles, owner and markers where
// the table's entries have them, the table's count following), their
// entities after every entity of the model and behind it, and the whole
// output loading and auditing clean in ezdxf, for models of R12 and of later
// versions and for every kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run/guides.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The output as (code, value) pairs.
std::vector<std::pair<int, std::string>> Pairs(const std::vector<std::string>& lines) {
  std::vector<std::pair<int, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) pairs.emplace_back(std::stoi(lines[i]), Trimmed(lines[i + 1]));
  return pairs;
}

// What the checks read of an output.
struct GuideOutput {
  std::map<std::string, int> layerEntries;  // by upper-case name
  long layerCount = -1;                     // the LAYER table's 70
  int layerEntryTotal = 0;
  std::map<std::string, int> guideEntities;  // by layer
  bool modelAfterGuides = false;             // a model entity follows a guide entity
  Real modelLowZ = std::numeric_limits<Real>::infinity();
  std::vector<Real> guideZ;
};

GuideOutput Read(const std::vector<std::string>& lines) {
  GuideOutput out;
  const auto pairs = Pairs(lines);
  bool inLayerTable = false, tableHeader = false, inEntities = false, guide = false, seenGuide = false;
  std::string section, entity;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, value] = pairs[i];
    if (code == 0) {
      if (value == "SECTION" && i + 1 < pairs.size()) section = pairs[i + 1].second;
      inEntities = section == "ENTITIES" && value != "ENDSEC" && value != "SECTION";
      if (value == "ENDSEC") section.clear();
      if (value == "TABLE" && i + 1 < pairs.size() && pairs[i + 1].second == "LAYER") {
        inLayerTable = true;
        tableHeader = true;
      } else if (value == "ENDTAB") {
        inLayerTable = false;
      } else if (inLayerTable && value == "LAYER") {
        tableHeader = false;
        ++out.layerEntryTotal;
      }
      entity = value;
      guide = false;
      continue;
    }
    if (inLayerTable && tableHeader && code == 70) out.layerCount = std::stol(value);
    if (inLayerTable && !tableHeader && code == 2) ++out.layerEntries[Upper(value)];
    if (!inEntities) continue;
    if (code == 8) {
      guide = value.rfind("GUIDE-", 0) == 0;
      if (guide) {
        seenGuide = true;
        if (entity != "VERTEX" && entity != "SEQEND") ++out.guideEntities[value];
      } else if (seenGuide) {
        out.modelAfterGuides = true;
      }
    }
    if ((code == 30 || code == 31) && entity != "POLYLINE") {
      const Real z = std::stold(value);
      if (guide) {
        out.guideZ.push_back(z);
      } else {
        out.modelLowZ = std::min(out.modelLowZ, z);
      }
    }
  }
  return out;
}

class GuidesRunTest : public EzdxfRunTest {
 protected:
  void Expect(GuideOutput out, ProjectionKind kind) {
    for (const GuideLayerEntry& entry : kGuideLayers) {
      EXPECT_EQ(out.layerEntries[std::string(entry.name)], 1) << entry.name << " in the table, kind " << kind;
    }
    EXPECT_EQ(out.layerCount, out.layerEntryTotal) << "kind " << kind;
    // Every layer has something in every kind: the frame, the crosses of
    // straight ahead, and the horizon, vertical and graticule through it.
    for (const GuideLayerEntry& entry : kGuideLayers) {
      EXPECT_GT(out.guideEntities[std::string(entry.name)], 0) << entry.name << ", kind " << kind;
    }
    EXPECT_FALSE(out.modelAfterGuides) << "kind " << kind;
    ASSERT_FALSE(out.guideZ.empty());
    for (const Real z : out.guideZ) {
      EXPECT_EQ(z, out.guideZ.front());
      EXPECT_LT(z, out.modelLowZ) << "kind " << kind;
    }
  }
};

TEST_F(GuidesRunTest, ModelsOfEveryVersionGetTheGuidesAndAuditCleanInEveryKind) {
  for (const char* version : {"R12", "R2000", "R2018"}) {
    SCOPED_TRACE(version);
    ASSERT_NO_FATAL_FAILURE(WriteModel("ezdxf_models.py", std::string(version) + " lf"));
    state_.params.centre = {0, -20, 1};
    state_.params.radius = 5;
    state_.curves.on = true;
    state_.curves.guides = true;
    std::vector<KindOutput> outputs;
    for (ProjectionKind kind = kFirstKind; kind <= kLastKind; ++kind) {
      outputs.push_back(RunKind(kind, std::string("guide") + version + "-"));
      Expect(Read(CrLfLines(ReadWholeFile(outputs.back().path))), kind);
    }
    std::string report;
    EXPECT_TRUE(Audit(outputs, report)) << report;
  }
}

TEST_F(GuidesRunTest, ALayerTheModelHasIsNotAddedAgain) {
  // The house's MURI renamed as one of the guides' layers, in other case.
  std::string model = ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/casa.dxf");
  for (std::size_t at = model.find("MURI"); at != std::string::npos; at = model.find("MURI", at)) {
    model.replace(at, 4, "guide-fughe");
  }
  UseModel(model);
  state_.params.centre = {0, -20, 2};
  state_.params.radius = 10;
  state_.curves.on = true;
  state_.curves.guides = true;
  const KindOutput output = RunKind(2, "casa");
  Expect(Read(CrLfLines(ReadWholeFile(output.path))), 2);
  std::string report;
  EXPECT_TRUE(Audit({output}, report)) << report;
}

TEST_F(GuidesRunTest, TheGuidesAreCountedAndFlatWithTheImage) {
  UseExample("casa");
  state_.params.centre = {0, -20, 2};
  state_.params.radius = 10;
  state_.curves.on = true;
  const DxfRunSummary without = RunKind(2, "without").summary;
  state_.curves.guides = true;
  state_.curves.flat = true;
  const KindOutput with = RunKind(2, "with");
  const GuideOutput out = Read(CrLfLines(ReadWholeFile(with.path)));
  int guides = 0;
  for (const auto& [layer, count] : out.guideEntities) guides += count;
  EXPECT_EQ(with.summary.entitiesWritten, without.entitiesWritten + guides);
  for (const Real z : out.guideZ) EXPECT_EQ(z, 0);
}

// The labels of the vanishing points and where they stand.
std::map<std::string, std::pair<Real, Real>> Labels(const std::vector<std::string>& lines) {
  std::map<std::string, std::pair<Real, Real>> labels;
  const auto pairs = Pairs(lines);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] != std::pair<int, std::string>{0, "TEXT"}) continue;
    Real x = 0, y = 0;
    std::string text, layer;
    for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k) {
      if (pairs[k].first == 10) x = std::stold(pairs[k].second);
      if (pairs[k].first == 20) y = std::stold(pairs[k].second);
      if (pairs[k].first == 1) text = pairs[k].second;
      if (pairs[k].first == 8) layer = pairs[k].second;
    }
    if (layer == "GUIDE-FUGHE") labels[text] = {x, y};
  }
  return labels;
}

// The world's axes go through the aim: looking along +X (yaw 90), its
// vanishing point lies straight ahead, at the picture's centre, and +Y's is
// no longer seen; looking straight up, +Z's is there.
TEST_F(GuidesRunTest, TheAimTakesTheWorldsDirectionsWithIt) {
  UseExample("casa");
  state_.params.centre = {1, -20, 2};
  state_.params.radius = 10;
  state_.curves.on = true;
  state_.curves.guides = true;
  const Real arm = state_.params.radius / 50;  // the label's offset from its cross
  struct Case {
    ViewAim aim;
    const char* ahead;
    const char* unseen;
  };
  for (const Case& c : {Case{{0, 0, 0}, "+Y", "+X"}, Case{{90, 0, 0}, "+X", "+Y"}, Case{{0, 90, 0}, "+Z", "+Y"},
                        Case{{-90, 0, 30}, "-X", "+X"}}) {
    state_.aim = c.aim;
    const KindOutput output = RunKind(1, "mira");
    const auto labels = Labels(CrLfLines(ReadWholeFile(output.path)));
    ASSERT_EQ(labels.count(c.ahead), 1u) << c.ahead;
    EXPECT_NEAR(labels.at(c.ahead).first - arm, state_.params.centre.x, 1e-9L) << c.ahead;
    EXPECT_NEAR(labels.at(c.ahead).second - arm, state_.params.centre.z, 1e-9L) << c.ahead;
    EXPECT_EQ(labels.count(c.unseen), 0u) << c.unseen;
  }
}

}  // namespace
}  // namespace quilmora::testing
