// The direct access to a text file's buffers that the DXF layer uses: blocks
// of the readable content mixed with the ordinary reads, and reserved output
// mixed with the ordinary writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

TEST_F(TextFileTest, BlocksFollowTheLineReadsAndEndBeforeACtrlZ) {
  std::mt19937 random(99);
  // Longer than the file's buffer, so that blocks are read both from the
  // buffer and straight from the file, and the marker is met by a read.
  const std::string readable = RandomLines(random, 3 << 20) + "end";
  TextFile file;
  OpenForReading(file, Put("in.txt", readable + "\x1A" "after\r\n"));
  std::uniform_int_distribution<std::size_t> size(0, 100000);
  std::string seen;
  std::vector<char> block(100000);
  for (int step = 0;; ++step) {
    ASSERT_LT(step, 1000000);
    if (step % 5 == 0 && !AtEndOfFile(file) && readable[seen.size()] != '\n') {
      // An ordinary read in between: the line from here.
      const std::size_t end = readable.find_first_of("\r\n", seen.size());
      ASSERT_EQ(ReadLineView(file), std::string_view(readable).substr(seen.size(), end - seen.size()));
      std::size_t next = end == std::string::npos ? readable.size() : end + 1;
      if (next < readable.size() && readable[end] == '\r' && readable[next] == '\n') ++next;
      seen.append(readable, seen.size(), next - seen.size());
      continue;
    }
    const std::size_t asked = size(random);
    const std::size_t taken = ReadBlock(file, block.data(), asked, 0);
    ASSERT_LE(taken, asked);
    if (taken == 0 && asked > 0) break;
    seen.append(block.data(), taken);
    ASSERT_EQ(file.bytesConsumed(), seen.size());
  }
  EXPECT_EQ(seen, readable);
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
