/*
 * Turns the bytes of a model's texts into UTF-8. Two setters record what the model's head states,
 * in either order but before the first conversion, since the conversion only reads that state. It
 * then walks the bytes from left to right: a \U+XXXX escape is tried first, then plain ASCII, then
 * either a check of the UTF-8 sequence or iconv from the code page. What none of them accepts
 * becomes a replacement character and the walk moves on one byte, so bad input never stops it.
 */
#include "picture/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cstdint>

namespace quilmora::picture {
namespace {

// Packs the code point six bits at a time behind a lead byte that tells the length: 0x20AC gives
// E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// The length of a valid UTF-8 sequence at `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // The second byte settles what the lead leaves open: after E0 a low one would be an overlong
  // form, after ED a high one a surrogate.
  if (length == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))) return 0;
  // Likewise F0 with a low second byte is overlong, and F4 with a high one lies beyond U+10FFFF.
  if (length == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))) return 0;
  return length;
}

// The character of \U+XXXX at `text`, when it is one.
bool ReadEscape(std::string_view text, std::uint32_t& c) {
  if (text.size() < 7 || text[0] != '\\' || (text[1] != 'U' && text[1] != 'u') || text[2] != '+') return false;
  c = 0;
  for (std::size_t i = 3; i < 7; ++i) {
    const char h = text[i];
    const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
    if (digit < 0) return false;
    c = c * 16 + static_cast<std::uint32_t>(digit);
  }
  // Half of a surrogate pair is no character by itself; the escape then stays in the text as
  // typed.
  return !(c >= 0xD800 && c < 0xE000);
}

}  // namespace

void ModelText::SetCodePage(std::string_view dwgCodePage) {
  std::string upper;
  for (char c : dwgCodePage) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // ANSI_1252, ANSI_932 and the like name Windows code pages.
  if (upper.rfind("ANSI_", 0) == 0 && upper.size() > 5) codePage_ = "CP" + upper.substr(5);
}

void ModelText::SetRelease(std::string_view acadVer) {
  // AC1021 and later releases are written in UTF-8.
  utf8_ = acadVer.size() == 6 && acadVer.substr(0, 2) == "AC" && acadVer >= "AC1021";
}

std::string ModelText::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  iconv_t converter = utf8_ ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-8", codePage_.c_str());
  // A code page that iconv does not know is read as Windows Western.
  if (!utf8_ && converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("UTF-8", "CP1252");
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t escaped = 0;
    if (ReadEscape(bytes.substr(i), escaped)) {
      AppendUtf8(out, escaped);
      i += 7;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    if (utf8_) {
      const std::size_t length = Utf8Length(bytes.substr(i));
      if (length == 0) {
        AppendUtf8(out, kReplacement);
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    // One character of the code page: one byte, or a lead byte and its
    // trail in the double-byte pages.
    bool converted = false;
    // A lead byte alone is incomplete input to iconv and fails, so the second pass adds its trail.
    // Both are then stepped over together, and a trail equal to a backslash is not taken for the
    // start of an escape.
    for (std::size_t length = 1; length <= 2 && i + length <= bytes.size() && !converted; ++length) {
      char input[2] = {bytes[i], length == 2 ? bytes[i + 1] : '\0'};
      char output[8];
      char* in = input;
      char* outPointer = output;
      std::size_t inLeft = length, outLeft = sizeof output;
      // Returns the converter to its initial state, so that a failed try leaves nothing behind for
      // the next.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      if (iconv(converter, &in, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
        out.append(output, static_cast<std::size_t>(outPointer - output));
        i += length;
        converted = true;
      }
    }
    if (!converted) {
      AppendUtf8(out, kReplacement);
      ++i;
    }
  }
  if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  return out;
}

}  // namespace quilmora::picture
