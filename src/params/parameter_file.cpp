#include "params/parameter_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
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

// The view's lines after the five: the aim when it is not straight along
// +Y, the field of view when it is set. A reader that knows only the five
// lines stops after the kind and never sees them; without them, the aim
// and the field of view are their defaults.
constexpr std::string_view kAimLabel = "Direzione di vista";
constexpr std::string_view kFieldOfViewLabel = "Campo visivo";
// The most lines after the kind looked at for them.
constexpr int kMostViewLines = 16;

void WriteLabelledValues(TextFile& file, std::string_view label, std::initializer_list<Real> values) {
  WriteText(file, label, 0);
  for (const Real value : values) {
    WriteChar(file, ' ', 0);
    WriteValue(file, value);
  }
  EndLine(file);
}

void WriteViewLines(TextFile& file, const WorkingState& state) {
  if (!state.aim.IsDefault()) WriteLabelledValues(file, kAimLabel, {state.aim.yaw, state.aim.pitch, state.aim.roll});
  const FieldOfView& field = state.curves.fieldOfView;
  if (field.on) WriteLabelledValues(file, kFieldOfViewLabel, {field.horizontal, field.vertical});
}

// The values after `label` on a line that begins with it, `count` of them;
// a word that is not such a value, or one missing, stops the program as a
// malformed number does, at that line.
template <std::size_t count>
bool ReadLabelledValues(TextFile& file, std::string_view line, std::string_view label,
                        std::array<Real, count>& values) {
  // Blanks or tabs between the words, as the other values may have.
  constexpr std::string_view kBetween = " \t";
  if (!line.starts_with(label) || (line.size() > label.size() && kBetween.find(line[label.size()]) == kBetween.npos)) {
    return false;
  }
  std::string_view rest = line.substr(label.size());
  for (Real& value : values) {
    const std::size_t begin = rest.find_first_not_of(kBetween);
    const std::size_t end = begin == std::string_view::npos ? begin : rest.find_first_of(kBetween, begin);
    const std::string_view word = begin == std::string_view::npos ? std::string_view() : rest.substr(begin, end - begin);
    if (word.empty() || !ParseRealWord(word, value) || !ParameterValueReadsBack(value)) {
      UnrecoverableErrorStop(kFailureInvalidNumber, {"lettura numero", file.name(), file.linesRead(), ""});
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  return true;
}

// The lines after the kind, if any: the aim and the field of view. A pitch
// beyond -90 to 90 or a field of view of 0 or less is refused as a
// malformed number.
void ReadViewLines(TextFile& file, WorkingState& state) {
  state.aim = {};
  state.curves.fieldOfView = {};
  for (int lines = 0; lines < kMostViewLines && !AtEndOfFile(file); ++lines) {
    const std::string line = ReadLineText(file);
    SkipToNextLine(file);
    const auto refuse = [&] {
      UnrecoverableErrorStop(kFailureInvalidNumber, {"lettura numero", file.name(), file.linesRead(), ""});
    };
    if (std::array<Real, 3> aim; ReadLabelledValues(file, line, kAimLabel, aim)) {
      if (aim[1] < kLeastPitch || aim[1] > kMostPitch) refuse();
      state.aim = {aim[0], aim[1], aim[2]};
    } else if (std::array<Real, 2> field; ReadLabelledValues(file, line, kFieldOfViewLabel, field)) {
      if (!(field[0] > 0) || !(field[1] > 0)) refuse();
      state.curves.fieldOfView = {true, field[0], field[1]};
    }
  }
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
  CreateForWriting(file, state.parameterName.text());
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
  WriteViewLines(file, state);
  CloseFile(file);
}

ParameterFileRead RestoreParameterFile(WorkingState& state) {
  ProjectionParams& params = state.params;
  ParameterFileRead read;
  TextFile file;
  OpenForReading(file, state.parameterName.text());
  // A value was there unless the read met the end of the content without
  // a word: it then reads 0 and the file is at its end.
  const auto found = [&](bool zero) {
    if (!zero || !AtEndOfFile(file)) ++read.valuesFound;
  };
  // The values are found by their order, not by their lines: each read skips
  // line ends before its word, and only what follows the third value, the
  // radius and the kind on their lines is dropped. The banner line is never
  // compared.
  SkipToNextLine(file);
  params.centre.x = ReadValue(file);
  found(params.centre.x == 0);
  params.centre.y = ReadValue(file);
  found(params.centre.y == 0);
  params.centre.z = ReadValue(file);
  found(params.centre.z == 0);
  SkipToNextLine(file);
  params.radius = ReadValue(file);
  found(params.radius == 0);
  SkipToNextLine(file);
  read.kindRead = ReadInteger(file);
  found(read.kindRead == 0);
  params.kind = ToKind(read.kindRead);
  SkipToNextLine(file);
  ReadViewLines(file, state);
  CloseFile(file);
  return read;
}

}  // namespace quilmora
