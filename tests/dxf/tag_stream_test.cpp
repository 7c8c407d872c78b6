// The tag stream against the plain split of the same text into lines: the
// same lines, paired as code and value, with the same numbers, whatever the
// line ends, the lengths, the buffer's size and how far ahead it is peeked.

#include "dxf/tag_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "dxf_fixture.h"

namespace quilmora::testing {
namespace {

using dxf::Tag;
using dxf::TagStream;

struct ExpectedTag {
  std::string codeLine;
  std::string valueLine;
  long line;
  bool isCode;
  std::int32_t code;
  bool hasValue;
};

std::vector<ExpectedTag> ReferenceTags(std::string_view content) {
  const std::vector<std::string> lines = SplitLines(content);
  std::vector<ExpectedTag> tags;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    ExpectedTag tag{lines[i], i + 1 < lines.size() ? lines[i + 1] : "", static_cast<long>(i + 1), false, 0,
                    i + 1 < lines.size()};
    tag.isCode = dxf::ReadGroupCode(tag.codeLine, tag.code);
    tags.push_back(tag);
  }
  return tags;
}

// Reads every tag, peeking up to `ahead` tags before passing one.
std::vector<ExpectedTag> StreamTags(std::string_view content, std::size_t capacity, std::uint32_t seed) {
  InputText input(content);
  TagStream stream(input.file(), capacity);
  std::mt19937 random(seed);
  std::vector<ExpectedTag> tags;
  std::uint64_t consumed = 0;
  while (true) {
    // Look ahead first, so that the text of the next tag may be moved.
    const std::size_t ahead = std::uniform_int_distribution<std::size_t>(0, TagStream::kLookahead - 1)(random);
    stream.Peek(ahead);
    const Tag* tag = stream.Peek(0);
    if (tag == nullptr) break;
    EXPECT_EQ(stream.bytesConsumed(), consumed);
    tags.push_back({std::string(tag->codeLine), std::string(tag->valueLine), tag->line, tag->isCode,
                    tag->isCode ? tag->code : 0, tag->hasValue});
    if (!tag->asRead.empty()) {
      EXPECT_EQ(tag->asRead, std::string(tag->codeLine) + "\r\n" + std::string(tag->valueLine) + "\r\n");
    }
    stream.Advance();
    consumed = stream.bytesConsumed();
  }
  return tags;
}

void ExpectSameTags(const std::vector<ExpectedTag>& got, const std::vector<ExpectedTag>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].codeLine, want[i].codeLine);
    EXPECT_EQ(got[i].valueLine, want[i].valueLine);
    EXPECT_EQ(got[i].line, want[i].line);
    EXPECT_EQ(got[i].isCode, want[i].isCode);
    EXPECT_EQ(got[i].code, want[i].code);
    EXPECT_EQ(got[i].hasValue, want[i].hasValue);
  }
}

struct TextCase {
  const char* name;
  std::string content;
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class TagStreamRules : public ::testing::TestWithParam<TextCase> {};

TEST_P(TagStreamRules, TagsAsTheLinesPairUp) {
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{7}, std::size_t{64}, TagStream::kDefaultCapacity}) {
    SCOPED_TRACE(capacity);
    ExpectSameTags(StreamTags(GetParam().content, capacity, 1), ReferenceTags(GetParam().content));
  }
}

