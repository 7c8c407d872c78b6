/*
 * Checks how a chosen model path becomes a working-file name, and how such names are probed on
 * disk. The derivation tests work on text alone: each table row gives a path, an extension and the
 * name to expect. The probe tests share a fixture that makes a new temporary directory for each
 * test and removes it afterwards, so a test starts with no files in it. Where permission bits
 * matter, the probe runs through RunUnprivileged and the files are then looked at from the test
 * itself.
 */
#include "params/working_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/unprivileged.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;

struct DerivationCase {
  const char* chosen;
  // Given without a point and in either letter case: HST must come out as .hst.
  const char* extension;
  const char* expected;  // without the padding blanks
};

class DeriveWorkingNameTest : public ::testing::TestWithParam<DerivationCase> {};

// A 17-character name such as /modelli/casa.dxf must give 80 characters of text, 63 of them
// trailing blanks, and fileName() must return the name with those blanks gone.
TEST_P(DeriveWorkingNameTest, ReplacesOnlyTheFileNamesExtensionAndPadsTo80) {
  const DerivationCase& c = GetParam();
  const WorkingName name = DeriveWorkingName(c.chosen, c.extension);
  const std::string expected = c.expected;
  EXPECT_EQ(name.fileName(), expected);
  ASSERT_EQ(name.text().size(), std::max<std::size_t>(80, expected.size()));
  EXPECT_EQ(name.text().substr(0, expected.size()), expected);
  EXPECT_EQ(name.text().find_first_not_of(' ', expected.size()), std::string::npos);
}

// 22 + 70 + 1 = 93 characters, past the padded width of 80 before a file name is even added.
const std::string kLongDirectory = "/home/utente/progetti/" + std::string(70, 'd') + "/";

