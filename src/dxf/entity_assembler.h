#pragma once

// Tags grouped into what a DXF model is made of: the head (everything before
// the entity section, ending with its opening pair 0 SECTION / 2 ENTITIES),
// the entities of that section (each from one code 0 to the next), the
// coordinate groups inside them, and the tail (from the pair 0 ENDSEC on).
//
// A coordinate group is opened by a code 10 to 16 (X); its Y is the next tag
// when that tag's code is the X code + 10, its Z the tag after that when its
// code is the X code + 20. A group without its Y or its Z is flat. When the
// input ends inside a group, the group is spatial with what it has: missing
// values read as 0, missing code lines as empty texts.
//
// The assembler streams: it holds no more than the tags of one group, so an
// entity of any size costs no memory. Only when asked (a HeadDefinitions to
// fill) does it keep the head's layers and block definitions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dxf/head_definitions.h"
#include "dxf/tag.h"
#include "dxf/tag_stream.h"
#include "geometry/projection.h"
#include "textio/real_format.h"

namespace quilmora::dxf {

// Where a plain tag stands.
enum class Part { Head, Section, Tail };

struct CoordinateGroup {
  const Tag* x = nullptr;  // the tag that opened the group
  const Tag* y = nullptr;  // null when the group has no Y tag
  const Tag* z = nullptr;  // null when the group has no Z tag
  Point3 point;            // the values as read; missing ones 0
  bool flat = false;       // no spatial point: the group lacks its Y or its Z
};

// What the assembler hands on: a stage. The tags and groups are valid only
// during the call.
class EntityHandler {
 public:
  virtual ~EntityHandler() = default;
  // A tag of the head, of the section outside coordinate groups (other than
  // an entity's opening tag), or of the tail (the 0 ENDSEC pair first).
  virtual void OnTag(const Tag& tag, Part part) = 0;
  // The code 0 tag that opens an entity of the section (its type).
  virtual void OnEntityStart(const Tag& tag) = 0;
  virtual void OnCoordinate(const CoordinateGroup& group) = 0;
  // After an entity's last tag, before the next entity or the section's end.
  virtual void OnEntityEnd() = 0;
};

// Told now and then how many bytes of the input have been read.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void OnRead(std::uint64_t bytesConsumed) = 0;
};

struct AssemblyCounts {
  bool entitySectionFound = false;
  std::int64_t entities = 0;
  // The model's end, a 0 EOF tag, met in the head or the tail: without it
  // the model was cut short (inside the entity section a 0 EOF is an
  // entity, and the section's ENDSEC is missing).
  bool endFound = false;
};

// The non-template part of an assembler.
class AssemblerCore {
 public:
  const AssemblyCounts& counts() const { return counts_; }

 protected:
  AssemblerCore(std::string fileName, HeadDefinitions* head, ReadProgress* progress)
      : fileName_(std::move(fileName)), head_(head), progress_(progress) {}

  static bool IsValue(const Tag& tag, std::string_view value) {
    return tag.hasValue && WithoutTrailingBlanks(tag.valueLine) == value;
  }
  static bool OpensGroup(const Tag& tag) { return tag.isCode && tag.code >= 10 && tag.code <= 16; }

  // The value line's first word, which lies in the stream's buffer with 16
  // readable bytes behind its start; usually it is the whole line.
  Real ReadCoordinate(const Tag& tag) const {
    const std::string_view word = tag.valueIsWord ? tag.valueLine : FirstWordInBuffer(tag.valueLine);
    bool valid = false;
    const Real value = ParseRealWordPadded(word, valid);
    if (!valid) StopAtValue(tag);
    return value;
  }
  static std::string_view FirstWordInBuffer(std::string_view line);
  [[noreturn, gnu::cold, gnu::noinline]] void StopAtValue(const Tag& tag) const;
  void TakeHeadTag(const Tag& tag);

  std::string fileName_;
  HeadDefinitions* head_;
  std::optional<HeadReader> headReader_;
  ReadProgress* progress_;
  AssemblyCounts counts_;
  unsigned tagsSinceReport_ = 0;
  CoordinateGroup group_;  // the group being read
  bool inEntity_ = false;  // an entity of the section has started and not ended
};

