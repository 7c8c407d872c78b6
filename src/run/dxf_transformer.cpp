#include "run/dxf_transformer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "run/point_listing.h"
#include "textio/byte_scan.h"
#include "textio/real_format.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

// The output DXF's form of a coordinate.
constexpr int kDxfRealWidth = 14;
constexpr int kDxfRealDecimals = 6;

// How many pairs pass between two progress reports.
constexpr unsigned kPairsPerProgressReport = 1u << 14;

// The fast path reads pairs in place while this much input is buffered ahead
// (less only at the end of the input), and writes them in place while the
// output buffer has room for the longest group it may write. A pair whose
// lines do not fit goes through the general path.
constexpr std::size_t kFastInputWanted = 8 * 1024;
constexpr std::size_t kFastInputAhead = 4 * 1024;
constexpr std::size_t kFastOutputRoom = 8 * 1024;
// Beyond a group's input lines, its three values and six line ends.
constexpr std::size_t kGroupOutputExtra = 3 * kRealTextCapacity + 6 * 2;
// Lines of up to this many bytes are copied as one block of this size.
constexpr std::size_t kShortLine = 16;
// A usual pair (see FastUsualPair) is copied as one block of this size.
constexpr std::size_t kUsualPairBlock = 48;
// What the fast path may write past its room: the output reserves as much
// again behind it.
constexpr std::size_t kOutputSlack = std::max(kUsualPairBlock, kRealFieldCapacity);

