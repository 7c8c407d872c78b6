#include "textio/real_format.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quilmora {

std::size_t RealToChars(char* out, Real value, int digitSpec) {
  char buffer[kRealTextCapacity + 8];
  int length = 0;
  if (std::isnan(value)) {
    length = std::snprintf(buffer, sizeof buffer, "NAN");
  } else if (std::isinf(value)) {
    length = std::snprintf(buffer, sizeof buffer, value < 0 ? "-INF" : "INF");
  } else if (digitSpec >= 0) {
    length = std::snprintf(buffer, sizeof buffer, "%.*Lf", digitSpec, value);
  } else {
    length = std::snprintf(buffer, sizeof buffer, "%.*LE", -digitSpec - 1, value);
  }
  if (length < 0) length = 0;
  if (static_cast<std::size_t>(length) > kRealTextCapacity) length = kRealTextCapacity;
  std::memcpy(out, buffer, static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
}

std::string RealToText(Real value, int digitSpec) {
  char buffer[kRealTextCapacity];
  return std::string(buffer, RealToChars(buffer, value, digitSpec));
}

int DigitSpecFor(int width, int decimals) {
  if (decimals >= 0) return decimals;
  int digits = width - 8;
  if (digits < 2) digits = 2;
  if (digits > 18) digits = 18;
  return -digits;
}

std::string RealToFieldText(Real value, int width, int decimals) {
  std::string text = RealToText(value, DigitSpecFor(width, decimals));
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

std::string FormatRealInto(Real value, int width, int decimals, std::size_t capacity) {
  std::string text = RealToText(value, DigitSpecFor(width, decimals));
  if (text.size() > capacity) text.resize(capacity);
  std::size_t target = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (target > capacity) target = capacity;
  if (text.size() < target) text.insert(0, target - text.size(), ' ');
  return text;
}

ParsedReal ParseReal(std::string_view text) {
  ParsedReal result;
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (!ParseRealWord(text.substr(start), result.value)) {
    result.errorPosition = static_cast<int>(start) + 1;
  }
  return result;
}

bool ParseRealWord(std::string_view word, Real& value) {
  value = 0;
  if (word.empty() || word.size() > 6000) return false;
  std::string copy(word);
  errno = 0;
  char* end = nullptr;
  const Real parsed = std::strtold(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = parsed;
  return true;
}

bool ParseIntegerWord(std::string_view word, std::int32_t& value) {
  value = 0;
  if (word.empty() || word.size() > 64) return false;
  std::string copy(word);
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(copy.c_str(), &end, 10);
  if (end != copy.c_str() + copy.size() || errno == ERANGE || parsed < INT32_MIN ||
      parsed > INT32_MAX) {
    return false;
  }
  value = static_cast<std::int32_t>(parsed);
  return true;
}

}  // namespace quilmora
