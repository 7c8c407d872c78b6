// The output tee: what its sinks see is the output file's entity stream as
// a reader of the finished file sees it, whatever the stage wrote and
// whether a writer stands behind the tee or not.

#include "dxf/output_tee.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "dxf/dxf_writer.h"
#include "dxf_fixture.h"
#include "textio/real_format.h"

namespace quilmora::testing {
namespace {

using namespace dxf;

// Every event as a line of text, the points to the last bit.
class Recorder final : public EntityHandler {
 public:
  void OnTag(const Tag& tag, Part part) override {
    Add("tag " + std::to_string(static_cast<int>(part)) + Text(tag));
  }
  void OnEntityStart(const Tag& tag) override { Add("start" + Text(tag)); }
  void OnCoordinate(const CoordinateGroup& group) override {
    std::ostringstream text;
    text.precision(21);
    text << "group" << Text(*group.x) << (group.flat ? " flat " : " ") << group.point.x << " " << group.point.y
         << " " << group.point.z;
    Add(text.str());
  }
  void OnEntityEnd() override { Add("end"); }
  const std::vector<std::string>& events() const { return events_; }

 private:
  static std::string Text(const Tag& tag) {
    return " [" + std::string(tag.codeLine) + "|" + (tag.hasValue ? std::string(tag.valueLine) : "<none>") +
           "] line " + std::to_string(tag.line);
  }
  void Add(std::string event) { events_.push_back(std::move(event)); }
  std::vector<std::string> events_;
};

std::vector<std::string> ReadBack(const std::string& path) {
  TextFile file;
  OpenForReading(file, path);
  TagStream stream(file);
  Recorder recorder;
  EntityAssembler(stream, path).Run(recorder);
  CloseFile(file);
  return recorder.events();
}

// A line with the 16 readable bytes behind it that the writer's block copy
// takes, as the tag stream's lines and a stage's own code lines have.
class PaddedLine {
 public:
  explicit PaddedLine(std::string_view line) : text_(line) { text_.append(32, '\0'); }
  std::string_view view() const { return {text_.data(), text_.size() - 32}; }

 private:
  std::string text_;
};

// What a stage writes, into any output.
using Writing = std::function<void(TagOutput&)>;

struct TeeCase {
  const char* name;
  Writing write;
};

void Group(TagOutput& out, int code, Real x, Real y, Real z) {
  const PaddedLine lines[3] = {PaddedLine(CodeLineOf(code)), PaddedLine(CodeLineOf(code + 10)),
                               PaddedLine(CodeLineOf(code + 20))};
  const std::string_view views[3] = {lines[0].view(), lines[1].view(), lines[2].view()};
  out.WriteGroup(views, x, y, z);
}

void Head(TagOutput& out) {
  out.WriteTag(0, "SECTION");
  out.WriteTag(2, "HEADER");
  out.WriteTag(9, "$ACADVER");
  out.WriteTag(1, "AC1009");
  out.WriteTag(0, "ENDSEC");
  out.WriteTag(0, "SECTION");
  out.WriteTag(2, "ENTITIES");
}

const TeeCase kCases[] = {
    {"EntitiesWithGroupsAndATail",
     [](TagOutput& out) {
       Head(out);
       out.WriteTag(0, "LINE");
       out.WriteTag(8, "MURI");
       Group(out, 10, 1.0L / 3, -2.5L, 1e9L);
       Group(out, 11, 0.1234567891L, 7, -0.0000004L);
       out.WriteLine("  0");
       out.WriteLine("POINT");
       Group(out, 10, 5, 6, 7);
       out.WriteTag(0, "ENDSEC");
       out.WriteTag(0, "EOF");
     }},
    {"AGroupWithoutItsZCodeLineIsFlatAsReadBack",
     [](TagOutput& out) {
       Head(out);
       out.WriteTag(0, "LINE");
       const PaddedLine x(" 10"), y(" 20");
       const std::string_view lines[3] = {x.view(), y.view(), ""};
       out.WriteGroup(lines, 1, 2, 3);
       out.WriteTag(0, "ENDSEC");
     }},
    {"TheStreamEndsInsideAnEntityAndAfterACodeLine",
     [](TagOutput& out) {
       Head(out);
       out.WriteTag(0, "3DFACE");
       Group(out, 10, 1, 2, 3);
       out.CopyStreamLine(PaddedLine(" 62").view());
     }},
    {"NoEntitySection",
     [](TagOutput& out) {
       out.WriteTag(0, "SECTION");
       out.WriteTag(2, "HEADER");
       Group(out, 10, 1, 2, 3);
       out.WriteTag(0, "ENDSEC");
     }},
};

void PrintTo(const TeeCase& c, std::ostream* out) { *out << c.name; }

class OutputTeeTest : public ::testing::TestWithParam<TeeCase> {};

TEST_P(OutputTeeTest, TheSinksSeeTheFileAsItReadsBackAndTheFileIsTheWritersOwn) {
  ScratchDirectory scratch("quilmora-tee");
  const std::string path = scratch.PathOf("out.dxf");
  TextFile file;
  CreateForWriting(file, path);
  DxfWriter writer(file);
  Recorder withWriter;
  OutputTee tee(&writer, path);
  tee.AddSink(withWriter);
  GetParam().write(tee);
  tee.Finish();
  writer.Finish();
  CloseFile(file);

  Recorder alone;
  OutputTee noFile(nullptr, path);
  noFile.AddSink(alone);
  GetParam().write(noFile);
  noFile.Finish();

  // The file is the one the writer alone writes.
  const std::string direct = scratch.PathOf("direct.dxf");
  TextFile directFile;
  CreateForWriting(directFile, direct);
  DxfWriter directWriter(directFile);
  GetParam().write(directWriter);
  directWriter.Finish();
  CloseFile(directFile);
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(direct));

