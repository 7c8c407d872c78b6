// Telling a text DXF from a binary DXF and a drawing in the native format by
// the first bytes.

#include "dxf/model_format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.h"

namespace quilmora::testing {
namespace {

using dxf::ModelFormat;

// The length is given because the signature ends in a NUL, at which a string built from the bare
// literal would stop: 18 characters, CR, LF, 0x1A and NUL make 22.
const std::string kBinarySignature("AutoCAD Binary DXF\r\n\x1A\0", 22);

TEST(ModelFormatTest, TheSignaturesAndTheirNearMisses) {
  // Text is the answer for whatever matches neither signature, the empty input included. A native
  // drawing needs capital AC and four digits from the very first byte, so a short, lower-case or
  // indented one is Text.
  const struct {
    std::string bytes;
    ModelFormat format;
  } cases[] = {
      {kBinarySignature + std::string("\0\0SECTION\0", 10), ModelFormat::BinaryDxf},
      {kBinarySignature, ModelFormat::BinaryDxf},
      {kBinarySignature.substr(0, 21), ModelFormat::Text},  // no NUL: cut short
      {std::string("AutoCAD Binary DXF\n\x1A\0", 21), ModelFormat::Text},
      {std::string("autocad binary dxf\r\n\x1A\0", 22), ModelFormat::Text},
      {"AC1015\0\0\0\0\0\x06", ModelFormat::Dwg},
      {"AC1032", ModelFormat::Dwg},
      {"AC1009", ModelFormat::Dwg},
      {"AC10", ModelFormat::Text},
      {"AC10x5", ModelFormat::Text},
      {"ac1015", ModelFormat::Text},
      {" AC1015", ModelFormat::Text},
      {"  0\r\nSECTION\r\n  2\r\nHEADER\r\n", ModelFormat::Text},
      {"999\r\nAC1015 written by hand\r\n", ModelFormat::Text},
      {"", ModelFormat::Text},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(dxf::ModelFormatOf(row.bytes), row.format);
  }
}

TEST(ModelFormatTest, ProbesTheFileAndLeavesItAsItWas) {
  ScratchDirectory scratch;
  const std::string binary = kBinarySignature + std::string(100, '\0');
  EXPECT_EQ(dxf::ProbeModelFormat(scratch.Put("binario.dxf", binary)), ModelFormat::BinaryDxf);
  // The probe must leave the bytes alone, since the run opens the same file afterwards.
  EXPECT_EQ(scratch.Contents("binario.dxf"), binary);
  EXPECT_EQ(dxf::ProbeModelFormat(scratch.Put("disegno.dxf", "AC1018")), ModelFormat::Dwg);
  // Three bytes, fewer than either signature needs: a short read counts as Text, not as a failure.
  EXPECT_EQ(dxf::ProbeModelFormat(scratch.Put("breve.dxf", "  0")), ModelFormat::Text);
  EXPECT_EQ(dxf::ProbeModelFormat(scratch.PathOf("manca.dxf")), ModelFormat::Text) << "left to the run's open";
}

}  // namespace
}  // namespace quilmora::testing