constexpr std::string_view kEntitiesMarker = "ENTITIES";
constexpr std::string_view kEndOfSection = "ENDSEC";

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// The line that ends the copied head, and the value that, after the code 0,
// closes the entity section; trailing blanks do not count.
bool IsEntitiesMarker(std::string_view line) { return WithoutTrailingBlanks(line) == kEntitiesMarker; }
bool IsEndOfSection(std::string_view value) { return WithoutTrailingBlanks(value) == kEndOfSection; }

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ReadGroupCode for the usual spellings, blanks or tabs around up to nine
// digits, without the general reader; anything else goes to ReadGroupCode,
// which gives the same code for the usual spellings.
inline bool ReadGroupCodeQuickly(std::string_view line, std::int32_t& code) {
  const std::size_t size = line.size();
  // As the files write them: right-aligned in three characters.
  if (size == 3 && line[0] == ' ' && IsDigit(line[2])) {
    if (line[1] == ' ') {
      code = line[2] - '0';
      return true;
    }
    if (IsDigit(line[1])) {
      code = (line[1] - '0') * 10 + (line[2] - '0');
      return true;
    }
  }
  std::size_t i = 0;
  while (i < size && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t digitsBegin = i;
  std::int32_t value = 0;
  while (i < size && i - digitsBegin < 9 && IsDigit(line[i])) value = value * 10 + (line[i++] - '0');
  const std::size_t digitsEnd = i;
  while (i < size && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (digitsEnd == digitsBegin || i != size) return ReadGroupCode(line, code);
  code = value;
  return true;
}

inline bool IsGroupCode(std::string_view line, std::int32_t wanted) {
  std::int32_t code = 0;
  return ReadGroupCodeQuickly(line, code) && code == wanted;
}

// A coordinate is the first word of its own value line; the rest of the line
// is dropped.
std::string_view ValueWord(std::string_view line) {
  std::size_t begin = 0;
  while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= 0x20) ++begin;
  std::size_t end = begin;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
  return line.substr(begin, end - begin);
}

// The same for a line in the input buffer, which may be scanned 16 bytes at a
// time: usually the word begins the line.
inline std::string_view BufferedValueWord(std::string_view line) {
  if (line.empty() || static_cast<unsigned char>(line[0]) <= 0x20) return ValueWord(line);
  return line.substr(0, FindWordEndBefore(line.data(), line.data() + line.size()));
}

// One line of an input window from `p` on: false when its line end, or the
// LF that may follow its CR, is not in the window yet. Otherwise `line` holds
// its characters and `p` moves past its line end, as ReadLineView does.
[[gnu::always_inline]] inline bool TakeLine(const char*& p, const InputWindow& window, std::string_view& line) {
  const std::size_t length = FindLineEndBefore(p, window.end);
  const char* next = p + length;
  if (next == window.end) return false;
  if (*next++ == '\r') {
    if (next == window.end) {
      if (!window.last) return false;
    } else if (*next == '\n') {
      ++next;
    }
  }
  line = {p, length};
  p = next;
  return true;
}

// Writes a line and its line end. A short line is copied as 16 bytes at
// once: its source lies in the input buffer or in a text buffer with room
// behind it, and the bytes beyond the line land in the output's slack, to be
// overwritten by what follows.
[[gnu::always_inline]] inline char* PutLine(char* out, std::string_view line) {
  if (line.size() <= kShortLine) {
    std::memcpy(out, line.data(), kShortLine);
  } else {
    std::memcpy(out, line.data(), line.size());
  }
  out += line.size();
  std::memcpy(out, "\r\n", 2);
  return out + 2;
}

// The usual group, in the files' own form: the code line " 1d", then the
// value lines and the code lines " 2d" and " 3d", each ended by CR LF, each
// value line holding just its word of at most kUsualWordLimit characters.
// FastUsualGroup reads no further than kUsualGroupReach bytes past the
// group's start.
constexpr std::size_t kUsualCodeLine = 5;
constexpr std::size_t kUsualWordScan = 2 * kScanWidth;
constexpr std::size_t kUsualWordLimit = kUsualWordScan - 1;
// A word's CR LF and the next code line with its CR LF.
constexpr std::size_t kUsualCodeJoint = 7;
constexpr std::size_t kUsualGroupReach =
    kUsualCodeLine + 2 * (kUsualWordLimit + kUsualCodeJoint) + kUsualWordLimit + sizeof(std::uint64_t);

inline bool IsUsualGroupCode(const char* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  // ' ', '1', any, CR, LF, little-endian; then the digit 0 to 6.
  return (bytes & 0xFFFF00FFFFULL) == 0x0A0D003120ULL && p[2] >= '0' && p[2] <= '6';
}

// The length of the word at `p` when the bytes behind it, masked by
// `jointMask`, are `joint`: its CR LF, and for X and Y the next code line
// with its CR LF. 0 otherwise, also for an empty word or one longer than
// kUsualWordLimit. Every byte of the word is above 0x20, so the word is its
// whole line.
[[gnu::always_inline]] inline std::size_t UsualWord(const char* p, std::uint64_t joint, std::uint64_t jointMask) {
  const std::uint32_t separators =
      ClassifyBytes(p).separators | (std::uint32_t{ClassifyBytes(p + kScanWidth).separators} << kScanWidth);
  const auto length = static_cast<std::size_t>(std::countr_zero(separators | (std::uint64_t{1} << 32)));
  std::uint64_t after = 0;
  std::memcpy(&after, p + length, sizeof after);
  if (length == 0 || length > kUsualWordLimit || (after & jointMask) != joint) return 0;
  return length;
}

// CR LF, ' ', the code's first digit and its last digit, CR LF.
constexpr std::uint64_t UsualJoint(char first, char last) {
  return 0x000A0D0000200A0DULL | std::uint64_t{static_cast<unsigned char>(first)} << 24 |
         std::uint64_t{static_cast<unsigned char>(last)} << 32;
}
constexpr std::uint64_t kUsualJointMask = 0x00FFFFFFFFFFFFFFULL;
constexpr std::uint64_t kLineEndMask = 0xFFFF;
constexpr std::uint64_t kLineEnd = 0x0A0D;

// Minus the value of `word`, a valid real in the input buffer, in the
// output's form, built from the word's own characters; nullptr, with nothing
// written, unless the word is a plain decimal (no exponent) of at most 16
// characters with at most 6 decimals and not zero. For such a word the value
// read is within an ulp and a half of the decimal (the reader may be off by
// one in the last bit), far closer than half a unit of its 18th significant
// digit; so the formatter's 18 digits are the word's digits followed by
// zeros, the cut at 6 decimals removes zeros only, and the text is the
// word's digits without leading zeros, padded to 6 decimals, with the sign
// turned over.
[[gnu::always_inline]] inline char* PutNegatedWord(char* out, std::string_view word) {
  const std::size_t size = word.size();
  if (size == 0 || size > kScanWidth) return nullptr;
  const char* const w = word.data();
  const DecimalClasses classes = ClassifyDecimal(w);
  const unsigned valid = ValidBits(size);
  const bool hasSign = w[0] == '+' || w[0] == '-';
  const bool negative = w[0] == '-';
  const unsigned body = valid & ~static_cast<unsigned>(hasSign);
  const unsigned points = classes.points & valid;
  // Digits and at most one point after the sign, and some digit not 0.
  if (((classes.digits | points) & valid) != body || (points & (points - 1)) != 0 ||
      (classes.digits & ~classes.zeros & valid) == 0) {
    return nullptr;
  }
  const std::size_t point = points != 0 ? static_cast<std::size_t>(std::countr_zero(points)) : size;
  const std::size_t fractionDigits = points != 0 ? size - point - 1 : 0;
  if (fractionDigits > static_cast<std::size_t>(kDxfRealDecimals)) return nullptr;
  // The integer part without its leading zeros; the point or the end stops them.
  const std::size_t integerBegin = static_cast<std::size_t>(std::countr_zero((body & ~classes.zeros) | (1u << size)));
  const std::size_t integerDigits = point - integerBegin;

  const std::size_t length = !negative + (integerDigits == 0 ? 1 : integerDigits) + 1 + kDxfRealDecimals;
  std::memset(out, ' ', kShortLine);
  if (length < static_cast<std::size_t>(kDxfRealWidth)) out += kDxfRealWidth - length;
  *out = '-';
  out += !negative;
  *out = '0';
  out += integerDigits == 0;
  std::memcpy(out, w + integerBegin, kShortLine);
  out += integerDigits;
  *out++ = '.';
  // The decimals, and zeros up to six, as one eight-byte store.
  std::uint64_t decimals = 0;
  std::memcpy(&decimals, w + point + 1, sizeof decimals);
  const std::uint64_t kept = fractionDigits == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * fractionDigits);
  decimals = (decimals & kept) | (0x3030303030303030ULL & ~kept);
  std::memcpy(out, &decimals, sizeof decimals);
  out += kDxfRealDecimals;
  std::memcpy(out, "\r\n", 2);
  return out + 2;
}

