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
  void Push(std::string_view codeLine, std::string_view valueLine, bool hasValue, long line);
  // The last tag pushed opens a group whose values were given as `point`.
  void GiveLast(const Point3& point) {
    Slot& slot = slots_[(first_ + queued_ - 1) % kSlots];
    slot.given = true;
    slot.point = point;
  }
  // The values given for the group `x` opens, null when none were.
  const Point3* GivenFor(const Tag* x) const {
    for (const Slot& slot : slots_) {
      if (&slot.tag == x) return slot.given ? &slot.point : nullptr;
    }
    return nullptr;
  }

 private:
  struct Slot {
    std::string text;  // the code line, padding, the value line, padding
    Tag tag;
    bool given = false;
    Point3 point;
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
      : writer_(writer), values_(values), sinks_(tags_), assembler_(tags_, std::move(name)) {}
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

  // The sinks, with the values given put in place of those read.
  class GivenValues final : public EntityHandler {
   public:
    explicit GivenValues(const WrittenTags& tags) : tags_(tags) {}
    void Add(EntityHandler& sink) { sinks_.Add(sink); }
    void OnTag(const Tag& tag, Part part) override { sinks_.OnTag(tag, part); }
    void OnEntityStart(const Tag& tag) override { sinks_.OnEntityStart(tag); }
    void OnCoordinate(const CoordinateGroup& group) override;
    void OnEntityEnd() override { sinks_.OnEntityEnd(); }

   private:
    const WrittenTags& tags_;
    EntityFanOut sinks_;
  };

  TagOutput* writer_;
  Values values_;
  WrittenTags tags_;
  GivenValues sinks_;
  BasicEntityAssembler<WrittenTags> assembler_;  // after tags_, which it reads
  std::string codeLine_;  // a code line whose value line comes next
  bool haveCodeLine_ = false;
  long lines_ = 0;  // lines written
};

}  // namespace quilmora::dxf
