#pragma once

// Finding the ends of lines and words in buffered text 16 bytes at a time,
// so that they cost no mispredicted branch per byte. Shared by the text file
// reader and the DXF run, which reads lines in place from the same buffer.
//
// Every function here may read up to kScanWidth - 1 bytes past the `length`
// it is given (never using them): callers hand it text that is followed by
// at least that much readable memory, as the read buffer of a TextFile is.

// The scans here and the word reader's quickest path (real_parse_fast.cpp)
// use SSE2 where the compiler offers it. Defining QUILMORA_PORTABLE (the
// CMake option of that name) makes them take their portable branches
// instead, as on a processor without it, so that those branches are built
// and tested too (scripts/portable.sh).
#if defined(__SSE2__) && !defined(QUILMORA_PORTABLE)
#define QUILMORA_BYTE_VECTORS 1
#include <emmintrin.h>
#else
#define QUILMORA_BYTE_VECTORS 0
#endif

#include <algorithm>
#include <bit>
#include <cstddef>

namespace quilmora {

inline constexpr std::size_t kScanWidth = 16;
// Whether this build scans with vector registers (false: the portable branches).
inline constexpr bool kByteVectors = QUILMORA_BYTE_VECTORS != 0;

struct ByteClasses {
  unsigned separators;  // bit i: byte i is 0x20 or below (a word ends there)
  unsigned lineEnds;    // bit i: byte i is CR or LF
  unsigned crs;         // bit i: byte i is CR
};

inline ByteClasses ClassifyBytes(const char* p) {
#if QUILMORA_BYTE_VECTORS
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i separators = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
  const __m128i crs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
  const __m128i lfs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  return {static_cast<unsigned>(_mm_movemask_epi8(separators)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(crs, lfs))),
          static_cast<unsigned>(_mm_movemask_epi8(crs))};
#else
  ByteClasses classes{0, 0, 0};
  for (std::size_t i = 0; i < kScanWidth; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    classes.separators |= static_cast<unsigned>(c <= 0x20) << i;
    classes.lineEnds |= static_cast<unsigned>(c == '\r' || c == '\n') << i;
    classes.crs |= static_cast<unsigned>(c == '\r') << i;
  }
  return classes;
#endif
}

// Bits for the first `count` bytes of a group.
inline unsigned ValidBits(std::size_t count) {
  return count >= kScanWidth ? (1u << kScanWidth) - 1 : (1u << count) - 1;
}

// The number of leading bytes of `text` before the first byte whose bit is set
// in `select` (applied to each group), at most `length`.
template <typename Select>
inline std::size_t ScanUntil(const char* text, std::size_t length, Select select) {
  for (std::size_t offset = 0; offset < length; offset += kScanWidth) {
    const unsigned hits = select(ClassifyBytes(text + offset)) & ValidBits(length - offset);
    if (hits != 0) return offset + static_cast<std::size_t>(std::countr_zero(hits));
  }
  return length;
}

// The offset of the first CR or LF, or `length` when there is none.
inline std::size_t FindLineEnd(const char* text, std::size_t length) {
  return ScanUntil(text, length, [](const ByteClasses& c) { return c.lineEnds; });
}

// ScanUntil for text that ends at `end`, in a buffer where the bytes after
// `end` may be read: no masking per group, the offset is cut to the text.
template <typename Select>
inline std::size_t ScanUntilBefore(const char* text, const char* end, Select select) {
  for (const char* group = text;; group += kScanWidth) {
    const unsigned hits = select(ClassifyBytes(group));
    if (hits != 0) {
      const std::size_t at = static_cast<std::size_t>(group - text) + static_cast<std::size_t>(std::countr_zero(hits));
      return std::min(at, static_cast<std::size_t>(end - text));
    }
    if (group + kScanWidth >= end) return static_cast<std::size_t>(end - text);
  }
}

inline std::size_t FindLineEndBefore(const char* text, const char* end) {
  return ScanUntilBefore(text, end, [](const ByteClasses& c) { return c.lineEnds; });
}

inline std::size_t FindWordEndBefore(const char* text, const char* end) {
  return ScanUntilBefore(text, end, [](const ByteClasses& c) { return c.separators; });
}

// The offset of the first byte of 0x20 or below, or `length`.
inline std::size_t FindWordEnd(const char* text, std::size_t length) {
  return ScanUntil(text, length, [](const ByteClasses& c) { return c.separators; });
}

}  // namespace quilmora
