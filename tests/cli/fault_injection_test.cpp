// The batch command when the file system fails it: a full disk under each of
// the files a run writes, read-only files, and inputs that cannot be read.
// Each case runs the built program and then looks at every file on disk: a
// stop leaves what had reached the disk before it, a prefix of what a good
// run writes, and nothing after it; the input model never changes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_fixture.h"

namespace quilmora {
namespace {

// Long enough that the output and the listing are passed on to the file
// system several times during the run: a full disk meets the stream in the
// middle, not only at the close.
std::string LineModel(int lines) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; i < lines; ++i) {
    const std::string a = std::to_string(i % 97) + "." + std::to_string(i % 10);
    const std::string b = std::to_string(3 + i % 41) + ".25";
    model += "  0\r\nLINE\r\n  8\r\nMURI\r\n 10\r\n" + a + "\r\n 20\r\n" + b + "\r\n 30\r\n0.0\r\n 11\r\n" + b +
             "\r\n 21\r\n" + a + "\r\n 31\r\n2.75\r\n";
  }
  return model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

constexpr int kModelLines = 3000;
const std::vector<std::string> kOptions = {"-l", "-k", "1", "-c", "0,-10,0", "-r", "5"};

std::size_t CountLines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

// The point lines of a listing: everything after its column header, which
// follows the header lines that name the files and the time.
std::string PointLines(const std::string& listing) {
  const std::size_t columns = listing.find("   N.      Xpartenza");
  return columns == std::string::npos ? std::string() : listing.substr(columns);
}

bool IsPrefix(std::string_view part, std::string_view whole) { return whole.substr(0, part.size()) == part; }

class FaultInjectionTest : public BatchCommandTest {
 protected:
  void SetUp() override {
    BatchCommandTest::SetUp();
    input_ = Model(LineModel(kModelLines));
    // What a good run writes, for the prefixes.
    std::vector<std::string> args = kOptions;
    args.insert(args.end(), {input_, Path("riferimento.dxf")});
    const Outcome good = Cli(args);
    ASSERT_EQ(good.status, 0) << good.err;
    referenceOutput_ = ReadWholeFile(Path("riferimento.dxf"));
    referenceListing_ = ReadWholeFile(Path("riferimento.cdr"));
    referenceParameters_ = ReadWholeFile(Path("riferimento.prp"));
    ASSERT_GT(referenceOutput_.size(), 200000u);
    fs::remove(Path("modello.hst"));
  }

  Outcome Project(As as = As::TestUser, Limits limits = {}, const std::string& output = "uscita.dxf") const {
    std::vector<std::string> args = kOptions;
    args.insert(args.end(), {"-f", input_, Path(output)});
    return Cli(args, as, limits);
  }

  void ExpectStop(const Outcome& outcome, int number, const std::string& operation, const std::string& file) const {
    EXPECT_EQ(outcome.status, number) << outcome.err;
    EXPECT_NE(outcome.err.find(std::string(kStopText) + "\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("errore " + std::to_string(number) + " in " + operation + ", file \"" + Path(file) + "\""),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, "") << "nothing is reported after a stop";
  }

  // The history holds the header and the one record of the run, which
  // stopped: the record's last line says so.
  void ExpectHistoryRecord() const {
    const std::string history = ReadWholeFile(Path("modello.hst"));
    EXPECT_EQ(CountLines(history), 14u) << "the record is written before the model is read";
    EXPECT_NE(history.find("\r\n\r\nELABORAZIONE INTERROTTA: errore "), std::string::npos) << history;
  }

  std::string input_;
  std::string referenceOutput_;
  std::string referenceListing_;
  std::string referenceParameters_;
};

// /dev/full under the name of each file the run writes, in the order the
// run writes them.
TEST_F(FaultInjectionTest, AFullDiskUnderTheParameterFileStopsBeforeTheRun) {
  fs::create_symlink("/dev/full", Path("uscita.prp"));
  ExpectStop(Project(), 101, "scrittura", "uscita.prp");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf"))) << "the probe creates no output";
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
  EXPECT_FALSE(fs::exists(Path("uscita.cdr")));
}

TEST_F(FaultInjectionTest, AFullDiskUnderTheHistoryStopsBeforeTheModelIsRead) {
  fs::create_symlink("/dev/full", Path("modello.hst"));
  ExpectStop(Project(), 101, "scrittura", "modello.hst");
  EXPECT_EQ(ReadWholeFile(Path("uscita.prp")), referenceParameters_);
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("uscita.cdr")));
}

TEST_F(FaultInjectionTest, AFullDiskUnderTheListingStopsInTheStream) {
  fs::create_symlink("/dev/full", Path("uscita.cdr"));
  ExpectStop(Project(), 101, "scrittura", "uscita.cdr");
  ExpectHistoryRecord();
  const std::string output = ReadWholeFile(Path("uscita.dxf"));
  EXPECT_TRUE(IsPrefix(output, referenceOutput_));
  EXPECT_LT(output.size(), referenceOutput_.size()) << "the run stopped in the middle";
}

