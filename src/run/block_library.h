#pragma once

// The blocks of a model as curve mode explodes them: each block of the
// head's BLOCKS section with its entities as the head stored them, packed
// (dxf/stored_entity.h), grouped as the curve stage gathers those of the
// entity section (a POLYLINE with its VERTEX entities and SEQEND, an INSERT
// with its ATTRIB entities and SEQEND, as one), to be replayed through the
// stage once for every place they are inserted. Attribute definitions
// (ATTDEF) are not drawn and are not kept.
//
// A block that inserts itself, directly or through others, stops the run
// (kFailureBlockCycle) as soon as the library is built, before any entity
// is written. What a block draws is counted before it is drawn (Placed).

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/head_definitions.h"
#include "geometry/projection.h"
#include "entities/gathered_entity.h"

namespace quilmora {

// Counts that stop growing at their largest value instead of wrapping.
inline constexpr std::uint64_t kCountCeiling = std::numeric_limits<std::uint64_t>::max();
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kCountCeiling - b ? kCountCeiling : a + b; }
inline std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? kCountCeiling : product;
}

class BlockLibrary {
 public:
  struct Block;
  // One entity of a block as the stage gathers it: stored entities
  // [first, first + count) of its block; for an INSERT or a DIMENSION, its
  // Nested. Small: a block of many small entities has one for each.
  struct Entry {
    std::uint32_t first = 0, count = 0;
    std::int32_t nested = -1;  // in the block's `nested`, -1 for none
    entities::Kind kind = entities::Kind::Copied;
  };
  // What an INSERT or a DIMENSION of a block draws.
  struct Nested {
    // The block it explodes into (defined, of model space); none when it is
    // drawn as itself.
    const Block* drawn = nullptr;
    // The block its name finds, of paper space too: the cycle's search
    // follows it.
    const Block* named = nullptr;
    // The cells of its array, its visible attributes, and the line of an
    // array count that is no 16-bit integer (0: none).
    std::uint64_t cells = 1, attributes = 0;
    long malformedLine = 0;
  };
  struct Block {
    std::string name;
    Point3 base;
    std::vector<dxf::StoredEntity> stored;
    std::vector<Entry> entries;
    std::vector<Nested> nested;
    // The block the entry explodes into, none when it is drawn as itself.
    const Nested* NestedOf(const Entry& entry) const {
      return entry.nested < 0 || nested[static_cast<std::size_t>(entry.nested)].drawn == nullptr
                 ? nullptr
                 : &nested[static_cast<std::size_t>(entry.nested)];
    }
    // The entities one insertion of it hands on (Placed), saturating at
    // kCountCeiling; set once counted.
    mutable std::uint64_t placed = 0;
    mutable bool counted = false;
  };

  // The blocks of `definitions` (which keeps its layers; its blocks are
  // moved out). `fileName` names the input in a stop's detail.
  void Build(dxf::HeadDefinitions& definitions, const std::string& fileName);

  const Block* Find(std::string_view name) const;
  bool empty() const { return blocks_.empty(); }

  // The entities one insertion of `block` hands on to the projection, down
  // its nesting, saturating at kCountCeiling; counted once. An array count
  // of a nested INSERT that is no 16-bit integer stops the run
  // (kFailureInvalidNumber, its line).
  std::uint64_t Placed(const Block& block) const;
  // The entry's stored entities gathered into `entity` (cleared first) and
  // sealed.
  void Gather(const Block& block, const Entry& entry, entities::GatheredEntity& entity) const;

 private:
  void StopAtCycle(const std::string& fileName) const;

  std::map<std::string, Block, std::less<>> blocks_;
  std::string fileName_;
};

// The block a gathered INSERT or DIMENSION draws (its code 2), without the
// blanks around it.
std::string_view BlockNameOf(const entities::GatheredEntity& entity);

// A paper-space block: *Paper_Space, *Paper_Space0, *Paper_Space1...
// whatever the case.
bool IsPaperSpaceBlock(std::string_view name);
// An entity of paper space: marked so (67 = 1), a VIEWPORT, or an INSERT or
// a DIMENSION of a paper-space block. It is copied unchanged.
bool OfPaperSpace(const entities::GatheredEntity& entity);

// The cells of an INSERT's array, columns (70) by rows (71), each at least
// one; a DIMENSION has one. A count that is no 16-bit integer stops the run
// as a malformed number does (kFailureInvalidNumber) with its line in
// `fileName`.
std::uint64_t ArrayCells(const entities::GatheredEntity& insert, const std::string& fileName);
// The attributes an INSERT draws: its ATTRIB records not marked invisible.
std::uint64_t VisibleAttributes(const entities::GatheredEntity& insert);

}  // namespace quilmora
