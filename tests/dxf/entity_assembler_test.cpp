// The assembler's view of a model, as a trace of what it hands on: the
// parts of the model, the entities and the coordinate groups with their
// values and tags.

#include "dxf/entity_assembler.h"

#include <gtest/gtest.h>

#include "dxf_fixture.h"
#include "textio/real_format.h"

namespace quilmora::testing {
namespace {

using namespace dxf;

// Turns the assembler's callbacks into strings in the order they arrive, so that a test checks
// order, part, tags and values by comparing one vector.
class TraceHandler : public EntityHandler {
 public:
  std::vector<std::string> trace;

  void OnTag(const Tag& tag, Part part) override {
    // Indexed by the numeric value of Part, so the names must stay in the order of its
    // enumerators.
    static const char* const kParts[] = {"head", "tag", "tail"};
    trace.push_back(std::string(kParts[static_cast<int>(part)]) + " " + Text(tag));
  }
  void OnEntityStart(const Tag& tag) override { trace.push_back("start " + Text(tag)); }
  void OnEntityEnd() override { trace.push_back("end"); }
  void OnCoordinate(const CoordinateGroup& group) override {
    std::string line = group.flat ? "flat" : "group";
    // A tag the group lacks prints as "-": an X alone gives "flat  10/9 - - = 9.0,0.0,0.0". The
    // double blanks are the separator and the code line's own padding.
    for (const Tag* tag : {group.x, group.y, group.z}) line.append(" ").append(tag != nullptr ? Text(*tag) : "-");
    line += " = " + RealToText(group.point.x, 1) + "," + RealToText(group.point.y, 1) + "," +
            RealToText(group.point.z, 1);
    trace.push_back(line);
  }

 private:
  static std::string Text(const Tag& tag) {
    std::string text(tag.codeLine);
    // Without the slash the input ended after the code line: " 10" against " 10/1".
    if (tag.hasValue) text.append("/").append(tag.valueLine);
    return text;
  }
};

// Runs the assembler over `content` and returns the trace. `counts` is filled after Run returns,
// so a run that throws leaves it as it was.
std::vector<std::string> Trace(std::string_view content, AssemblyCounts* counts = nullptr,
                               HeadDefinitions* head = nullptr) {
  InputText input(content);
  TagStream stream(input.file());
  TraceHandler handler;
  EntityAssembler assembler(stream, input.path(), head);
  const AssemblyCounts result = assembler.Run(static_cast<EntityHandler&>(handler));
  if (counts != nullptr) *counts = result;
  return handler.trace;
}

const std::string kOpen = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";

TEST(EntityAssembler, PartsEntitiesAndGroups) {
  AssemblyCounts counts;
  // The polyline's second 10 is followed by 42, not 20, so its group closes with X alone and 42
  // comes as a plain tag. After ENDSEC the same 10, 20, 30 codes are no longer gathered into a
  // group.
  const auto trace = Trace("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n" + kOpen +
                               "  0\r\nLINE\r\n  8\r\nMURI\r\n 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n"
                               " 11\r\n4\r\n 21\r\n5\r\n 31\r\n6\r\n"
                               "  0\r\nLWPOLYLINE\r\n 10\r\n7\r\n 20\r\n8\r\n 10\r\n9\r\n 42\r\n0.5\r\n"
                               "  0\r\nENDSEC\r\n 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n  0\r\nEOF\r\n",
                           &counts);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "head   0/SECTION", "head   2/HEADER", "head   0/ENDSEC", "head   0/SECTION",
                       "head   2/ENTITIES", "start   0/LINE", "tag   8/MURI",
                       "group  10/1  20/2  30/3 = 1.0,2.0,3.0", "group  11/4  21/5  31/6 = 4.0,5.0,6.0", "end",
                       "start   0/LWPOLYLINE", "flat  10/7  20/8 - = 7.0,8.0,0.0", "flat  10/9 - - = 9.0,0.0,0.0",
                       "tag  42/0.5", "end", "tail   0/ENDSEC", "tail  10/1", "tail  20/2", "tail  30/3",
                       "tail   0/EOF"}));
  EXPECT_TRUE(counts.entitySectionFound);
  EXPECT_EQ(counts.entities, 2);
}

