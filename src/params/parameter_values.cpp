#include "params/parameter_values.h"

#include <charconv>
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
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    tolerance = 0;
    return ValueRefusal::None;
  }
  // Blanks after the number, as a field keeps them when typed, are no part of it.
  text = text.substr(0, last + 1);
  Real read = 0;
  if (!ReadNumber(text, read)) {
    // The reader stops at a number's first character when its value is
    // 10^4932 or more: a positive number too large to be written back.
    const std::size_t first = text.find_first_not_of(' ');
    const char c = text[first];
    const bool numberStart = (c >= '0' && c <= '9') || c == '.' || c == '+';
    return numberStart && ParseReal(text).errorPosition == static_cast<int>(first) + 1 ? ValueRefusal::TooLarge
                                                                                        : ValueRefusal::NotANumber;
  }
  if (!(read > 0)) return ValueRefusal::NotPositive;
  if (read < kSmallestTolerance) return ValueRefusal::TooSmall;
  // Its text, as the settings and the records write it, must read back.
  if (Real back = 0; !ReadNumber(ToleranceText(read), back)) return ValueRefusal::TooLarge;
  tolerance = read;
  return ValueRefusal::None;
}

std::optional<std::uint64_t> ReadEntityLimit(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  std::uint64_t limit = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return limit;
}

namespace {

std::string DecimalText(Real value, int decimals) {
  std::string text = RealToFieldText(value, 1, decimals);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string ToleranceText(Real tolerance) {
  if (!(tolerance > 0)) return {};
  // Ten decimals, or as many more as a typed value needs to read back as it
  // was (0.00012345678901 is not 0.0001234568).
  constexpr int kDecimals = 10;
  constexpr int kMostDecimals = 20;
  for (int decimals = kDecimals; decimals <= kMostDecimals; ++decimals) {
    const std::string text = DecimalText(tolerance, decimals);
    Real read = 0;
    if (ReadNumber(text, read) && read == tolerance) return text;
  }
  return DecimalText(tolerance, kDecimals);
}

}  // namespace quilmora
