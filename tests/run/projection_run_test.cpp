/*
 * Checks a projection run from the DXF model it reads to the files and events it leaves. A test
 * sets a model with UseFixture or UseModel, may change state_, calls Run and compares output lines
 * with input lines by index. This works because a coordinate group is rewritten in place, value
 * line for value line, so both files have the same number of lines unless the input ends inside a
 * group. Projected values are worked out again from the run's parameters through ExpectGroupAt
 * instead of being written as literals. Further tests cover the stops with their history record,
 * the events and the progress reports.
 */
#include "run/projection_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "params/working_name.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

// A coordinate takes 14 columns in the output, right aligned with six decimals; a minus sign uses
// up one of the blanks.
constexpr const char* kZero = "      0.000000";

class TransformDxfTest : public RunTest {
 protected:
  std::vector<std::string> InputLines() const { return CrLfLines(inputContent_); }

  // Index of the first line equal to `text` at or after `from`.
  static std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
    // The whole line must match, blanks included, so " 10" does not find "10". If nothing matches,
    // the result is lines.size(), which callers check before they use it as an index; `from` must
    // not lie past the end.
    auto it = std::find(lines.begin() + static_cast<long>(from), lines.end(), text);
    return static_cast<std::size_t>(it - lines.begin());
  }

  // Checks the three value lines after the code line at `codeIndex` of the
  // output, a 3D group as read from the input at the same place.
  void ExpectGroupAt(const std::vector<std::string>& out, std::size_t codeIndex, const Point3& point,
                     Point3& projected) {
    const GroupValues expected = Expected(point, projected);
    // Codes and values alternate, so from a code at index i the values stand at i + 1, i + 3 and i
    // + 5. A failed ASSERT leaves only this helper, before the accesses below; the calling test
    // goes on.
    ASSERT_LT(codeIndex + 5, out.size());
    EXPECT_EQ(out[codeIndex + 1], expected.x) << "X slot after line " << codeIndex;
    EXPECT_EQ(out[codeIndex + 3], expected.y) << "Y slot after line " << codeIndex;
    EXPECT_EQ(out[codeIndex + 5], expected.z) << "Z slot after line " << codeIndex;
  }
};

TEST_F(TransformDxfTest, HeadUpToTheMarkerIsCopiedUnchanged) {
  UseFixture("head_copy.dxf");
  const DxfRunSummary summary = Run();
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  const std::size_t marker = IndexOf(in, "ENTITIES");
  ASSERT_LT(marker, in.size());
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i <= marker; ++i) EXPECT_EQ(out[i], in[i]) << "head line " << i;
  EXPECT_EQ(summary.pointCount, 1);
  Point3 projected;
  // The search starts at the marker so that a line " 10" in the head cannot be taken for the
  // point's code.
  ExpectGroupAt(out, IndexOf(in, " 10", marker), {1.0L, 10.0L, 2.0L}, projected);
}

TEST_F(TransformDxfTest, TheThreeSpellingsOfACodeOpenAGroupAndAreWrittenAsRead) {
  UseFixture("code_spellings.dxf");
  EXPECT_EQ(Run().pointCount, 3);
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());
  std::size_t groups = 0;
  for (const char* code : {"10", " 10", "  10"}) {
    const std::size_t at = IndexOf(in, code);
    ASSERT_LT(at, in.size()) << code;
    EXPECT_EQ(out[at], code);
    // The Y and Z codes, two and four lines on, keep the spelling of the input too; only the value
    // lines between them change.
    EXPECT_EQ(out[at + 2], in[at + 2]);
    EXPECT_EQ(out[at + 4], in[at + 4]);
    Point3 projected;
    ExpectGroupAt(out, at, {1.0L, 10.0L, 2.0L}, projected);
    ++groups;
  }
  EXPECT_EQ(groups, 3u);
}

