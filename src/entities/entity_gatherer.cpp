#include "entities/entity_gatherer.h"

#include "textio/real_format.h"

namespace quilmora::entities {

void EntityGatherer::Start(const dxf::Tag& tag) {
  const Kind kind = KindOf(tag.valueLine);
  if (gathering_ && joining_ && IsFollower(kind)) {
    entity_.AddTag(tag, kind);
    last_ = kind;
    insert_ = false;
    return;
  }
  if (gathering_) Flush();
  entity_.Clear();
  entity_.AddTag(tag, kind);
  gathering_ = true;
  last_ = kind;
  // A POLYLINE is followed by its vertices; an INSERT by its attributes
  // only when it says so (66).
  joining_ = kind == Kind::Polyline;
  insert_ = kind == Kind::Insert;
}

void EntityGatherer::AddTag(const dxf::Tag& tag) {
  std::int32_t follows = 0;
  if (insert_ && tag.Is(66)) joining_ = ParseIntegerWord(dxf::ValueWord(tag.valueLine), follows) && follows == 1;
  entity_.AddTag(tag);
}

void EntityGatherer::Flush() {
  gathering_ = false;
  joining_ = false;
  entity_.Seal();
  sink_.OnGathered(entity_);
}

}  // namespace quilmora::entities
