// A file replaced only when complete: the name keeps what it had until the
// new file is closed, a file never closed leaves nothing behind, links,
// permissions and owners are kept, and where the folder takes no new file
// the file is written in place.

#include "textio/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/unprivileged.h"
#include "text_file_fixture.h"
#include "textio/text_file.h"

namespace quilmora::testing {
namespace {

namespace fs = std::filesystem;

class ReplacedFileTest : public TextFileTest {
 protected:
  // The names in the folder, sorted.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Names() const { return Names(dir_); }

  // Writes `content` to the file that is to replace `name`, and closes it
  // when `close`.
  void Replace(const std::string& name, const std::string& content, bool close = true) {
    TextFile file;
    CreateReplacing(file, name);
    WriteText(file, content);
    if (close) CloseFile(file);
  }
};

// Until it is closed the new file lies beside the name, under a name that
// starts with a point and the final name; the name keeps its old content.
TEST_F(ReplacedFileTest, TheNameKeepsItsContentUntilTheNewFileIsClosed) {
  const std::string name = Put("uscita.dxf", "vecchio");
  TextFile file;
  CreateReplacing(file, name + "   ");
  WriteText(file, "nuovo");
  SyncFile(file);
  EXPECT_EQ(ReplacementOf(file), Replacement::Temporary);
  EXPECT_EQ(Contents("uscita.dxf"), "vecchio");
  const std::vector<std::string> during = Names();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(during[0].starts_with(".uscita.dxf.")) << during[0];
  EXPECT_EQ(during[0].size(), std::string(".uscita.dxf.").size() + 6);
  CloseFile(file);
  EXPECT_EQ(Contents("uscita.dxf"), "nuovo");
  EXPECT_EQ(Names(), std::vector<std::string>{"uscita.dxf"});
}

// A file the work never closed (a stop unwinding past it) is removed: an
// earlier file keeps its content, a missing one stays missing.
TEST_F(ReplacedFileTest, AFileNeverClosedLeavesTheNameAsItWas) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "an earlier file" : "no earlier file");
    const std::string name = PathOf("uscita.dxf");
    if (existed) Put("uscita.dxf", "vecchio");
    else fs::remove(name);
    Replace(name, std::string(600000, 'x'), false);
    if (existed) {
      EXPECT_EQ(Contents("uscita.dxf"), "vecchio");
    }
    EXPECT_EQ(Names(), existed ? std::vector<std::string>{"uscita.dxf"} : std::vector<std::string>{});
  }
}

TEST_F(ReplacedFileTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheMask) {
  const std::string name = Put("uscita.dxf", "vecchio");
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Replace(name, "nuovo");
  EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const mode_t mask = ::umask(027);
  Replace(PathOf("nuovo.dxf"), "nuovo");
  ::umask(mask);
  EXPECT_EQ(fs::status(PathOf("nuovo.dxf")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link stays a link: what it names gets the new content, in the folder of
// what it names, also when the link is relative, dangling, or a link to a
// link.
TEST_F(ReplacedFileTest, ALinkHasItsTargetReplaced) {
  fs::create_directories(dir_ / "modelli");
  fs::create_directories(dir_ / "collegamenti");
  Put("modelli/vero.dxf", "vecchio");
  fs::create_symlink("../modelli/vero.dxf", dir_ / "collegamenti/relativo.dxf");
  fs::create_symlink(dir_ / "collegamenti/relativo.dxf", dir_ / "doppio.dxf");
  fs::create_symlink("../modelli/manca.dxf", dir_ / "collegamenti/pendente.dxf");
  struct Row {
    const char* link;
    const char* target;
  };
  for (const Row& row : {Row{"collegamenti/relativo.dxf", "modelli/vero.dxf"}, Row{"doppio.dxf", "modelli/vero.dxf"},
                         Row{"collegamenti/pendente.dxf", "modelli/manca.dxf"}}) {
    SCOPED_TRACE(row.link);
    Replace(PathOf(row.link), std::string("nuovo per ") + row.link);
    EXPECT_TRUE(fs::is_symlink(dir_ / row.link));
    EXPECT_EQ(Contents(row.target), std::string("nuovo per ") + row.link);
  }
  EXPECT_EQ(Names(dir_ / "collegamenti"), (std::vector<std::string>{"pendente.dxf", "relativo.dxf"}));
  EXPECT_EQ(Names(dir_ / "modelli"), (std::vector<std::string>{"manca.dxf", "vero.dxf"}));
}

// A device is written to as it is, never replaced.
TEST_F(ReplacedFileTest, ADeviceIsWrittenAsItIs) {
  ReplacedFile file;
  ASSERT_EQ(file.Open("/dev/null"), 0);
  EXPECT_EQ(file.replacement(), Replacement::AsItIs);
  EXPECT_TRUE(file.temporaryName().empty());
  const char* operation = nullptr;
  EXPECT_EQ(file.Complete(operation), 0);
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(file.Open(dir_.string()), EISDIR);
}

// A file owned by another user keeps its owner where the system lets it
// pass (to root).
TEST_F(ReplacedFileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const std::string name = Put("uscita.dxf", "vecchio");
  ASSERT_EQ(::chown(name.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
  Replace(name, "nuovo");
  struct stat status {};
  ASSERT_EQ(::stat(name.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kUnprivilegedId);
  EXPECT_EQ(status.st_gid, kUnprivilegedId);
  EXPECT_EQ(Contents("uscita.dxf"), "nuovo");
}

// Permission bits do not bind root: these run as an ordinary user. A folder
// that takes no new file still lets a writable file in it be written over
// in place; a file protected from writing is refused, though its folder
// would let it be replaced; the picture's way refuses in place too.
TEST_F(ReplacedFileTest, ReadOnlyFoldersAndFiles) {
  fs::create_directories(dir_ / "chiusa");
  const std::string inPlace = Put("chiusa/uscita.dxf", "vecchio");
  fs::permissions(inPlace, fs::perms::all);
  const std::string protectedFile = Put("protetto.dxf", "da tenere");
  MakeReadOnly(protectedFile);
  OpenToEveryone(dir_);
  OpenToEveryone(dir_ / "chiusa");
  MakeReadOnly(dir_ / "chiusa");
  const int status = RunUnprivileged([&] {
    {
      ReplacedFile refused;
      if (refused.Open(inPlace, false) != EACCES) return 1;
    }
    TextFile file;
    CreateReplacing(file, inPlace);
    if (ReplacementOf(file) != Replacement::InPlace) return 2;
    WriteText(file, "nuovo");
    CloseFile(file);
    if (TryCreateReplacing(file, PathOf("chiusa/nuovo.dxf")) != EACCES) return 3;
    if (TryCreateReplacing(file, protectedFile) != EACCES) return 4;
    return 0;
  });
  fs::permissions(dir_ / "chiusa", fs::perms::owner_all);
  EXPECT_EQ(status, 0) << kPrivilegesKept << ": privileges could not be dropped";
  EXPECT_EQ(Contents("chiusa/uscita.dxf"), "nuovo");
  EXPECT_EQ(Names(dir_ / "chiusa"), std::vector<std::string>{"uscita.dxf"});
  EXPECT_EQ(Contents("protetto.dxf"), "da tenere");
  EXPECT_EQ(Names(), (std::vector<std::string>{"chiusa", "protetto.dxf"}));
}

}  // namespace
}  // namespace quilmora::testing
