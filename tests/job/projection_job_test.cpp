// The two orders of a projection command, each driven through the job: the
// desktop program's with a scripted double of its dialogs, the batch
// command's as a table of the ways it can end.

#include "job/projection_job.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <deque>
#include <filesystem>

#include <sys/stat.h>

#include "params/parameter_file.h"
#include "params/working_name.h"
#include "run/run_fixture.h"
#include "support/scratch.h"
#include "support/unprivileged.h"

namespace quilmora::testing {
namespace {

namespace fs = std::filesystem;

// Answers from a script, and a journal of what was asked and told.
class ScriptedDialogs : public DesktopJobDialogs {
 public:
  // One answer is taken from the front for each question. A script must hold at least as many
  // answers as the job asks questions, because reading the front of an empty deque is undefined
  // behaviour, not a test failure.
  std::deque<std::optional<std::string>> inputs;   // nullopt: cancel
  std::deque<std::optional<std::string>> outputs;  // nullopt: cancel
  // Used only for outputs that already exist. A new output is agreed to without an answer, so a
  // script lists one entry for each existing output the job will ask about.
  std::deque<bool> confirmations;
  bool centreOk = true;
  // When empty, the radius the job brought to the dialog stays as it is. When set, it goes into
  // the state even if centreOk is false.
  std::optional<Real> typedRadius;
  // One entry for each call, in call order, so a test can compare the whole conversation or just
  // its last word.
  std::vector<std::string> journal;

  bool ChooseInput(std::string& chosen) override { return Take(inputs, chosen, "input"); }
  void InputMissing(const WorkingState&) override { journal.push_back("input missing"); }
  void InputNotAFile(const std::string& message) override { journal.push_back("not a file: " + message); }
  // The entry carries the full text of RefusedInputMessage, so a journal comparison also pins the
  // wording the user would read.
  void InputNotText(const WorkingState& state, dxf::ModelFormat format) override {
    journal.push_back("not text: " + RefusedInputMessage(state, format));
  }
  void PromptOutput() override { journal.push_back("prompt output"); }
  bool ChooseOutput(std::string& chosen) override { return Take(outputs, chosen, "output"); }
  void OutputIsInput() override { journal.push_back("output is input"); }
  void RunFileIsInput(bool history, const std::string& message) override {
    journal.push_back(std::string(history ? "history" : "run file") + " is input: " + message);
  }
  // The journal entry is written before the early return, so a new output still leaves "confirm
  // new" behind although no scripted answer is consumed.
  bool ConfirmOutput(bool exists) override {
    journal.push_back(exists ? "confirm existing" : "confirm new");
    if (!exists) return true;
    const bool answer = confirmations.front();
    confirmations.pop_front();
    return answer;
  }
  // The reason is absent when the user cancelled the choice and present when the system refused
  // the file. The journal keeps the two apart as "not created" and "not created: ...".
  void OutputNotCreated(const std::optional<Failure>& why) override {
    journal.push_back(why ? "not created: " + DescribeFileFailure(*why) : "not created");
  }
  void PromptParameters() override { journal.push_back("prompt parameters"); }
  // The kind is recorded and left unchanged, which shows a test the kind the dialog was opened
  // with, such as 4 when the parameter file beside the output holds 4.
  void ChooseKind(WorkingState& state) override { journal.push_back("kind " + std::to_string(state.params.kind)); }
  // The typed radius is stored before the answer is returned. A cancelled dialog therefore still
  // hands the job a changed state, which the cancel test relies on.
  bool EditCentreAndRadius(WorkingState& state) override {
    if (typedRadius) state.params.radius = *typedRadius;
    journal.push_back(centreOk ? "centre ok" : "centre cancelled");
    return centreOk;
  }
  void ParametersDone() override { journal.push_back("parameters done"); }

