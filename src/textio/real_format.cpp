// The real formatter. The text of a value is made in four steps:
//   Step 1: the sign and the clamp of the form digits.
//   Step 2: the 18 most significant digits, rounded to nearest with ties to
//           even, and the decimal exponent of the first of them.
//   Step 3: the cut to the digits the form keeps, halves away from zero, on
//           that 18-digit string (so a value is rounded twice, visibly).
//   Step 4: the layout of the fixed or the exponent form.
// This is the general path, which every value can take. The files' fixed
// forms (3 and 6 decimals, at most 16 characters) also have a fast route
// (real_format_fast.cpp) that reaches the same text by exact integer
// arithmetic; the entries below try it first.

#include "textio/real_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "textio/real_format_detail.h"

namespace quilmora {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxFormDigits = 18;
// From this decimal exponent on, the fixed form gives way to the exponent form.
constexpr int kFixedFormExponentLimit = 36;

struct DecimalDigits {
  char digit[kSignificantDigits] = {};
  int count = 0;     // 0 for a zero value and for a fixed form cut to nothing
  int exponent = 0;  // decimal exponent of digit[0]
};

std::size_t WriteNonFinite(char* out, Real value) {
  const char* text = std::isnan(value) ? "NAN" : (std::signbit(value) ? "-INF" : "INF");
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

// Step 2 for a finite magnitude above zero. The C library's %Le conversion is
// correctly rounded (ties to even on the exact binary value); only its digits
// and its exponent are read, since its decimal point is the locale's.
void TakeSignificantDigits(Real magnitude, DecimalDigits& digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, magnitude);
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && digits.count < kSignificantDigits) digits.digit[digits.count++] = *p;
  }
  bool negativeExponent = false;
  int exponent = 0;
  if (*p == 'e') {
    ++p;
    if (*p == '-' || *p == '+') negativeExponent = *p++ == '-';
    for (; *p >= '0' && *p <= '9'; ++p) exponent = exponent * 10 + (*p - '0');
  }
  digits.exponent = negativeExponent ? -exponent : exponent;
}

// Step 3: keep the first `keep` digits; a first dropped digit of 5 or more
// adds one to the last kept digit, carrying through nines, which are dropped.
void CutDigits(DecimalDigits& digits, int keep) {
  if (digits.count == 0 || keep >= digits.count) return;
  if (keep < 0) {
    digits.count = 0;
    return;
  }
  const bool roundUp = digits.digit[keep] >= '5';
  digits.count = keep;
  if (!roundUp) return;
  while (digits.count > 0 && digits.digit[digits.count - 1] == '9') --digits.count;
  if (digits.count == 0) {
    digits.digit[0] = '1';
    digits.count = 1;
    ++digits.exponent;
  } else {
    ++digits.digit[digits.count - 1];
  }
}

// Digits beyond the end of the string are written as zeros.
char DigitAt(const DecimalDigits& digits, int index) { return index < digits.count ? digits.digit[index] : '0'; }

// Step 4, fixed form.
std::size_t WriteFixedForm(char* out, bool negative, const DecimalDigits& digits, int decimals) {
  char* p = out;
  if (negative) *p++ = '-';
  int next = 0;
  if (digits.exponent >= 0) {
    for (int i = 0; i <= digits.exponent; ++i) *p++ = DigitAt(digits, next++);
  } else {
    *p++ = '0';
  }
  if (decimals > 0) {
    *p++ = '.';
    int written = 0;
    if (digits.exponent < 0) {
      const int zeros = std::min(-digits.exponent - 1, decimals);
      for (; written < zeros; ++written) *p++ = '0';
    }
    for (; written < decimals; ++written) *p++ = DigitAt(digits, next++);
  }
  return static_cast<std::size_t>(p - out);
}

