#pragma once

// Shared by the DXF layer's tests: a text written to a scratch file and read
// back as tags, and the reference split of a text into lines (as strings).

#include <string>
#include <string_view>
#include <vector>

#include "dxf/tag_stream.h"
#include "support/reader_lines.h"
#include "support/scratch.h"
#include "textio/text_file.h"

namespace quilmora::testing {

inline std::vector<std::string> SplitLines(std::string_view content) {
  const std::vector<std::string_view> views = ReaderLines(content);
  return {views.begin(), views.end()};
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
