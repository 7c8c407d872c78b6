#pragma once

// The lines of a text as the reader sees them, for the tests' references:
// a Ctrl-Z ends the content; CR LF, a lone CR and a lone LF each end a line;
// a last line without a line end still counts. The views point into
// `content`.

#include <string_view>
#include <vector>

namespace quilmora::testing {

inline std::vector<std::string_view> ReaderLines(std::string_view content) {
  content = content.substr(0, content.find('\x1A'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace quilmora::testing
