#include "params/parameter_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "textio/real_format.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

// Width 23 with negative decimals: the exponent form with 15 significant digits.
constexpr int kValueWidth = 23;
constexpr int kExponentForm = -1;

void WriteValue(TextFile& file, Real value) { WriteReal(file, value, kValueWidth, kExponentForm); }

// A centre coordinate or the radius, refused as a malformed number would be
// when its saved text would not read back.
Real ReadValue(TextFile& file) {
  const Real value = ReadReal(file);
  if (!ParameterValueReadsBack(value)) {
    UnrecoverableErrorStop(kFailureInvalidNumber, {"lettura numero", file.name(), file.linesRead() + 1, ""});
  }
  return value;
}

// The kind is a 16-bit number; a word beyond that range stays out of range
// rather than wrapping round onto a real kind.
ProjectionKind ToKind(std::int32_t value) {
  return static_cast<ProjectionKind>(std::clamp<std::int32_t>(
      value, std::numeric_limits<ProjectionKind>::min(), std::numeric_limits<ProjectionKind>::max()));
}

}  // namespace

bool ParameterValueReadsBack(Real value) {
  const std::string text = RealToText(value, FormDigitsFor(kValueWidth, kExponentForm));
  // A positive value's text begins with its sign's blank, which the reader
  // skips before the word.
  const std::size_t word = text.find_first_not_of(' ');
  Real back = 0;
  return word != std::string::npos && ParseRealWord(std::string_view(text).substr(word), back);
}

void SaveParameterFile(const WorkingState& state) {
  const ProjectionParams& params = state.params;
  TextFile file;
  CreateReplacing(file, state.parameterName.text());
  WriteText(file, kBanner, 0);
  EndLine(file);
  WriteValue(file, params.centre.x);
  WriteChar(file, ' ', 0);
  WriteValue(file, params.centre.y);
  WriteChar(file, ' ', 0);
  WriteValue(file, params.centre.z);
  EndLine(file);
  WriteValue(file, params.radius);
  EndLine(file);
  WriteInteger(file, params.kind, 0);
  EndLine(file);
  EndLine(file);
  CloseFile(file);
}

void RestoreParameterFile(WorkingState& state) {
  ProjectionParams& params = state.params;
  TextFile file;
  OpenForReading(file, state.parameterName.text());
  // The values are found by their order, not by their lines: each read skips
  // line ends before its word, and only what follows the third value, the
  // radius and the kind on their lines is dropped. The banner line is never
  // compared.
  SkipToNextLine(file);
  params.centre.x = ReadValue(file);
  params.centre.y = ReadValue(file);
  params.centre.z = ReadValue(file);
  SkipToNextLine(file);
  params.radius = ReadValue(file);
  SkipToNextLine(file);
  params.kind = ToKind(ReadInteger(file));
  SkipToNextLine(file);
  CloseFile(file);
}

}  // namespace quilmora