TEST_F(TransformDxfTest, AValueThatReadsTwelveIsNoCode) {
  UseFixture("value_twelve.dxf");
  const DxfRunSummary summary = Run();
  EXPECT_EQ(summary.pointCount, 2);
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Here " 12" stands on a value line. Were it taken for a code, the line after it would be
    // rewritten as an X coordinate, so that line is compared as well.
    if (in[i] == " 12") {
      EXPECT_EQ(out[i], " 12") << "line " << i;
      EXPECT_EQ(out[i + 1], in[i + 1]) << "the line after the value, line " << i + 1;
    }
  }
  Point3 projected;
  ExpectGroupAt(out, IndexOf(in, " 10"), {1.0L, 10.0L, 2.0L}, projected);
  ExpectGroupAt(out, IndexOf(in, " 10", IndexOf(in, "POINT")), {3.0L, 20.0L, 4.0L}, projected);
}

TEST_F(TransformDxfTest, GroupsWithoutTheirYOrZAreCopiedAndCountedAsNotTransformed) {
  UseFixture("lwpolyline_2d.dxf");
  const DxfRunSummary summary = Run();
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());

  // Three LWPOLYLINE vertices and the POINT with only its X go out as read.
  const std::size_t line = IndexOf(in, "LINE");
  for (std::size_t i = 0; i < line; ++i) EXPECT_EQ(out[i], in[i]) << "line " << i;
  const std::size_t lonePoint = IndexOf(in, "POINT", line);
  for (std::size_t i = lonePoint; i < lonePoint + 5; ++i) EXPECT_EQ(out[i], in[i]) << "line " << i;

  // The pairs after them are processed normally.
  Point3 projected;
  ExpectGroupAt(out, IndexOf(in, " 10", line), {1.0L, 10.0L, 2.0L}, projected);
  ExpectGroupAt(out, IndexOf(in, " 11", line), {4.0L, 20.0L, 5.0L}, projected);
  ExpectGroupAt(out, IndexOf(in, " 10", lonePoint + 5), {8.0L, 30.0L, 9.0L}, projected);

  // The seven groups are the three vertices, the lone X, the two ends of the LINE and the last
  // POINT; the first four of these are the ones not transformed.
  EXPECT_EQ(summary.pointCount, 7);
  EXPECT_EQ(summary.notTransformed, 4);
  EXPECT_TRUE(summary.someNotTransformed);
}

TEST_F(TransformDxfTest, ProjectionEndsWithTheEntitySection) {
  UseFixture("objects_after_entities.dxf");
  EXPECT_EQ(Run().pointCount, 1);
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());
  const std::size_t objects = IndexOf(in, "OBJECTS");
  ASSERT_LT(objects, in.size());
  for (std::size_t i = objects - 5; i < in.size(); ++i) EXPECT_EQ(out[i], in[i]) << "line " << i;
}

TEST_F(TransformDxfTest, PointsNotTransformedCarryTheLastProjection) {
  UseFixture("not_transformed.dxf");  // centre (0, 0, 0)
  const DxfRunSummary summary = Run();
  const std::vector<std::string> out = OutputLines();
  const std::vector<std::string> in = InputLines();
  std::vector<std::size_t> groups;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == " 10") groups.push_back(i);
  }
  ASSERT_EQ(groups.size(), 4u);

  // Behind the centre and level with it, before any projection: 0 and 0.
  EXPECT_EQ(out[groups[0] + 1], kZero);
  EXPECT_EQ(out[groups[0] + 3], kZero);
  // The Z slot holds minus the input's Y even for a point that is not transformed: -5 gives 5, 0
  // gives -0 and, in the fourth group, -7.5 gives 7.5. Only the X and Z of the projection are
  // carried over.
  EXPECT_EQ(out[groups[0] + 5], "      5.000000");
  EXPECT_EQ(out[groups[1] + 1], kZero);
  EXPECT_EQ(out[groups[1] + 3], kZero);
  EXPECT_EQ(out[groups[1] + 5], "     -0.000000");

  // In front, then behind again: the last projection is repeated.
  Point3 projected;
  ExpectGroupAt(out, groups[2], {1.0L, 10.0L, 2.0L}, projected);
  EXPECT_EQ(out[groups[3] + 1], out[groups[2] + 1]);
  EXPECT_EQ(out[groups[3] + 3], out[groups[2] + 3]);
  EXPECT_EQ(out[groups[3] + 5], "      7.500000");

  EXPECT_EQ(summary.pointCount, 4);
  EXPECT_EQ(summary.notTransformed, 3);
}

