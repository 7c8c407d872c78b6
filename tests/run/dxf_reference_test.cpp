// Whole generated models through TransformDxf and through a deliberately
// simple reference transformer: the whole input in memory, split into lines,
// the numbers read and written by the general paths of the number formats
// only. Output, history and listing must be byte-identical, for every kind,
// on models whose lines fall across the reader's buffers at every offset and
// that mix usual tags with everything the tag stream's quick scan leaves to
// its general one (long lines, other line ends, code spellings, 2D groups,
// unit words, names that read ENTITIES in the head, the end of the input
// inside a group).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/projection.h"
#include "run/projection_run.h"
#include "run/history.h"
#include "run/point_listing.h"
#include "run_fixture.h"
#include "support/reader_lines.h"
#include "textio/clock.h"
#include "textio/real_format.h"
#include "textio/real_format_detail.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora::testing {
namespace {

// ---- the reference transformer ----

std::vector<std::string> SplitLines(std::string_view content) {
  const std::vector<std::string_view> views = ReaderLines(content);
  return {views.begin(), views.end()};
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A group code: an integer (optional sign, digits, 32-bit range) with blanks
// and tabs around it.
bool GroupCode(std::string_view line, long long& code) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  std::size_t i = begin;
  bool negative = false;
  if (i < end && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i == end) return false;
  long long value = 0;
  for (; i < end; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    value = value * 10 + (line[i] - '0');
    if (value > 2147483648LL) return false;
  }
  code = negative ? -value : value;
  return code >= -2147483648LL && code <= 2147483647LL;
}

std::string Padded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string GeneralField(Real value, int width, int decimals) {
  char text[kRealTextCapacity];
  return Padded(std::string(text, detail::RealToCharsGeneral(text, value, decimals)), width);
}

struct ReferenceStop {
  long lineNumber;
};

// The first word of a value line, read by the general reader.
Real GeneralValue(const std::string& line, long lineNumber) {
  std::size_t begin = 0;
  while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 0x20) ++begin;
  std::size_t end = begin;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
  Real value = 0;
  if (end == begin || !detail::ParseRealWordGeneral(std::string_view(line).substr(begin, end - begin), value)) {
    throw ReferenceStop{lineNumber};
  }
  return value;
}

struct ReferenceRun {
  std::string output;
  std::vector<std::string> pointLines;  // the listing after its header, line ends included
  DxfRunSummary summary;
};

class ReferenceTransformer {
 public:
  ReferenceTransformer(const ProjectionParams& params, std::string_view input)
      : params_(params), lines_(SplitLines(input)) {}

  ReferenceRun Run() {
    // The head as pairs, up to and including the pair 0 SECTION / 2 ENTITIES.
    bool entities = false;
    while (i_ < lines_.size() && !entities) {
      long long code = -1;
      entities = i_ + 3 < lines_.size() && GroupCode(lines_[i_], code) && code == 0 &&
                 WithoutTrailingBlanks(lines_[i_ + 1]) == "SECTION" && GroupCode(lines_[i_ + 2], code) &&
                 code == 2 && WithoutTrailingBlanks(lines_[i_ + 3]) == "ENTITIES";
      for (std::size_t end = std::min(lines_.size(), i_ + (entities ? 4 : 2)); i_ < end;) Copy(lines_[i_++]);
    }
    // The entity section as pairs, to its ENDSEC pair.
    std::string pending;
    bool havePending = false;
    for (;;) {
      std::string code;
      if (havePending) {
        code = pending;
        havePending = false;
      } else if (i_ < lines_.size()) {
        code = lines_[i_++];
      } else {
        break;
      }
      long long number = -1;
      const bool isCode = GroupCode(code, number);
      if (isCode && number >= 10 && number <= 16) {
        if (!Group(code, number, pending, havePending)) break;
        continue;
      }
      Copy(code);
      if (i_ == lines_.size()) break;
      const std::string& value = lines_[i_++];
      Copy(value);
      if (isCode && number == 0 && WithoutTrailingBlanks(value) == "ENDSEC") break;
    }
    // The rest as it is.
    while (i_ < lines_.size()) Copy(lines_[i_++]);
    return std::move(run_);
  }

 private:
  void Copy(const std::string& line) { run_.output += line + "\r\n"; }