 private:
  // The answer is copied before the pop, since the pop destroys the element it came from. On a
  // cancel the caller's string is left untouched and only the false result tells of it.
  bool Take(std::deque<std::optional<std::string>>& answers, std::string& chosen, const char* what) {
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    journal.push_back(std::string(what) + (answer ? " chosen" : " cancelled"));
    if (answer) chosen = *answer;
    return answer.has_value();
  }
};

// A model in a directory of its own, checked unchanged at the end.
class ProjectionJobTest : public ::testing::Test, protected ScratchDirectory {
 protected:
  ProjectionJobTest() : ScratchDirectory("quilmora-job") {}
  // The assertion ends SetUp on an empty model, and GoogleTest then skips the test body, so a
  // sample that could not be read is reported here and not as a puzzling job failure.
  void SetUp() override {
    inputContent_ = ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/tests/run/data/head_copy.dxf");
    ASSERT_FALSE(inputContent_.empty());
    inputPath_ = Put("modello.dxf", inputContent_);
  }
  // This runs after each test of this fixture and of the fixtures derived from it, so a job that
  // writes to its input fails whichever test drove it.
  void TearDown() override { EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_) << "the input model was changed"; }
  std::string Path(const std::string& leaf) const { return PathOf(leaf); }
  // Writes the parameter file that sits beside the usual output uscita.dxf and returns its bytes,
  // so a test can later compare them or put them back. The centre is fixed at (1, 2, 3); only the
  // radius and the kind vary.
  std::string Saved(Real radius, ProjectionKind kind) {
    WorkingState saved;
    saved.parameterName = DeriveWorkingName(Path("uscita.prp"), "prp");
    saved.params = {{1, 2, 3}, radius, kind};
    SaveParameterFile(saved);
    return ReadWholeFile(Path("uscita.prp"));
  }
  // Reads through the program's own RestoreParameterFile into a new state, so the values come from
  // the file on disk and not from the state the job worked with.
  ProjectionParams ReadBack(const std::string& name) {
    WorkingState read;
    read.parameterName = DeriveWorkingName(Path(name), "prp");
    RestoreParameterFile(read);
    return read.params;
  }

  // Meant for tests that run one job. Tests that run several make a local WorkingState for each
  // further run, so names and parameters of one run cannot pass into the next.
  WorkingState state_;
  // Lines and stop counts pile up over all the runs of a test. A loop that compares them for each
  // pass has to reset them first.
  RecordedRunEvents events_;
  std::string inputPath_;
  std::string inputContent_;
};

// A missing input and the input itself as output are asked again; an
// existing output the user agrees to replace is left as it is until a run
// completes its successor; the parameter dialogs' parameters start from the
// file beside the output and are saved although the dialog is cancelled. A
// cancelled dialog runs nothing and leaves the output as it was.
TEST_F(ProjectionJobTest, DesktopOrderWithEveryQuestion) {
  // Radius 7 and kind 4 differ from what is typed below, so the "kind 4" entry can be traced to
  // this file, and the 9 read back at the end to the dialog.
  Saved(7, 4);
  WriteWholeFile(Path("uscita.dxf"), "old");
  ScriptedDialogs dialogs;
  dialogs.inputs = {Path("manca.dxf"), inputPath_};
  // Three answers for three outcomes: the first is the input itself and is refused without a
  // confirmation, the second exists and is declined, the third is the same name again and is
  // agreed to. That is why two confirmations suffice.
  dialogs.outputs = {inputPath_, Path("uscita.dxf"), Path("uscita.dxf")};
  dialogs.confirmations = {false, true};
  // The cancel comes together with a typed radius of 9, so the test can tell saving the parameters
  // from running with them: the 9 must reach the file while no event is recorded.
  dialogs.centreOk = false;
  dialogs.typedRadius = 9;
  RunDesktopJob(state_, dialogs, events_);

  EXPECT_EQ(dialogs.journal,
            (std::vector<std::string>{"input chosen", "input missing", "input chosen", "prompt output",
                                      "output chosen", "output is input", "output chosen", "confirm existing",
                                      "output chosen", "confirm existing", "prompt parameters", "kind 4",
                                      "centre cancelled", "parameters done"}));
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "old") << "the agreement empties nothing";
  EXPECT_EQ(ReadBack("uscita.prp").radius, 9);
  EXPECT_TRUE(events_.lines.empty());
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
}

TEST_F(ProjectionJobTest, DesktopOrderRunsAfterTheParameters) {
  ScriptedDialogs dialogs;
  dialogs.inputs = {inputPath_};
  dialogs.outputs = {Path("uscita.dxf")};
  // No confirmation is scripted because uscita.dxf does not exist yet, and a new output takes none
  // from the queue.
  dialogs.typedRadius = 5;
  RunDesktopJob(state_, dialogs, events_);
  EXPECT_EQ(dialogs.journal.back(), "parameters done");
  EXPECT_EQ(events_.lines, (std::vector<std::string>{"started", "reading", "finished 1 0"}));
  EXPECT_TRUE(fs::exists(Path("modello.hst")));
  EXPECT_EQ(ReadBack("uscita.prp").radius, 5);
}

TEST_F(ProjectionJobTest, DesktopCancelsLeaveNoFile) {
  // The first pass cancels at the input, so its output answer is never asked for. The second
  // accepts the input and cancels at the output.
  for (const bool atInput : {true, false}) {
    SCOPED_TRACE(atInput);
    ScriptedDialogs dialogs;
    dialogs.inputs = {atInput ? std::nullopt : std::optional<std::string>(inputPath_)};
    dialogs.outputs = {std::nullopt};
    WorkingState state;
    RunDesktopJob(state, dialogs, events_);
    // A cancelled input ends the conversation at once. A cancelled output is followed by one more
    // call, which reports the missing output without a reason.
    EXPECT_EQ(dialogs.journal.back(), atInput ? "input cancelled" : "not created");
    EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
    EXPECT_FALSE(fs::exists(Path("uscita.prp")));
  }
}