TEST_F(TransformDxfTest, AZeroYIsWrittenAsNegativeZero) {
  UseFixture("negative_zero.dxf");
  // With the centre moved back to Y -10, a point at Y 0 lies in front of it. Turning the sign of 0
  // gives a negative zero, and the output keeps its minus.
  state_.params.centre = {0, -10, 0};
  Run();
  const std::vector<std::string> out = OutputLines();
  const std::size_t at = IndexOf(out, " 30");
  ASSERT_LT(at + 1, out.size());
  EXPECT_EQ(out[at + 1], "     -0.000000");
}

TEST_F(TransformDxfTest, LfAndCrLineEndsProjectLikeCrLf) {
  std::string reference;
  for (const char* fixture : {"line_ends_crlf.dxf", "line_ends_lf.dxf", "line_ends_cr.dxf"}) {
    SCOPED_TRACE(fixture);
    UseFixture(fixture);
    EXPECT_EQ(Run().pointCount, 2);
    // The run must leave its input file as it was, whatever line ends it has.
    EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_);
    const std::string output = Output();
    if (reference.empty()) {
      reference = output;
      // Lines are counted for the CR LF fixture alone, which has to come first: InputLines splits
      // at CR LF. The other two are compared with its output byte for byte, so their output has CR
      // LF line ends too.
      ASSERT_EQ(CrLfLines(reference).size(), InputLines().size());
    } else {
      EXPECT_EQ(output, reference);
    }
  }
}

TEST_F(TransformDxfTest, ALongLineIsCopiedWholeAndAUnitWordIsDropped) {
  UseFixture("long_line.dxf");
  Run();
  const std::vector<std::string> in = InputLines();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), in.size());
  const std::size_t text = IndexOf(in, "  1") + 1;
  // Makes sure that the fixture really holds a line of more than 5000 characters, without which
  // the comparison below would show little.
  ASSERT_GT(in[text].size(), 5000u);
  EXPECT_EQ(out[text], in[text]);
  Point3 projected;
  ExpectGroupAt(out, IndexOf(in, " 10"), {1.5L, 10.0L, 2.0L}, projected);
}

// The head ends at the pair that opens the entity section, not at the first
// line that reads ENTITIES: a layer, a block or a text of that name in the
// head is copied like any other, and the real entities are projected.
TEST_F(TransformDxfTest, ANameEntitiesInTheHeadOpensNoSection) {
  const std::string head =
      "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nLAYER\r\n  2\r\nENTITIES\r\n 10\r\n1.0\r\n 20\r\n10.0\r\n"
      " 30\r\n2.0\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nTEXT\r\n  1\r\nENTITIES\r\n"
      "  0\r\nENDSEC\r\n";
  UseModel(head + "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n10.0\r\n 30\r\n2.0\r\n"
                  "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  const DxfRunSummary summary = Run();
  EXPECT_EQ(summary.pointCount, 1);
  EXPECT_EQ(summary.entities, 1);
  EXPECT_TRUE(summary.entitySectionFound);
  const std::string output = Output();
  // The LAYER in the head has a full 10, 20, 30 group with the same coordinates as the POINT. If
  // its name opened the section, that group would be rewritten and this comparison would fail.
  EXPECT_EQ(output.substr(0, head.size()), head);
  Point3 projected;
  const std::vector<std::string> out = OutputLines();
  // The first " 10" of the output belongs to the LAYER, so the search starts at POINT.
  ExpectGroupAt(out, IndexOf(out, " 10", IndexOf(out, "POINT")), {1.0L, 10.0L, 2.0L}, projected);
}

TEST_F(TransformDxfTest, TheMarkerIsMatchedWithTrailingBlanksOnly) {
  const std::string body = "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n10.0\r\n 30\r\n2.0\r\n";
  UseModel("  0\r\nSECTION\r\n  2\r\nENTITIES   \r\n" + body);
  EXPECT_EQ(Run().pointCount, 1);

  // One leading blank, lower case letters or one character more are each enough for the marker not
  // to match.
  for (const char* marker : {" ENTITIES", "entities", "ENTITIES2"}) {
    SCOPED_TRACE(marker);
    UseModel("  0\r\nSECTION\r\n  2\r\n" + std::string(marker) + "\r\n" + body);
    const DxfRunSummary summary = Run();
    EXPECT_EQ(summary.pointCount, 0);
    EXPECT_EQ(Output(), inputContent_) << "a model without the marker is copied line by line";
    EXPECT_FALSE(summary.entitySectionFound);
  }
}

// The file ends inside a group at each of its lines: what is missing reads
// as 0 or as an empty line, and the group is written in full.
struct CutCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  int linesKept;  // of the group's six lines
  // The point as the run should read it, with 0 for each coordinate whose value line is cut off.
  Point3 point;
};

