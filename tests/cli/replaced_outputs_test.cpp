// The run's files replaced only when complete, through the batch command:
// after every run that fails, and after Ctrl-C, the input, an earlier
// output, listing and picture are as they were and no temporary file is
// left; where the folder takes no new file the output is written in place
// and the command says so.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli_fixture.h"

namespace quilmora {
namespace {

// A block that inserts itself: curve mode stops before any entity is written.
constexpr std::string_view kBlockCycle =
    "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  2\r\nANELLO\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n"
    "  0\r\nINSERT\r\n  2\r\nANELLO\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nINSERT\r\n  2\r\nANELLO\r\n 10\r\n0\r\n 20\r\n10\r\n 30\r\n0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// A model of `lines` LINE entities.
std::string LineModel(long lines) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (long i = 0; i < lines; ++i) {
    const std::string y = std::to_string(10 + i % 1000);
    model += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1.5\r\n 20\r\n" + y + "\r\n 30\r\n2.25\r\n 11\r\n-3.5\r\n 21\r\n" + y +
             "\r\n 31\r\n4.75\r\n";
  }
  return model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

class ReplacedOutputsTest : public BatchCommandTest {
 protected:
  // An earlier output, listing and picture, each writable by everyone (a
  // run as an ordinary user may replace them).
  void PutEarlierFiles(const std::string& folder = "") {
    for (const auto& [leaf, content] : kEarlier) {
      const std::string path = Path(folder + leaf);
      WriteWholeFile(path, content);
      fs::permissions(path, fs::perms::all);
    }
  }
  void ExpectEarlierFiles(const std::string& folder = "") const {
    for (const auto& [leaf, content] : kEarlier) EXPECT_EQ(ReadWholeFile(Path(folder + leaf)), content) << leaf;
  }
  // The command's own temporary files start with a point.
  void ExpectNoTemporaryFile(const std::string& folder = "") const {
    for (const auto& entry : fs::directory_iterator(Path(folder))) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
  }