class Run {
 public:
  Run(WorkingState& working, DxfRunState& run, TextFile& input, TextFile& output, TextFile* listing,
      RunProgress* progress)
      : working_(working),
        run_(run),
        in_(input),
        out_(output),
        listing_(listing),
        progress_(progress) {}

  void CopyHead();
  void StreamEntities();
  void CopyTail();

 private:
  enum class Next { Pair, Tail, End };
  // What the fast path did with the pair in front of it: handled it; left
  // it for more input or output room; left it to the general path (a line
  // longer than the window, the end of the input, a value that stops the
  // run); or handled the pair that closes the entity section.
  // NotUsual: a group that FastUsualGroup leaves to FastGroup.
  enum class Fast { Done, NeedRoom, General, SectionEnd, NotUsual };
  // Where a fast copy of lines stopped.
  enum class Copied { Marker, End, General };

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
  void ListFlatGroup();
  void ReportProgress();
  void RecordStatus(bool transformed);

  Copied CopyLinesFast(bool untilMarker);
  Fast StreamFast();
  Fast FastPair(const char*& p, const InputWindow& window, char*& out, const char* outEnd);
  Fast FastGroup(std::int32_t code, std::string_view codeLine, const char*& p, const char* q,
                 const InputWindow& window, char*& out, const char* outEnd);
  Fast FastUsualGroup(const char*& p, char*& out, const char* outEnd);
  bool FastUsualPair(const char*& p, char*& out, const char* outEnd, Fast& fast);
  // Inline in both callers: its arguments cost more to pass than to use.
  [[gnu::always_inline]] inline Fast FinishGroup(std::string_view codeLine, std::string_view yCode,
                                                std::string_view zCode, std::string_view yWord, const char* next,
                                                const char*& p, char*& out, const char* outEnd);
  Fast FastFlatGroup(std::string_view codeLine, std::string_view xLine, std::string_view yCode,
                     std::string_view yLine, bool withY, char*& out, const char* outEnd);
  char* PutCoordinateLine(char* out, const Real& value) const;