class CutInsideGroupTest : public TransformDxfTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutInsideGroupTest, TheGroupIsCompletedAndTheRunEnds) {
  const CutCase& c = GetParam();
  const std::vector<std::string> group = {" 10", "1.0", " 20", "10.0", " 30", "2.0"};
  std::vector<std::string> lines = {"  0", "SECTION", "  2", "ENTITIES", "  0", "POINT"};
  // linesKept must lie between 1 and 6: with 0 no group would be opened, and beyond 6 the range
  // would pass the end of `group`.
  lines.insert(lines.end(), group.begin(), group.begin() + c.linesKept);
  std::string model = JoinCrLf(lines);
  model.resize(model.size() - 2);  // the last line has no line end
  UseModel(model);

  const DxfRunSummary summary = Run();
  EXPECT_EQ(summary.pointCount, 1);
  const std::vector<std::string> out = OutputLines();
  // Six lines up to POINT and six of the group, however many of these were kept. A group without
  // its Y or Z that other pairs follow is copied as read instead.
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[6], " 10");
  // A code line that was cut off comes out empty and is not made up. With three lines kept, " 20"
  // is there although its value is not; with two, this line is empty.
  EXPECT_EQ(out[8], c.linesKept > 2 ? " 20" : "");
  EXPECT_EQ(out[10], c.linesKept > 4 ? " 30" : "");
  Point3 projected;
  ExpectGroupAt(out, 6, c.point, projected);
}

// AfterX and AfterTheYCode give the same point, (1, 0, 0), as do AfterY and AfterTheZCode with (1,
// 10, 0): a code without its value adds nothing to the point, only its own line to the output.
INSTANTIATE_TEST_SUITE_P(Table, CutInsideGroupTest,
                         ::testing::Values(CutCase{"AfterTheCode", 1, {0, 0, 0}},
                                           CutCase{"AfterX", 2, {1, 0, 0}},
                                           CutCase{"AfterTheYCode", 3, {1, 0, 0}},
                                           CutCase{"AfterY", 4, {1, 10, 0}},
                                           CutCase{"AfterTheZCode", 5, {1, 10, 0}},
                                           CutCase{"AfterZ", 6, {1, 10, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformDxfTest, TheCutInsideGroupFixtureEndsWithAnEmptyZCode) {
  UseFixture("cut_inside_group.dxf");
  Run();
  const std::vector<std::string> out = OutputLines();
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[12], "");
  // The slot after the empty code is still filled, with minus the Y of 10.
  EXPECT_EQ(out[13], "    -10.000000");
}

TEST_F(TransformDxfTest, AMalformedValueStopsWith106AfterTheHistoryRecord) {
  UseFixture("malformed_value.dxf");
  try {
    Run();
    // Reached only if Run returns normally; FAIL then ends the test, so the checks after the try
    // block run only after a stop.
    FAIL() << "the run did not stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, 106);
    EXPECT_EQ(stop.detail.lineNumber, 20);
    EXPECT_EQ(stop.detail.fileName, inputPath_);
  }
  // The record, then one line that says the run stopped and why.
  const std::vector<std::string> lines = CrLfLines(ReadWholeFile(Path("modello.hst")));
  // The record takes 13 lines, the last of them empty, and the stop adds the fourteenth. A run
  // that ends normally leaves the 13 alone, as the next test checks.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "ELABORAZIONE INTERROTTA: errore 106 in lettura, file \"" + inputPath_ +
                           "\", riga 20: formato numerico non valido");
}

// A run that ends writes its record only: no line of a stop.
TEST_F(TransformDxfTest, ARunThatEndsHasNoStopInItsHistory) {
  UseFixture("head_copy.dxf");
  Run();
  const std::string history = ReadWholeFile(Path("modello.hst"));
  EXPECT_EQ(history.find("INTERROTTA"), std::string::npos);
  EXPECT_EQ(CrLfLines(history).size(), 13u);
}

// A coordinate is read from its own value line only.
class MalformedValueTest : public TransformDxfTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedValueTest, Stops) {
  UseModel(std::string("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n") + GetParam() +
           "\r\n 30\r\n2.0\r\n  0\r\nENDSEC\r\n");
  try {
    Run();
    FAIL() << "the run did not stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, 106);
    EXPECT_EQ(stop.detail.lineNumber, 10);
  }
  // The history is written even though the run stopped.
  EXPECT_TRUE(std::filesystem::exists(Path("modello.hst")));
}