TEST_F(FaultInjectionTest, AFullDiskUnderTheOutputStopsInTheStream) {
  fs::create_symlink("/dev/full", Path("uscita.dxf"));
  ExpectStop(Project(), 101, "scrittura", "uscita.dxf");
  ExpectHistoryRecord();
  EXPECT_EQ(ReadWholeFile(Path("uscita.prp")), referenceParameters_);
  const std::string points = PointLines(ReadWholeFile(Path("uscita.cdr")));
  EXPECT_TRUE(IsPrefix(points, PointLines(referenceListing_)));
  EXPECT_LT(CountLines(points), 2u * kModelLines) << "the listing stops with the output";
  EXPECT_TRUE(fs::is_symlink(Path("uscita.dxf")));
}

// A file system that takes only so many bytes per file: the listing, which
// grows fastest, meets the full disk first; the run stops, and neither the
// listing nor the output is left half written: an earlier output and an
// earlier listing stay as they were, and no temporary file stays.
TEST_F(FaultInjectionTest, ASizeLimitedFileSystemStopsAndLeavesTheEarlierFiles) {
  const rlim_t limit = 100000;
  ASSERT_GT(referenceListing_.size(), limit);
  WriteWholeFile(Path("uscita.dxf"), "uscita precedente");
  WriteWholeFile(Path("uscita.cdr"), "punti precedenti");
  const Outcome outcome = Project(As::TestUser, {.fileSize = limit});
  ExpectStop(outcome, 101, "scrittura", "uscita.cdr");
  EXPECT_TRUE(outcome.err.ends_with("Il file di uscita non è stato scritto: quello esistente resta com'era.\n"))
      << outcome.err;
  ExpectHistoryRecord();
  EXPECT_EQ(ReadWholeFile(Path("uscita.cdr")), "punti precedenti");
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "uscita precedente");
  for (const auto& entry : fs::directory_iterator(fs::path(Path("uscita.dxf")).parent_path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file left: " << entry.path();
  }
}

