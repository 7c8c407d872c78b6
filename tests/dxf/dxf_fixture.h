#pragma once

// Shared by the DXF layer's tests: a text written to a scratch file and read
// back as tags, and the reference split of a text into lines.

#include <string>
#include <string_view>
#include <vector>

#include "dxf/tag_stream.h"
#include "support/scratch.h"
#include "textio/text_file.h"

namespace quilmora::testing {

// The lines as the reader sees them: a Ctrl-Z ends the content; CR LF, a
// lone CR and a lone LF each end a line; a last line without a line end
// still counts.
inline std::vector<std::string> SplitLines(std::string_view content) {
  content = content.substr(0, content.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(content.substr(start));
      break;
    }
    lines.emplace_back(content.substr(start, end - start));
    start = end + 1;
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

// An open input over `content`, in a scratch directory of its own.
class InputText {
 public:
  explicit InputText(std::string_view content) {
    OpenForReading(file_, scratch_.Put("model.dxf", content));
  }
  TextFile& file() { return file_; }
  std::string path() const { return scratch_.PathOf("model.dxf"); }

 private:
  ScratchDirectory scratch_{"quilmora-dxf"};
  TextFile file_;
};

}  // namespace quilmora::testing