const TextCase kTexts[] = {
    {"Empty", ""},
    {"UsualPairs", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n 10\r\n1.5\r\n"},
    {"LoneLfAndCr", "  0\nPOINT\r 10\n1.5\r\n 20\r2\n"},
    {"CrLfSplitAsCrThenLf", "  0\r\r\nA\n\r"},
    {"NoLineEndAtTheEnd", "  0\r\nEOF"},
    {"CodeLineEndsTheInput", "  0\r\nEOF\r\n 10\r\n"},
    {"CtrlZEndsTheContent", "  0\r\nEOF\r\n\x1A 10\r\n1\r\n"},
    {"CodeSpellings", "10\r\na\r\n 10 \r\nb\r\n\t-1\t\r\nc\r\n+5\r\nd\r\n1 0\r\ne\r\nA\r\nf\r\n2147483648\r\ng\r\n"},
    {"EmptyLines", "\r\n\r\n\r\n\n\n"},
    {"ValuesWithBlanks", "  1\r\n  a text  \r\n 10\r\n 1.5 mm\r\n"},
    {"LongLines", " 1\r\n" + std::string(100000, 'x') + "\r\n" + std::string(70000, '7') + "\n\r\n"},
    {"ValueOfThirtyOneAndThirtyTwo", "  1\r\n" + std::string(31, 'v') + "\r\n  1\r\n" + std::string(32, 'w') + "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, TagStreamRules, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Random texts of every kind of line, through buffers of every size.
TEST(TagStream, RandomTextsThroughSmallAndLargeBuffers) {
  std::mt19937 random(42);
  const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  const char* const codes[] = {"  0", " 10", " 20", "999", "8", "  8 ", "x", ""};
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const int lines = std::uniform_int_distribution<int>(0, 400)(random);
    for (int i = 0; i < lines; ++i) {
      if (i % 2 == 0) {
        text += codes[random() % 8];
      } else {
        text += std::string(std::uniform_int_distribution<std::size_t>(0, random() % 10 == 0 ? 300 : 40)(random),
                            static_cast<char>('a' + random() % 26));
      }
      if (i + 1 < lines || random() % 2 == 0) text += ends[random() % 5];
    }
    for (const std::size_t capacity : {std::size_t{5}, std::size_t{33}, std::size_t{300}, std::size_t{100000}}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " capacity " << capacity);
      ExpectSameTags(StreamTags(text, capacity, static_cast<std::uint32_t>(round)), ReferenceTags(text));
    }
  }
}

// A tag held while others are peeked keeps its text when the buffer moves
// or grows under it.
TEST(TagStream, PeekedTagsSurviveRefillsAndGrowth) {
  const std::string text = "  1\r\n" + std::string(50, 'a') + "\r\n  2\r\n" + std::string(90, 'b') + "\r\n  3\r\nc\r\n";
  InputText input(text);
  TagStream stream(input.file(), 16);
  const Tag* first = stream.Peek(0);
  ASSERT_NE(first, nullptr);
  const Tag* third = stream.Peek(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->valueLine, std::string(50, 'a'));
  EXPECT_EQ(stream.Peek(1)->valueLine, std::string(90, 'b'));
  EXPECT_EQ(third->valueLine, "c");
  EXPECT_EQ(third->line, 5);
  stream.Advance(3);
  EXPECT_EQ(stream.Peek(0), nullptr);
  EXPECT_EQ(stream.bytesConsumed(), text.size());
}

// Where the input ended, once it has: its last line, and whether a Ctrl-Z
// ended it and on which line (the last when that line has no line end),
// whatever the buffer's size.
TEST(TagStream, TellsTheLastLineAndTheEndMarkersLine) {
  struct Case {
    const char* name;
    std::string text;
    long lastLine;
    bool marker;
    long markerLine;
  };
  const Case cases[] = {
      {"Empty", "", 0, false, 1},
      {"LineEndAtTheEnd", "  0\r\nEOF\r\n", 2, false, 3},
      {"NoLineEndAtTheEnd", "  0\r\nEOF", 2, false, 2},
      {"CodeLineAlone", "  0\r\nLINE\r\n  8\n", 3, false, 4},
      {"MarkerInsideALine", "  1\r\nQuil\x1Amora\r\n  0\r\nEOF\r\n", 2, true, 2},
      {"MarkerAtALineStart", "  1\r\nQuilmora\r\n\x1A  0\r\nEOF\r\n", 2, true, 3},
      {"MarkerAfterALoneCr", "  1\rQuilmora\r\x1A\r\n", 2, true, 3},
      {"MarkerFirst", "\x1A  0\r\nEOF\r\n", 0, true, 1},
  };
  for (const Case& c : cases) {
    for (const std::size_t capacity : {std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(::testing::Message() << c.name << " capacity " << capacity);
      InputText input(c.text);
      TagStream stream(input.file(), capacity);
      while (stream.Peek(0) != nullptr) stream.Advance();
      EXPECT_EQ(stream.lastLine(), c.lastLine);
      EXPECT_EQ(stream.endedByMarker(), c.marker);
      if (c.marker) EXPECT_EQ(stream.endMarkerLine(), c.markerLine);
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
