#include "params/parameter_values.h"

#include <cmath>

#include "params/parameter_file.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

// One real of the system's grammar (leading blanks allowed, nothing after
// it), finite.
bool ReadNumber(std::string_view text, Real& value) {
  const ParsedReal parsed = ParseReal(text);
  if (parsed.errorPosition != 0 || !std::isfinite(parsed.value)) return false;
  value = parsed.value;
  return true;
}

// A number that the parameter file holds as it was typed.
ValueRefusal ReadParameter(std::string_view text, Real& value) {
  Real read = 0;
  if (!ReadNumber(text, read)) return ValueRefusal::NotANumber;
  if (!ParameterValueReadsBack(read)) return ValueRefusal::TooLarge;
  value = read;
  return ValueRefusal::None;
}

}  // namespace

ValueRefusal ReadCentre(const std::array<std::string_view, 3>& texts, Point3& centre) {
  Real values[3] = {0, 0, 0};
  // A coordinate that is no number is told before one that is too large.
  ValueRefusal refusal = ValueRefusal::None;
  for (int i = 0; i < 3; ++i) {
    const ValueRefusal read = ReadParameter(texts[i], values[i]);
    if (read == ValueRefusal::NotANumber) return read;
    if (read != ValueRefusal::None) refusal = read;
  }
  if (refusal == ValueRefusal::None) centre = Point3{values[0], values[1], values[2]};
  return refusal;
}

ValueRefusal ReadCentre(std::string_view text, Point3& centre) {
  std::array<std::string_view, 3> texts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i + 1 == texts.size();
    if (last != (comma == std::string_view::npos)) return ValueRefusal::NotANumber;
    const std::size_t end = last ? text.size() : comma;
    texts[i] = text.substr(start, end - start);
    start = end + 1;
  }
  return ReadCentre(texts, centre);
}

ValueRefusal ReadRadius(std::string_view text, Real& radius) {
  Real read = 0;
  if (!ReadNumber(text, read)) return ValueRefusal::NotANumber;
  const bool readsBack = ParameterValueReadsBack(read);
  // A radius of zero or less is refused as such, and kept when the file can
  // hold it (the dialog shows it again).
  if (readsBack) radius = read;
  if (!(read > 0)) return ValueRefusal::NotPositive;
  return readsBack ? ValueRefusal::None : ValueRefusal::TooLarge;
}

ValueRefusal ReadTolerance(std::string_view text, Real& tolerance) {
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    tolerance = 0;
    return ValueRefusal::None;
  }
  Real read = 0;
  if (!ReadNumber(text, read)) return ValueRefusal::NotANumber;
  if (!(read > 0)) return ValueRefusal::NotPositive;
  tolerance = read;
  return ValueRefusal::None;
}

std::string ToleranceText(Real tolerance) {
  if (!(tolerance > 0)) return {};
  std::string text = RealToFieldText(tolerance, 1, 10);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace quilmora
