/*
 * Exercises the write side of TextFile: padded fields, creating, appending and what happens when
 * an open or a write fails. Tests mostly write through the free functions, close the file, then
 * compare its raw bytes with text built alongside, because written text may wait in a buffer until
 * the close. A failing call is run inside StopOf, which hands back the Stopped that ended it, with
 * its failure number and details. Openings that use the Try form return an errno value instead,
 * with 0 for success.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "support/unprivileged.h"
#include "text_file_fixture.h"
#include "textio/real_format.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::StopOf;
using testing::Stopped;
using testing::TextFileTest;

TEST_F(TextFileTest, FieldsAreRightAlignedAndNeverCut) {
  struct IntegerCase {
    std::int32_t value;
    int width;
    const char* text;
  };
  // The width is a minimum: 123456 in width 5 keeps its six digits, and a zero or negative width
  // adds no padding. The smallest 32-bit value takes 11 characters with its sign, so width 12
  // leaves one space.
  const IntegerCase integers[] = {
      {7, 5, "    7"}, {123456, 5, "123456"}, {-3, 0, "-3"}, {0, 1, "0"}, {-3, -4, "-3"},
      {std::numeric_limits<std::int32_t>::min(), 12, " -2147483648"},
  };
  TextFile file;
  const std::string path = PathOf("out.txt");
  std::string expected;
  CreateForWriting(file, path);
  for (const IntegerCase& c : integers) {
    WriteInteger(file, c.value, c.width);
    EndLine(file);
    expected += std::string(c.text) + "\r\n";
  }
  WriteText(file, "ab", 5);
  WriteText(file, "abcdef", 3);
  WriteText(file, "", 2);
  WriteText(file, "z", -1);
  WriteChar(file, 'x', 3);
  WriteChar(file, 'y');
  EndLine(file);
  // Field by field: "ab" in 5 gives three spaces first, "abcdef" in 3 stays whole, the empty text
  // in 2 gives two spaces, "z" in -1 stands alone, 'x' in 3 gets two spaces and 'y' without a
  // width gets none.
  expected += "   ababcdef  z  xy\r\n";
  CloseFile(file);
  EXPECT_EQ(Contents(path), expected);
}

TEST_F(TextFileTest, WriteRealWritesTheFieldTextOfTheFormatter) {
  struct RealCase {
    Real value;
    int width;
    int decimals;
  };
  const RealCase reals[] = {
      {1.5L, 14, 6}, {-1.5L, 14, 6}, {1.5L, 12, 3}, {1.5L, 23, -1}, {-123.456L, 23, -1},
      {1e13L, 14, 6}, {1e36L, 14, 6}, {0.0078125L, 14, 6}, {-0.0L, 14, 6}, {2.5L, 0, 0},
      // Not finite: a defined text and no crash, though no caller writes one.
      {std::numeric_limits<Real>::infinity(), 14, 6}, {std::numeric_limits<Real>::quiet_NaN(), 14, 6},
  };
  TextFile file;
  const std::string path = PathOf("out.txt");
  std::string expected;
  CreateForWriting(file, path);
  for (const RealCase& c : reals) {
    WriteReal(file, c.value, c.width, c.decimals);
    EndLine(file);
    // The expected text comes from the formatter itself, so this loop proves only that WriteReal
    // adds or loses nothing.
    expected += RealToFieldText(c.value, c.width, c.decimals) + "\r\n";
  }
  CloseFile(file);
  EXPECT_EQ(Contents(path), expected);
  // One literal pins the format independently: "1.500000" is 8 characters, padded to 14, and the
  // line end makes 16.
  EXPECT_EQ(Contents(path).substr(0, 16), "      1.500000\r\n");
}

TEST_F(TextFileTest, CreatingEmptiesAnExistingFileAndWritesLargeContentsWhole) {
  const std::string path = Put("out.txt", "old content that must go");
  std::string expected;
  // The lines add up to 468890 bytes: 188890 digits, plus 7 bytes a line for "line " and the line
  // end.
  for (int i = 0; i < 40000; ++i) expected += "line " + std::to_string(i) + "\r\n";
  TextFile file;
  CreateForWriting(file, path + "   ");
  EXPECT_EQ(file.name(), path);
  for (int i = 0; i < 40000; ++i) {
    WriteText(file, "line ");
    WriteInteger(file, i, 0);
    EndLine(file);
  }
  // Asked before the close, so the count has to include text not yet passed on to the system.
  EXPECT_EQ(file.bytesConsumed(), expected.size());
  CloseFile(file);
  EXPECT_EQ(Contents(path), expected);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + "   "));
}

TEST_F(TextFileTest, NewFilesFollowTheUmask) {
  // The umask belongs to the whole process, so it is put back before the assertions, one of which
  // can leave the test early.
  const mode_t previous = umask(027);
  TextFile file;
  CreateForWriting(file, PathOf("out.txt"));
  CloseFile(file);
  umask(previous);
  struct stat status {};
  ASSERT_EQ(stat(PathOf("out.txt").c_str(), &status), 0);
  // 0640 is 0666 with the bits of 027 cleared: the group loses write and others lose everything.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

struct AppendCase {
  const char* title;
  std::string before;
  std::string after;  // once "new\r\n" is appended
};

// These strings must stay above kAppendCases: globals of one source file are initialised in order,
// and the table copies from them.
const std::string k200(200, 'x');
const std::string k127(127, 'x');
const std::string k128(128, 'x');

// An end marker (0x1A) counts only within the last 128 bytes, and the cut falls at the first one
// there. With k127 after it the marker is exactly the 128th byte from the end and cuts; with k128
// it is the 129th and stays as content. Literals are split after \x1A where a hex digit follows,
// since "\x1Aab" would be read as one longer escape.
const AppendCase kAppendCases[] = {
    {"NoMarker", "old\r\n", "old\r\nnew\r\n"},
    {"EmptyFile", "", "new\r\n"},
    {"MarkerAtTheEnd", "old\r\n\x1A", "old\r\nnew\r\n"},
    {"FirstOfTwoMarkers", "old\r\n\x1A" "ab\x1A" "cd", "old\r\nnew\r\n"},
    {"MarkerFirstOfTheLast128Bytes", "old\x1A" + k127, "oldnew\r\n"},
    {"MarkerJustBeforeTheLast128Bytes", "old\x1A" + k128, "old\x1A" + k128 + "new\r\n"},
    {"MarkerEarlierOnly", "a\x1A" + k200, "a\x1A" + k200 + "new\r\n"},
    {"MarkerEarlierAndLate", "a\x1A" + k200 + "\x1A" "zz", "a\x1A" + k200 + "new\r\n"},
};

class EndMarkerCut : public TextFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(EndMarkerCut, AppendingWritesFromTheCut) {
  const std::string path = Put("history.hst", GetParam().before);
  TextFile file;
  OpenForAppending(file, path + "  ");
  EXPECT_EQ(file.mode(), FileMode::Appending);
  WriteText(file, "new");
  EndLine(file);
  CloseFile(file);
  EXPECT_EQ(Contents(path), GetParam().after);
}

// The titles become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EndMarkerCut, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(TextFileTest, AppendingToAMissingFileStops) {
  TextFile file;
  Stopped stopped = StopOf([&] { OpenForAppending(file, PathOf("missing.hst")); });
  EXPECT_EQ(stopped.failureNumber, ENOENT);
  EXPECT_EQ(stopped.detail.operation, "accodamento");
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing.hst")));
  EXPECT_EQ(StopOf([&] { OpenForAppending(file, dir_.string()); }).failureNumber, EISDIR);
}

TEST_F(TextFileTest, CreatingInAMissingDirectoryStopsAndTheProbeReportsIt) {
  TextFile file;
  const std::string path = PathOf("no/such/out.dxf");
  // The probing form returns the error and leaves the file closed, so the same object can be tried
  // again below.
  EXPECT_EQ(TryCreateForWriting(file, path), ENOENT);
  EXPECT_EQ(file.mode(), FileMode::Closed);
  Stopped stopped = StopOf([&] { CreateForWriting(file, path); });
  EXPECT_EQ(stopped.failureNumber, ENOENT);
  EXPECT_EQ(stopped.detail.operation, "creazione");
  EXPECT_EQ(stopped.detail.fileName, path);
  EXPECT_EQ(TryCreateForWriting(file, dir_.string()), EISDIR);
  EXPECT_EQ(TryCreateForWriting(file, PathOf("probe.dxf")), 0);
  EXPECT_EQ(file.mode(), FileMode::Writing);
  CloseFile(file);
  EXPECT_EQ(Contents(PathOf("probe.dxf")), "");
}

// Root is not refused by file permissions: the opens run in a child that has
// given up its privileges, and the child's status names the check that failed.
TEST_F(TextFileTest, AReadOnlyFileCanBeReadButNotCreatedOrAppended) {
  const std::string path = Put("locked.hst", "kept\r\n\x1A");
  testing::MakeReadOnly(path);
  testing::OpenToEveryone(dir_);
  // The checks return numbers because a failed EXPECT in the child process would not be recorded
  // in the parent.
  const int failedCheck = testing::RunUnprivileged([&] {
    TextFile file;
    int check = 0;
    // Both functions share one signature, which lets the list deduce a single pointer type; their
    // order gives the numbers 1 and 2.
    for (auto open : {CreateForWriting, OpenForAppending}) {
      ++check;
      try {
        open(file, path);
        return check;
      } catch (const Stopped& stopped) {
        if (stopped.failureNumber != EACCES || file.mode() != FileMode::Closed) return check;
      }
    }
    if (TryCreateForWriting(file, path) != EACCES) return 3;
    OpenForReading(file, path);
    if (ReadLineText(file) != "kept") return 4;
    CloseFile(file);
    return 0;
  });
  EXPECT_EQ(failedCheck, 0) << "1 create, 2 append, 3 try create, 4 read; " << testing::kPrivilegesKept
                            << ": privileges could not be dropped";
  // The marker must survive too: a refused append may not have cut the file first.
  EXPECT_EQ(Contents(path), "kept\r\n\x1A");
}

TEST_F(TextFileTest, AFullDiskStopsWith101) {
  TextFile file;
  // What fits in the buffer fails when it is passed on at the close.
  CreateForWriting(file, "/dev/full");
  WriteText(file, "a few bytes");
  EndLine(file);
  // /dev/full accepts the open and refuses writes with ENOSPC, so the short text fails only here.
  Stopped atClose = StopOf([&] { CloseFile(file); });
  EXPECT_EQ(atClose.failureNumber, kFailureShortWrite);
  EXPECT_EQ(atClose.detail.operation, "scrittura");
  EXPECT_EQ(atClose.detail.fileName, "/dev/full");
  EXPECT_EQ(atClose.detail.systemMessage, std::strerror(ENOSPC)) << "the system's reason, not the text of errno 101";
  // A long text fails in the write itself, and nothing after it runs.
  OpenForAppending(file, "/dev/full");
  bool after = false;
  Stopped inWrite = StopOf([&] {
    WriteText(file, std::string(1 << 20, 'x'));
    after = true;
  });
  EXPECT_EQ(inWrite.failureNumber, kFailureShortWrite);
  EXPECT_FALSE(after);
}

TEST_F(TextFileTest, AStopLeavesOnlyWhatReachedTheFileSystem) {
  const std::string closedPath = PathOf("closed.txt");
  const std::string smallPath = PathOf("small.txt");
  const std::string largePath = PathOf("large.txt");
  const std::string large(300000, 'L');
  bool after = false;
  // The stop unwinds this lambda and destroys the open files without CloseFile, so their buffered
  // text is lost.
  Stopped stopped = StopOf([&] {
    TextFile closed;
    CreateForWriting(closed, closedPath);
    WriteText(closed, "complete");
    CloseFile(closed);
    TextFile small;
    CreateForWriting(small, smallPath);
    WriteText(small, "buffered only");
    TextFile big;
    CreateForWriting(big, largePath);
    WriteText(big, large);
    TextFile input;
    OpenForReading(input, Put("in.txt", "\r\n12abc\r\n"));
    (void)ReadReal(input);
    after = true;
    CloseFile(small);
  });
  EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
  EXPECT_EQ(stopped.detail.lineNumber, 2);
  EXPECT_FALSE(after);
  EXPECT_EQ(Contents(closedPath), "complete");
  EXPECT_EQ(Contents(smallPath), "");
  const std::string partial = Contents(largePath);
  // Part of the 300000 bytes had already been passed on and the rest was still buffered; what
  // arrived must be an unbroken beginning.
  EXPECT_LT(partial.size(), large.size());
  EXPECT_GT(partial.size(), 0u);
  EXPECT_EQ(partial, large.substr(0, partial.size()));
}

TEST_F(TextFileTest, AFileObjectServesOneFileAfterAnother) {
  TextFile file;
  CreateForWriting(file, PathOf("a.txt"));
  WriteText(file, "first");
  CloseFile(file);
  CreateForWriting(file, PathOf("b.txt"));
  WriteText(file, "second");
  CloseFile(file);
  OpenForReading(file, PathOf("a.txt"));
  EXPECT_EQ(ReadLineText(file), "first");
  // Opened while a.txt is still open in the same object: the new opening replaces the old one.
  OpenForReading(file, PathOf("b.txt"));
  EXPECT_EQ(ReadLineText(file), "second");
  // "second" has no line end, so reading it leaves the count at 0.
  EXPECT_EQ(file.linesRead(), 0);
  CloseFile(file);
  CloseFile(file);  // closing a closed file does nothing
  EXPECT_EQ(Contents(PathOf("a.txt")), "first");
}

}  // namespace
}  // namespace quilmora
