#pragma once

// One entity of the section as it is held until its end (the gatherer's,
// entities/entity_gatherer.h, or a block's): its tags and coordinate groups
// in order, their text in one block of its own.
// A POLYLINE with its VERTEX entities and SEQEND, or an INSERT with its
// ATTRIB entities and SEQEND, is gathered as one: each of its parts is a
// record. The room is kept from one entity to the next, so memory grows
// only with the largest entity.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity_assembler.h"
#include "dxf/head_definitions.h"
#include "dxf/tag.h"
#include "entities/entity_kind.h"
#include "geometry/projection.h"

namespace quilmora::entities {

class GatheredEntity {
 public:
  struct Item {
    dxf::Tag tag;     // a plain tag, or a group's X tag; views valid after Seal
    int group = -1;   // the group's index, for the X tag of a group
  };
  struct Group {
    dxf::Tag y, z;  // valid when hasY, hasZ; of a spatial group only the code lines
    bool hasY = false;
    bool hasZ = false;
    bool flat = false;
    Point3 point;
  };
  // One entity from its code 0 tag (items [begin, end)).
  struct Record {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view type;  // the code 0 tag's value, without trailing blanks
    Kind kind = Kind::Copied;
    bool kindKnown = false;  // before Seal: given with the code 0 tag
  };

  void Clear();
  void AddTag(const dxf::Tag& tag);
  // A code 0 tag whose kind is known already.
  void AddTag(const dxf::Tag& tag, Kind kind);
  void AddGroup(const dxf::CoordinateGroup& group);
  // The tags of an entity stored by the head (a block's), its coordinate
  // groups formed as the assembler forms them.
  void AddStored(const dxf::StoredEntity& stored);
  // The same walk for whoever takes the stored tags itself: `onTag(tag)`
  // for each plain tag, `onGroup(group)` for each coordinate group, in
  // their order; the tags are valid for the call.
  template <typename OnTag, typename OnGroup>
  static void WalkStored(const dxf::StoredEntity& stored, OnTag&& onTag, OnGroup&& onGroup);
  // Done gathering: the views are set and may be read (and copied by the
  // writer, which reads a little past each line).
  void Seal();
  // A sealed copy of the sealed `other`, its text its own (the room kept
  // from what this held before).
  void CopySealed(const GatheredEntity& other);
  // The two entities' contents exchanged: a sealed one's views stay valid
  // (its text, never short after Seal, keeps its place).
  void Swap(GatheredEntity& other) noexcept {
    text_.swap(other.text_);
    items_.swap(other.items_);
    groups_.swap(other.groups_);
    records_.swap(other.records_);
    stored_.swap(other.stored_);
    storedGroups_.swap(other.storedGroups_);
  }

  bool empty() const { return items_.empty(); }
  // The bytes of its lines held (about those it was read from).
  std::size_t textSize() const { return text_.size(); }
  const std::vector<Item>& items() const { return items_; }
  const std::vector<Group>& groups() const { return groups_; }
  const std::vector<Record>& records() const { return records_; }
  // The first record's type.
  std::string_view type() const { return records_.empty() ? std::string_view() : records_[0].type; }
  Kind kind() const { return records_.empty() ? Kind::Copied : records_[0].kind; }

 private:
  // A tag's lines stored as offsets into text_ until Seal.
  struct Stored {
    std::size_t code = 0, codeSize = 0, value = 0, valueSize = 0, read = 0, readSize = 0;
  };
  // `value`: the value line is kept too (a spatial group's values are
  // rewritten, never copied: only its code line is kept).
  dxf::Tag Keep(const dxf::Tag& tag, Stored& stored, bool value = true);
  void Place(dxf::Tag& tag, const Stored& stored) const;

  std::string text_;
  std::vector<Item> items_;
  std::vector<Group> groups_;
  std::vector<Record> records_;
  std::vector<Stored> stored_;  // per item; then per group y and z
  std::vector<Stored> storedGroups_;
};

// A coordinate of a stored entity: its value word as a real, 0 when it does
// not read. A group is X (codes 10 to 16), then Y and Z when the codes 10
// and 20 above it follow.
Real StoredCoordinate(const dxf::Tag& tag);

template <typename OnTag, typename OnGroup>
void GatheredEntity::WalkStored(const dxf::StoredEntity& stored, OnTag&& onTag, OnGroup&& onGroup) {
  const auto end = stored.end();
  for (auto it = stored.begin(); it != end;) {
    const dxf::Tag x = *it;
    ++it;
    if (!(x.isCode && x.code >= 10 && x.code <= 16)) {
      onTag(x);
      continue;
    }
    dxf::Tag y, z;
    dxf::CoordinateGroup group;
    group.x = &x;
    group.point.x = StoredCoordinate(x);
    group.flat = true;
    if (it != end && it->isCode && it->code == x.code + 10) {
      y = *it;
      ++it;
      group.y = &y;
      group.point.y = StoredCoordinate(y);
      if (it != end && it->isCode && it->code == x.code + 20) {
        z = *it;
        ++it;
        group.z = &z;
        group.point.z = StoredCoordinate(z);
        group.flat = false;
      }
    }
    onGroup(group);
  }
}

}  // namespace quilmora::entities