// A line longer than the memory left (here a model that is one line of
// zeros after its first two, in a sparse file that takes no disk space) ends
// the program through the stop, not in an abort.
TEST_F(BatchCommandTest, ALineLongerThanTheMemoryLeftStopsWith203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run within an address space limit";
#else
  const std::string input = Path("modello.dxf");
  WriteWholeFile(input, "  0\r\nSECTION\r\n");
  fs::resize_file(input, std::uintmax_t{2} << 30);
  const rlim_t memory = rlim_t{512} << 20;
  const Outcome outcome = Cli({"-k", "1", "-r", "5", input, Path("uscita.dxf")}, As::TestUser,
                              {.fileSize = memory, .addressSpace = memory});
  EXPECT_EQ(outcome.status, kFailureOutOfMemory) << outcome.err;
  EXPECT_EQ(outcome.err, std::string(kStopText) + "\nerrore 203: memoria esaurita\nIl file di uscita non è stato scritto.\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(fs::file_size(input), std::uintmax_t{2} << 30);
#endif
}

// Read-only files and directories, for a user whom their permissions bind:
// the probe's refusal for the output, access denied (13) and a stop for the
// others, and each file as the steps before the refusal left it.
enum class After { Absent, Empty, Saved, Record, Kept };

struct ReadOnlyCase {
  const char* name;
  const char* readOnly;  // the file or directory made read-only
  const char* output;    // the output named on the command line
  int status;
  const char* message;   // part of standard error
  After output_, parameters, history;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyTest : public FaultInjectionTest, public ::testing::WithParamInterface<ReadOnlyCase> {
 protected:
  void ExpectFile(const std::string& leaf, After after) const {
    SCOPED_TRACE(leaf);
    switch (after) {
      case After::Absent: EXPECT_FALSE(fs::exists(Path(leaf))); break;
      case After::Empty: EXPECT_EQ(ReadWholeFile(Path(leaf)), "") << "emptied by the probe, nothing more"; break;
      case After::Saved: EXPECT_EQ(ReadWholeFile(Path(leaf)), referenceParameters_); break;
      case After::Record: ExpectHistoryRecord(); break;
      case After::Kept: break;  // the read-only file, checked on its own
    }
  }
};

TEST_P(ReadOnlyTest, RefusedWithTheFileUnchanged) {
  const ReadOnlyCase& c = GetParam();
  const std::string readOnly = Path(c.readOnly);
  const bool directory = std::string_view(c.readOnly).find('.') == std::string_view::npos;
  if (directory) {
    fs::create_directory(readOnly);
  } else if (std::string_view(c.readOnly).ends_with(".prp")) {
    fs::copy_file(Path("riferimento.prp"), readOnly);  // read by the command before it saves
  } else {
    WriteWholeFile(readOnly, "dati da tenere\r\n");
  }
  const std::string before = directory ? "" : ReadWholeFile(readOnly);
  testing::MakeReadOnly(readOnly);

  const Outcome outcome = Project(As::Unprivileged, {}, c.output);
  ASSERT_NE(outcome.status, testing::kPrivilegesKept) << "privileges could not be dropped";
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  if (directory) {
    EXPECT_TRUE(fs::is_empty(readOnly));
  } else {
    EXPECT_EQ(ReadWholeFile(readOnly), before);
  }
  ExpectFile("uscita.dxf", c.output_);
  ExpectFile("uscita.prp", c.parameters);
  ExpectFile("modello.hst", c.history);
  if (std::string_view(c.readOnly) != "uscita.cdr") {
    EXPECT_FALSE(fs::exists(Path("uscita.cdr")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadOnlyTest,
    ::testing::Values(
        ReadOnlyCase{"Output", "uscita.dxf", "uscita.dxf", 73, "Non ho creato il file DXF di uscita.\n", After::Kept,
                     After::Absent, After::Absent},
        ReadOnlyCase{"OutputDirectory", "uscite", "uscite/uscita.dxf", 73, "Non ho creato il file DXF di uscita.\n",
                     After::Absent, After::Absent, After::Absent},
        ReadOnlyCase{"ParameterFile", "uscita.prp", "uscita.dxf", EACCES, "errore 13 in creazione, file", After::Empty,
                     After::Kept, After::Absent},
        ReadOnlyCase{"History", "modello.hst", "uscita.dxf", EACCES, "errore 13 in accodamento, file", After::Empty,
                     After::Saved, After::Kept},
        ReadOnlyCase{"Listing", "uscita.cdr", "uscita.dxf", EACCES, "errore 13 in creazione, file", After::Empty,
                     After::Saved, After::Record}),
    [](const auto& info) { return std::string(info.param.name); });

// An output that is a pipe nobody reads would wait for a reader for ever.
TEST_F(BatchCommandTest, AnOutputThatIsAPipeWithoutAReaderIsRefusedAtOnce) {
  const std::string input = Input("code_spellings.dxf");
  ASSERT_EQ(mkfifo(Path("uscita.dxf").c_str(), 0666), 0);
  const Outcome outcome = Cli({"-f", "-k", "1", "-r", "5", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 73) << outcome.err;
  EXPECT_EQ(outcome.err, "Non ho creato il file DXF di uscita.\n");
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
}

// Inputs that cannot be read are refused before any file is written: a
// folder or a device as what it is, the others as missing.
struct UnreadableCase {
  const char* name;
  enum { Directory, NoPermission, DeviceLink, DanglingLink } form;
  const char* what;  // after the name in "NON È UN FILE il nome: "; nullptr: "NON ESISTE il file: "
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableInputTest : public BatchCommandTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableInputTest, RefusedBeforeAnyFileIsWritten) {
  const std::string input = Path("modello.dxf");
  switch (GetParam().form) {
    case UnreadableCase::Directory: fs::create_directory(input); break;
    case UnreadableCase::NoPermission:
      Model(LineModel(3));
      fs::permissions(input, fs::perms::none);
      break;
    case UnreadableCase::DeviceLink: fs::create_symlink("/dev/zero", input); break;
    case UnreadableCase::DanglingLink: fs::create_symlink(Path("altrove.dxf"), input); break;
  }
  const Outcome outcome = Cli({"-k", "1", "-r", "5", input, Path("uscita.dxf")}, As::Unprivileged);
  ASSERT_NE(outcome.status, testing::kPrivilegesKept) << "privileges could not be dropped";
  EXPECT_EQ(outcome.status, 66) << outcome.err;
  const char* const what = GetParam().what;
  EXPECT_EQ(outcome.err, what == nullptr ? "NON ESISTE il file: " + input + "\n"
                                         : "NON È UN FILE il nome: " + input + what + "\n");
  EXPECT_EQ(outcome.out, "");
  for (const char* leaf : {"uscita.dxf", "uscita.prp", "modello.hst"}) EXPECT_FALSE(fs::exists(Path(leaf))) << leaf;
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableInputTest,
                         ::testing::Values(UnreadableCase{"Directory", UnreadableCase::Directory, " (è una cartella)"},
                                           UnreadableCase{"NoPermission", UnreadableCase::NoPermission, nullptr},
                                           UnreadableCase{"LinkToADevice", UnreadableCase::DeviceLink,
                                                          " (è un dispositivo)"},
                                           UnreadableCase{"DanglingLink", UnreadableCase::DanglingLink, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora
