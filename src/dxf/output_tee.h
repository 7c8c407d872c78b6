#pragma once

// The output stream handed to several sinks at once. A stage writes into
// the tee as into the DXF writer; the tee passes everything on to the
// writer, when it has one, and reads the lines it writes back into tags and
// entities, as a reader of the finished file would, for its sinks (the
// picture, say): each sink sees the output model's entity stream with the
// values as written, the text of the output file. A value line of the head
// reserved for the end of the run (a handle seed, the extents) reaches the
// sinks as the blanks it is when reserved.
//
// The values of a spatial group the stage wrote reach the sinks either as
// the text written (Values::AsText: what a reader of the file gets, 6
// decimals) or as the stage gave them (Values::AsGiven: the default mode's
// picture has always been drawn from the projected values themselves).
//
// Without a writer nothing is written: a preview of what the run writes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity_assembler.h"
#include "dxf/tag_output.h"

namespace quilmora::dxf {

// Every sink's handler, called in the order given.
class EntityFanOut final : public EntityHandler {
 public:
  void Add(EntityHandler& sink) { sinks_.push_back(&sink); }
  bool empty() const { return sinks_.empty(); }

  void OnTag(const Tag& tag, Part part) override {
    for (EntityHandler* sink : sinks_) sink->OnTag(tag, part);
  }
  void OnEntityStart(const Tag& tag) override {
    for (EntityHandler* sink : sinks_) sink->OnEntityStart(tag);
  }
  void OnCoordinate(const CoordinateGroup& group) override {
    for (EntityHandler* sink : sinks_) sink->OnCoordinate(group);
  }
  void OnEntityEnd() override {
    for (EntityHandler* sink : sinks_) sink->OnEntityEnd();
  }

 private:
  std::vector<EntityHandler*> sinks_;
};

// The tags of the written lines, held until the assembler passes them: the
// few it looks ahead at, with text of their own.
class WrittenTags {
 public:
  static constexpr std::size_t kSlots = 4;

  const Tag* Peek(std::size_t ahead) const {
    return ahead < queued_ ? &slots_[(first_ + ahead) % kSlots].tag : nullptr;
  }
  void Advance(std::size_t count) {
    first_ = (first_ + count) % kSlots;
    queued_ -= count;
  }
  std::uint64_t bytesConsumed() const { return 0; }
  std::size_t queued() const { return queued_; }
  bool full() const { return queued_ == kSlots; }

  // A tag of two lines, the value line missing when `hasValue` is false;
  // `line` is the code line's number. Room must be left (not full).
  void Push(std::string_view codeLine, std::string_view valueLine, bool hasValue, long line) {
    std::int32_t code = 0;
    const bool isCode = ReadGroupCode(codeLine, code);
    Push(codeLine, valueLine, hasValue, line, isCode, code);
  }
  // The same, its code line read already (a tag copied from the input).
  void Push(std::string_view codeLine, std::string_view valueLine, bool hasValue, long line, bool isCode,
            std::int32_t code);
  // The last tag pushed holds a value given as `value`, which a reader
  // takes in place of its text.
  void GiveLast(const Real& value) {
    Slot& slot = slots_[(first_ + queued_ - 1) % kSlots];
    slot.given = true;
    slot.value = value;
  }
  const Real* GivenValue(const Tag& tag) const {
    for (const Slot& slot : slots_) {
      if (&slot.tag == &tag) return slot.given ? &slot.value : nullptr;
    }
    return nullptr;
  }

 private:
  // Lines up to this long are kept in the slot itself.
  static constexpr std::size_t kShortText = 64;
  struct Slot {
    char shortText[2 * (kShortText + 32)];  // the code line, padding, the value line, padding
    std::string text;                       // the same, for longer lines
    Tag tag;
    bool given = false;
    Real value = 0;
  };
  std::array<Slot, kSlots> slots_;
  std::size_t first_ = 0;
  std::size_t queued_ = 0;
};

class OutputTee final : public TagOutput {
 public:
  enum class Values { AsText, AsGiven };

  // `writer`, when given, gets everything as it comes; `name` names the
  // output in a stop's detail.
  explicit OutputTee(TagOutput* writer, std::string name = {}, Values values = Values::AsText)
      : writer_(writer), values_(values), assembler_(tags_, std::move(name)) {}
  OutputTee(const OutputTee&) = delete;
  OutputTee& operator=(const OutputTee&) = delete;

  // One more sink, behind those given before.
  void AddSink(EntityHandler& sink) { sinks_.Add(sink); }

  void CopyTag(const Tag& tag) override;
  void CopyStreamLine(std::string_view line) override;
  void WriteGroup(const std::string_view (&codeLines)[3], const Real& x, const Real& y, const Real& z) override;
  void WriteLine(std::string_view line) override;
  void WriteTag(std::int32_t code, std::string_view value) override;
  Field ReserveField(std::size_t width) override;
  bool SetField(const Field& field, std::string_view text) override;

  // The stream's end: the sinks see what is left of it (the last entity,
  // the tail). The writer is finished by its owner.
  void Finish();

 private:
  // A line as written, into the tags for the sinks.
  void Line(std::string_view line);
  // Two lines as written, the code line first: a whole tag when no code
  // line waits for its value.
  void Pair(std::string_view codeLine, std::string_view valueLine, const Real* given = nullptr);

  TagOutput* writer_;
  Values values_;
  WrittenTags tags_;
  EntityFanOut sinks_;
  BasicEntityAssembler<WrittenTags> assembler_;  // after tags_, which it reads
  std::string codeLine_;  // a code line whose value line comes next
  bool haveCodeLine_ = false;
  long lines_ = 0;  // lines written
};

}  // namespace quilmora::dxf