// Step 4, exponent form: a sign position, the digits, E, the exponent's sign
// and four exponent digits.
std::size_t WriteExponentForm(char* out, bool negative, const DecimalDigits& digits, int asked) {
  char* p = out;
  *p++ = negative ? '-' : ' ';
  *p++ = DigitAt(digits, 0);
  if (asked > 1) {
    *p++ = '.';
    for (int i = 1; i < asked; ++i) *p++ = DigitAt(digits, i);
  }
  *p++ = 'E';
  *p++ = digits.exponent >= 0 ? '+' : '-';
  int magnitude = digits.exponent >= 0 ? digits.exponent : -digits.exponent;
  for (int divisor = 1000; divisor > 0; divisor /= 10) {
    *p++ = static_cast<char>('0' + magnitude / divisor % 10);
  }
  return static_cast<std::size_t>(p - out);
}

int ClampFormDigits(int formDigits) { return std::clamp(formDigits, -kMaxFormDigits, kMaxFormDigits); }

}  // namespace

namespace detail {

std::size_t RealToCharsGeneral(char* out, Real value, int formDigits) {
  if (!std::isfinite(value)) return WriteNonFinite(out, value);
  // Step 1.
  formDigits = ClampFormDigits(formDigits);
  const bool negative = std::signbit(value);
  // Step 2.
  DecimalDigits digits;
  if (value != 0) TakeSignificantDigits(std::fabs(value), digits);
  if (formDigits >= 0 && digits.exponent >= kFixedFormExponentLimit) formDigits = -kSignificantDigits;
  // Step 3.
  CutDigits(digits, formDigits < 0 ? -formDigits : formDigits + digits.exponent + 1);
  // Step 4.
  return formDigits < 0 ? WriteExponentForm(out, negative, digits, -formDigits)
                        : WriteFixedForm(out, negative, digits, formDigits);
}

std::size_t RealToFieldCharsGeneral(char* out, Real value, int width, int formDigits) {
  char text[kRealTextCapacity];
  const std::size_t length = RealToCharsGeneral(text, value, formDigits);
  if (width <= 0 || length >= static_cast<std::size_t>(width)) {
    std::memcpy(out, text, length);
    return length;
  }
  const std::size_t size = std::min(static_cast<std::size_t>(width), kRealFieldCapacity);
  std::memset(out, ' ', size - length);
  std::memcpy(out + (size - length), text, length);
  return size;
}

}  // namespace detail

std::size_t RealToChars(char* out, Real value, int formDigits) {
  const std::size_t length = detail::RealToFieldCharsFast(out, value, 0, formDigits);
  return length != 0 ? length : detail::RealToCharsGeneral(out, value, formDigits);
}

std::string RealToText(Real value, int formDigits) {
  char text[kRealTextCapacity];
  return std::string(text, RealToChars(text, value, formDigits));
}

int FormDigitsFor(int width, int decimals) {
  if (decimals >= 0) return decimals;
  return -std::clamp(width - 8, 2, kMaxFormDigits);
}

std::size_t RealToFieldChars(char* out, Real value, int width, int decimals) {
  const std::size_t length = detail::RealToFieldCharsFast(out, value, width, decimals);
  return length != 0 ? length : detail::RealToFieldCharsGeneral(out, value, width, FormDigitsFor(width, decimals));
}

std::string RealToFieldText(Real value, int width, int decimals) {
  char field[kRealFieldCapacity];
  const std::size_t length = RealToFieldChars(field, value, width, decimals);
  if (width <= static_cast<int>(kRealFieldCapacity)) return std::string(field, length);
  // The field stops at its capacity; the blanks beyond it come first.
  std::string text(static_cast<std::size_t>(width) - kRealFieldCapacity, ' ');
  text.append(field, length);
  return text;
}

std::string FormatRealInto(Real value, int width, int decimals, std::size_t capacity) {
  char text[kRealTextCapacity];
  const std::size_t length = std::min(RealToChars(text, value, FormDigitsFor(width, decimals)), capacity);
  const std::size_t target = width > 0 ? std::min(static_cast<std::size_t>(width), capacity) : 0;
  std::string field(target > length ? target - length : 0, ' ');
  field.append(text, length);
  return field;
}

}  // namespace quilmora