  WorkingState& working_;
  DxfRunState& run_;
  TextFile& in_;
  TextFile& out_;
  TextFile* listing_;
  RunProgress* progress_;
  bool haveNextCode_ = false;
  unsigned pairsSinceReport_ = 0;
  long fastLineEnds_ = 0;  // line ends taken by the fast path since its window was peeked
};

// Everything up to and including the line "ENTITIES" goes out unchanged.
void Run::CopyHead() {
  for (;;) {
    if (CopyLinesFast(true) != Copied::General) return;
    std::string_view line;
    if (!ReadLine(line)) return;
    CopyLine(line);
    if (IsEntitiesMarker(line)) return;
  }
}

// The entity section as code line / value line pairs, up to and including
// the "0" / "ENDSEC" pair that closes it. The fast path takes the pairs
// while they are regular; the pair it leaves goes through the loop below.
void Run::StreamEntities() {
  for (;;) {
    std::string_view codeLine;
    if (haveNextCode_) {
      codeLine = run_.nextCodeLine;
      haveNextCode_ = false;
    } else {
      if (StreamFast() == Fast::SectionEnd) return;
      if (!ReadLine(codeLine)) return;
    }
    ReportProgress();

    std::int32_t code = -1;
    const bool isCode = ReadGroupCodeQuickly(codeLine, code);
    if (isCode && code >= 10 && code <= 16) {
      run_.codeLine.assign(codeLine);
      if (ProcessGroup(code) == Next::End) return;
      continue;
    }

    CopyLine(codeLine);
    std::string_view value;
    if (!ReadLine(value)) return;
    CopyLine(value);
    if (isCode && code == 0 && IsEndOfSection(value)) return;
  }
}

void Run::CopyTail() {
  for (;;) {
    if (CopyLinesFast(false) != Copied::General) return;
    std::string_view line;
    if (!ReadLine(line)) return;
    CopyLine(line);
  }
}

void Run::ReportProgress() {
  if (progress_ != nullptr && ++pairsSinceReport_ == kPairsPerProgressReport) {
    pairsSinceReport_ = 0;
    progress_->OnProgress(in_.bytesConsumed());
  }
}

