/*
 * Writes small or generated texts to a scratch file, reads them back as lines or numbers, and
 * checks the results together with the counts of line ends and bytes consumed. Line reading goes
 * through two loops, one that takes text and then skips the line end, one that takes whole lines
 * as views; both are held against a table of small cases and against a separate splitter over
 * random content. Reads and opens that must fail run inside StopOf, which catches the thrown
 * Stopped so that its number, operation, file name and line can be checked. Opening a file again
 * restarts its counts, which the repeated readings rely on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "text_file_fixture.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::StopOf;
using testing::Stopped;
using testing::TextFileTest;

// An independent splitter: CR LF, a lone CR and a lone LF each end one line;
// a Ctrl-Z ends the content; a last line without a line end still counts.
std::vector<std::string> ReferenceLines(std::string_view content, long& lineEnds) {
  // Without a Ctrl-Z find gives npos, and substr then keeps the whole content.
  content = content.substr(0, content.find('\x1A'));
  std::vector<std::string> lines;
  lineEnds = 0;
  std::string current;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c != '\r' && c != '\n') {
      current += c;
      continue;
    }
    // Steps over the LF of a pair so that it ends one line, not two; LF CR is no pair and ends
    // two. The length is tested first because a CR may be the last character.
    if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    lines.push_back(current);
    current.clear();
    ++lineEnds;
  }
  // Only a remainder with characters is a line: "a\r\nb" gives two lines and one line end, while
  // "a\r\n" gives one line and no empty one after it.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// ReadLineText leaves the line end unread, so SkipToNextLine is what moves the loop on; without it
// the same line end would give empty texts for ever.
std::vector<std::string> LinesByText(TextFile& file) {
  std::vector<std::string> lines;
  while (!AtEndOfFile(file)) {
    lines.push_back(ReadLineText(file));
    SkipToNextLine(file);
  }
  return lines;
}

// ReadLineView consumes the line end itself, so no skip is needed here. Each view is copied into a
// string of its own before the next read.
std::vector<std::string> LinesByView(TextFile& file) {
  std::vector<std::string> lines;
  while (!AtEndOfFile(file)) lines.emplace_back(ReadLineView(file));
  return lines;
}

// lineEnds is what linesRead must show after the last line; it is one less than the number of
// lines when the last line has no end.
struct LineCase {
  const char* title;
  std::string content;
  std::vector<std::string> lines;
  long lineEnds;
};

// Must stay above kLineCases, whose initialiser copies it: objects in one source file are
// initialised in the order they are defined.
const std::string kLongLine(100000, 'x');

// Mixed has six line ends: CR LF after a, a lone LF, CR after b, a lone CR, LF after c, a lone CR;
// three of its lines are therefore empty. The literals are split after \x1A because a hex escape
// would swallow a following c or abc as further digits.
const LineCase kLineCases[] = {
    {"CrLf", "a\r\nb\r\n", {"a", "b"}, 2},
    {"LoneCr", "a\rb\r", {"a", "b"}, 2},
    {"LoneLf", "a\nb\n", {"a", "b"}, 2},
    {"Mixed", "a\r\n\nb\r\rc\n\r", {"a", "", "b", "", "c", ""}, 6},
    {"CtrlZMidFile", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}, 1},
    {"CtrlZAfterLineEnd", "a\r\n\x1A\r\nb", {"a"}, 1},
    {"NoFinalLineEnd", "a\r\nb", {"a", "b"}, 1},
    {"EmptyFile", "", {}, 0},
    {"OnlyCtrlZ", "\x1A" "abc", {}, 0},
    {"BlankLinesKeepTheirBlanks", "  \r\n\t\r\n", {"  ", "\t"}, 2},
    {"EightBitCharacters", "\xE0\xE8\xFF\x7F\x01\r\n", {"\xE0\xE8\xFF\x7F\x01"}, 1},
    {"LongLineReadWhole", kLongLine + "\r\nz", {kLongLine, "z"}, 1},
};

class LineRules : public TextFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, ReadLineTextAndSkipToNextLine) {
  const LineCase& c = GetParam();
  TextFile file;
  OpenForReading(file, Put("in.txt", c.content));
  EXPECT_EQ(LinesByText(file), c.lines);
  EXPECT_EQ(file.linesRead(), c.lineEnds);
  CloseFile(file);
}

TEST_P(LineRules, ReadLineView) {
  const LineCase& c = GetParam();
  TextFile file;
  OpenForReading(file, Put("in.txt", c.content));
  EXPECT_EQ(LinesByView(file), c.lines);
  EXPECT_EQ(file.linesRead(), c.lineEnds);
  CloseFile(file);
}

// The titles become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, LineRules, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(TextFileTest, ReadLineTextStopsBeforeTheLineEndAndAtItsMaximum) {
  TextFile file;
  OpenForReading(file, Put("in.txt", "abcdef\r\nxyz\n"));
  // The maximum cuts the line into pieces without losing any of it: "abcd" first, then "ef", which
  // ends early at the CR.
  EXPECT_EQ(ReadLineText(file, 4), "abcd");
  EXPECT_EQ(ReadLineText(file, 4), "ef");
  EXPECT_EQ(ReadLineText(file), "");  // at the line end, which it does not consume
  EXPECT_EQ(file.linesRead(), 0);
  std::string line = "old";
  // A maximum of 0 takes nothing from the file but still clears what the string held.
  ReadLineInto(file, line, 0);
  EXPECT_EQ(line, "");
  SkipToNextLine(file);
  ReadLineInto(file, line);
  EXPECT_EQ(line, "xyz");
  // Only the CR LF after abcdef has been passed; the LF after xyz is still unread.
  EXPECT_EQ(file.linesRead(), 1);
  // A cut line: SkipToNextLine drops the rest.
  OpenForReading(file, Put("cut.txt", std::string(300, 'q') + "\r\nnext\r\n"));
  // 45 of the 300 characters remain on the line after this read.
  EXPECT_EQ(ReadLineText(file, 255), std::string(255, 'q'));
  SkipToNextLine(file);
  EXPECT_EQ(ReadLineText(file, 255), "next");
}

// Lines of every length with every kind of line end, so that lines, CR LF
// pairs and words fall across the reader's block boundaries at every offset.
std::string MixedContent(std::mt19937& random, std::size_t size, std::string_view alphabet) {
  std::string content;
  // The alphabet must not be empty, or size() - 1 would wrap round to a huge index.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> lineLength(0, 400);
  // Ends can also join across lines: a CR, an empty line and then an LF make one CR LF. The
  // expected lines are therefore split from the finished content, not collected while it is built.
  static const char* const kEnds[] = {"\r\n", "\r", "\n", "\r\n\r\n", "\n\r"};
  std::uniform_int_distribution<int> end(0, 4);
  while (content.size() < size) {
    for (int n = lineLength(random); n > 0; --n) content += alphabet[pick(random)];
    content += kEnds[end(random)];
  }
  return content;
}

TEST_F(TextFileTest, LinesAcrossBlockBoundariesMatchAnIndependentSplit) {
  std::mt19937 random(20240601);
  const std::string content = MixedContent(random, 600000, "abc xyz\t");
  const std::string path = Put("in.txt", content);
  long lineEnds = 0;
  const std::vector<std::string> expected = ReferenceLines(content, lineEnds);
  TextFile file;
  OpenForReading(file, path);
  EXPECT_EQ(LinesByView(file), expected);
  EXPECT_EQ(file.linesRead(), lineEnds);
  // Holds because the alphabet has no Ctrl-Z and the content closes with a line end, so reading
  // the lines consumes every byte.
  EXPECT_EQ(file.bytesConsumed(), content.size());
  OpenForReading(file, path);
  EXPECT_EQ(LinesByText(file), expected);
  EXPECT_EQ(file.linesRead(), lineEnds);
  CloseFile(file);
}

// With a leading character every CR LF pair lies across an even boundary,
// without it none does: each line end must count once either way.
TEST_F(TextFileTest, CrLfPairsCountOnceAtEveryAlignment) {
  constexpr long kPairs = 300000;
  std::string pairs;
  for (long i = 0; i < kPairs; ++i) pairs += "\r\n";
  for (const std::string first : {"", "7"}) {
    SCOPED_TRACE("first: " + first);
    const std::string path = Put("in.txt", first + pairs + "5");
    // One entry per pair, the first of them holding the leading character if there is one, and
    // then the 5 that has no line end: 300001 lines for 300000 line ends.
    std::vector<std::string> expected(kPairs, "");
    expected.front() = first;
    expected.push_back("5");
    TextFile file;
    OpenForReading(file, path);
    EXPECT_EQ(LinesByView(file), expected);
    EXPECT_EQ(file.linesRead(), kPairs);
    OpenForReading(file, path);
    EXPECT_EQ(LinesByText(file), expected);
    EXPECT_EQ(file.linesRead(), kPairs);
    OpenForReading(file, path);
    if (!first.empty()) {
      EXPECT_EQ(ReadInteger(file), 7);
    }
    EXPECT_EQ(ReadInteger(file), 5);
    // Line ends passed over while looking for a number count just as those passed by the line
    // reads.
    EXPECT_EQ(file.linesRead(), kPairs);
    CloseFile(file);
  }
}

TEST_F(TextFileTest, WordsAcrossBlockBoundariesAndLines) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> value(-2000000000, 2000000000);
  std::uniform_int_distribution<int> gap(1, 6);
  std::vector<std::int32_t> expected;
  std::string content;
  // gap gives 1 to 6, so the index runs from 0 to 5 and never reaches the closing NUL. At least
  // one blank follows each number, which keeps neighbours from running together.
  static const char kGaps[] = " \t\r\n\v\f";
  while (content.size() < 300000) {
    expected.push_back(value(random));
    content += std::to_string(expected.back());
    for (int n = gap(random); n > 0; --n) content += kGaps[gap(random) - 1];
  }
  TextFile file;
  OpenForReading(file, Put("in.txt", content));
  std::vector<std::int32_t> read;
  while (!AtEndOfFile(file)) {
    read.push_back(ReadInteger(file));
    // Ends the loop if the reader keeps giving words without reaching the end; one word too many
    // is enough to make the comparison fail, unless it is the zero allowed below.
    if (read.size() > expected.size()) break;
  }
  // The blanks after the last word are skipped by one more read, which gives 0.
  if (read.size() == expected.size() + 1 && read.back() == 0) read.pop_back();
  EXPECT_EQ(read, expected);
}

TEST_F(TextFileTest, WordsSkipBlankLinesAndStopBeforeCtrlZ) {
  TextFile file;
  OpenForReading(file, Put("in.txt", "  12\r\n\r\n\t 1.5  \n\n-5\r\n\r\n \x1A 99\r\n"));
  EXPECT_EQ(ReadInteger(file), 12);
  // The count moves only when the next word is looked for: the CR LF after 12 is still unread
  // here. Finding 1.5 passes two line ends, finding -5 two more, and the search that meets the
  // Ctrl-Z the last two, which makes 6.
  EXPECT_EQ(file.linesRead(), 0);
  EXPECT_EQ(ReadReal(file), 1.5L);
  EXPECT_EQ(file.linesRead(), 2);
  EXPECT_EQ(ReadInteger(file), -5);
  EXPECT_EQ(file.linesRead(), 4);
  EXPECT_EQ(ReadInteger(file), 0);  // the Ctrl-Z ends the content
  EXPECT_TRUE(AtEndOfFile(file));
  EXPECT_EQ(file.linesRead(), 6);
}

TEST_F(TextFileTest, WordEndsBeforeItsSeparatorWhichStaysUnread) {
  TextFile file;
  OpenForReading(file, Put("in.txt", " 10\r\nrest of line\r\nnext"));
  EXPECT_EQ(ReadInteger(file), 10);
  // The number stopped right before the CR, so the rest of its line is empty and the next line is
  // reached only by the skip.
  EXPECT_EQ(ReadLineText(file), "");
  SkipToNextLine(file);
  EXPECT_EQ(ReadLineText(file), "rest of line");
}

TEST_F(TextFileTest, ReadingAtTheEndGivesZerosAndEmptyTextsWithoutFailure) {
  for (const char* content : {"", "  \r\n\t\n  ", "\x1A" "12\r\n", "7\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(content));
    TextFile file;
    OpenForReading(file, Put("in.txt", content));
    if (std::string_view(content) == "7\r\n") {
      EXPECT_EQ(ReadInteger(file), 7);
    }
    // The first read of the first round passes any blanks left; the second round shows that
    // reading again at the end changes nothing.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(ReadReal(file), 0);
      EXPECT_EQ(ReadInteger(file), 0);
      EXPECT_EQ(ReadLineText(file), "");
      EXPECT_EQ(ReadLineView(file), "");
      SkipToNextLine(file);
      EXPECT_TRUE(AtEndOfFile(file));
    }
    CloseFile(file);
  }
}

// integer selects ReadInteger over ReadReal, and line is the line the bad word stands on, counted
// from 1.
struct BadWord {
  const char* content;
  bool integer;
  long line;
};

TEST_F(TextFileTest, AWordThatIsNotANumberStopsWith106) {
  const BadWord cases[] = {
      {"1,5", false, 1},        {"12abc", false, 1},         {"-", false, 1},
      {" \r\n\r\n+e5", false, 3}, {"1..2", false, 1},     {"1.5", true, 1},
      {"\n\nabc", true, 3},     {"2147483648", true, 1},     {"-", true, 1},
  };
  for (const BadWord& c : cases) {
    SCOPED_TRACE(c.content);
    TextFile file;
    const std::string path = Put("in.txt", c.content);
    OpenForReading(file, path);
    // The casts to void give both branches one type, since the two readers return different ones.
    Stopped stopped = StopOf([&] { c.integer ? (void)ReadInteger(file) : (void)ReadReal(file); });
    EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
    EXPECT_EQ(stopped.detail.operation, "lettura numero");
    EXPECT_EQ(stopped.detail.fileName, path);
    EXPECT_EQ(stopped.detail.lineNumber, c.line);
  }
}

TEST_F(TextFileTest, ALonePointReadsAsZero) {
  TextFile file;
  OpenForReading(file, Put("in.txt", ". 2.5"));
  // Unlike a lone sign, which stops, the point is a complete word of value 0, and the next read
  // goes on to 2.5.
  EXPECT_EQ(ReadReal(file), 0);
  EXPECT_EQ(ReadReal(file), 2.5L);
}

TEST_F(TextFileTest, WordLimitsLeaveTheRestOfALongWordUnread) {
  const std::string digits70 = std::string(64, '1') + "222222";
  const std::string digits40 = std::string(32, '0') + "12345678";
  TextFile file;
  OpenForReading(file, Put("in.txt", digits70 + "\r\n" + digits40 + "\r\n"));
  // ReadReal takes at most 64 characters, so the six twos left over come out as a number of their
  // own. The expected value comes from strtold because 64 digits are more than a long double holds
  // exactly.
  EXPECT_EQ(ReadReal(file), std::strtold(std::string(64, '1').c_str(), nullptr));
  EXPECT_EQ(ReadReal(file), 222222.0L);
  // ReadInteger takes at most 32 characters: here the 32 zeros, leaving 12345678 for the next
  // read.
  EXPECT_EQ(ReadInteger(file), 0);
  EXPECT_EQ(ReadInteger(file), 12345678);
}

TEST_F(TextFileTest, ProgressCountsTheBytesConsumed) {
  TextFile file;
  OpenForReading(file, Put("in.txt", "ab\r\ncd\r\n\x1A tail"));
  EXPECT_EQ(file.bytesConsumed(), 0u);
  (void)ReadLineView(file);
  EXPECT_EQ(file.bytesConsumed(), 4u);
  (void)ReadLineView(file);
  EXPECT_EQ(file.bytesConsumed(), 8u);
  EXPECT_TRUE(AtEndOfFile(file));
  // The Ctrl-Z and the tail after it are not counted, so the count stays at two lines of four
  // bytes.
  EXPECT_EQ(file.bytesConsumed(), 8u);
}

TEST_F(TextFileTest, OpeningForReadingFailsCleanlyOnMissingFilesAndDirectories) {
  TextFile file;
  // Blanks at the end of a name are dropped before opening, and the detail carries the name
  // without them.
  Stopped missing = StopOf([&] { OpenForReading(file, PathOf("missing.dxf") + "   "); });
  EXPECT_EQ(missing.failureNumber, ENOENT);
  EXPECT_EQ(missing.detail.operation, "apertura");
  EXPECT_EQ(missing.detail.fileName, PathOf("missing.dxf"));
  EXPECT_FALSE(missing.detail.systemMessage.empty());
  EXPECT_EQ(file.mode(), FileMode::Closed);
  EXPECT_EQ(StopOf([&] { OpenForReading(file, dir_.string()); }).failureNumber, EISDIR);
  EXPECT_EQ(TryOpenForReading(file, PathOf("missing.dxf")), ENOENT);
  EXPECT_EQ(TryOpenForReading(file, dir_.string()), EISDIR);
  // The length is given because the view would otherwise end at the NUL and name the file "in"; a
  // name with a NUL inside is refused with EINVAL.
  EXPECT_EQ(TryOpenForReading(file, std::string_view("in\0.txt", 7)), EINVAL);
  EXPECT_EQ(file.mode(), FileMode::Closed);
  EXPECT_EQ(TryOpenForReading(file, Put("in.txt", "x") + "    "), 0);
  EXPECT_EQ(file.mode(), FileMode::Reading);
  EXPECT_EQ(file.name(), PathOf("in.txt"));
  CloseFile(file);
  EXPECT_EQ(file.mode(), FileMode::Closed);
}

// Only a regular file has an end to read to: a device such as /dev/zero
// would be read for ever, and a pipe without a writer would block the open.
// Writing to a device stays possible; to a pipe without a reader it fails at
// once instead of waiting for one.
TEST_F(TextFileTest, OnlyARegularFileIsOpenedForReading) {
  std::filesystem::create_symlink("/dev/zero", PathOf("zero.prp"));
  std::filesystem::create_symlink("/dev/full", PathOf("full.dxf"));
  ASSERT_EQ(mkfifo(PathOf("pipe.dxf").c_str(), 0600), 0);
  TextFile file;
  for (const char* name : {"zero.prp", "full.dxf", "pipe.dxf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TryOpenForReading(file, PathOf(name)), EINVAL);
    // The same refusal is checked through both ways of opening: the error returned, and the stop
    // with its operation.
    const Stopped stopped = StopOf([&] { OpenForReading(file, PathOf(name)); });
    EXPECT_EQ(stopped.failureNumber, EINVAL);
    EXPECT_EQ(stopped.detail.operation, "apertura");
    EXPECT_EQ(file.mode(), FileMode::Closed);
  }
  EXPECT_EQ(TryCreateForWriting(file, PathOf("pipe.dxf")), ENXIO) << "a pipe without a reader, refused at once";
  EXPECT_EQ(TryCreateForWriting(file, "/dev/null"), 0);
  WriteText(file, "scartato");
  CloseFile(file);
  OpenForAppending(file, "/dev/null");
  CloseFile(file);
}

TEST_F(TextFileTest, ReadingAndWritingInTheWrongModeStop) {
  TextFile file;
  CreateForWriting(file, PathOf("out.txt"));
  WriteText(file, "x");
  EXPECT_EQ(StopOf([&] { (void)ReadLineText(file); }).failureNumber, EBADF);
  CloseFile(file);
  OpenForReading(file, PathOf("out.txt"));
  EXPECT_EQ(StopOf([&] { WriteText(file, "y"); }).failureNumber, EBADF);
  // Neither refused call touched the content: the x written before the failed read reached the
  // file at closing, and the y did not.
  EXPECT_EQ(Contents(PathOf("out.txt")), "x");
}

}  // namespace
}  // namespace quilmora