  // False when the input ended inside the group; the group is then written
  // with what it has.
  bool Group(const std::string& code, long long number, std::string& pending, bool& havePending) {
    Point3 point{0, 0, 0};
    std::string yCode;
    std::string zCode;
    const auto cut = [&] {
      Write(code, point, yCode, zCode);
      return false;
    };
    if (i_ == lines_.size()) return cut();
    const std::string xLine = lines_[i_++];
    point.x = GeneralValue(xLine, static_cast<long>(i_));
    if (i_ == lines_.size()) return cut();
    long long next = -1;
    if (!GroupCode(lines_[i_], next) || next != number + 10) {
      pending = lines_[i_++];
      havePending = true;
      Flat(point, {code, xLine});
      return true;
    }
    yCode = lines_[i_++];
    if (i_ == lines_.size()) return cut();
    const std::string yLine = lines_[i_++];
    point.y = GeneralValue(yLine, static_cast<long>(i_));
    if (i_ == lines_.size()) return cut();
    if (!GroupCode(lines_[i_], next) || next != number + 20) {
      pending = lines_[i_++];
      havePending = true;
      Flat(point, {code, xLine, yCode, yLine});
      return true;
    }
    zCode = lines_[i_++];
    if (i_ < lines_.size()) {
      const std::string& zLine = lines_[i_++];
      point.z = GeneralValue(zLine, static_cast<long>(i_));
    }
    Write(code, point, yCode, zCode);
    return true;
  }

  void Write(const std::string& code, const Point3& point, const std::string& yCode, const std::string& zCode) {
    ++run_.summary.pointCount;
    const bool transformed = ProjectPoint(params_, point, projected_);
    if (!transformed) {
      ++run_.summary.notTransformed;
      run_.summary.someNotTransformed = true;
    }
    const Real minusY = -point.y;
    Copy(code);
    Copy(GeneralField(projected_.x, 14, 6));
    Copy(yCode);
    Copy(GeneralField(projected_.z, 14, 6));
    Copy(zCode);
    Copy(GeneralField(minusY, 14, 6));
    List(point, {projected_.x, projected_.z, minusY}, transformed);
  }

  void Flat(const Point3& point, const std::vector<std::string>& lines) {
    ++run_.summary.pointCount;
    ++run_.summary.notTransformed;
    run_.summary.someNotTransformed = true;
    for (const std::string& line : lines) Copy(line);
    List(point, point, false);
  }

  void List(const Point3& before, const Point3& after, bool transformed) {
    std::string line = Padded(std::to_string(run_.summary.pointCount), 5);
    for (Real value : {before.x, before.y, before.z}) {
      line += ' ';
      line += GeneralField(value, 12, 3);
    }
    line += "    ";
    for (Real value : {after.x, after.y, after.z}) {
      line += ' ';
      line += GeneralField(value, 12, 3);
    }
    line += transformed ? " " : " non trasformato";
    line += "\r\n";
    run_.pointLines.push_back(std::move(line));
  }

  const ProjectionParams params_;
  const std::vector<std::string> lines_;
  std::size_t i_ = 0;
  Point3 projected_{0, 0, 0};
  ReferenceRun run_;
};

// ---- the models ----

// A synthetic city block as drawing programs write it, with `irregular`
// everything else mixed in.
class ModelWriter {
 public:
  ModelWriter(std::uint32_t seed, bool irregular) : random_(seed), irregular_(irregular) {}

