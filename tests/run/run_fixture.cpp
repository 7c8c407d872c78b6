/*
 * Sets up and checks projection runs on disk: each test gets a temporary directory, a working
 * state whose file names lie in it, and an input model written there. Setup comes first, then a
 * model, then the run, whose summary goes back to the test; teardown compares the input and its
 * source with the content recorded in inputContent_ and removes the directory. The ezdxf layer
 * adds a shell call that runs Python scripts, used both to write models and to check outputs. Its
 * results come back as text through one file, from which single answers are picked by key.
 */
#include "run_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <iomanip>
#include <sstream>

#include "params/working_name.h"
#include "support/needed_tool.h"
#include "support/reader_lines.h"
#include "textio/real_format.h"

namespace quilmora::testing {

std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A text ending in CR LF leaves `start` at its size, so no empty line follows: "a\r\nb\r\n"
  // gives two lines, while "a\r\n\r\nb" gives three, the middle one empty.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Undoes CrLfLines for a text that ends in CR LF; a last line without its end gains one here.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Field(Real value, int width, int decimals) { return RealToFieldText(value, width, decimals); }

void RunTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-run-XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, so the directory's name is known only after the
  // call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  state_.params.centre = {0, 0, 0};
  state_.params.radius = 5;
  state_.params.kind = 1;
  inputPath_ = Path("modello.dxf");
  outputPath_ = Path("uscita.dxf");
  // These names are fixed here: a test that later changes inputPath_ moves what teardown compares,
  // not what the run opens.
  state_.inputDxfName = DeriveWorkingName(inputPath_, "dxf");
  state_.historyName = DeriveWorkingName(inputPath_, "hst");
  state_.outputDxfName = DeriveWorkingName(outputPath_, "dxf");
  state_.parameterName = DeriveWorkingName(outputPath_, "prp");
  state_.listingName = DeriveWorkingName(outputPath_, "cdr");
}

void RunTest::TearDown() {
  if (!inputContent_.empty() || !source_.empty()) {
    EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_) << "the input model was changed";
    if (!source_.empty()) {
      EXPECT_EQ(ReadWholeFile(source_), inputContent_) << "the fixture was changed";
    }
  }
  // With an error code the removal does not throw on a file system error, so a leftover directory
  // does not fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string RunTest::Path(const std::string& leaf) const { return dir_ + "/" + leaf; }

void RunTest::UseFixture(const std::string& fixture) {
  source_ = std::string(QUILMORA_TEST_DATA) + "/" + fixture;
  inputContent_ = ReadWholeFile(source_);
  ASSERT_FALSE(inputContent_.empty()) << "missing fixture " << source_;
  WriteWholeFile(inputPath_, inputContent_);
}

void RunTest::UseModel(std::string_view content) {
  // A fixture used before in the same test is checked before it is left.
  if (!source_.empty()) {
    EXPECT_EQ(ReadWholeFile(source_), inputContent_) << "the fixture was changed";
  }
  source_.clear();
  inputContent_ = std::string(content);
  WriteWholeFile(inputPath_, content);
}

DxfRunSummary RunTest::Run() { return TransformDxf(state_, events_); }

GroupValues RunTest::Expected(const Point3& point, Point3& projected) const {
  const bool transformed = ProjectPoint(state_.params, point, projected);
  // The third value comes from the source point, not the projected one: a point with y = 2 gives
  // -2 there.
  return GroupValues{Field(projected.x, 14, 6), Field(projected.z, 14, 6), Field(-point.y, 14, 6), transformed};
}

void EzdxfRunTest::SetUp() {
  RunTest::SetUp();
  // The python3 first on PATH may be another installation without ezdxf.
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    // Only the exit status counts: 0 means that this interpreter exists and could import ezdxf.
    if (std::system((std::string(candidate) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0) {
      python_ = candidate;
      break;
    }
  }
  // Ends SetUp by returning from it, so it works only directly in a void function.
  QUILMORA_NEEDS(!python_.empty(), "python3 with ezdxf (python3-ezdxf)");
}

namespace {

// Within single quotes the shell leaves blanks, `$` and backslashes alone; the text must hold no
// single quote of its own.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  return quoted;
}

// A number as a checker reads it back: every digit of the double.
std::string Argument(Real value) {
  std::ostringstream out;
  // 17 significant digits bring a double back exactly: 0.1 goes out as 0.10000000000000001.
  out << std::setprecision(17) << static_cast<double>(value);
  return out.str();
}

}  // namespace