  static constexpr std::pair<const char*, const char*> kEarlier[] = {
      {"uscita.dxf", "uscita precedente"}, {"uscita.cdr", "punti precedenti"}, {"vista.png", "immagine precedente"}};
};

struct FailingRun {
  const char* name;
  enum { Malformed, Cycle, HistoryFolderReadOnly, PictureRefused } fault;
  int status;
  const char* filesLeft;  // the last line of standard error
};
void PrintTo(const FailingRun& run, std::ostream* os) { *os << run.name; }

class FailingRunTest : public ReplacedOutputsTest, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(FailingRunTest, LeavesEveryEarlierFileAsItWas) {
  const FailingRun& run = GetParam();
  PutEarlierFiles();
  std::vector<std::string> args = {"-k", "1", "-r", "5", "-l", "-f", "--picture", Path("vista.png")};
  std::string input;
  As as = As::TestUser;
  switch (run.fault) {
    case FailingRun::Malformed: input = Input("malformed_value.dxf"); break;
    case FailingRun::Cycle:
      input = Model(std::string(kBlockCycle));
      args.push_back("--curves");
      break;
    case FailingRun::HistoryFolderReadOnly:
      fs::create_directory(Path("modelli"));
      input = Input("code_spellings.dxf", "modelli/modello.dxf");
      testing::OpenToEveryone(Path("modelli"));
      testing::MakeReadOnly(Path("modelli"));
      as = As::Unprivileged;
      break;
    case FailingRun::PictureRefused:
      input = Input("code_spellings.dxf");
      args[7] = Path("manca/vista.png");
      break;
  }
  args.insert(args.end(), {input, Path("uscita.dxf")});
  const Outcome outcome = Cli(args, as);
  if (run.fault == FailingRun::HistoryFolderReadOnly) fs::permissions(Path("modelli"), fs::perms::owner_all);
  EXPECT_EQ(outcome.status, run.status) << outcome.err;
  EXPECT_TRUE(outcome.err.ends_with(std::string(run.filesLeft) + "\n")) << outcome.err;
  ExpectEarlierFiles();
  ExpectNoTemporaryFile();
  if (run.fault == FailingRun::HistoryFolderReadOnly) ExpectNoTemporaryFile("modelli");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingRunTest,
    ::testing::Values(
        FailingRun{"MalformedNumber", FailingRun::Malformed, kFailureInvalidNumber,
                   "Il file di uscita non è stato scritto: quello esistente resta com'era."},
        FailingRun{"BlockCycleInCurveMode", FailingRun::Cycle, kFailureBlockCycle,
                   "Il file di uscita non è stato scritto: quello esistente resta com'era."},
        FailingRun{"ReadOnlyFolderForTheHistory", FailingRun::HistoryFolderReadOnly, EACCES,
                   "Il file di uscita non è stato scritto: quello esistente resta com'era."},
        FailingRun{"PictureRefused", FailingRun::PictureRefused, 73, "(il file o la cartella non esiste)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop without an earlier output says the output was not written; there
// is then no output at all, and no temporary file.
TEST_F(ReplacedOutputsTest, AStopWithoutAnEarlierOutputLeavesNone) {
  const Outcome outcome = Cli({"-k", "1", "-r", "5", "-l", Input("malformed_value.dxf"), Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, kFailureInvalidNumber);
  EXPECT_TRUE(outcome.err.ends_with("\nIl file di uscita non è stato scritto.\n")) << outcome.err;
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("uscita.cdr")));
  ExpectNoTemporaryFile();
}

// The picture fails after the run (too little memory for its pixels): the
// run's output is the new one, the earlier picture stays.
TEST_F(ReplacedOutputsTest, AFailedPictureLeavesTheEarlierPicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run within an address space limit";
#else
  PutEarlierFiles();
  const std::string input = Input("code_spellings.dxf");
  const Outcome reference = Cli({"-k", "1", "-r", "5", input, Path("riferimento.dxf")});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const rlim_t memory = rlim_t{512} << 20;
  const Outcome outcome = Cli({"-k", "1", "-r", "5", "-f", "--picture", Path("vista.png"), "--picture-size", "16384",
                               input, Path("uscita.dxf")},
                              As::TestUser, {.addressSpace = memory});
  EXPECT_EQ(outcome.status, 73) << outcome.err;
  EXPECT_NE(outcome.err.find("Non ho scritto il file immagine"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadWholeFile(Path("vista.png")), "immagine precedente");
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), ReadWholeFile(Path("riferimento.dxf")));
  ExpectNoTemporaryFile();
#endif
}

// A folder that takes no new file, where the output and its parameter file
// exist and may be written: they are written in place, and the command says
// so of the output.
TEST_F(ReplacedOutputsTest, AFolderThatTakesNoNewFileHasTheOutputWrittenInPlace) {
  const std::string input = Input("code_spellings.dxf");
  const Outcome reference = Cli({"-k", "1", "-r", "5", input, Path("riferimento.dxf")});
  ASSERT_EQ(reference.status, 0) << reference.err;
  fs::create_directory(Path("chiusa"));
  for (const char* leaf : {"chiusa/uscita.dxf", "chiusa/uscita.prp"}) {
    WriteWholeFile(Path(leaf), "precedente");
    fs::permissions(Path(leaf), fs::perms::all);
  }
  testing::OpenToEveryone(Path("chiusa"));
  testing::MakeReadOnly(Path("chiusa"));
  fs::remove(Path("modello.hst"));
  const Outcome outcome = Cli({"-k", "1", "-r", "5", "-f", input, Path("chiusa/uscita.dxf")}, As::Unprivileged);
  fs::permissions(Path("chiusa"), fs::perms::owner_all);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("Riscritto sul posto (la cartella non accetta file nuovi): " + Path("chiusa/uscita.dxf")),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(ReadWholeFile(Path("chiusa/uscita.dxf")), ReadWholeFile(Path("riferimento.dxf")));
  EXPECT_EQ(SavedParameters(Path("chiusa/uscita.dxf")).radius, 5);
  ExpectNoTemporaryFile("chiusa");
}

// Written in place, an output a stop cuts short is incomplete, and the
// stop says so.
TEST_F(ReplacedOutputsTest, AStopInPlaceSaysTheOutputIsIncomplete) {
  const std::string input = Input("malformed_value.dxf");
  fs::create_directory(Path("chiusa"));
  for (const char* leaf : {"chiusa/uscita.dxf", "chiusa/uscita.prp"}) {
    WriteWholeFile(Path(leaf), "precedente");
    fs::permissions(Path(leaf), fs::perms::all);
  }
  testing::OpenToEveryone(Path("chiusa"));
  testing::MakeReadOnly(Path("chiusa"));
  const Outcome outcome = Cli({"-k", "1", "-r", "5", "-f", input, Path("chiusa/uscita.dxf")}, As::Unprivileged);
  fs::permissions(Path("chiusa"), fs::perms::owner_all);
  EXPECT_EQ(outcome.status, kFailureInvalidNumber) << outcome.err;
  EXPECT_TRUE(outcome.err.ends_with("Il file di uscita, riscritto sul posto perché la sua cartella non accetta file "
                                    "nuovi, è rimasto incompleto.\n"))
      << outcome.err;
  EXPECT_NE(ReadWholeFile(Path("chiusa/uscita.dxf")), "precedente");
  ExpectNoTemporaryFile("chiusa");
}

// The command in a child of its own, which the test may signal.
class SignalledRun {
 public:
  SignalledRun(const std::vector<std::string>& args, const std::string& folder) {
    pid_ = fork();
    if (pid_ != 0) return;
    const int err = open((folder + "/errori.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(QUILMORA_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(QUILMORA_CLI, argv.data());
    _exit(127);
  }
  pid_t pid() const { return pid_; }
  // The exit status, or -1 when the child did not exit.
  int Wait() const {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
};

// Ctrl-C (and SIGTERM) while the model is read: the run stops, says so, and
// exits with 128 and the signal's number; the earlier output and listing
// stay, no temporary file is left.
TEST_F(ReplacedOutputsTest, ASignalStopsTheRunAndLeavesTheEarlierFiles) {
  const std::string input = Model(LineModel(500000));
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    PutEarlierFiles();
    SignalledRun run({"-k", "1", "-r", "5", "-l", "-f", input, Path("uscita.dxf")}, dir_);
    ASSERT_GT(run.pid(), 0);
    // Once the listing's new file exists, the run is past its history
    // record and reads the model (the probe's file has the output's name).
    const auto started = [&] {
      for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().starts_with(".uscita.cdr.")) return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!started() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(started()) << "the run did not begin";
    kill(run.pid(), signal);
    EXPECT_EQ(run.Wait(), 128 + signal);
    const std::string err = ReadWholeFile(Path("errori.txt"));
    fs::remove(Path("errori.txt"));
    EXPECT_TRUE(err.ends_with(
        "Interrotto dall'utente.\nIl file di uscita non è stato scritto: quello esistente resta com'era.\n"))
        << err;
    ExpectEarlierFiles();
    ExpectNoTemporaryFile();
    // The history says the run stopped.
    EXPECT_NE(ReadWholeFile(Path("modello.hst")).find("ELABORAZIONE INTERROTTA: errore 130"), std::string::npos);
  }
}

}  // namespace
}  // namespace quilmora
