/*
 * Tells a model's format from its leading bytes, falling back to text when neither signature
 * matches or the file cannot be opened.
 */
#include "dxf/model_format.h"

#include <cstdio>
#include <string>

namespace quilmora::dxf {
namespace {

// The explicit length keeps the final NUL, at which conversion from the bare literal would stop.
constexpr std::string_view kBinaryDxfSignature{"AutoCAD Binary DXF\r\n\x1A\0", kModelSignatureSize};
static_assert(kBinaryDxfSignature.size() == kModelSignatureSize);
// "AC10" then the two digits of the version: AC1009, AC1015, AC1032...
constexpr std::string_view kDwgPrefix = "AC10";
constexpr std::size_t kDwgSignatureSize = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ModelFormat ModelFormatOf(std::string_view bytes) {
  if (bytes.substr(0, kModelSignatureSize) == kBinaryDxfSignature) return ModelFormat::BinaryDxf;
  // The size test comes first so that bytes[4] and bytes[5] exist; AC1015 matches, AC10 alone is
  // text.
  if (bytes.size() >= kDwgSignatureSize && bytes.substr(0, kDwgPrefix.size()) == kDwgPrefix && IsDigit(bytes[4]) &&
      IsDigit(bytes[5])) {
    return ModelFormat::Dwg;
  }
  return ModelFormat::Text;
}

ModelFormat ProbeModelFormat(std::string_view name) {
  std::FILE* file = std::fopen(std::string(name).c_str(), "rb");
  if (file == nullptr) return ModelFormat::Text;
  char bytes[kModelSignatureSize];
  const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  return ModelFormatOf(std::string_view(bytes, count));
}

}  // namespace quilmora::dxf
