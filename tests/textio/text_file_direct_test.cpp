// The direct access to a text file's buffers that the DXF run's inner loop
// uses: windows onto the unread bytes that survive refills, mixed with the
// ordinary reads, and reserved output mixed with the ordinary writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "text_file_fixture.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::TextFileTest;

std::string RandomLines(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> length(0, 300);
  std::uniform_int_distribution<int> letter('a', 'z');
  static const char* const kEnds[] = {"\r\n", "\r", "\n"};
  std::uniform_int_distribution<int> end(0, 2);
  std::string content;
  while (content.size() < size) {
    for (int n = length(random); n > 0; --n) content += static_cast<char>(letter(random));
    content += kEnds[end(random)];
  }
  return content;
}

// The line ends in content[from, to), counted as the reader counts them.
long LineEndsIn(const std::string& content, std::size_t from, std::size_t to) {
  long count = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (content[i] == '\r' || (content[i] == '\n' && (i == 0 || content[i - 1] != '\r'))) ++count;
  }
  return count;
}

TEST_F(TextFileTest, InputWindowsShowTheUnreadBytesAcrossRefillsAndMixWithLineReads) {
  std::mt19937 random(99);
  const std::string content = RandomLines(random, 400000);
  TextFile file;
  OpenForReading(file, Put("in.txt", content));
  std::uniform_int_distribution<std::size_t> wanted(1, 2 * kDirectAccessLimit);
  std::size_t position = 0;
  long lineEnds = 0;
  for (int step = 0; position < content.size(); ++step) {
    ASSERT_LT(step, 1000000);
    if (step % 7 == 3 && content[position] != '\n') {
      // An ordinary read in between: the line from here, as ReadLineView gives it.
      const std::size_t end = content.find_first_of("\r\n", position);
      const std::string_view line = ReadLineView(file);
      ASSERT_EQ(line, std::string_view(content).substr(position, end - position));
      std::size_t next = end + 1;
      if (content[end] == '\r' && next < content.size() && content[next] == '\n') ++next;
      position = next;
      ++lineEnds;
      ASSERT_EQ(file.linesRead(), lineEnds);
      continue;
    }
    const std::size_t asked = wanted(random);
    const InputWindow window = PeekInput(file, asked);
    const std::size_t size = static_cast<std::size_t>(window.end - window.begin);
    ASSERT_EQ(std::string_view(window.begin, size), std::string_view(content).substr(position, size));
    if (!window.last) {
      ASSERT_GE(size, std::min(asked, kDirectAccessLimit));
    } else {
      ASSERT_EQ(position + size, content.size());
    }
    const std::size_t taken = std::uniform_int_distribution<std::size_t>(0, size)(random);
    const long ends = LineEndsIn(content, position, position + taken);
    ConsumeInput(file, window.begin + taken, ends);
    position += taken;
    lineEnds += ends;
    ASSERT_EQ(file.bytesConsumed(), position);
    ASSERT_EQ(file.linesRead(), lineEnds);
  }
  EXPECT_TRUE(AtEndOfFile(file));
  const InputWindow last = PeekInput(file, 10);
  EXPECT_EQ(last.begin, last.end);
  EXPECT_TRUE(last.last);
  CloseFile(file);
}

TEST_F(TextFileTest, AnInputWindowEndsBeforeACtrlZ) {
  // Longer than any buffer, so that the marker is met by a refill.
  const std::string readable = std::string(3 << 20, 'x') + "\r\nend";
  TextFile file;
  OpenForReading(file, Put("in.txt", readable + "\x1A" "after\r\n"));
  std::string seen;
  for (;;) {
    const InputWindow window = PeekInput(file, kDirectAccessLimit);
    const std::string_view shown(window.begin, static_cast<std::size_t>(window.end - window.begin));
    if (window.last) {
      seen += shown;
      break;
    }
    ASSERT_GE(shown.size(), 2u);
    // Two bytes stay unread, to be moved to the front by the next refill.
    seen += shown.substr(0, shown.size() - 2);
    ConsumeInput(file, window.end - 2, 0);
  }
  EXPECT_EQ(seen, readable);
  ConsumeInput(file, PeekInput(file, 1).end, 1);
  EXPECT_TRUE(AtEndOfFile(file));
  EXPECT_EQ(file.linesRead(), 1);
  CloseFile(file);
}

TEST_F(TextFileTest, ReservedOutputMixesWithOrdinaryWrites) {
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> size(0, kDirectAccessLimit);
  std::string expected;
  TextFile file;
  const std::string path = PathOf("out.txt");
  CreateForWriting(file, path);
  while (expected.size() < 500000) {
    const std::size_t n = size(random);
    char* out = ReserveOutput(file, n);
    const std::size_t used = n / 2;  // less than reserved, as the run often does
    const char fill = static_cast<char>('a' + expected.size() % 26);
    std::memset(out, fill, used);
    CommitOutput(file, out + used);
    expected.append(used, fill);
    WriteText(file, "|", 3);
    expected += "  |";
  }
  CloseFile(file);
  EXPECT_EQ(Contents(path), expected);
}

}  // namespace
}  // namespace quilmora