// The last point has to be looked for after the last slash: in /home/a/v1.2/casa a search over the
// whole path would cut at v1 and give /home/a/v1.hst. A name ending in a bare point, casa., gets
// no second one.
INSTANTIATE_TEST_SUITE_P(
    Table, DeriveWorkingNameTest,
    ::testing::Values(
        DerivationCase{"/modelli/casa.dxf", "dxf", "/modelli/casa.dxf"},
        DerivationCase{"/modelli/casa.dxf", "hst", "/modelli/casa.hst"},
        DerivationCase{"/modelli/casa", "prp", "/modelli/casa.prp"},
        DerivationCase{"/modelli/casa.dxf", "cdr", "/modelli/casa.cdr"},
        DerivationCase{"/modelli/casa.", "dxf", "/modelli/casa.dxf"},
        DerivationCase{"/modelli/modello.txt", "dxf", "/modelli/modello.dxf"},
        // A point in a directory name stays where it is.
        DerivationCase{"/home/a/v1.2/casa.dxf", "dxf", "/home/a/v1.2/casa.dxf"},
        DerivationCase{"/home/a/v1.2/casa", "hst", "/home/a/v1.2/casa.hst"},
        DerivationCase{"v1.2/casa", "prp", "v1.2/casa.prp"},
        // Blanks and letter case are kept; the extension is lower case.
        DerivationCase{"/modelli/mio file.dxf", "dxf", "/modelli/mio file.dxf"},
        DerivationCase{"/Modelli/Casa Nuova.DXF", "dxf", "/Modelli/Casa Nuova.dxf"},
        DerivationCase{"/modelli/casa.dxf", "HST", "/modelli/casa.hst"},
        // Only the last point of the file name; a leading point is no extension.
        DerivationCase{"/modelli/casa.tar.gz", "cdr", "/modelli/casa.tar.cdr"},
        DerivationCase{"/home/a/.quilmora", "prp", "/home/a/.quilmora.prp"},
        DerivationCase{".casa.dxf", "hst", ".casa.hst"},
        DerivationCase{"casa", "dxf", "casa.dxf"},
        // A path longer than the width is kept whole.
        DerivationCase{"/p.1/" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.dxf", "prp",
                       "/p.1/" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.prp"}));

TEST(DeriveWorkingName, LongPathIsNeverCut) {
  const std::string chosen = kLongDirectory + "modello.dxf";
  const WorkingName name = DeriveWorkingName(chosen, "hst");
  EXPECT_EQ(name.text(), kLongDirectory + "modello.hst");
  EXPECT_GT(name.text().size(), 80u);
}

TEST(WorkingName, EmptyUntilSetAndComparedWhole) {
  EXPECT_TRUE(WorkingName().empty());
  EXPECT_EQ(WorkingName().fileName(), "");
  // Both sides become /m/casa.dxf, so equality looks at the derived name and not at the path it
  // came from.
  EXPECT_EQ(DeriveWorkingName("/m/casa.dxf", "dxf"), DeriveWorkingName("/m/casa.out", "dxf"));
  EXPECT_FALSE(DeriveWorkingName("/m/casa.dxf", "dxf") == DeriveWorkingName("/m/casa2.dxf", "dxf"));
}

// ---- the probes ----

class FileProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the six X's in place, so it needs a writable string, which
    // then holds the directory's path.
    std::string pattern = (fs::temp_directory_path() / "quilmora-names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Deleting entries needs write and search rights on the directory, so the owner gets them back
    // first. Errors go to an error code because a throw here would fail a test whose checks had
    // passed.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  static void Write(const std::string& path, const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the caller goes on to probe it.
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened gives an empty string, just as an empty file does, so only
  // non-empty content proves that a file survived.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The working-name form, with the trailing blanks the probes must drop.
  static std::string Padded(const std::string& path) { return path + std::string(20, ' '); }

  fs::path dir_;
};

TEST_F(FileProbeTest, CanOpenForReading) {
  const std::string existing = Path("casa.dxf");
  Write(existing, "contenuto");
  EXPECT_TRUE(CanOpenForReading(existing));
  EXPECT_TRUE(CanOpenForReading(Padded(existing)));
  EXPECT_EQ(Read(existing), "contenuto");

  fs::permissions(existing, fs::perms::owner_read);
  EXPECT_TRUE(CanOpenForReading(existing)) << "a read-only file can be read";

  EXPECT_FALSE(CanOpenForReading(Path("manca.dxf")));
  EXPECT_FALSE(CanOpenForReading(Path("manca/casa.dxf")));
  // On Linux a directory can be opened for reading, so a successful open alone would not give this
  // answer.
  EXPECT_FALSE(CanOpenForReading(dir_.string())) << "a directory is no file to read";
  EXPECT_FALSE(CanOpenForReading(""));
  EXPECT_FALSE(CanOpenForReading(std::string(80, ' ')));
}

// The probe finds whether the run could write the file without touching
// it: a missing file stays missing, an existing one keeps its content, and
// no file of its own stays in the folder.
TEST_F(FileProbeTest, CanCreateLeavesEverythingAsItWas) {
  const std::string fresh = Path("nuovo.dxf");
  EXPECT_TRUE(CanCreate(Padded(fresh)));
  EXPECT_FALSE(fs::exists(fresh)) << "the probe creates no output";
  EXPECT_FALSE(fs::exists(Padded(fresh))) << "trailing blanks are not part of the name";

  const std::string existing = Path("vecchio.dxf");
  Write(existing, "vecchi dati");
  EXPECT_TRUE(CanCreate(existing));
  EXPECT_EQ(Read(existing), "vecchi dati") << "the probe empties no output";

  // Comparing the full listing also finds a leftover whose name the test does not know. It is
  // sorted because directory_iterator gives no fixed order.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, std::vector<std::string>{"vecchio.dxf"}) << "no temporary file stays";
}

// A folder that takes no new file: an existing writable file there can
// still be written in place, a new one cannot be made. Run unprivileged, as
// permission bits do not bind root.
TEST_F(FileProbeTest, CanCreateInAFolderThatTakesNoNewFile) {
  const std::string existing = Path("vecchio.dxf");
  Write(existing, "vecchi dati");
  fs::permissions(existing, fs::perms::all);
  testing::OpenToEveryone(dir_);
  // Comes after OpenToEveryone so that this mode, 0755, is the one that stands: others may list
  // and enter the folder but not add to it, while the file inside stays writable to them.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // The result travels as a number because a failed EXPECT in a child process would not be
  // recorded in this one. CreateFailure must give the reason as an errno value, here EACCES.
  const int status = testing::RunUnprivileged([&] {
    if (!CanCreate(existing)) return 1;
    if (CanCreate(Path("nuovo.dxf"))) return 2;
    return CreateFailure(Path("nuovo.dxf")) == EACCES ? 0 : 3;
  });
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(status, 0) << "1: the writable file refused, 2/3: a new file accepted, " << testing::kPrivilegesKept
                       << ": privileges could not be dropped";
  EXPECT_EQ(Read(existing), "vecchi dati");
  EXPECT_FALSE(fs::exists(Path("nuovo.dxf")));
}

TEST_F(FileProbeTest, CanCreateFailsWithoutTouchingAnything) {
  EXPECT_FALSE(CanCreate(""));
  EXPECT_FALSE(CanCreate(std::string(80, ' ')));
  EXPECT_FALSE(CanCreate(Path("manca/casa.dxf")));
  EXPECT_FALSE(fs::exists(Path("manca")));

  const std::string directory = Path("cartella.dxf");
  fs::create_directory(directory);
  // The file inside shows that the refused directory was neither emptied nor replaced.
  Write(directory + "/dentro.txt", "x");
  EXPECT_FALSE(CanCreate(directory));
  EXPECT_EQ(Read(directory + "/dentro.txt"), "x");
}

// What counts is the file on disk: another spelling of the path, a symbolic link and a hard link
// all match, while altro.dxf has the same content and still differs.
TEST_F(FileProbeTest, NameTheSameFile) {
  const std::string file = Path("casa.dxf");
  Write(file, "x");
  fs::create_symlink(file, Path("collegamento.dxf"));
  fs::create_hard_link(file, Path("stesso.dxf"));
  Write(Path("altro.dxf"), "x");
  EXPECT_TRUE(NameTheSameFile(file, Padded(file)));
  EXPECT_TRUE(NameTheSameFile(file, dir_.string() + "/./casa.dxf"));
  EXPECT_TRUE(NameTheSameFile(file, Path("collegamento.dxf")));
  EXPECT_TRUE(NameTheSameFile(Padded(Path("stesso.dxf")), file));
  EXPECT_FALSE(NameTheSameFile(file, Path("altro.dxf")));
  EXPECT_FALSE(NameTheSameFile(file, Path("manca.dxf")));
  EXPECT_FALSE(NameTheSameFile("", file));
}

// A read-only file keeps its content. Root may write any file, so the probe
// runs in a child that has given up its privileges.
TEST_F(FileProbeTest, CanCreateRefusesAReadOnlyFile) {
  const std::string readOnly = Path("protetto.dxf");
  Write(readOnly, "dati da tenere");
  testing::MakeReadOnly(readOnly);
  testing::OpenToEveryone(dir_);
  EXPECT_EQ(testing::RunUnprivileged([&] { return CanCreate(readOnly) ? 1 : 0; }), 0)
      << "1: the probe succeeded, " << testing::kPrivilegesKept << ": privileges could not be dropped";
  EXPECT_EQ(Read(readOnly), "dati da tenere");
}

}  // namespace
}  // namespace quilmora