// The handler is a template parameter so that a stage of a known type is
// called directly (the default run's projection stage); any stage can be
// handed as an EntityHandler. The source of tags is the input's TagStream
// (Run), or tags pushed one by one into a source that holds them (Pump):
// the written stream a tee hands on.
template <typename Source>
class BasicEntityAssembler : public AssemblerCore {
 public:
  // `fileName` names the input in a stop's detail. `head`, when given, is
  // filled with the head's layers and blocks as they pass.
  BasicEntityAssembler(Source& stream, std::string fileName, HeadDefinitions* head = nullptr,
                       ReadProgress* progress = nullptr)
      : AssemblerCore(std::move(fileName), head, progress), stream_(stream) {}

  // The whole input through `handler`. A coordinate that is no number stops
  // the program with its line (kFailureInvalidNumber).
  template <typename Handler>
  AssemblyCounts Run(Handler& handler) {
    if (PassHead(handler) && PassSection(handler)) PassTail(handler);
    if (progress_ != nullptr) progress_->OnRead(stream_.bytesConsumed());
    return counts_;
  }

  // What the source holds through `handler`, as far as the look-ahead a
  // decision needs lets it go (kPumpLookahead tags); with `ended`, the
  // source holds the rest of the stream, and all of it goes.
  static constexpr std::size_t kPumpLookahead = 3;
  template <typename Handler>
  void Pump(Handler& handler, bool ended) {
    while (place_ != Place::Done && (ended || stream_.queued() >= kPumpLookahead)) {
      const Step step = place_ == Place::Head      ? HeadStep(handler)
                        : place_ == Place::Section ? SectionSteps<true>(handler)
                                                   : TailStep(handler);
      if (step == Step::Next) place_ = place_ == Place::Head ? Place::Section : Place::Tail;
      if (step == Step::End) place_ = Place::Done;
    }
  }

 private:
  // How many tags pass between two progress reports.
  static constexpr unsigned kTagsPerProgressReport = 1u << 14;

  enum class Place { Head, Section, Tail, Done };
  // What one step found: more of the same part, the next part, the end.
  enum class Step { More, Next, End };

  template <typename Handler>
  bool PassHead(Handler& handler) {
    for (;;) {
      const Step step = HeadStep(handler);
      if (step != Step::More) return step == Step::Next;
    }
  }
  template <typename Handler>
  bool PassSection(Handler& handler) {
    return SectionSteps<false>(handler) == Step::Next;
  }
  template <typename Handler>
  void PassTail(Handler& handler) {
    while (TailStep(handler) == Step::More) {
    }
  }
  template <typename Handler>
  Step HeadStep(Handler& handler);
  template <bool kOnce, typename Handler>
  Step SectionSteps(Handler& handler);
  template <typename Handler>
  Step TailStep(Handler& handler) {
    const Tag* tag = stream_.Peek(0);
    if (tag == nullptr) return Step::End;
    if (tag->Is(0) && IsValue(*tag, "EOF")) counts_.endFound = true;
    handler.OnTag(*tag, Part::Tail);
    Passed(1);
    return Step::More;
  }
  template <typename Handler>
  void PassGroup(Handler& handler);

  // A coordinate's value: the one the source holds for the tag, if it
  // holds one (a stream written with the values given), else the one read.
  Real ReadValue(const Tag& tag) const {
    if constexpr (requires { stream_.GivenValue(tag); }) {
      if (const Real* given = stream_.GivenValue(tag)) return *given;
    }
    return ReadCoordinate(tag);
  }

  void Passed(std::size_t tags) {
    stream_.Advance(tags);
    if (progress_ != nullptr && ++tagsSinceReport_ == kTagsPerProgressReport) {
      tagsSinceReport_ = 0;
      progress_->OnRead(stream_.bytesConsumed());
    }
  }

  Source& stream_;
  Place place_ = Place::Head;
};

using EntityAssembler = BasicEntityAssembler<TagStream>;

