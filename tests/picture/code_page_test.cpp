// Layer names from the model's code page to UTF-8.

#include "picture/code_page.h"

#include <gtest/gtest.h>

namespace quilmora::picture {
namespace {

struct TextRow {
  const char* codePage;  // $DWGCODEPAGE, or empty
  const char* release;   // $ACADVER, or empty
  std::string bytes;
  std::string utf8;
};

class ModelTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(ModelTextTest, ToUtf8) {
  const TextRow& row = GetParam();
  ModelText text;
  if (*row.codePage != '\0') text.SetCodePage(row.codePage);
  if (*row.release != '\0') text.SetRelease(row.release);
  EXPECT_EQ(text.ToUtf8(row.bytes), row.utf8) << row.codePage << " " << row.release << " " << row.bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelTextTest,
    ::testing::Values(TextRow{"", "", "MURI", "MURI"},
                      TextRow{"", "", "Citt\xE0 \x80", "Citt\u00E0 \u20AC"},  // Windows Western without a statement
                      TextRow{"ANSI_1252", "AC1015", "PI\xD9", "PI\u00D9"},
                      TextRow{"ansi_1251", "AC1015", "\xCF\xEB\xE0\xED", "\u041F\u043B\u0430\u043D"},
                      TextRow{"ANSI_1253", "AC1009", "\xD3\xF4", "\u03A3\u03C4"},
                      TextRow{"ANSI_932", "AC1015", "\x93\xFA", "\u65E5"},  // a double-byte page
                      TextRow{"ANSI_1252", "AC1021", "Citt\xC3\xA0", "Citt\u00E0"},  // UTF-8 from AC1021 on
                      TextRow{"", "AC1024", "a\xFF" "b", "a\uFFFD" "b"},            // no UTF-8 sequence
                      TextRow{"", "", "\\U+00E8 e \\U+4E2D", "\u00E8 e \u4E2D"},    // escapes in any release
                      TextRow{"", "", "\\U+12", "\\U+12"},                            // too short to be one
                      TextRow{"ANSI_1252", "", "\x81", "\uFFFD"},                    // a byte 1252 leaves empty
                      TextRow{"ANSI_99999", "", "\xE8", "\u00E8"}));                 // unknown: 1252

}  // namespace
}  // namespace quilmora::picture