  const std::vector<std::string> readBack = ReadBack(path);
  ASSERT_FALSE(readBack.empty());
  EXPECT_EQ(withWriter.events(), readBack);
  EXPECT_EQ(alone.events(), readBack);
}

INSTANTIATE_TEST_SUITE_P(Streams, OutputTeeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two sinks see the same stream; with the values as given, a whole group
// carries them to the last bit, and its tags are still those written.
TEST(OutputTee, ValuesAsGivenReachEverySinkUnrounded) {
  Recorder first, second;
  OutputTee tee(nullptr, {}, OutputTee::Values::AsGiven);
  tee.AddSink(first);
  tee.AddSink(second);
  Head(tee);
  tee.WriteTag(0, "LINE");
  Group(tee, 10, 1.0L / 3, -2.0L / 3, 1e-9L);
  tee.Finish();
  ASSERT_EQ(first.events(), second.events());
  std::ostringstream expected;
  expected.precision(21);
  expected << "group [ 10|" << RealToFieldText(1.0L / 3, 14, 6) << "] line 17 " << 1.0L / 3 << " " << -2.0L / 3
           << " " << 1e-9L;
  ASSERT_GE(first.events().size(), 3u);
  EXPECT_EQ(first.events()[first.events().size() - 2], expected.str());
  EXPECT_EQ(first.events().back(), "end");
}

// A field reserved for the end of the run reaches the sinks as its blanks;
// the file gets the text set.
TEST(OutputTee, AReservedFieldIsSeenAsItsBlanks) {
  ScratchDirectory scratch("quilmora-tee");
  const std::string path = scratch.PathOf("out.dxf");
  TextFile file;
  CreateForWriting(file, path);
  DxfWriter writer(file);
  Recorder recorder;
  OutputTee tee(&writer, path);
  tee.AddSink(recorder);
  tee.WriteTag(9, "$HANDSEED");
  tee.CopyStreamLine(PaddedLine("  5").view());
  const TagOutput::Field field = tee.ReserveField(4);
  EXPECT_TRUE(tee.SetField(field, "1F"));
  EXPECT_FALSE(tee.SetField(field, "12345"));
  tee.Finish();
  writer.Finish();
  CloseFile(file);
  EXPECT_EQ(ReadWholeFile(path), "  9\r\n$HANDSEED\r\n  5\r\n  1F\r\n");
  ASSERT_EQ(recorder.events().size(), 2u);
  EXPECT_EQ(recorder.events()[1], "tag 0 [  5|    ] line 3");
}

}  // namespace
}  // namespace quilmora::testing
