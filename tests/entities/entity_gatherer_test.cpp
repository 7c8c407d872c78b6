// The gatherer: which entities of the stream are gathered as one, and when
// each goes over.

#include "entities/entity_gatherer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quilmora::entities {
namespace {

// The records' types of each entity handed over, as "POLYLINE VERTEX SEQEND".
class Recorder final : public GatheredSink {
 public:
  void OnGathered(GatheredEntity& entity) override {
    std::string types;
    for (const GatheredEntity::Record& record : entity.records()) {
      if (!types.empty()) types += ' ';
      types += record.type;
    }
    seen.push_back(types);
  }
  std::vector<std::string> seen;
};

dxf::Tag TagOf(int code, const std::string& codeLine, const std::string& value) {
  dxf::Tag tag;
  tag.codeLine = codeLine;
  tag.valueLine = value;
  tag.code = code;
  tag.isCode = true;
  tag.hasValue = true;
  return tag;
}

// Entities of the stream, each its type and its other tags; Flush at the end.
std::vector<std::string> Gather(const std::vector<std::vector<std::pair<int, std::string>>>& stream) {
  Recorder recorder;
  EntityGatherer gatherer(recorder);
  // The views must outlive the gatherer's use of them: until the hand-over.
  std::vector<std::string> text;
  text.reserve(1000);
  for (const auto& entity : stream) {
    for (const auto& [code, value] : entity) {
      text.push_back(std::to_string(code));
      text.push_back(value);
      const dxf::Tag tag = TagOf(code, text[text.size() - 2], text.back());
      if (code == 0) {
        gatherer.Start(tag);
      } else {
        gatherer.AddTag(tag);
      }
    }
    gatherer.End();
  }
  if (gatherer.gathering()) gatherer.Flush();
  return recorder.seen;
}

TEST(EntityGatherer, FollowersJoinTheEntityTheyBelongTo) {
  const struct {
    const char* name;
    std::vector<std::vector<std::pair<int, std::string>>> stream;
    std::vector<std::string> seen;
  } rows[] = {
      {"LinesEachAlone", {{{0, "LINE"}}, {{0, "LINE"}}}, {"LINE", "LINE"}},
      {"PolylineWithItsVerticesAndEnd",
       {{{0, "POLYLINE"}}, {{0, "VERTEX"}}, {{0, "VERTEX"}}, {{0, "SEQEND"}}, {{0, "LINE"}}},
       {"POLYLINE VERTEX VERTEX SEQEND", "LINE"}},
      {"PolylineWithoutItsEndEndsAtTheNextEntity",
       {{{0, "POLYLINE"}}, {{0, "VERTEX"}}, {{0, "LINE"}}}, {"POLYLINE VERTEX", "LINE"}},
      {"InsertWithAttributesWhenItSaysSo",
       {{{0, "INSERT"}, {66, "1"}}, {{0, "ATTRIB"}}, {{0, "SEQEND"}}}, {"INSERT ATTRIB SEQEND"}},
      {"InsertWithoutSixtySixTakesNoFollower",
       {{{0, "INSERT"}}, {{0, "ATTRIB"}}, {{0, "SEQEND"}}}, {"INSERT", "ATTRIB", "SEQEND"}},
      {"InsertWithSixtySixZero", {{{0, "INSERT"}, {66, "0"}}, {{0, "ATTRIB"}}}, {"INSERT", "ATTRIB"}},
      {"TypesWithBlanksAroundAreTheirKinds",
       {{{0, " POLYLINE "}}, {{0, "VERTEX  "}}, {{0, "SEQEND"}}}, {" POLYLINE VERTEX SEQEND"}},
      {"AVertexAloneIsAnEntity", {{{0, "VERTEX"}}, {{0, "LINE"}}}, {"VERTEX", "LINE"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Gather(row.stream), row.seen) << row.name;
}

}  // namespace
}  // namespace quilmora::entities
