// The writer's forms: tags as read, coordinates in the files' field, tags
// a stage makes, and head fields set when the run ends.

#include "dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "dxf_fixture.h"
#include "textio/real_format.h"

namespace quilmora::testing {
namespace {

using namespace dxf;

TEST(DxfWriter, FormsAndFieldsSetAtTheEnd) {
  ScratchDirectory scratch("quilmora-writer");
  const std::string path = scratch.PathOf("out.dxf");
  TextFile file;
  CreateForWriting(file, path);
  DxfWriter writer(file);
  writer.WriteTag(9, "$HANDSEED");
  const DxfWriter::Field seed = writer.ReserveField(8);
  writer.WriteTag(1071, "x");
  writer.WriteTag(-1, "y");
  writer.WriteCoordinate(-2.5L);
  const std::string longLine(20000, 'l');
  writer.WriteLine(longLine);
  for (int i = 0; i < 2000; ++i) writer.WriteCoordinate(i);
  EXPECT_TRUE(writer.SetField(seed, "1A2B"));
  EXPECT_FALSE(writer.SetField(seed, "123456789"));
  writer.Finish();
  CloseFile(file);

  std::string expected = "  9\r\n$HANDSEED\r\n    1A2B\r\n1071\r\nx\r\n -1\r\ny\r\n     -2.500000\r\n" + longLine + "\r\n";
  for (int i = 0; i < 2000; ++i) expected += RealToFieldText(i, 14, 6) + "\r\n";
  EXPECT_EQ(ReadWholeFile(path), expected);
}

// Lines of every short length, each alone in an allocation of its exact
// size, so that a copy reading past a line's end reads outside it (which
// the address sanitizer reports): stream lines, and the code lines of a
// coordinate group, given as a stage gives them, without room behind.
TEST(DxfWriter, ShortLinesCopiedWithoutReadingPastThem) {
  ScratchDirectory scratch("quilmora-writer");
  const std::string path = scratch.PathOf("out.dxf");
  TextFile file;
  CreateForWriting(file, path);
  DxfWriter writer(file);
  std::string expected;
  for (std::size_t length = 0; length <= 24; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + (i + length) % 26));
    const std::unique_ptr<char[]> alone(new char[length == 0 ? 1 : length]);
    text.copy(alone.get(), length);
    const std::string_view line(alone.get(), length);
    writer.CopyStreamLine(line);
    expected += text + "\r\n";
    const std::string_view codeLines[3] = {line, line.substr(0, length / 2), line};
    writer.WriteGroup(codeLines, 1, -2, Real(length));
    for (int i = 0; i < 3; ++i) {
      const Real value = i == 0 ? 1 : i == 1 ? -2 : Real(length);
      expected += std::string(codeLines[i]) + "\r\n" + RealToFieldText(value, 14, 6) + "\r\n";
    }
  }
  writer.Finish();
  CloseFile(file);
  EXPECT_EQ(ReadWholeFile(path), expected);
}

}  // namespace
}  // namespace quilmora::testing