bool EzdxfRunTest::Python(const std::string& script, const std::string& arguments, std::string& out) const {
  const std::string data = QUILMORA_TEST_DATA;
  std::string command = "cd ";
  command.append(Quoted(data)).append(" && ").append(python_).append(" ").append(Quoted(data + "/" + script));
  // Standard error is joined after standard output is redirected, so both land in py.out, which
  // the next script overwrites.
  command.append(" ").append(arguments).append(" > ").append(Quoted(Path("py.out"))).append(" 2>&1");
  const bool ok = std::system(command.c_str()) == 0;
  out = ReadWholeFile(Path("py.out"));
  return ok;
}

void EzdxfRunTest::WriteModel(const std::string& script, const std::string& arguments) {
  std::string out;
  ASSERT_TRUE(Python(script, arguments + " " + Quoted(inputPath_), out)) << script << " " << arguments << "\n" << out;
  // Writes the same bytes back, but records them as the content that teardown expects and drops an
  // earlier fixture.
  UseModel(ReadWholeFile(inputPath_));
  ASSERT_FALSE(inputContent_.empty()) << script << " wrote no model";
}

void EzdxfRunTest::UseExample(const std::string& name) {
  const std::string example = std::string(QUILMORA_SOURCE_DIR) + "/examples/" + name + ".dxf";
  UseModel(ReadWholeFile(example));
  // Set after UseModel, which clears source_.
  source_ = example;  // checked, as a fixture is, after the test
}

EzdxfRunTest::KindOutput EzdxfRunTest::RunKind(ProjectionKind kind, const std::string& stem) {
  KindOutput output{kind, Path(stem + std::to_string(kind) + ".dxf"), {}};
  state_.params.kind = kind;
  // Stem "out" and kind 3 give out3.dxf. The state keeps this kind and name afterwards, while
  // outputPath_, which Output() reads, stays as it was.
  state_.outputDxfName = DeriveWorkingName(output.path, "dxf");
  output.summary = Run();
  return output;
}

bool EzdxfRunTest::Check(const std::string& script, const std::vector<KindOutput>& outputs, std::string& report,
                         CheckOptions options) const {
  const Point3& centre = state_.params.centre;
  std::string arguments = Quoted(inputPath_);
  // Order matters: input, centre, radius, options, then outputs, as in `'modello.dxf' 0 0 0 5
  // 1='out1.dxf'` (paths shortened). The values are the state's at this moment, so they must not
  // change between the runs and the check.
  for (const Real value : {centre.x, centre.y, centre.z, state_.params.radius}) arguments.append(" ").append(Argument(value));
  if (options.tolerance > 0) arguments.append(" tolerance=").append(Argument(options.tolerance));
  if (options.flat) arguments.append(" flat");
  for (const KindOutput& output : outputs) {
    arguments.append(" ").append(std::to_string(output.kind)).append("=").append(Quoted(output.path));
  }
  return Python(script, arguments, report);
}

std::optional<std::string> EzdxfRunTest::Answer(const std::string& report, const std::string& key) {
  for (const std::string_view line : ReaderLines(report)) {
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ') {
      return std::string(line.substr(key.size() + 1));
    }
  }
  return std::nullopt;
}

bool EzdxfRunTest::Audit(const std::vector<KindOutput>& outputs, std::string& report, const std::string& beside) const {
  std::string arguments;
  if (!beside.empty()) arguments.append("--beside ").append(Quoted(beside));
  for (const KindOutput& output : outputs) arguments.append(" ").append(Quoted(output.path));
  return Python("ezdxf_audit.py", arguments, report);
}

}  // namespace quilmora::testing
