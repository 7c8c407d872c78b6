// ParseReal and the word grammars on arbitrary text: no crash, and the
// results agree with each other.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "textio/real_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  quilmora::ParsedReal parsed = quilmora::ParseReal(text);
  if (parsed.errorPosition == 0) {
    if (!std::isfinite(parsed.value)) std::abort();
  } else {
    if (parsed.value != 0 || parsed.errorPosition < 0 || parsed.errorPosition > static_cast<int>(size) + 1) std::abort();
  }
  // Without leading blanks ParseReal is the word grammar itself.
  if (!text.empty() && text.front() != ' ') {
    quilmora::Real word = 1;
    bool valid = quilmora::ParseRealWord(text, word);
    if (valid != (parsed.errorPosition == 0)) std::abort();
    if (valid && !(word == parsed.value || (std::isnan(word) && std::isnan(parsed.value)))) std::abort();
  }
  std::int32_t integer = 0;
  (void)quilmora::ParseIntegerWord(text, integer);
  // What the formatter writes, the reader reads back.
  if (parsed.errorPosition == 0) {
    for (int formDigits : {6, 3, -15, -18}) {
      std::string written = quilmora::RealToText(parsed.value, formDigits);
      std::string_view trimmed(written);
      while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
      quilmora::Real back = 0;
      // The one text that may not read back is a value rounded up to
      // 10^4932, which the reader refuses as too large.
      if (!quilmora::ParseRealWord(trimmed, back) && trimmed.find("E+4932") == std::string_view::npos) std::abort();
    }
  }
  return 0;
}