// An output that cannot be created is told with its file and the system's
// reason, and the outcome keeps them.
TEST_F(ProjectionJobTest, DesktopTellsWhyTheOutputWasNotCreated) {
  // An ordinary file used as a folder name. The path file/uscita.dxf then fails with ENOTDIR,
  // whereas manca/uscita.dxf fails with ENOENT because nothing of that name exists.
  WriteWholeFile(Path("file"), "x");
  struct Case {
    const char* output;
    int error;
    const char* reason;
  };
  for (const Case& c : {Case{"manca/uscita.dxf", ENOENT, "il file o la cartella non esiste"},
                        Case{"file/uscita.dxf", ENOTDIR, "una parte del percorso non è una cartella"}}) {
    SCOPED_TRACE(c.output);
    ScriptedDialogs dialogs;
    dialogs.inputs = {inputPath_};
    dialogs.outputs = {Path(c.output)};
    WorkingState state;
    const JobOutcome outcome = RunDesktopJob(state, dialogs, events_);
    EXPECT_EQ(outcome.end, JobEnd::OutputNotCreated);
    // The number is the plain errno value of the failed creation, so the table can list the system
    // constants directly.
    EXPECT_EQ(outcome.failure.failureNumber, c.error);
    EXPECT_EQ(outcome.failure.detail.fileName, Path(c.output));
    EXPECT_EQ(dialogs.journal.back(), "not created: File: " + Path(c.output) +
                                          "\nOperazione: creazione\nCausa: " + c.reason);
  }
}