  std::string Write(std::size_t size) {
    Pair("  0", "SECTION");
    Pair("  2", "HEADER");
    Pair("  9", "$EXTMIN");
    Point(10, 0, 0, 0);
    Pair("  0", "ENDSEC");
    if (irregular_) {
      // Names that read ENTITIES in the head open no entity section.
      Pair("  0", "SECTION");
      Pair("  2", "TABLES");
      Pair("  0", "TABLE");
      Pair("  2", "LAYER");
      Pair("  0", "LAYER");
      Pair("  2", "ENTITIES");
      Pair(" 62", "7");
      Pair("  0", "ENDTAB");
      Pair("  0", "ENDSEC");
      Pair("  0", "SECTION");
      Pair("  2", "BLOCKS");
      Pair("  0", "BLOCK");
      Pair("  2", "ENTITIES");
      Point(10, 0, 0, 0);
      Pair("  0", "TEXT");
      Pair("  1", "ENTITIES");
      Point(10, 1, 2, 3);
      Pair("  0", "ENDBLK");
      Pair("  0", "ENDSEC");
    }
    Pair("  0", "SECTION");
    Pair("  2", "ENTITIES");
    while (text_.size() < size) Entity();
    Pair("  0", "ENDSEC");
    if (irregular_) {
      // After the section everything is copied, groups included.
      Pair("  0", "SECTION");
      Pair("  2", "OBJECTS");
      Point(10, 1, 2, 3);
      Pair("  0", "ENDSEC");
      switch (Below(4)) {
        case 0: Pair("  0", "EOF"); break;
        case 1: text_ += "  0\r\nEOF"; break;  // no line end at the very end
        case 2: text_ += "  0\r\nEOF\r\n\x1A" "after the end marker\r\n"; break;
        default: text_ += " 10\r\n1.5\r\n 20\r\n"; break;  // a group cut by the end of the input
      }
    } else {
      Pair("  0", "EOF");
    }
    return std::move(text_);
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  const char* LineEnd() {
    if (!irregular_ || Below(50) != 0) return "\r\n";
    return Below(2) == 0 ? "\n" : "\r";
  }
  void Line(std::string_view line) {
    text_ += line;
    text_ += LineEnd();
  }
  void Pair(std::string_view code, std::string_view value) {
    Line(code);
    Line(value);
  }

  std::string Code(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", code);
    if (!irregular_ || Below(40) != 0) return text;
    static const char* const kSpellings[] = {"%d", "  %d", "%d ", "\t%d", "+%d", "0%d", " %d\t "};
    std::snprintf(text, sizeof text, kSpellings[Below(7)], code);
    return text;
  }

  std::string Value(double value) {
    char text[64];
    switch (irregular_ ? Below(20) : Below(10)) {
      case 0: case 1: std::snprintf(text, sizeof text, "%.4f", value); break;
      case 2: std::snprintf(text, sizeof text, "%.10f", value); break;
      case 10: std::snprintf(text, sizeof text, "%.15g", value); break;
      case 11: std::snprintf(text, sizeof text, "%.3E", value); break;
      case 12: std::snprintf(text, sizeof text, "   %.6f m", value); break;  // blanks and a unit word
      case 13: std::snprintf(text, sizeof text, "\t%.2f\t", value); break;
      case 14: std::snprintf(text, sizeof text, "%.20f", value); break;  // more digits than the fast reader takes
      case 15: {
        static const char* const kOdd[] = {
            "-0.0", "0", "+5", ".5", "5.", "-.25", "1e30", "-1e-30", "000012.50", "123456789012345678901",
            "9.9999995", "-0.0000005", "2.5e-7", "-000.000100", "0.000001", "+.000001", "-.000000", "00",
            "99999999999.999999", "999999999999.999999", "1234567890123456.5", "-12345678901234567",
            "123456789012345678", "0.1234567", "7.000000000", "-3.25E0", "1.5e+2"};
        return kOdd[Below(27)];
      }
      default: std::snprintf(text, sizeof text, "%.6f", value); break;
    }
    return text;
  }

  void Point(int code, double x, double y, double z) {
    Line(Code(code));
    Line(Value(x));
    Line(Code(code + 10));
    Line(Value(y));
    Line(Code(code + 20));
    Line(Value(z));
  }

  void Entity() {
    const double x = Uniform(0, 990), y = Uniform(-20, 990), w = Uniform(4, 30), h = Uniform(3, 60);
    const int kind = irregular_ ? Below(10) : Below(6);
    switch (kind) {
      case 0: case 1: case 2: case 3:
        Pair("  0", "3DFACE");
        Pair("  8", "MURI");
        for (int corner = 0; corner < 4; ++corner) Point(10 + corner, x + corner % 2 * w, y, corner / 2 * h);
        break;
      case 4:
        Pair("  0", "LINE");
        Pair("  8", "TETTI");
        Point(10, x, y, h);
        Point(11, x + w, y + 1, h);
        break;
      case 5:
        Pair("  0", "POINT");
        Pair("  8", "STRADE");
        Point(10, x, y, 0);
        break;
      case 6:
        // 2D vertices: X and Y only, copied as they are.
        Pair("  0", "LWPOLYLINE");
        Pair(" 90", "2");
        for (int vertex = 0; vertex < 2; ++vertex) {
          Line(Code(10));
          Line(Value(x + vertex));
          Line(Code(20));
          Line(Value(y));
        }
        break;
      case 7:
        // A group with its X only, then a text whose value reads like a code.
        Line(Code(10));
        Line(Value(x));
        Pair("  1", " 12");
        break;
      case 8:
        // Now and then a comment longer than the quick scan takes, or even
        // than the writer's window.
        Pair("999", std::string(Chance(0.05) ? (Chance(0.2) ? 20000 : 5000) : 20, 'c'));
        break;
      default:
        // A point exactly level with the centre of the tests, and one behind it.
        Pair("  0", "POINT");
        Point(10, x, Chance(0.5) ? 100.0 : -50.0, h);
        break;
    }
  }

  std::mt19937 random_;
  bool irregular_;
  std::string text_;
};

// ---- the test ----

struct Row {
  const char* name;
  ProjectionKind kind;
  std::uint32_t seed;
  double megabytes;
  bool irregular;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// A fixed clock, so that the two runs' history and listing agree.
class ReferenceTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    FixedClock clock;
    clock.date = {2024, 3, 9, 6};
    clock.time = {14, 5, 7, 0};
    SetFixedClock(&clock);
  }
  void TearDown() override {
    SetFixedClock(nullptr);
    RunTest::TearDown();
  }

