/*
 * Cuts views out of tag lines and reads group codes from them. Nothing is copied, so a returned
 * view lasts only as long as the text it was cut from.
 */
#include "dxf/tag.h"

#include "textio/real_format.h"

namespace quilmora::dxf {

bool ReadGroupCode(std::string_view line, std::int32_t& code) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  // A blank or empty line fails here, before any parsing.
  return begin < end && ParseIntegerWord(line.substr(begin, end - begin), code);
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view ValueWord(std::string_view line) {
  // The casts keep bytes of 0x80 and above in the word: a signed char would make them negative,
  // thus blanks.
  std::size_t begin = 0;
  while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 0x20) ++begin;
  std::size_t end = begin;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
  return line.substr(begin, end - begin);
}

std::string_view WithoutBlanksAround(std::string_view text) {
  text = WithoutTrailingBlanks(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace quilmora::dxf
