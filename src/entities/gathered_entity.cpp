/*
 * Holds an entity's lines in one growing string and hands out tags that view into it. While tags
 * and groups are added, the string may move, so lines are kept as offsets and the tags' views stay
 * empty. Seal turns the offsets into views, so it must come after the last addition and before
 * reading. The offsets of items_ lie in stored_ at the same index, and those of group i's Y and Z
 * in storedGroups_ at 2i and 2i + 1.
 */
#include "entities/gathered_entity.h"

#include "textio/real_format.h"

namespace quilmora::entities {

// What the writer may read past a line's start (a usual tag's block).
constexpr std::size_t kReadPast = 64;

Real StoredCoordinate(const dxf::Tag& tag) {
  Real value = 0;
  return ParseRealWord(dxf::ValueWord(tag.valueLine), value) ? value : 0;
}

void GatheredEntity::Clear() {
  text_.clear();
  items_.clear();
  groups_.clear();
  records_.clear();
  stored_.clear();
  storedGroups_.clear();
}

dxf::Tag GatheredEntity::Keep(const dxf::Tag& tag, Stored& stored, bool value) {
  dxf::Tag kept = tag;
  kept.codeLine = {};
  kept.valueLine = {};
  kept.asRead = {};
  if (!value) {
    stored.code = text_.size();
    stored.codeSize = tag.codeLine.size();
    text_.append(tag.codeLine);
    stored.value = text_.size();
    return kept;
  }
  if (!tag.asRead.empty()) {
    // The usual tag: both lines as one block, read as it was.
    stored.read = text_.size();
    stored.readSize = tag.asRead.size();
    text_.append(tag.asRead);
    stored.code = stored.read;
    stored.codeSize = tag.codeLine.size();
    // The value's place is a pointer difference, so the value line must lie inside the block, and
    // the code line must start it. For a block stored at 100 with its value 4 bytes in, the
    // value's offset is 104.
    stored.value = stored.read + static_cast<std::size_t>(tag.valueLine.data() - tag.asRead.data());
    stored.valueSize = tag.valueLine.size();
    return kept;
  }
  stored.code = text_.size();
  stored.codeSize = tag.codeLine.size();
  text_.append(tag.codeLine);
  stored.value = text_.size();
  stored.valueSize = tag.valueLine.size();
  text_.append(tag.valueLine);
  return kept;
}

void GatheredEntity::Place(dxf::Tag& tag, const Stored& stored) const {
  const char* base = text_.data();
  tag.codeLine = {base + stored.code, stored.codeSize};
  tag.valueLine = {base + stored.value, stored.valueSize};
  tag.asRead = stored.readSize > 0 ? std::string_view(base + stored.read, stored.readSize) : std::string_view();
}

void GatheredEntity::AddTag(const dxf::Tag& tag) {
  Stored stored;
  Item item{Keep(tag, stored), -1};
  if (tag.Is(0)) records_.push_back({items_.size(), items_.size() + 1, {}});
  // Each later item, a group's too, stretches the last record; items before the first code 0 tag
  // belong to no record.
  if (!records_.empty()) records_.back().end = items_.size() + 1;
  items_.push_back(item);
  stored_.push_back(stored);
}

void GatheredEntity::AddTag(const dxf::Tag& tag, Kind kind) {
  AddTag(tag);
  // Needs a code 0 tag: any other opens no record, and the kind would land on the previous one.
  records_.back().kind = kind;
  records_.back().kindKnown = true;
}

void GatheredEntity::AddGroup(const dxf::CoordinateGroup& group) {
  Stored x, y, z;
  Group kept;
  const bool values = group.flat;
  Item item{Keep(*group.x, x, values), static_cast<int>(groups_.size())};
  if (group.y != nullptr) {
    kept.y = Keep(*group.y, y, values);
    kept.hasY = true;
  }
  if (group.z != nullptr) {
    kept.z = Keep(*group.z, z, values);
    kept.hasZ = true;
  }
  kept.flat = group.flat;
  kept.point = group.point;
  if (!records_.empty()) records_.back().end = items_.size() + 1;
  items_.push_back(item);
  stored_.push_back(x);
  groups_.push_back(kept);
  // Both entries are pushed even when Y or Z is absent, or the 2i indexing would slip for later
  // groups.
  storedGroups_.push_back(y);
  storedGroups_.push_back(z);
}

void GatheredEntity::AddStored(const dxf::StoredEntity& stored) {
  WalkStored(
      stored, [this](const dxf::Tag& tag) { AddTag(tag); },
      [this](const dxf::CoordinateGroup& group) { AddGroup(group); });
}

void GatheredEntity::Seal() {
  // The padding goes in before any view is set, because growing the string may move its bytes.
  text_.append(kReadPast, '\0');
  for (std::size_t i = 0; i < items_.size(); ++i) Place(items_[i].tag, stored_[i]);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].hasY) Place(groups_[i].y, storedGroups_[2 * i]);
    if (groups_[i].hasZ) Place(groups_[i].z, storedGroups_[2 * i + 1]);
  }
  for (Record& record : records_) {
    // Reads the view that Place has just set, so this loop must follow the first.
    record.type = dxf::WithoutTrailingBlanks(items_[record.begin].tag.valueLine);
    if (!record.kindKnown) record.kind = KindOf(record.type);
  }
}

void GatheredEntity::CopySealed(const GatheredEntity& other) {
  text_ = other.text_;
  items_ = other.items_;
  groups_ = other.groups_;
  records_ = other.records_;
  stored_ = other.stored_;
  storedGroups_ = other.storedGroups_;
  // The views, into this one's text.
  for (std::size_t i = 0; i < items_.size(); ++i) Place(items_[i].tag, stored_[i]);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].hasY) Place(groups_[i].y, storedGroups_[2 * i]);
    if (groups_[i].hasZ) Place(groups_[i].z, storedGroups_[2 * i + 1]);
  }
  // The copied type still views the other's text and is taken anew here; the kind is a plain value
  // and needs nothing.
  for (Record& record : records_) record.type = dxf::WithoutTrailingBlanks(items_[record.begin].tag.valueLine);
}

}  // namespace quilmora::entities