  // The reference run on the working state, into the working files.
  DxfRunSummary RunReference() {
    RunTimestamp stamp;
    WriteHistoryRecord(state_, stamp);
    const ReferenceRun run = ReferenceTransformer(state_.params, inputContent_).Run();
    TextFile listing;
    OpenPointListing(listing, state_, stamp);
    for (const std::string& line : run.pointLines) WriteText(listing, line);
    CloseFile(listing);
    WriteWholeFile(outputPath_, run.output);
    return run.summary;
  }

  // The entity section `model` (with its opening lines) closed and run
  // through both transformers with kind 9: the same output.
  void ExpectTheReferenceOutput(const std::string& model) {
    UseModel(model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    state_.params.kind = 9;
    state_.params.centre = {500, -200, 20};
    state_.params.radius = 150;
    const DxfRunSummary expected = RunReference();
    const std::vector<std::string> reference = TakeFiles();
    const DxfRunSummary summary = Run();
    const std::vector<std::string> fast = TakeFiles();
    EXPECT_EQ(summary.pointCount, expected.pointCount);
    EXPECT_EQ(fast[0], reference[0]);
  }

  // The three files a run leaves, removed.
  std::vector<std::string> TakeFiles() {
    std::vector<std::string> contents;
    for (const std::string& path : {outputPath_, Path("modello.hst"), Path("uscita.cdr")}) {
      contents.push_back(ReadWholeFile(path));
      std::filesystem::remove(path);
    }
    return contents;
  }
};

class ReferenceRunTest : public ReferenceTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ReferenceRunTest, OutputHistoryAndListingAreByteIdentical) {
  const Row& row = GetParam();
  UseModel(ModelWriter(row.seed, row.irregular).Write(static_cast<std::size_t>(row.megabytes * 1e6)));
  state_.params.kind = row.kind;
  state_.params.centre = {500, row.irregular ? 100.0L : -200.0L, 20};
  state_.params.radius = 150;
  state_.pointListing = true;

  const DxfRunSummary expected = RunReference();
  const std::vector<std::string> reference = TakeFiles();
  const DxfRunSummary summary = Run();
  const std::vector<std::string> fast = TakeFiles();

  EXPECT_EQ(summary.pointCount, expected.pointCount);
  EXPECT_EQ(summary.notTransformed, expected.notTransformed);
  EXPECT_EQ(summary.someNotTransformed, expected.someNotTransformed);
  const char* const names[] = {"output", "history", "listing"};
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (fast[i] == reference[i]) continue;
    // Where they part, rather than two files of megabytes.
    std::size_t at = 0;
    while (at < fast[i].size() && at < reference[i].size() && fast[i][at] == reference[i][at]) ++at;
    const std::size_t from = at < 100 ? 0 : at - 100;
    ADD_FAILURE() << names[i] << " differs from byte " << at << " of " << reference[i].size() << ":\n"
                  << ::testing::PrintToString(fast[i].substr(from, 200)) << "\nreference:\n"
                  << ::testing::PrintToString(reference[i].substr(from, 200));
  }
  EXPECT_GT(expected.pointCount, 1000);
}