// An empty line or a word that is no number stops the program.
Real Run::ReadValue(std::string_view line, long lineNumber) {
  Real value = 0;
  if (!ParseRealWord(ValueWord(line), value)) {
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

void Run::RecordStatus(bool transformed) {
  if (transformed) {
    run_.pointStatus = kPointTransformed;
  } else {
    run_.pointStatus = kPointNotTransformed;
    run_.someNotTransformed = true;
    ++run_.notTransformed;
  }
}

// A 3D group: projected X, projected Z and minus the Y as read, with the code
// lines as read. A point that is not transformed keeps the last projection.
void Run::WriteGroup() {
  ++run_.pointCount;
  const bool transformed = ProjectPoint(working_.params, run_.point, run_.projected);
  if (transformed) {
    // An infinite or undefined coordinate is an arithmetic fault, never text
    // in the model: the run stops before anything of the group is written.
    for (Real value : {run_.projected.x, run_.projected.z}) {
      if (std::isnan(value) || std::isinf(value)) {
        UnrecoverableErrorStop(std::isnan(value) ? kFailureInvalidOperation : kFailureOverflow,
                               StopDetail{"proiezione", std::string(in_.name()), in_.linesRead(), std::string()});
      }
    }
  }
  RecordStatus(transformed);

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
void Run::CopyFlatGroup(bool withY) {
  CopyLine(run_.codeLine);
  CopyLine(run_.xValueLine);
  if (withY) {
    CopyLine(run_.yCodeLine);
    CopyLine(run_.yValueLine);
  }
  ListFlatGroup();
}

// The listing shows what the output carries, a missing value as 0.
void Run::ListFlatGroup() {
  ++run_.pointCount;
  RecordStatus(false);
  if (listing_ != nullptr) {
    BeginPointLine(*listing_, run_.pointCount, run_.point);
    EndPointLine(*listing_, run_.point.x, run_.point.y, run_.point.z, run_.pointStatus);
  }
}

// ---- the fast path ----
//
// The same stream as above, read in place from the input buffer and written
// in place into the output buffer. A pair is taken only when all its lines
// are in the buffer and its values are numbers; it is then handled exactly
// as above. Anything else is left untouched for the general path, which
// reads the same lines again. Its words lie in the input window, which
// kScanWidth readable bytes follow: they are read with ParseRealWordPadded.

// Copies whole lines up to and including the first line "ENTITIES" (with
// `untilMarker`) or to the end of the input.
Run::Copied Run::CopyLinesFast(bool untilMarker) {
  for (;;) {
    const InputWindow window = PeekInput(in_, kFastInputWanted);
    if (window.begin == window.end) return Copied::End;
    char* out = ReserveOutput(out_, kFastOutputRoom + kOutputSlack);
    const char* const outEnd = out + kFastOutputRoom;
    const char* p = window.begin;
    long lineEnds = 0;
    bool more = true;  // false once this copy is over
    Copied copied = Copied::General;
    while (window.last || static_cast<std::size_t>(window.end - p) >= kFastInputAhead) {
      const char* q = p;
      std::string_view line;
      if (!TakeLine(q, window, line) || line.size() + 2 > kFastOutputRoom) {
        more = false;
        break;
      }
      if (line.size() + 2 > static_cast<std::size_t>(outEnd - out)) break;
      out = PutLine(out, line);
      p = q;
      ++lineEnds;
      if (untilMarker && IsEntitiesMarker(line)) {
        copied = Copied::Marker;
        more = false;
        break;
      }
    }
    ConsumeInput(in_, p, lineEnds);
    CommitOutput(out_, out);
    if (!more) return copied;
  }
}

// Streams pairs until one needs the general path or closes the section.
Run::Fast Run::StreamFast() {
  for (;;) {
    const InputWindow window = PeekInput(in_, kFastInputWanted);
    char* out = ReserveOutput(out_, kFastOutputRoom + kOutputSlack);
    const char* const outEnd = out + kFastOutputRoom;
    const char* p = window.begin;
    fastLineEnds_ = 0;
    Fast fast = Fast::NeedRoom;
    bool report = false;
    while (window.last || static_cast<std::size_t>(window.end - p) >= kFastInputAhead) {
      fast = FastPair(p, window, out, outEnd);
      if (fast != Fast::Done) break;
      fast = Fast::NeedRoom;
      if (progress_ != nullptr && ++pairsSinceReport_ == kPairsPerProgressReport) {
        report = true;
        break;
      }
    }
    ConsumeInput(in_, p, fastLineEnds_);
    CommitOutput(out_, out);
    if (report) {
      pairsSinceReport_ = 0;
      progress_->OnProgress(in_.bytesConsumed());
    }
    if (fast == Fast::General || fast == Fast::SectionEnd) return fast;
  }
}
// One pair, or one coordinate group, from `p` on.
Run::Fast Run::FastPair(const char*& p, const InputWindow& window, char*& out, const char* outEnd) {
  if (static_cast<std::size_t>(window.end - p) >= kUsualGroupReach) {
    if (IsUsualGroupCode(p)) {
      const Fast fast = FastUsualGroup(p, out, outEnd);
      if (fast != Fast::NotUsual) return fast;
    } else {
      Fast fast = Fast::Done;
      if (FastUsualPair(p, out, outEnd, fast)) return fast;
    }
  }
  const char* q = p;
  std::string_view codeLine;
  if (!TakeLine(q, window, codeLine)) return Fast::General;
  std::int32_t code = -1;
  const bool isCode = ReadGroupCodeQuickly(codeLine, code);
  if (isCode && code >= 10 && code <= 16) return FastGroup(code, codeLine, p, q, window, out, outEnd);

  std::string_view value;
  if (!TakeLine(q, window, value)) return Fast::General;
  const std::size_t need = codeLine.size() + value.size() + 4;
  if (need > kFastOutputRoom) return Fast::General;
  if (need > static_cast<std::size_t>(outEnd - out)) return Fast::NeedRoom;
  out = PutLine(out, codeLine);
  out = PutLine(out, value);
  p = q;
  fastLineEnds_ += 2;
  if (isCode && code == 0 && IsEndOfSection(value)) return Fast::SectionEnd;
  return Fast::Done;
}

// ProcessGroup and WriteGroup in place; `q` is just past the code line.
Run::Fast Run::FastGroup(std::int32_t code, std::string_view codeLine, const char*& p, const char* q,
                         const InputWindow& window, char*& out, const char* outEnd) {
  // The values are read straight into the run state (a whole Point3 copied
  // costs more than the copy suggests); a group left to the general path is
  // read again from its start there.
  Point3& point = run_.point;
  std::string_view xLine, yCode, yLine, zCode, zLine;
  if (!TakeLine(q, window, xLine) || !ParseRealWordPadded(BufferedValueWord(xLine), point.x)) return Fast::General;
  const char* const afterX = q;
  if (!TakeLine(q, window, yCode)) return Fast::General;
  if (!IsGroupCode(yCode, code + 10)) {
    point.y = 0;
    point.z = 0;
    const Fast fast = FastFlatGroup(codeLine, xLine, {}, {}, false, out, outEnd);
    if (fast == Fast::Done) {
      p = afterX;
      fastLineEnds_ += 2;
    }
    return fast;
  }
  if (!TakeLine(q, window, yLine)) return Fast::General;
  const std::string_view yWord = BufferedValueWord(yLine);
  if (!ParseRealWordPadded(yWord, point.y)) return Fast::General;
  const char* const afterY = q;
  if (!TakeLine(q, window, zCode)) return Fast::General;
  if (!IsGroupCode(zCode, code + 20)) {
    point.z = 0;
    const Fast fast = FastFlatGroup(codeLine, xLine, yCode, yLine, true, out, outEnd);
    if (fast == Fast::Done) {
      p = afterY;
      fastLineEnds_ += 4;
    }
    return fast;
  }
  if (!TakeLine(q, window, zLine) || !ParseRealWordPadded(BufferedValueWord(zLine), point.z)) return Fast::General;
  return FinishGroup(codeLine, yCode, zCode, yWord, q, p, out, outEnd);
}

// The usual group (see UsualWord), its lines found without a scan for each;
// NotUsual for any other group, which FastGroup then takes.
Run::Fast Run::FastUsualGroup(const char*& p, char*& out, const char* outEnd) {
  const char digit = p[2];
  const char* const x = p + kUsualCodeLine;
  const std::size_t xLength = UsualWord(x, UsualJoint('2', digit), kUsualJointMask);
  if (xLength == 0) return Fast::NotUsual;
  const char* const y = x + xLength + kUsualCodeJoint;
  const std::size_t yLength = UsualWord(y, UsualJoint('3', digit), kUsualJointMask);
  if (yLength == 0) return Fast::NotUsual;
  const char* const z = y + yLength + kUsualCodeJoint;
  const std::size_t zLength = UsualWord(z, kLineEnd, kLineEndMask);
  if (zLength == 0) return Fast::NotUsual;

  Point3& point = run_.point;
  const std::string_view yWord(y, yLength);
  if (!ParseRealWordPadded(std::string_view(x, xLength), point.x) || !ParseRealWordPadded(yWord, point.y) ||
      !ParseRealWordPadded(std::string_view(z, zLength), point.z)) {
    return Fast::General;
  }
  return FinishGroup(std::string_view(p, 3), std::string_view(y - 5, 3), std::string_view(z - 5, 3), yWord,
                     z + zLength + 2, p, out, outEnd);
}

// A pair that opens no group, in the files' own form: a code line of three
// characters (a code other than 10 to 16) and a value line of fewer than 32
// characters, each ended by CR LF, copied
// as one block. False, with nothing done, for any other pair; it then goes
// the longer way. Reads no further than kUsualPairBlock bytes past `p`.
bool Run::FastUsualPair(const char*& p, char*& out, const char* outEnd, Fast& fast) {
  std::uint16_t codeEnd = 0;
  std::memcpy(&codeEnd, p + 3, sizeof codeEnd);
  std::int32_t code = -1;
  if (codeEnd != kLineEnd) return false;
  // A code, so no line end hides among the three characters.
  if (!ReadGroupCodeQuickly(std::string_view(p, 3), code) || (code >= 10 && code <= 16)) return false;
  const char* const value = p + kUsualCodeLine;
  const std::uint32_t lineEnds =
      ClassifyBytes(value).lineEnds | (std::uint32_t{ClassifyBytes(value + kScanWidth).lineEnds} << kScanWidth);
  if (lineEnds == 0) return false;
  const auto length = static_cast<std::size_t>(std::countr_zero(lineEnds));
  std::uint16_t valueEnd = 0;
  std::memcpy(&valueEnd, value + length, sizeof valueEnd);
  if (valueEnd != kLineEnd) return false;
  const std::size_t size = kUsualCodeLine + length + 2;
  if (size > static_cast<std::size_t>(outEnd - out)) {
    fast = Fast::NeedRoom;
    return true;
  }
  std::memcpy(out, p, kUsualPairBlock);
  out += size;
  p += size;
  fastLineEnds_ += 2;
  fast = code == 0 && IsEndOfSection(std::string_view(value, length))
             ? Fast::SectionEnd
             : Fast::Done;
  return true;
}

// WriteGroup in place, for a group whose point has been read; `next` is just
// past the group.
Run::Fast Run::FinishGroup(std::string_view codeLine, std::string_view yCode, std::string_view zCode,
                           std::string_view yWord, const char* next, const char*& p, char*& out,
                           const char* outEnd) {
  const std::size_t need = codeLine.size() + yCode.size() + zCode.size() + kGroupOutputExtra;
  if (need > kFastOutputRoom) return Fast::General;
  if (need > static_cast<std::size_t>(outEnd - out)) return Fast::NeedRoom;

  // A transformed point overwrites all of `projected`, so the general path,
  // which stops on a coordinate that is not finite, projects it the same.
  const Point3& point = run_.point;
  Point3& projected = run_.projected;
  const bool transformed = ProjectPoint(working_.params, point, projected);
  if (transformed && !(std::isfinite(projected.x) && std::isfinite(projected.z))) return Fast::General;

  ++run_.pointCount;
  RecordStatus(transformed);
  out = PutLine(out, codeLine);
  out = PutCoordinateLine(out, projected.x);
  out = PutLine(out, yCode);
  out = PutCoordinateLine(out, projected.z);
  out = PutLine(out, zCode);
  if (char* const negated = PutNegatedWord(out, yWord)) {
    out = negated;
  } else {
    out = PutCoordinateLine(out, -point.y);
  }
  if (listing_ != nullptr) {
    BeginPointLine(*listing_, run_.pointCount, point);
    EndPointLine(*listing_, projected.x, projected.z, -point.y, run_.pointStatus);
  }
  p = next;
  fastLineEnds_ += 6;
  return Fast::Done;
}

// CopyFlatGroup in place.
Run::Fast Run::FastFlatGroup(std::string_view codeLine, std::string_view xLine, std::string_view yCode,
                             std::string_view yLine, bool withY, char*& out, const char* outEnd) {
  const std::size_t need = codeLine.size() + xLine.size() + yCode.size() + yLine.size() + 8;
  if (need > kFastOutputRoom) return Fast::General;
  if (need > static_cast<std::size_t>(outEnd - out)) return Fast::NeedRoom;
  out = PutLine(out, codeLine);
  out = PutLine(out, xLine);
  if (withY) {
    out = PutLine(out, yCode);
    out = PutLine(out, yLine);
  }
  ListFlatGroup();
  return Fast::Done;
}

// WriteReal's field for the output DXF, and its line end.
// The field is written in place; what it writes past its length lies in the
// output's slack.
char* Run::PutCoordinateLine(char* out, const Real& value) const {
  static_assert(kDxfRealWidth == 14 && kDxfRealDecimals == 6, "the field of RealToFieldChars14x6");
  out += RealToFieldChars14x6(out, value);
  std::memcpy(out, "\r\n", 2);
  return out + 2;
}

}  // namespace

void DrawStatusLine(platform::StatusCanvas& canvas, platform::WindowId window, std::string_view prefix,
                    std::string_view path, int x, int y) {
  canvas.DrawStatusLine(window, x, y, prefix, path);
}

DxfRunSummary TransformDxf(WorkingState& state, platform::StatusCanvas& canvas, platform::WindowId window,
                           std::int16_t statusLeft, std::int16_t statusBase, RunProgress* progress) {
  // The wait cursor and a fresh run state.
  canvas.SetCursor(state.waitCursor);
  state.noRunYet = false;
  DxfRunState run;

  // What is being read and written.
  const int left = statusLeft;
  const int base = statusBase;
  DrawStatusLine(canvas, window, "File modello 3D di ingresso: ", state.inputDxfName.fileName(), 10, base);
  DrawStatusLine(canvas, window, "File modello 3D di uscita: ", state.outputDxfName.fileName(), 10, base + 20);
  DrawStatusLine(canvas, window, "Leggo il file: ", state.inputDxfName.fileName(), left, base - 80);

  // The records, before anything of the model is read.
  WriteHistoryRecord(state, run.stamp);
  TextFile listing;
  if (state.pointListing) OpenPointListing(listing, state, run.stamp);

  // One pass over the model.
  TextFile input;
  TextFile output;
  OpenForReading(input, state.inputDxfName.text());
  CreateForWriting(output, state.outputDxfName.text());
  Run stream(state, run, input, output, state.pointListing ? &listing : nullptr, progress);
  stream.CopyHead();
  stream.StreamEntities();
  stream.CopyTail();
  if (progress != nullptr) progress->OnProgress(input.bytesConsumed());

  // Only a file closed here is complete.
  CloseFile(input);
  CloseFile(output);
  if (state.pointListing) ClosePointListing(listing);

  // The closing lines: the end, and whether some point was left as it was.
  DrawStatusLine(canvas, window,
                 std::string(24, ' ') + "F I N E     E L A B O R A Z I O N E" + std::string(32, ' '), {}, left,
                 base - 110);
  if (run.someNotTransformed) {
    DrawStatusLine(canvas, window, "  ALCUNI PUNTI NON SONO STATI TRASFORMATI" + std::string(50, ' '), {}, left,
                   base - 80);
  } else {
    DrawStatusLine(canvas, window, std::string(98, ' '), {}, left, base - 80);
  }

  canvas.SetCursor(state.arrowCursor);
  return DxfRunSummary{run.pointCount, run.notTransformed, run.someNotTransformed};
}

}  // namespace quilmora