// An empty or blank value stops the run, while a value line lost to the end of the file reads as
// 0, as CutInsideGroupTest shows. "1,5" stops it because a comma is no decimal point.
INSTANTIATE_TEST_SUITE_P(Table, MalformedValueTest,
                         ::testing::Values("", "   ", "1,5", "abc", "1.5.2", "-", "1e4932"));

// The events come in their order, the last with the run's counts, and the
// run is no longer the first.
TEST_F(TransformDxfTest, EventsInTheirOrder) {
  UseFixture("head_copy.dxf");
  Run();
  // Progress reports are not in this list; the recorder keeps them apart in events_.progress.
  EXPECT_EQ(events_.lines, (std::vector<std::string>{"started", "reading", "finished 1 0"}));
  EXPECT_FALSE(state_.noRunYet);
}

TEST_F(TransformDxfTest, AKindOutsideTheTwelveTransformsNothing) {
  UseFixture("code_spellings.dxf");
  // A kind out of range does not stop the run: the three groups are still read and counted, but
  // each counts as not transformed.
  state_.params.kind = 13;
  const DxfRunSummary summary = Run();
  EXPECT_EQ(summary.pointCount, 3);
  EXPECT_EQ(summary.notTransformed, 3);
  EXPECT_TRUE(summary.someNotTransformed);
}

// A projected coordinate that is not finite is never written: the run stops
// with 205 (infinity) or 207 (NaN). The case is found among the kinds with the
// largest radius.
TEST_F(TransformDxfTest, ANonFiniteProjectionStopsBeforeTheGroupIsWritten) {
  state_.params.radius = std::numeric_limits<Real>::max();
  int expected = 0;
  // The loop ends as soon as a kind gives a value that is not finite. The kind is stored in the
  // parameters inside the body, so the run below uses the one found and not the next.
  for (ProjectionKind kind = kFirstKind; kind <= kLastKind && expected == 0; ++kind) {
    state_.params.kind = kind;
    Point3 projected;
    if (!ProjectPoint(state_.params, {1, 10, 2}, projected)) continue;
    // X is looked at before Z, and the first value that is not finite decides the number: if X is
    // infinite and Z is NaN, 205 is expected.
    for (Real value : {projected.x, projected.z}) {
      if (expected == 0 && std::isnan(value)) expected = 207;
      if (expected == 0 && std::isinf(value)) expected = 205;
    }
  }
  if (expected == 0) GTEST_SKIP() << "no kind overflows with the largest radius";

  UseModel("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n10.0\r\n 30\r\n2.0\r\n");
  state_.pointListing = true;
  try {
    Run();
    FAIL() << "the run did not stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, expected);
  }
  // The output written up to the stop must not hold the bad value as text.
  EXPECT_EQ(Output().find("INF"), std::string::npos);
  EXPECT_EQ(Output().find("NAN"), std::string::npos);
}

TEST_F(TransformDxfTest, ProgressIsReportedUpToTheWholeInput) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  // Each point takes 37 bytes, so the model has about 740,000, enough for more than one progress
  // report.
  for (int i = 0; i < 20000; ++i) model += "  0\r\nPOINT\r\n 10\r\n1\r\n 20\r\n-2\r\n 30\r\n3\r\n";
  UseModel(model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  Run();
  const std::vector<std::uint64_t>& reports = events_.progress;
  ASSERT_GE(reports.size(), 2u);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  // The last report equals the input's size in bytes, so the lines after the entity section count
  // as well.
  EXPECT_EQ(reports.back(), inputContent_.size());
}

}  // namespace
}  // namespace quilmora::testing