const Row kRows[] = {
    {"Kind1", 1, 101, 1.0, false},  {"Kind2", 2, 102, 1.0, true},   {"Kind3", 3, 103, 1.2, false},
    {"Kind4", 4, 104, 1.0, true},   {"Kind5", 5, 105, 1.4, false},  {"Kind6", 6, 106, 1.0, true},
    {"Kind7", 7, 107, 1.1, false},  {"Kind8", 8, 108, 1.0, true},   {"Kind9", 9, 109, 1.0, false},
    {"Kind10", 10, 110, 1.3, true}, {"Kind11", 11, 111, 1.0, false}, {"Kind12", 12, 112, 1.0, true},
    {"NoKind", 0, 113, 1.0, true},  {"Large9", 9, 7, 5.0, false},   {"LargeIrregular11", 11, 8, 4.0, true},
};

INSTANTIATE_TEST_SUITE_P(Models, ReferenceRunTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Groups with values of every length around the longest word the run reads
// in place (31 characters), each with one of its line ends at every place
// turned into a lone LF or a lone CR, or all CR LF: the run must find the
// same lines as the reference wherever the group's end falls.
TEST_F(ReferenceTest, GroupsOfEveryLengthWithEveryLineEnd) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int length = 1; length <= 34; ++length) {
    for (int odd = -1; odd < 6; ++odd) {
      for (const char* oddEnd : {"\n", "\r"}) {
        std::string value(static_cast<std::size_t>(length), '0');
        value[0] = '1';
        std::string y = value;
        y += '.';
        y += std::to_string(length);
        const std::string lines[6] = {" 10", value, " 20", y, " 30", "2.5"};
        model += "  0\r\nPOINT\r\n";
        for (int i = 0; i < 6; ++i) {
          model += lines[i];
          model += i == odd ? oddEnd : "\r\n";
        }
      }
    }
  }
  ExpectTheReferenceOutput(model);
}

// Pairs that open no group, with code lines of up to three characters and
// value lines of up to 40, each line ended by CR LF, a lone LF or a lone CR:
// the run must find the same lines as the reference (and end each one with
// CR LF) wherever the odd line end falls.
TEST_F(ReferenceTest, PairsWithEveryLineEnd) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (const char* code : {"", "8", " 8", "  8", "  0", "999", "A"}) {
    for (std::size_t length = 0; length <= 40; length += (length < 6 || length > 28) ? 1 : 5) {
      for (const char* codeEnd : ends) {
        for (const char* valueEnd : ends) {
          model += code;
          model += codeEnd;
          model += std::string(length, 'v');
          model += valueEnd;
          model += " 10\r\n1.5\r\n 20\r\n2.5\r\n 30\r\n3.5\r\n";
        }
      }
    }
  }
  // Far enough from the end for the quick scan to reach every pair above.
  for (int i = 0; i < 8; ++i) model += "999\r\n" + std::string(60, 'c') + "\r\n";
  ExpectTheReferenceOutput(model);
}

// A malformed value stops the run with the line number the reference gives,
// deep in regular models and in irregular ones (other line ends, long
// lines, flat groups, odd spellings before the value).
struct StopRow {
  const char* name;
  std::uint32_t seed;
  bool irregular;
  double at;  // where in the model, as a share of its size
};

void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class StopLineTest : public RunTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopLineTest, AMalformedValueStopsAtItsLine) {
  const StopRow& row = GetParam();
  std::string model = ModelWriter(row.seed, row.irregular).Write(2000000);
  const std::size_t at = model.find(" 20\r\n", static_cast<std::size_t>(model.size() * row.at)) + 5;
  model.replace(at, model.find_first_of("\r\n", at) - at, "1,5");
  UseModel(model);
  long expectedLine = 0;
  try {
    ReferenceTransformer(state_.params, model).Run();
    FAIL() << "the reference did not stop";
  } catch (const ReferenceStop& stop) {
    expectedLine = stop.lineNumber;
  }
  try {
    Run();
    FAIL() << "the run did not stop";
  } catch (const Stopped& stop) {
    EXPECT_EQ(stop.failureNumber, kFailureInvalidNumber);
    EXPECT_EQ(stop.detail.lineNumber, expectedLine);
  }
}

const StopRow kStopRows[] = {
    {"RegularEarly", 3, false, 0.1},   {"RegularDeep", 3, false, 0.8},   {"IrregularEarly", 4, true, 0.1},
    {"IrregularMiddle", 5, true, 0.5}, {"IrregularDeep", 6, true, 0.9},
};

INSTANTIATE_TEST_SUITE_P(Models, StopLineTest, ::testing::ValuesIn(kStopRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
