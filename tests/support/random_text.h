#pragma once

// Random texts for the differential tests of the number formats.

#include <random>
#include <string>

namespace quilmora::testing {

// `count` random decimal digits.
inline std::string RandomDigits(std::mt19937_64& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

}  // namespace quilmora::testing