// The input ends inside a group at each of its lines: the group is spatial
// with what it has.
TEST(EntityAssembler, AGroupCutByTheEndOfTheInput) {
  const std::string group = " 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n";
  const std::vector<std::string> expected = {
      "group  10 - - = 0.0,0.0,0.0",          "group  10/1 - - = 1.0,0.0,0.0",
      "group  10/1  20 - = 1.0,0.0,0.0",      "group  10/1  20/2 - = 1.0,2.0,0.0",
      "group  10/1  20/2  30 = 1.0,2.0,0.0",  "group  10/1  20/2  30/3 = 1.0,2.0,3.0"};
  std::size_t cut = 0;
  for (std::size_t lines = 1; lines <= 6; ++lines) {
    // Steps past the next line end, so each pass adds one line of the group: cut is 5 after " 10",
    // then 8 after "1".
    cut = group.find("\r\n", cut) + 2;
    SCOPED_TRACE(lines);
    const auto trace = Trace(kOpen + "  0\r\nPOINT\r\n" + group.substr(0, cut));
    // Two head tags, the start, the group and the end: the entity is closed although no ENDSEC
    // follows.
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[3], expected[lines - 1]);
    EXPECT_EQ(trace[4], "end");
  }
}

TEST(EntityAssembler, TheHeadEndsOnlyAtThePairThatOpensTheSection) {
  AssemblyCounts counts;
  // ENTITIES comes first after a LAYER, then under code 1, then as a code line, and none of these
  // opens the section. It takes 0/SECTION directly followed by 2/ENTITIES; blanks behind the words
  // do not matter, but the trace keeps them.
  const auto trace = Trace("  0\r\nLAYER\r\n  2\r\nENTITIES\r\n  1\r\nENTITIES\r\nENTITIES\r\n  0\r\n"
                           "  0\r\nSECTION   \r\n  2\r\nENTITIES  \r\n  0\r\nENDSEC\r\n",
                           &counts);
  EXPECT_EQ(trace.size(), 7u);
  EXPECT_EQ(trace[5], "head   2/ENTITIES  ");
  EXPECT_EQ(trace[6], "tail   0/ENDSEC");
  EXPECT_TRUE(counts.entitySectionFound);

  // The name is matched by case, so all of this stays head and the 10 is a plain tag, not a group.
  // `counts` still holds true from the run above, so the check also shows that it is replaced.
  const auto none = Trace("  0\r\nSECTION\r\n  2\r\nentities\r\n 10\r\n1\r\n", &counts);
  EXPECT_FALSE(counts.entitySectionFound);
  EXPECT_EQ(none.back(), "head  10/1");
}

TEST(EntityAssembler, ACoordinateThatIsNoNumberStopsAtItsLine) {
  try {
    Trace(kOpen + "  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n1,5\r\n");
    FAIL() << "no stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, kFailureInvalidNumber);
    EXPECT_EQ(stop.detail.lineNumber, 10);
    EXPECT_EQ(stop.detail.operation, "lettura");
  }
}

// Layers and blocks of the head, when asked for.
TEST(EntityAssembler, TheHeadsLayersAndBlocks) {
  HeadDefinitions head;
  // The 2/LAYER after TABLE names the table and adds no layer. The first layer's name ends in a
  // blank, yet it is looked up below without it.
  Trace("  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n"
        "  0\r\nLAYER\r\n  2\r\nMuri esterni \r\n 70\r\n1\r\n 62\r\n-3\r\n  6\r\nDASHED\r\n"
        "  0\r\nLAYER\r\n  2\r\n0\r\n 62\r\n7\r\n420\r\n16711680\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n"
        "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  2\r\nSEDIA\r\n 70\r\n0\r\n 10\r\n1\r\n 20\r\n2\r\n"
        " 30\r\n3\r\n  0\r\nLINE\r\n 10\r\n0\r\n 11\r\n1\r\n  0\r\nCIRCLE\r\n 40\r\n0.5\r\n  0\r\nENDBLK\r\n"
        "  0\r\nENDSEC\r\n" + kOpen + "  0\r\nENDSEC\r\n",
        nullptr, &head);
  ASSERT_EQ(head.layers.size(), 2u);
  const Layer& walls = head.layers.at("Muri esterni");
  // The sign of code 62 is kept, not folded into the colour's number.
  EXPECT_EQ(walls.colour, -3);
  EXPECT_EQ(walls.flags, 1);
  EXPECT_EQ(walls.lineType, "DASHED");
  EXPECT_EQ(head.layers.at("0").trueColour, 16711680);
  ASSERT_EQ(head.blocks.size(), 1u);
  const Block& chair = head.blocks.at("SEDIA");
  EXPECT_EQ(chair.base.x, 1);
  EXPECT_EQ(chair.base.z, 3);
  ASSERT_EQ(chair.entities.size(), 2u);
  // An entity in a block is a plain list of its tags with the type first: 0/LINE, 10/0, 11/1. The
  // block's own tags and ENDBLK are not among the entities.
  EXPECT_EQ(chair.entities[0].size(), 3u);
  EXPECT_EQ(chair.entities[0][0].valueLine, "LINE");
  EXPECT_EQ(chair.entities[1][1].view().code, 40);
}

}  // namespace
}  // namespace quilmora::testing