// A read-only folder refuses the output as permission denied.
TEST_F(ProjectionJobTest, DesktopTellsAReadOnlyFolderAsPermissionDenied) {
  fs::create_directory(Path("protetta"));
  testing::OpenToEveryone(dir_);
  // Permission bits do not hold back a privileged user, so the job has to run without privileges
  // for this folder to refuse it. Run as root directly, the creation would succeed.
  testing::MakeReadOnly(Path("protetta"));
  const std::string output = Path("protetta/uscita.dxf");
  // The child tells what it was told: 0 when the dialogs heard the file and
  // "permesso negato".
  const int status = testing::RunUnprivileged([&] {
    ScriptedDialogs dialogs;
    dialogs.inputs = {inputPath_};
    dialogs.outputs = {output};
    WorkingState state;
    const JobOutcome outcome = RunDesktopJob(state, dialogs, events_);
    return outcome.failure.failureNumber == EACCES &&
                   dialogs.journal.back() ==
                       "not created: File: " + output + "\nOperazione: creazione\nCausa: permesso negato"
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0) << testing::kPrivilegesKept << ": privileges could not be dropped";
  // Checked in the parent, which looks at the real folder whatever the child reported.
  EXPECT_FALSE(fs::exists(output));
}

// A binary DXF and a drawing in the native format are refused as a missing
// input is, with what they are, and the user chooses again.
TEST_F(ProjectionJobTest, DesktopAsksAgainForAModelThatIsNoTextDxf) {
  // The explicit length keeps the closing NUL, where a plain literal would stop: 18 characters of
  // text, CR and LF, the byte 0x1A and the NUL make 22.
  const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1A\0", 22) + "\0\0SECTION";
  WriteWholeFile(Path("binario.dxf"), binary);
  // The name ends in .dxf like that of a good model, so only the content can lead to the refusal
  // as a DWG drawing.
  WriteWholeFile(Path("disegno.dxf"), "AC1027\0\0\0");
  ScriptedDialogs dialogs;
  dialogs.inputs = {Path("binario.dxf"), Path("disegno.dxf"), inputPath_};
  // The third input is accepted and the job goes on to the output, where this cancel ends it
  // before any run.
  dialogs.outputs = {std::nullopt};
  RunDesktopJob(state_, dialogs, events_);
  EXPECT_EQ(dialogs.journal,
            (std::vector<std::string>{
                "input chosen",
                "not text: Il file " + Path("binario.dxf") +
                    " è un file DXF binario, non un file DXF di testo. Salvarlo come DXF di testo (ASCII) e riprovare.",
                "input chosen",
                "not text: Il file " + Path("disegno.dxf") +
                    " è un disegno DWG, non un file DXF di testo. Salvarlo come DXF di testo (ASCII) e riprovare.",
                "input chosen", "prompt output", "output cancelled", "not created"}));
  EXPECT_EQ(ReadWholeFile(Path("binario.dxf")), binary);
  EXPECT_FALSE(fs::exists(Path("binario.hst")));
}

// The batch command's order: every refusal comes before any file is touched.
struct BatchCase {
  const char* name;
  JobEnd end;
  // A plain function pointer, so the lambdas in the table can capture nothing and get all they
  // need from the two arguments. It runs just before the job, may create files, and changes the
  // request in place.
  void (*prepare)(ProjectionJobTest& test, JobRequest& request);
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages in place
// of the raw bytes of the struct.
void PrintTo(const BatchCase& row, std::ostream* out) { *out << row.name; }

// The table's lambdas stand outside the fixture and cannot reach its protected members, hence the
// two public accessors. Their downcast from ProjectionJobTest is valid because the test passes
// itself, and it is a BatchOrderTest.
class BatchOrderTest : public ProjectionJobTest, public ::testing::WithParamInterface<BatchCase> {
 public:
  std::string At(const std::string& leaf) const { return Path(leaf); }
  std::string Input() const { return inputPath_; }
};

TEST_P(BatchOrderTest, RefusalsTouchNothing) {
  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  // The request starts out valid, as the "Runs" row confirms, so each refusal row is refused for
  // the one thing its prepare function changes.
  request.radius = 5;
  GetParam().prepare(*this, request);
  // Taken after prepare, which may itself have created the output. For the dangling link it is
  // false, since fs::exists follows links; a job that wrote through the link would create the
  // target and turn it true.
  const bool outputExisted = fs::exists(Path("uscita.dxf"));
  const JobOutcome result = RunBatchJob(state_, request, events_);
  EXPECT_EQ(result.end, GetParam().end);
  // What follows describes a refusal. A completed run does write the output, the parameters and
  // the history, so the rows that run stop here.
  if (result.end == JobEnd::Ran) return;
  EXPECT_EQ(fs::exists(Path("uscita.dxf")), outputExisted);
  EXPECT_FALSE(fs::exists(Path("uscita.prp")));
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
  EXPECT_FALSE(fs::exists(Path("binario.hst")));
  EXPECT_FALSE(fs::exists(Path("disegno.hst")));
  EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_);
  EXPECT_TRUE(events_.lines.empty());
}

const BatchCase kBatchCases[] = {
    {"Runs", JobEnd::Ran, [](ProjectionJobTest&, JobRequest&) {}},
    {"ParameterFileMissing", JobEnd::ParameterFileMissing,
     [](ProjectionJobTest& t, JobRequest& r) { r.parameterFile = static_cast<BatchOrderTest&>(t).At("p.prp"); }},
    {"InputMissing", JobEnd::InputMissing,
     [](ProjectionJobTest& t, JobRequest& r) { r.input = static_cast<BatchOrderTest&>(t).At("manca.dxf"); }},
    {"BinaryDxfInput", JobEnd::InputNotText,
     [](ProjectionJobTest& t, JobRequest& r) {
       // The name is set first because the next line writes the file under it. The length 24
       // counts 18 characters of text, CR, LF, 0x1A and three NULs.
       r.input = static_cast<BatchOrderTest&>(t).At("binario.dxf");
       WriteWholeFile(r.input, std::string("AutoCAD Binary DXF\r\n\x1A\0\0\0", 24));
     }},
    {"DwgInput", JobEnd::InputNotText,
     [](ProjectionJobTest& t, JobRequest& r) {
       r.input = static_cast<BatchOrderTest&>(t).At("disegno.dxf");
       WriteWholeFile(r.input, "AC1015");
     }},
    {"OutputIsInputByAnotherName", JobEnd::OutputIsInput,
     [](ProjectionJobTest& t, JobRequest& r) {
       auto& test = static_cast<BatchOrderTest&>(t);
       // Both names now lead to the same file. Comparing the paths as text would find them
       // different, so the job has to compare the files themselves.
       fs::create_hard_link(test.Input(), test.At("altro.dxf"));
       r.output = test.At("altro.dxf");
     }},
    {"OutputExists", JobEnd::OutputExists,
     [](ProjectionJobTest& t, JobRequest&) {
       // The request does not ask for force, so an existing output must end the job rather than be
       // replaced.
       WriteWholeFile(static_cast<BatchOrderTest&>(t).At("uscita.dxf"), "old");
     }},
    {"DanglingLinkAsOutput", JobEnd::OutputExists,
     [](ProjectionJobTest& t, JobRequest&) {
       // The target does not exist, so a check that follows the link would call the name free. The
       // link itself already occupies it, and that must count as an existing output.
       fs::create_symlink("nowhere.dxf", static_cast<BatchOrderTest&>(t).At("uscita.dxf"));
     }},
    {"RadiusZero", JobEnd::InvalidRadius, [](ProjectionJobTest&, JobRequest& r) { r.radius = 0; }},
    {"KindOptionOutsideTheTwelve", JobEnd::KindOutOfRange, [](ProjectionJobTest&, JobRequest& r) { r.kind = 13; }},
    {"KindOfTheChosenFileOutsideTheTwelve", JobEnd::KindOutOfRange,
     [](ProjectionJobTest& t, JobRequest& r) {
       r.parameterFile = static_cast<BatchOrderTest&>(t).At("p.prp");
       // The fourth line holds the kind, after a heading, the centre and the radius. The request
       // sets no kind of its own, so 99 is the one that is judged.
       WriteWholeFile(*r.parameterFile, "x\r\n0 0 0\r\n5\r\n99\r\n");
     }},
    {"EmptyChosenFile", JobEnd::ParameterFileIncomplete,
     [](ProjectionJobTest& t, JobRequest& r) {
       r.parameterFile = static_cast<BatchOrderTest&>(t).At("p.prp");
       WriteWholeFile(*r.parameterFile, "");
       // The radius option set for all rows is taken away, so nothing on the command line stands
       // in for what the empty file lacks.
       r.radius.reset();
     }},
    {"ChosenFileWithoutItsKindButTheOption", JobEnd::Ran,
     [](ProjectionJobTest& t, JobRequest& r) {
       r.parameterFile = static_cast<BatchOrderTest&>(t).At("p.prp");
       WriteWholeFile(*r.parameterFile, "x\r\n0 0 0\r\n5\r\n");
       // The file ends after its radius of 5. The option supplies the missing fourth value, so the
       // file is no longer incomplete for this command.
       r.kind = 3;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, BatchOrderTest, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kind's refusal says where the kind came from; the desktop program
// keeps its reading of a kind outside the twelve and runs.
TEST_F(ProjectionJobTest, AKindOutsideTheTwelveIsToldWithItsSource) {
  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  request.kind = 13;
  JobOutcome outcome = RunBatchJob(state_, request, events_);
  EXPECT_EQ(OutcomeMessage(outcome, state_), "Il tipo di proiezione 13 dato con --kind non è tra 1 e 12.");

  // Kind 0 lies just below the range of 1 to 12. It comes from the file beside the output, where
  // the desktop order picks up its starting parameters.
  Saved(7, 0);
  WorkingState desktop;
  ScriptedDialogs dialogs;
  dialogs.inputs = {inputPath_};
  dialogs.outputs = {Path("uscita.dxf")};
  dialogs.confirmations = {true};
  outcome = RunDesktopJob(desktop, dialogs, events_);
  EXPECT_EQ(outcome.end, JobEnd::Ran);
  EXPECT_EQ(desktop.params.kind, 0);
}

// The parameters beside the output, unless a file was chosen; the options
// over either. What ran is saved beside the output.
TEST_F(ProjectionJobTest, BatchParameterPrecedence) {
  Saved(7, 4);
  WorkingState chosen;
  chosen.parameterName = DeriveWorkingName(Path("scelto.prp"), "prp");
  // Radius 3 and kind 2 differ from the 7 and 4 beside the output and from the options 9 and 8, so
  // each value read back names its source.
  chosen.params = {{0, 0, 0}, 3, 2};
  SaveParameterFile(chosen);

  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  // The second run finds the output of the first in place and would be refused as OutputExists
  // without this.
  request.force = true;
  request.kind = 9;
  ASSERT_EQ(RunBatchJob(state_, request, events_).end, JobEnd::Ran);
  EXPECT_EQ(ReadBack("uscita.prp").radius, 7);
  EXPECT_EQ(ReadBack("uscita.prp").kind, 9);

  // A new state, so that the first run's parameters cannot be mistaken for values read from the
  // chosen file.
  WorkingState second;
  request.parameterFile = Path("scelto.prp");
  // With the option gone the kind must come from a file. By now the file beside the output holds
  // kind 9 from the first run, so the 2 read back can only come from scelto.prp.
  request.kind.reset();
  request.radius = 8;
  ASSERT_EQ(RunBatchJob(second, request, events_).end, JobEnd::Ran);
  EXPECT_EQ(ReadBack("uscita.prp").radius, 8);
  EXPECT_EQ(ReadBack("uscita.prp").kind, 2);
}

// A failure in the run ends either order as its outcome, with what is
// known of it; the run began but did not finish.
TEST_F(ProjectionJobTest, AStopIsTheOutcomeOfEitherOrder) {
  const std::string broken = Path("rotto.dxf");
  // The eighth line is "1,5", the X value of the LINE, with a comma where a number needs a point.
  // The conversion fails there, which gives the line number 8 expected below.
  WriteWholeFile(broken, "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n1,5\r\n  0\r\nENDSEC\r\n");
  for (const bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "batch");
    WorkingState state;
    // Both passes record into the same events, so without this the batch pass would also show the
    // desktop's lines.
    events_.lines.clear();
    JobOutcome outcome;
    if (desktop) {
      ScriptedDialogs dialogs;
      dialogs.inputs = {broken};
      dialogs.outputs = {Path("uscita.dxf")};
      dialogs.confirmations = {true};
      dialogs.typedRadius = 5;
      outcome = RunDesktopJob(state, dialogs, events_);
    } else {
      JobRequest request;
      request.input = broken;
      request.output = Path("uscita.dxf");
      request.radius = 5;
      request.force = true;
      outcome = RunBatchJob(state, request, events_);
    }
    EXPECT_EQ(outcome.end, JobEnd::Stopped);
    EXPECT_EQ(outcome.failure.failureNumber, kFailureInvalidNumber);
    EXPECT_EQ(outcome.failure.detail.fileName, broken);
    EXPECT_EQ(outcome.failure.detail.lineNumber, 8);
    // There is no "finished" entry: the failure arises while the model is read.
    EXPECT_EQ(events_.lines, (std::vector<std::string>{"started", "reading"}));
  }
}

// Each file the run writes besides the output, when it is the input under
// another name (a hard link) or through a symbolic link, is refused before
// anything is written, naming it; the input stays as it was.
struct RunFileCase {
  const char* leaf;  // beside the scratch folder's models
  // The .cdr file is written only when the listing is on, so the .cdr rows switch it on; for the
  // others it makes no difference and stays off.
  bool listing;
  // The two links are recognised differently: a hard link is a second name of the same file, while
  // a symbolic link has to be followed to its target first.
  bool symbolic;
};

class RunFileIsInputTest : public ProjectionJobTest, public ::testing::WithParamInterface<RunFileCase> {
 protected:
  // Has to run before the job, which must find the clash already there. It uses inputPath_ as the
  // target, so writing to the link would overwrite the model that TearDown compares.
  void LinkTheInput() {
    const RunFileCase& c = GetParam();
    if (c.symbolic) {
      fs::create_symlink(inputPath_, Path(c.leaf));
    } else {
      fs::create_hard_link(inputPath_, Path(c.leaf));
    }
  }
  std::string Refusal() const {
    return "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: " + Path(GetParam().leaf) +
           ". Annullo il comando.";
  }
};

TEST_P(RunFileIsInputTest, BatchRefusesBeforeAnythingIsWritten) {
  LinkTheInput();
  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  request.radius = 5;
  request.listing = GetParam().listing;
  // Force permits replacing an existing output, yet it must not lift this refusal, since what
  // would be lost here is the input.
  request.force = true;
  const JobOutcome outcome = RunBatchJob(state_, request, events_);
  EXPECT_EQ(outcome.end, JobEnd::RunFileIsInput);
  EXPECT_EQ(OutcomeMessage(outcome, state_), Refusal());
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_TRUE(events_.lines.empty());
  EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_);
}

// The desktop tells it and asks again: for the history the input, for the
// output's files the output.
TEST_P(RunFileIsInputTest, DesktopTellsItAndAsksAgain) {
  LinkTheInput();
  // The history takes its name from the input, modello.dxf giving modello.hst, so only another
  // input avoids the clash. The .prp and .cdr names come from the output, so there another output
  // does.
  const bool history = std::string(GetParam().leaf) == "modello.hst";
  // The same content in a separate file, so the run can complete while its history gets a name
  // other than the linked one.
  const std::string other = Put("altro.dxf", inputContent_);
  ScriptedDialogs dialogs;
  state_.pointListing = GetParam().listing;
  dialogs.inputs = {inputPath_};
  // The queues get a second answer only for the question that should be repeated. In the other
  // queue a single answer is enough.
  if (history) dialogs.inputs.push_back(other);
  dialogs.outputs = {Path("uscita.dxf")};
  if (!history) dialogs.outputs.push_back(Path("seconda.dxf"));
  dialogs.typedRadius = 5;
  const JobOutcome outcome = RunDesktopJob(state_, dialogs, events_);
  EXPECT_EQ(outcome.end, JobEnd::Ran);
  std::vector<std::string> expected{"input chosen"};
  if (history) expected.insert(expected.end(), {"history is input: " + Refusal(), "input chosen"});
  expected.insert(expected.end(), {"prompt output", "output chosen"});
  if (!history) expected.insert(expected.end(), {"run file is input: " + Refusal(), "output chosen"});
  expected.push_back("confirm new");
  // A fatal check, because the next line builds an iterator at begin() + expected.size(), which
  // would run past the end of a shorter journal.
  ASSERT_GE(dialogs.journal.size(), expected.size());
  // Only the opening of the conversation is compared; the parameter entries that follow do not
  // matter here. For uscita.prp it is six entries long, from "input chosen" to "confirm new".
  EXPECT_EQ(std::vector<std::string>(dialogs.journal.begin(), dialogs.journal.begin() + expected.size()), expected);
  // The refused output was not created; the run went to the name chosen again.
  if (!history) {
    // Asked only for the output's files. When the history was the clash, uscita.dxf was accepted
    // and the run did create it.
    EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  }
  EXPECT_EQ(ReadWholeFile(inputPath_), inputContent_);
}

INSTANTIATE_TEST_SUITE_P(Table, RunFileIsInputTest,
                         ::testing::Values(RunFileCase{"uscita.prp", false, false}, RunFileCase{"uscita.prp", false, true},
                                           RunFileCase{"uscita.cdr", true, false}, RunFileCase{"uscita.cdr", true, true},
                                           RunFileCase{"modello.hst", false, false},
                                           RunFileCase{"modello.hst", false, true}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the part up to the dot is dropped: uscita.prp becomes
                           // prpHard or prpSymbolic. Each suffix and link type pair occurs once,
                           // which keeps the names unique.
                           std::string name = info.param.leaf;
                           name = name.substr(name.find('.') + 1);
                           return name + (info.param.symbolic ? "Symbolic" : "Hard");
                         });

// A listing that is off writes no OUTPUT.cdr, which may then be anything.
TEST_F(ProjectionJobTest, ALinkNamedAsAListingThatIsOffIsNoRefusal) {
  // The same link is refused in the table above when the listing is on. The request below leaves
  // the listing at its default, and the run must then ignore the link and leave the input whole.
  fs::create_hard_link(inputPath_, Path("uscita.cdr"));
  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  request.radius = 5;
  EXPECT_EQ(RunBatchJob(state_, request, events_).end, JobEnd::Ran);
}

// A folder, a FIFO or a device named as the input or as the parameter file
// is said to be what it is, and the FIFO is never opened (no run waits on it).
TEST_F(ProjectionJobTest, ANameThatIsNoFileIsToldAsWhatItIs) {
  fs::create_directory(Path("cartella.dxf"));
  // Opening a FIFO for reading waits until somebody opens it for writing. Nobody does here, so a
  // job that opened it would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(Path("canale.dxf").c_str(), 0600), 0);
  // The name is a symbolic link, yet the message must speak of a device: the kind of file is
  // judged after following the link.
  fs::create_symlink("/dev/null", Path("nulla.dxf"));
  fs::create_directory(Path("cartella.prp"));
  ASSERT_EQ(::mkfifo(Path("canale.prp").c_str(), 0600), 0);
  const struct {
    const char* leaf;
    bool parameterFile;
    const char* what;
  } rows[] = {
      {"cartella.dxf", false, " (è una cartella)"},
      {"canale.dxf", false, " (è una FIFO, un canale con nome)"},
      {"nulla.dxf", false, " (è un dispositivo)"},
      {"cartella.prp", true, " (è una cartella)"},
      {"canale.prp", true, " (è una FIFO, un canale con nome)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.leaf);
    WorkingState state;
    JobRequest request;
    // The parameter file rows get the good model as input, so the refusal can only be about the
    // parameter file.
    request.input = row.parameterFile ? inputPath_ : Path(row.leaf);
    if (row.parameterFile) request.parameterFile = Path(row.leaf);
    request.output = Path("uscita.dxf");
    request.radius = 5;
    const JobOutcome outcome = RunBatchJob(state, request, events_);
    EXPECT_EQ(outcome.end, row.parameterFile ? JobEnd::ParameterFileNotAFile : JobEnd::InputNotAFile);
    EXPECT_EQ(OutcomeMessage(outcome, state), "NON È UN FILE il nome: " + Path(row.leaf) + row.what);
    EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  }
  ScriptedDialogs dialogs;
  // The desktop order does not end at the FIFO but asks again, so a second answer is needed; the
  // cancel gives the loop its end.
  dialogs.inputs = {Path("canale.dxf"), std::nullopt};
  EXPECT_EQ(RunDesktopJob(state_, dialogs, events_).end, JobEnd::Cancelled);
  EXPECT_EQ(dialogs.journal,
            (std::vector<std::string>{"input chosen",
                                      "not a file: NON È UN FILE il nome: " + Path("canale.dxf") +
                                          " (è una FIFO, un canale con nome)",
                                      "input cancelled"}));
}

// Each refusal's message, from the one table both programs use.
TEST_F(ProjectionJobTest, OutcomeMessages) {
  WorkingState state;
  // These paths need not exist. The messages are built from the names in the state and the outcome
  // alone, without running a job.
  TakeInputName(state, "/m/casa.dxf");
  TakeOutputName(state, "/m/vista.dxf");
  state.parameterName = DeriveWorkingName("/m/scelti.prp", "prp");
  const std::pair<JobEnd, std::string> rows[] = {
      {JobEnd::ParameterFileMissing, "NON ESISTE il file: /m/scelti.prp"},
      {JobEnd::InputMissing, "NON ESISTE il file: /m/casa.dxf"},
      {JobEnd::OutputIsInput, "Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando."},
      {JobEnd::OutputExists, "Un file DXF con questo nome esiste già: /m/vista.dxf. Usare --force per sostituirlo."},
      {JobEnd::InvalidRadius, "Il raggio deve essere positivo e maggiore di zero"},
      {JobEnd::OutputNotCreated, "Non ho creato il file DXF di uscita."},
  };
  // One outcome serves all the rows and only its end changes, so these messages depend on the end
  // and the state's names. InputNotText also needs the format, which is set separately below.
  JobOutcome outcome;
  for (const auto& [end, message] : rows) {
    outcome.end = end;
    EXPECT_EQ(OutcomeMessage(outcome, state), message);
  }
  outcome.end = JobEnd::InputNotText;
  outcome.inputFormat = dxf::ModelFormat::Dwg;
  EXPECT_EQ(OutcomeMessage(outcome, state),
            "Il file /m/casa.dxf è un disegno DWG, non un file DXF di testo. Salvarlo come DXF di testo (ASCII) e "
            "riprovare.");
}

// The user's stop at each of the batch order's looks for it: the first,
// before the parameter file is saved, leaves it as it was and writes no
// history; those in the run (as it reads, before its files take their
// names) leave the earlier output, and the history says the run stopped.
TEST_F(ProjectionJobTest, AStopAtEachLookLeavesTheEarlierFiles) {
  // The exact bytes are kept, both to restore the file after the counting run and to compare it
  // after the first stop.
  const std::string earlierParameters = Saved(7, 4);
  WriteWholeFile(Path("uscita.dxf"), "uscita precedente");
  JobRequest request;
  request.input = inputPath_;
  request.output = Path("uscita.dxf");
  request.radius = 5;
  request.force = true;
  // Looks are counted from 1, so 0 stops at none of them and the first run goes through to its
  // end.
  events_.stopAtCheck = 0;
  {
    WorkingState counted;
    ASSERT_EQ(RunBatchJob(counted, request, events_).end, JobEnd::Ran);
  }
  // The number of looks is measured in a completed run rather than written down, so the loop below
  // covers a look added to the order later.
  const std::size_t looks = events_.stopChecks;
  ASSERT_GE(looks, 3u) << "before the parameter file, as the run reads, before the files take their names";
  // The counting run replaced the output and the parameters and wrote a history. All three are put
  // back as they were, or the checks after the first stop would see its traces.
  WriteWholeFile(Path("uscita.dxf"), "uscita precedente");
  WriteWholeFile(Path("uscita.prp"), earlierParameters);
  fs::remove(Path("modello.hst"));
  for (std::size_t look = 1; look <= looks; ++look) {
    SCOPED_TRACE(look);
    // The count goes on from run to run, so it must start again at 0 for stopAtCheck to mean the
    // look within this run.
    events_.stopChecks = 0;
    events_.stopAtCheck = look;
    WorkingState state;
    const JobOutcome outcome = RunBatchJob(state, request, events_);
    EXPECT_TRUE(StoppedByUser(outcome));
    EXPECT_EQ(outcome.failure.filesLeft, kOutputLeftAsItWas);
    EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "uscita precedente");
    // This holds only because look 1 comes first in the loop. From the second look on, the
    // parameters are saved with the request's radius of 5 and a history exists, and neither is
    // undone between passes.
    if (look == 1) {
      EXPECT_EQ(ReadWholeFile(Path("uscita.prp")), earlierParameters);
      EXPECT_FALSE(fs::exists(Path("modello.hst")));
    } else {
      EXPECT_EQ(ReadBack("uscita.prp").radius, 5);
      // Only the end is compared, since the history is not removed between passes and what
      // precedes the last entry is of no concern here.
      EXPECT_TRUE(ReadWholeFile(Path("modello.hst")).ends_with("ELABORAZIONE INTERROTTA: errore 130: "
                                                                "interrotto dall'utente\r\n"));
    }
    // The iterator leaves out the entries "." and "..", so a name that begins with a dot is a
    // hidden file that a stopped run did not clear away.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
