// A block's entity as the head keeps it, packed: every tag comes back as it
// went in, and a block section is held in a few times its text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/head_definitions.h"
#include "dxf/stored_entity.h"

namespace quilmora::dxf {
namespace {

struct Given {
  std::string codeLine, valueLine;
  long line;
  std::int32_t code;
  bool isCode, hasValue;
};

// Codes and lines of every size (numbers of one byte and of several),
// negative codes and lines going back, empty and long values, a code line
// that is no code, a tag without its value.
TEST(StoredEntityTest, EveryTagComesBackAsItWentIn) {
  const std::vector<Given> given = {
      {"  0", "LINE", 41, 0, true, true},
      {"  8", "", 43, 8, true, true},
      {" 10", std::string(300, '7'), 45, 10, true, true},
      {"1071", "-12", 300000, 1071, true, true},
      {"-5", "x", 300002, -5, true, true},
      {"2147483647", "max", 9, 2147483647, true, true},
      {"-2147483648", "min", 3'000'000'000L, -2147483647 - 1, true, true},
      {"codice?", "valore", 3'000'000'002L, 0, false, true},
      {" 62", "", 3'000'000'004L, 62, true, false},
  };
  StoredEntity stored;
  for (const Given& g : given) {
    Tag tag;
    tag.codeLine = g.codeLine;
    tag.valueLine = g.valueLine;
    tag.line = g.line;
    tag.code = g.code;
    tag.isCode = g.isCode;
    tag.hasValue = g.hasValue;
    tag.valueIsWord = true;
    tag.asRead = "ignorato";
    stored.Add(tag);
  }
  stored.Seal();
  ASSERT_EQ(stored.size(), given.size());
  std::size_t i = 0;
  for (const Tag& tag : stored) {
    ASSERT_LT(i, given.size());
    const Given& g = given[i++];
    SCOPED_TRACE(g.codeLine);
    EXPECT_EQ(tag.codeLine, g.codeLine);
    EXPECT_EQ(tag.valueLine, g.valueLine);
    EXPECT_EQ(tag.line, g.line);
    EXPECT_EQ(tag.code, g.code);
    EXPECT_EQ(tag.isCode, g.isCode);
    EXPECT_EQ(tag.hasValue, g.hasValue);
    EXPECT_FALSE(tag.valueIsWord);
    EXPECT_TRUE(tag.asRead.empty());
  }
  EXPECT_EQ(i, given.size());
  EXPECT_EQ(stored[3].valueLine, "-12");
  EXPECT_EQ(stored.front().valueLine, "LINE");
  const StoredEntity none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.begin() == none.end());
}

// The head reading a block section of usual entities (lines, faces,
// polyline vertices, as a CAD program writes them) holds their tags in at
// most three times the section's text, room of the lists included.
TEST(StoredEntityTest, ABlockSectionIsHeldInAFewTimesItsText) {
  std::string text;
  const auto add = [&text](int code, const std::string& value) {
    const std::string number = std::to_string(code);
    text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "\n" + value + "\n";
  };
  add(0, "SECTION");
  add(2, "BLOCKS");
  for (int b = 0; b < 200; ++b) {
    add(0, "BLOCK");
    add(8, "0");
    add(2, "B" + std::to_string(b));
    add(70, "0");
    for (int i = 0; i < 30; ++i) {
      add(0, i % 3 == 0 ? "VERTEX" : "LINE");
      add(8, "0");
      for (const int code : {10, 20, 30, 11, 21, 31}) add(code, std::to_string(i * 1.234567 + code));
    }
    add(0, "ENDBLK");
  }
  add(0, "ENDSEC");
  HeadDefinitions definitions;
  HeadReader reader(definitions);
  long line = 1;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t codeEnd = text.find('\n', at);
    const std::size_t valueEnd = text.find('\n', codeEnd + 1);
    Tag tag;
    tag.codeLine = std::string_view(text).substr(at, codeEnd - at);
    tag.valueLine = std::string_view(text).substr(codeEnd + 1, valueEnd - codeEnd - 1);
    tag.isCode = ReadGroupCode(tag.codeLine, tag.code);
    tag.hasValue = true;
    tag.line = line;
    line += 2;
    reader.Take(tag);
    at = valueEnd + 1;
  }
  ASSERT_EQ(definitions.blocks.size(), 200u);
  std::size_t room = 0;
  for (const auto& [name, block] : definitions.blocks) {
    room += sizeof(Block) + name.capacity() + block.entities.capacity() * sizeof(StoredEntity);
    for (const StoredEntity& entity : block.entities) room += entity.room();
  }
  EXPECT_LE(room, 3 * text.size()) << room << " bytes for " << text.size();
}

}  // namespace
}  // namespace quilmora::dxf
