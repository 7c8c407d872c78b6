#pragma once

// Shared by the run tests: a private temporary directory, a working state
// that names files in it, a stop that unwinds back into the test, and file
// helpers. Every model a test runs on is a copy, compared with its source
// after the run: the input is never changed.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/working_state.h"
#include "run/projection_run.h"
#include "support/scratch.h"
#include "textio/stop.h"

namespace quilmora::testing {

// The lines of a text, split at CR LF; a final line without a line end is
// kept. A lone CR or LF stays inside its line, so that a file with other line
// ends than CR LF does not pass for one.
std::vector<std::string> CrLfLines(std::string_view text);
std::string JoinCrLf(const std::vector<std::string>& lines);

// What WriteReal writes, for the expectations of the tests.
std::string Field(Real value, int width, int decimals);
// The three value lines a projected group gets, as the run computes them.
struct GroupValues {
  std::string x, y, z;
  bool transformed;
};

// The events of a run, as lines: "started", "reading", "progress N",
// "finished POINTS NOT-TRANSFORMED".
class RecordedRunEvents : public RunEvents {
 public:
  void OnStarted(const WorkingState&) override { lines.push_back("started"); }
  void OnReading(const WorkingState&) override { lines.push_back("reading"); }
  void OnProgress(std::uint64_t bytes) override { progress.push_back(bytes); }
  void OnFinished(const DxfRunSummary& summary) override {
    lines.push_back("finished " + std::to_string(summary.pointCount) + " " + std::to_string(summary.notTransformed));
  }
  // The user asks for the stop at the `stopAtCheck`-th look (counted from 1);
  // 0: never.
  bool StopRequested() override {
    ++stopChecks;
    return stopAtCheck != 0 && stopChecks >= stopAtCheck;
  }
  std::vector<std::string> lines;
  std::vector<std::uint64_t> progress;
  std::size_t stopAtCheck = 0;
  std::size_t stopChecks = 0;
};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& leaf) const;
  // Copies tests/run/data/<fixture> to the temporary directory as the input
  // model and names the working files after it and after "uscita.dxf".
  void UseFixture(const std::string& fixture);
  // Writes `content` as the input model (for generated models), in place of
  // any fixture used before.
  void UseModel(std::string_view content);
  // Runs TransformDxf with the test's state into events_; a stop is thrown
  // as Stopped.
  DxfRunSummary Run();
  std::string Output() const { return ReadWholeFile(outputPath_); }
  std::vector<std::string> OutputLines() const { return CrLfLines(Output()); }

  // The projection of `point` with the current parameters, mapped as the run
  // writes it, given the last projected point before it.
  GroupValues Expected(const Point3& point, Point3& projected) const;

  WorkingState state_;
  RecordedRunEvents events_;
  std::string dir_;
  std::string inputPath_;
  std::string outputPath_;
  std::string source_;        // the fixture's path, empty for a generated model
  std::string inputContent_;  // the input as it was before the run

 private:
};

// A run test that checks its outputs with the Python scripts of the test
// data (ezdxf): they write the models, run the checkers and read their
// answers all one way (data/ezdxf_common.py holds the Python side). Needs
// python3 with ezdxf (tests/support/needed_tool.h: a skip, or a failure
// under CI).
class EzdxfRunTest : public RunTest {
 protected:
  void SetUp() override;

  // One output of the run with one kind.
  struct KindOutput {
    ProjectionKind kind;
    std::string path;
    DxfRunSummary summary;
  };
  // What a checker is told beside the eye, the radius and the outputs.
  struct CheckOptions {
    Real tolerance = 0;  // the curve tolerance, 0 for none
    bool flat = false;
  };

  // Runs a script of the test data with `arguments`, in the test data's
  // folder; its standard output and error in `out`; whether it exited 0.
  bool Python(const std::string& script, const std::string& arguments, std::string& out) const;
  // Writes the input model with the model script `script` (its arguments,
  // then the input's path); use with ASSERT_NO_FATAL_FAILURE.
  void WriteModel(const std::string& script, const std::string& arguments);
  // examples/<name>.dxf as the input model.
  void UseExample(const std::string& name);
  // Runs the current state with `kind` into <stem><kind>.dxf of the
  // temporary directory.
  KindOutput RunKind(ProjectionKind kind, const std::string& stem);
  // Runs a checker on `outputs` of the input model, with the state's centre
  // and radius (the arguments data/ezdxf_common.py reads); its answer in
  // `report`; whether it found nothing wrong.
  bool Check(const std::string& script, const std::vector<KindOutput>& outputs, std::string& report,
             CheckOptions options) const;
  bool Check(const std::string& script, const std::vector<KindOutput>& outputs, std::string& report) const {
    return Check(script, outputs, report, CheckOptions{});
  }
  // Loads and audits `outputs` (data/ezdxf_audit.py), allowing as many audit
  // errors as `beside` has when it is named; its answer has a line
  // "<path> <TYPE>=<count>..." for each output it loads.
  bool Audit(const std::vector<KindOutput>& outputs, std::string& report, const std::string& beside = "") const;
  // What a script answers after `key`: the rest of its first line that
  // begins with `key` and a blank, or nullopt when no line does.
  static std::optional<std::string> Answer(const std::string& report, const std::string& key);

  std::string python_;
};

}  // namespace quilmora::testing