// One tag of the head; the pair 0 SECTION / 2 ENTITIES ends it (Next).
template <typename Source>
template <typename Handler>
typename BasicEntityAssembler<Source>::Step BasicEntityAssembler<Source>::HeadStep(Handler& handler) {
  const Tag* tag = stream_.Peek(0);
  if (tag == nullptr) return Step::End;
  const bool opensSection = tag->Is(0) && IsValue(*tag, "SECTION");
  if (tag->Is(0) && !opensSection && IsValue(*tag, "EOF")) counts_.endFound = true;
  const Tag* next = opensSection ? stream_.Peek(1) : nullptr;
  const bool opensEntities = next != nullptr && next->Is(2) && IsValue(*next, "ENTITIES");
  const std::size_t count = opensEntities ? 2 : 1;
  for (std::size_t i = 0; i < count; ++i) {
    const Tag& passing = *stream_.Peek(i);
    if (head_ != nullptr) TakeHeadTag(passing);
    handler.OnTag(passing, Part::Head);
  }
  Passed(count);
  if (!opensEntities) return Step::More;
  counts_.entitySectionFound = true;
  return Step::Next;
}

// The section's tags and groups, up to the pair 0 ENDSEC, which goes to
// the tail (Next), or the input's end (End); with `kOnce`, one tag or group
// (More when the section goes on). The run's loop keeps its state in
// locals.
template <typename Source>
template <bool kOnce, typename Handler>
typename BasicEntityAssembler<Source>::Step BasicEntityAssembler<Source>::SectionSteps(Handler& handler) {
  bool inEntity = inEntity_;
  Step result = Step::More;
  for (;;) {
    const Tag* tag = stream_.Peek(0);
    if (tag == nullptr) {
      if (inEntity) handler.OnEntityEnd();
      inEntity = false;
      result = Step::End;
      break;
    }
    if (OpensGroup(*tag)) {
      PassGroup(handler);
      if constexpr (kOnce) break;
      continue;
    }
    if (tag->Is(0)) {
      if (inEntity) handler.OnEntityEnd();
      inEntity = false;
      if (IsValue(*tag, "ENDSEC")) {
        result = Step::Next;
        break;
      }
      handler.OnEntityStart(*tag);
      ++counts_.entities;
      inEntity = true;
    } else {
      handler.OnTag(*tag, Part::Section);
    }
    Passed(1);
    if constexpr (kOnce) break;
  }
  inEntity_ = inEntity;
  return result;
}

// The one way through a coordinate group (see the head of the file).
// The values are read straight into the group, which is the assembler's
// own: an extended real copied costs more than the copy suggests.
template <typename Source>
template <typename Handler>
void BasicEntityAssembler<Source>::PassGroup(Handler& handler) {
  CoordinateGroup& group = group_;
  Point3& point = group.point;
  const Tag* const x = stream_.Peek(0);
  group.x = x;
  group.y = nullptr;
  group.z = nullptr;
  const std::int32_t code = x->code;
  std::size_t tags = 1;
  // Hands an unusual group on, the values from `read` on (0 X, 1 Y, 2 Z)
  // missing.
  const auto hand = [&](bool flat, int read) [[gnu::cold]] {
    if (read < 1) point.x = 0;
    if (read < 2) point.y = 0;
    if (read < 3) point.z = 0;
    group.flat = flat;
    handler.OnCoordinate(group);
    Passed(tags);
  };

  if (!x->hasValue) return hand(false, 0);
  point.x = ReadValue(*x);
  const Tag* const y = stream_.Peek(1);
  if (y == nullptr) return hand(false, 1);
  if (!y->Is(code + 10)) return hand(true, 1);
  group.y = y;
  tags = 2;
  if (!y->hasValue) return hand(false, 1);
  point.y = ReadValue(*y);
  const Tag* const z = stream_.Peek(2);
  if (z == nullptr) return hand(false, 2);
  if (!z->Is(code + 20)) return hand(true, 2);
  group.z = z;
  tags = 3;
  if (!z->hasValue) return hand(false, 2);
  point.z = ReadValue(*z);
  // The usual group, written out so that the stage's path is inline here.
  group.flat = false;
  handler.OnCoordinate(group);
  Passed(tags);
}

}  // namespace quilmora::dxf
