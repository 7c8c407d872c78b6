// The writer's forms: tags as read, coordinates in the files' field, tags
// a stage makes, and head fields set when the run ends.

#include "dxf/dxf_writer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quilmora::testing
