/*
 * Gives the harnesses their files on disk and the checks on what a run wrote. The files sit in one
 * directory per process, made on the first call of ScratchDirectory and removed at normal exit.
 * The curve checks split model and output into lines and compare them, while TooManyBlockCopies
 * scans the model before a run starts. The lines from WrittenLines are views into the caller's
 * text, which must outlive them.
 */
#include "fuzz_support.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dxf/tag.h"
#include "params/working_name.h"
#include "support/reader_lines.h"
#include "textio/stop.h"

namespace quilmora::fuzz {
namespace {

// A heap copy that is never freed, so the exit handler can read it whatever the order in which
// static objects are destroyed.
std::string* madeDirectory = nullptr;

// Long runs with -fork start many processes: none may leave its directory.
void RemoveScratchDirectory() {
  if (madeDirectory == nullptr) return;
  // With an error code remove_all reports a failure instead of throwing; an exception leaving an
  // exit handler would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(*madeDirectory, ignored);
}

}  // namespace

const std::string& ScratchDirectory() {
  static const std::string directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so pattern is the finished path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  if (madeDirectory == nullptr) {
    madeDirectory = new std::string(directory);
    std::atexit(RemoveScratchDirectory);
  }
  return directory;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string_view> ReaderLines(std::string_view content) {
  return quilmora::testing::ReaderLines(content);
}

bool WrittenLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    // Stopping at either character catches a lone LF as well as a lone CR. "A\r\nB\r\n" gives A
    // and B, with start going 0, 3, 6; an empty text is valid and has no lines.
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos || text[end] != '\r' || end + 1 >= text.size() || text[end + 1] != '\n') {
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

bool CurveOutputIsSound(std::string_view model, const std::string& output) {
  std::vector<std::string_view> out;
  if (!WrittenLines(output, out)) return false;
  const std::vector<std::string_view> in = ReaderLines(model);
  for (const std::string_view line : out) {
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A plain substring test, so a word like "INFO" is caught too and must then be found in the
    // model.
    if (lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos) continue;
    // A line of the input, or a value the head keeps as the model gave it:
    // the number word of an input line, in a field of its own width.
    const std::string_view word = dxf::ValueWord(line);
    bool copied = false;
    for (const std::string_view source : in) copied = copied || source == line || dxf::ValueWord(source) == word;
    if (!copied) return false;
  }
  return true;
}

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// Four nested INSERTs of four copies each still pass, which makes 4 x 4 x 4 x 4 = 256 copies at
// the deepest level.
bool TooManyBlockCopies(std::string_view model) {
  const std::vector<std::string_view> lines = ReaderLines(model);
  int inserts = 0;
  bool inInsert = false;
  long columns = 1, rows = 1;
  // In pairs, a code line then its value line, as the reader takes them.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view codeText = Trimmed(lines[i]);
    const std::string_view value = Trimmed(lines[i + 1]);
    // Stays -1 when the line is no number, which matches none of the codes tested below.
    int code = -1;
    std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (code == 0) {
      inInsert = value.size() == 6;
      for (std::size_t k = 0; inInsert && k < 6; ++k)
        inInsert = std::toupper(static_cast<unsigned char>(value[k])) == "INSERT"[k];
      inserts += inInsert;
      if (inserts > kMostInserts) return true;
      // An INSERT without 70 or 71 counts as one copy, and no count carries over to the next
      // entity.
      columns = rows = 1;
      continue;
    }
    if (!inInsert || (code != 70 && code != 71)) continue;
    long count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    // An unreadable or overflowing count becomes 5, which the test below refuses. Text after the
    // digits is ignored: "3x" counts as 3.
    if (error != std::errc() || end == value.data()) count = kMostInsertCopies + 1;
    // Done before the sign is dropped, since the lowest long has no positive counterpart.
    if (count < -kMostInsertCopies) count = kMostInsertCopies + 1;
    (code == 70 ? columns : rows) = count < 0 ? -count : count;
    // Each factor is tested before the product, so the multiplication cannot overflow; 2 columns
    // by 3 rows make 6 and are refused.
    if (columns > kMostInsertCopies || rows > kMostInsertCopies || columns * rows > kMostInsertCopies) return true;
  }
  return false;
}

std::string NameRunFiles(WorkingState& state) {
  const std::string& scratch = ScratchDirectory();
  const std::string input = scratch + "/modello.dxf";
  const std::string output = scratch + "/uscita.dxf";
  state.inputDxfName = DeriveWorkingName(input, "dxf");
  state.historyName = DeriveWorkingName(input, "hst");
  state.outputDxfName = DeriveWorkingName(output, "dxf");
  state.parameterName = DeriveWorkingName(output, "prp");
  state.listingName = DeriveWorkingName(output, "cdr");
  std::remove((scratch + "/modello.hst").c_str());
  std::remove((scratch + "/uscita.cdr").c_str());
  return output;
}

}  // namespace quilmora::fuzz
