#include "run/dxf_transformer.h"

#include <cmath>

#include "run/point_listing.h"
#include "textio/real_format.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

constexpr std::size_t kStatusLineLength = 100;

// The output DXF's form of a coordinate.
constexpr int kDxfRealWidth = 14;
constexpr int kDxfRealDecimals = 6;

// How many pairs pass between two progress reports.
constexpr unsigned kPairsPerProgressReport = 1u << 14;

constexpr std::string_view kEntitiesMarker = "ENTITIES";
constexpr std::string_view kEndOfSection = "ENDSEC";

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// A group code line: an integer with blanks around it ("10", " 10" and
// "  10" are all code 10). False for anything else, which is then no code of
// interest and is copied as it is.
bool ReadGroupCode(std::string_view line, std::int32_t& code) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return begin < end && ParseIntegerWord(line.substr(begin, end - begin), code);
}

bool IsGroupCode(std::string_view line, std::int32_t wanted) {
  std::int32_t code = 0;
  return ReadGroupCode(line, code) && code == wanted;
}

class Run {
 public:
  Run(WorkingState& working, DxfRunState& run, TextFile& input, TextFile& output, TextFile* listing,
      RunProgress* progress)
      : working_(working), run_(run), in_(input), out_(output), listing_(listing), progress_(progress) {}

  void CopyHead();
  void StreamEntities();
  void CopyTail();

 private:
  enum class Next { Pair, Tail, End };

  void CopyLine(std::string_view line) {
    WriteText(out_, line);
    EndLine(out_);
  }
  // The next line, or false at the end of the input.
  bool ReadLine(std::string_view& line) {
    if (AtEndOfFile(in_)) return false;
    line = ReadLineView(in_);
    return true;
  }
  Real ReadValue(std::string_view line, long lineNumber);
  Next ProcessGroup(std::int32_t code);
  void WriteGroup();
  void CopyFlatGroup(bool withY);
  void ReportProgress();

  WorkingState& working_;
  DxfRunState& run_;
  TextFile& in_;
  TextFile& out_;
  TextFile* listing_;
  RunProgress* progress_;
  bool haveNextCode_ = false;
  unsigned pairsSinceReport_ = 0;
};

// Everything up to and including the line "ENTITIES" goes out unchanged.
void Run::CopyHead() {
  std::string_view line;
  while (ReadLine(line)) {
    CopyLine(line);
    if (WithoutTrailingBlanks(line) == kEntitiesMarker) return;
  }
}

// The entity section as code line / value line pairs, up to and including
// the "0" / "ENDSEC" pair that closes it.
void Run::StreamEntities() {
  for (;;) {
    std::string_view codeLine;
    if (haveNextCode_) {
      codeLine = run_.nextCodeLine;
      haveNextCode_ = false;
    } else if (!ReadLine(codeLine)) {
      return;
    }
    ReportProgress();

    std::int32_t code = -1;
    const bool isCode = ReadGroupCode(codeLine, code);
    if (isCode && code >= 10 && code <= 16) {
      run_.codeLine.assign(codeLine);
      if (ProcessGroup(code) == Next::End) return;
      continue;
    }

    CopyLine(codeLine);
    std::string_view value;
    if (!ReadLine(value)) return;
    CopyLine(value);
    if (isCode && code == 0 && WithoutTrailingBlanks(value) == kEndOfSection) return;
  }
}

void Run::CopyTail() {
  std::string_view line;
  while (ReadLine(line)) CopyLine(line);
}

void Run::ReportProgress() {
  if (progress_ != nullptr && ++pairsSinceReport_ == kPairsPerProgressReport) {
    pairsSinceReport_ = 0;
    progress_->OnProgress(in_.bytesConsumed());
  }
}

// A coordinate is the first word of its own value line; the rest of the line
// is dropped. An empty line or a word that is no number stops the program.
Real Run::ReadValue(std::string_view line, long lineNumber) {
  std::size_t begin = 0;
  while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 0x20) ++begin;
  std::size_t end = begin;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
  Real value = 0;
  if (end == begin || !ParseRealWord(line.substr(begin, end - begin), value)) {
    UnrecoverableErrorStop(kFailureInvalidNumber,
                           StopDetail{"lettura", std::string(in_.name()), lineNumber, std::string()});
  }
  return value;
}

// One coordinate group, opened by `code` (10 to 16) in run_.codeLine. Its Y
// is the next pair when that pair's code is code + 10, its Z the pair after
// that when its code is code + 20. A group without them is copied unchanged;
// the code line that did not match then opens the next pair. At the end of
// the input the missing values read as 0 and the missing code lines as empty
// texts, and the group is written in full.
Run::Next Run::ProcessGroup(std::int32_t code) {
  run_.point = Point3{0, 0, 0};
  run_.yCodeLine.clear();
  run_.zCodeLine.clear();

  std::string_view line;
  long lineNumber = in_.linesRead() + 1;
  if (!ReadLine(line)) {
    WriteGroup();
    return Next::End;
  }
  run_.point.x = ReadValue(line, lineNumber);
  run_.xValueLine.assign(line);

  if (!ReadLine(line)) {
    WriteGroup();
    return Next::End;
  }
  if (!IsGroupCode(line, code + 10)) {
    run_.nextCodeLine.assign(line);
    haveNextCode_ = true;
    CopyFlatGroup(false);
    return Next::Pair;
  }
  run_.yCodeLine.assign(line);

  lineNumber = in_.linesRead() + 1;
  if (!ReadLine(line)) {
    WriteGroup();
    return Next::End;
  }
  run_.point.y = ReadValue(line, lineNumber);
  run_.yValueLine.assign(line);

  if (!ReadLine(line)) {
    WriteGroup();
    return Next::End;
  }
  if (!IsGroupCode(line, code + 20)) {
    run_.nextCodeLine.assign(line);
    haveNextCode_ = true;
    CopyFlatGroup(true);
    return Next::Pair;
  }
  run_.zCodeLine.assign(line);

  lineNumber = in_.linesRead() + 1;
  if (ReadLine(line)) run_.point.z = ReadValue(line, lineNumber);
  WriteGroup();
  return Next::Pair;
}

// A 3D group: projected X, projected Z and minus the Y as read, with the code
// lines as read. A point that is not transformed keeps the last projection.
void Run::WriteGroup() {
  ++run_.pointCount;
  if (ProjectPoint(working_.params, run_.point, run_.projected)) {
    run_.pointStatus = kPointTransformed;
    // An infinite or undefined coordinate is an arithmetic fault, never text
    // in the model: the run stops before anything of the group is written.
    for (Real value : {run_.projected.x, run_.projected.z}) {
      if (std::isnan(value) || std::isinf(value)) {
        UnrecoverableErrorStop(std::isnan(value) ? kFailureInvalidOperation : kFailureOverflow,
                               StopDetail{"proiezione", std::string(in_.name()), in_.linesRead(), std::string()});
      }
    }
  } else {
    run_.pointStatus = kPointNotTransformed;
    run_.someNotTransformed = true;
    ++run_.notTransformed;
  }

  const Real minusY = -run_.point.y;
  CopyLine(run_.codeLine);
  WriteReal(out_, run_.projected.x, kDxfRealWidth, kDxfRealDecimals);
  EndLine(out_);
  CopyLine(run_.yCodeLine);
  WriteReal(out_, run_.projected.z, kDxfRealWidth, kDxfRealDecimals);
  EndLine(out_);
  CopyLine(run_.zCodeLine);
  WriteReal(out_, minusY, kDxfRealWidth, kDxfRealDecimals);
  EndLine(out_);

  if (listing_ != nullptr) {
    BeginPointLine(*listing_, run_.pointCount, run_.point);
    EndPointLine(*listing_, run_.projected.x, run_.projected.z, minusY, run_.pointStatus);
  }
}

// A group with only its X (withY false) or only its X and Y, such as an
// LWPOLYLINE vertex: copied unchanged, counted and listed as not transformed.
// The listing shows what the output carries, a missing value as 0.
void Run::CopyFlatGroup(bool withY) {
  ++run_.pointCount;
  ++run_.notTransformed;
  run_.someNotTransformed = true;
  run_.pointStatus = kPointNotTransformed;

  CopyLine(run_.codeLine);
  CopyLine(run_.xValueLine);
  if (withY) {
    CopyLine(run_.yCodeLine);
    CopyLine(run_.yValueLine);
  }
  if (listing_ != nullptr) {
    BeginPointLine(*listing_, run_.pointCount, run_.point);
    EndPointLine(*listing_, run_.point.x, run_.point.y, run_.point.z, run_.pointStatus);
  }
}

}  // namespace

void DrawStatusLine(platform::StatusCanvas& canvas, platform::WindowId window, std::string_view text, int x,
                    int y) {
  // Cut before the 101st code point: continuation bytes (10xxxxxx) never
  // begin one.
  std::size_t codePoints = 0;
  std::size_t cut = 0;
  for (; cut < text.size(); ++cut) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && ++codePoints > kStatusLineLength) break;
  }
  canvas.DrawText(window, x, y, text.substr(0, cut));
}

DxfRunSummary TransformDxf(WorkingState& state, platform::StatusCanvas& canvas, platform::WindowId window,
                           std::int16_t statusLeft, std::int16_t statusBase, RunProgress* progress) {
  // Step 1: the wait cursor and a fresh run state.
  canvas.SetCursor(state.waitCursor);
  state.noRunYet = false;
  DxfRunState run;

  // Step 2: what is being read and written.
  const int left = statusLeft;
  const int base = statusBase;
  DrawStatusLine(canvas, window, "File modello 3D di ingresso: " + state.inputDxfName.text(), 10, base);
  DrawStatusLine(canvas, window, "File modello 3D di uscita: " + state.outputDxfName.text(), 10, base + 20);
  DrawStatusLine(canvas, window, "Leggo il file: " + state.inputDxfName.text(), left, base - 80);

  // Steps 3 and 4: the records, before anything of the model is read.
  WriteHistoryRecord(state, run.stamp);
  TextFile listing;
  if (state.pointListing) OpenPointListing(listing, state, run.stamp);

  // Steps 5 to 8: one pass over the model.
  TextFile input;
  TextFile output;
  OpenForReading(input, state.inputDxfName.text());
  CreateForWriting(output, state.outputDxfName.text());
  Run stream(state, run, input, output, state.pointListing ? &listing : nullptr, progress);
  stream.CopyHead();
  stream.StreamEntities();
  stream.CopyTail();
  if (progress != nullptr) progress->OnProgress(input.bytesConsumed());

  // Step 9.
  CloseFile(input);
  CloseFile(output);
  if (state.pointListing) ClosePointListing(listing);

  // Step 10: the closing lines.
  DrawStatusLine(canvas, window,
                 std::string(24, ' ') + "F I N E     E L A B O R A Z I O N E" + std::string(32, ' '), left,
                 base - 110);
  if (run.someNotTransformed) {
    DrawStatusLine(canvas, window, "  ALCUNI PUNTI NON SONO STATI TRASFORMATI" + std::string(50, ' '), left,
                   base - 80);
  } else {
    DrawStatusLine(canvas, window, std::string(98, ' '), left, base - 80);
  }

  // Step 11.
  canvas.SetCursor(state.arrowCursor);
  return DxfRunSummary{run.pointCount, run.notTransformed, run.someNotTransformed};
}

}  // namespace quilmora
