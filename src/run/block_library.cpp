/*
 * Turns the block definitions into lists of entries and works out how many entities a block hands
 * on once exploded. Build takes over the stored entities, groups them, links each nested INSERT or
 * DIMENSION to the block it names and ends with the cycle search, which Placed depends on to
 * terminate. Placed writes its totals into the blocks, where later queries and the expansion read
 * them. An array count that cannot be read is kept as a line number while building, and stops the
 * run only when that count is needed.
 */
#include "run/block_library.h"

#include <optional>
#include <utility>

#include "entities/entity_values.h"
#include "textio/real_format.h"
#include "textio/stop.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::Kind;
namespace {

// The stored entity's kind; none for an empty one.
std::optional<Kind> KindOfStored(const dxf::StoredEntity& stored) {
  if (stored.empty()) return std::nullopt;
  const dxf::Tag first = stored.front();
  if (dxf::WithoutBlanksAround(first.valueLine).empty()) return std::nullopt;
  return entities::KindOf(first.valueLine);
}

// The first group 66 decides: a later one is not looked at, and a value that does not parse counts
// as no attributes.
bool FollowedByAttributes(const dxf::StoredEntity& stored) {
  for (const dxf::Tag& tag : stored) {
    std::int32_t value = 0;
    if (tag.isCode && tag.code == 66) return ParseIntegerWord(dxf::ValueWord(tag.valueLine), value) && value == 1;
  }
  return false;
}

// The cells of an INSERT's array; `malformedLine` the line of a count that
// is no 16-bit integer.
std::uint64_t ReadArrayCells(const GatheredEntity& insert, long& malformedLine) {
  malformedLine = 0;
  if (insert.kind() != Kind::Insert || insert.records().empty()) return 1;
  std::uint64_t cells = 1;
  for (const std::int32_t code : {70, 71}) {
    const dxf::Tag* tag = entities::FindTag(insert, insert.records()[0], code);
    if (tag == nullptr) continue;
    std::int32_t count = 0;
    if (!ParseIntegerWord(dxf::ValueWord(tag->valueLine), count) || count < -32768 || count > 32767) {
      // The first bad count is the one reported; the loop goes on, so the caller decides whether
      // to stop.
      if (malformedLine == 0) malformedLine = tag->valueLineNumber();
      continue;
    }
    // A count below 1 stands for one cell, as in the expansion's own loop: 3 columns and 0 rows
    // give 3 cells. The largest product, 32767 times 32767, fits easily in 64 bits.
    cells *= static_cast<std::uint64_t>(count < 1 ? 1 : count);
  }
  return cells;
}

[[noreturn]] void StopAtMalformedCount(const std::string& fileName, long line) {
  UnrecoverableErrorStop(kFailureInvalidNumber, StopDetail{"lettura", fileName, line, {}});
}

}  // namespace

std::string_view BlockNameOf(const GatheredEntity& entity) {
  if (entity.records().empty()) return {};
  const GatheredEntity::Record& record = entity.records()[0];
  // Starts past the record's opening tag and takes plain tags alone; an item whose group is not
  // negative stands for a coordinate group.
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0 && item.tag.Is(2)) return dxf::WithoutBlanksAround(item.tag.valueLine);
  }
  return {};
}

// Compares the prefix alone, ignoring ASCII case, so "*Paper_Space0" matches as well.
bool IsPaperSpaceBlock(std::string_view name) {
  constexpr std::string_view kPaperSpace = "*PAPER_SPACE";
  if (name.size() < kPaperSpace.size()) return false;
  for (std::size_t i = 0; i < kPaperSpace.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != kPaperSpace[i]) return false;
  }
  return true;
}

bool OfPaperSpace(const GatheredEntity& entity) {
  if (entity.records().empty()) return false;
  const Kind kind = entity.kind();
  return kind == Kind::Viewport || entities::IntegerOf(entity, entity.records()[0], 67, 0) == 1 ||
         (entities::DrawsBlock(kind) && IsPaperSpaceBlock(BlockNameOf(entity)));
}

std::uint64_t ArrayCells(const GatheredEntity& insert, const std::string& fileName) {
  long malformedLine = 0;
  const std::uint64_t cells = ReadArrayCells(insert, malformedLine);
  if (malformedLine != 0) StopAtMalformedCount(fileName, malformedLine);
  return cells;
}

std::uint64_t VisibleAttributes(const GatheredEntity& insert) {
  std::uint64_t count = 0;
  // Record 0 is the INSERT itself. The test must stay the same as the one in ExplodeFrom, or the
  // count made beforehand differs from what is handed on.
  for (std::size_t r = 1; r < insert.records().size(); ++r) {
    if (insert.records()[r].kind == Kind::Attrib && (entities::IntegerOf(insert, insert.records()[r], 70, 0) & 1) == 0) {
      ++count;
    }
  }
  return count;
}

void BlockLibrary::Build(dxf::HeadDefinitions& definitions, const std::string& fileName) {
  fileName_ = fileName;
  // The entries of each block: its stored entities grouped as the gatherer
  // groups those of the section.
  for (auto& [name, definition] : definitions.blocks) {
    Block block;
    block.name = name;
    block.base = definition.base;
    block.stored = std::move(definition.entities);
    std::optional<Entry> open;  // a POLYLINE or an INSERT taking its followers
    const auto close = [&] {
      if (!open) return;
      block.entries.push_back(*open);
      open.reset();
    };
    for (std::size_t i = 0; i < block.stored.size(); ++i) {
      const dxf::StoredEntity& stored = block.stored[i];
      const std::optional<Kind> kind = KindOfStored(stored);
      // A follower only widens the open entry: a POLYLINE at index 5 with three followers and a
      // sequence end becomes one entry with first 5 and count 5.
      if (open && kind && entities::IsFollower(*kind)) {
        ++open->count;
        if (*kind == Kind::SequenceEnd) close();
        continue;
      }
      // Anything that is not a follower ends the open entry, even when no sequence end was found.
      close();
      // Attribute definitions, empty entities and followers with nothing open get no entry, so
      // they are neither counted nor drawn.
      if (!kind || *kind == Kind::AttDef || entities::IsFollower(*kind)) continue;
      open = Entry{static_cast<std::uint32_t>(i), 1, -1, *kind};
      if (*kind != Kind::Polyline && !(*kind == Kind::Insert && FollowedByAttributes(stored))) close();
    }
    close();
    block.entries.shrink_to_fit();
    blocks_.insert_or_assign(name, std::move(block));
  }
  definitions.blocks.clear();
  // The blocks nested INSERTs and DIMENSIONs draw, once all are known.
  GatheredEntity gathered;
  for (auto& [name, block] : blocks_) {
    for (Entry& entry : block.entries) {
      if (!entities::DrawsBlock(entry.kind)) continue;
      Gather(block, entry, gathered);
      const std::string_view drawn = BlockNameOf(gathered);
      Nested nested;
      // Null for a name with no definition; drawn then stays null too. Otherwise it points into
      // blocks_, which this pass no longer adds to.
      nested.named = Find(drawn);
      // One of paper space is still followed by the cycle's search.
      if (nested.named != nullptr && !IsPaperSpaceBlock(drawn)) {
        nested.drawn = nested.named;
        nested.cells = ReadArrayCells(gathered, nested.malformedLine);
        nested.attributes = VisibleAttributes(gathered);
      }
      // The index is taken before the push, so it is that of the new element; unlike a pointer it
      // survives the vector's growth.
      entry.nested = static_cast<std::int32_t>(block.nested.size());
      block.nested.push_back(nested);
    }
    block.nested.shrink_to_fit();
  }
  // Must come before any call of Placed, whose walk would never end on a block that contains
  // itself.
  StopAtCycle(fileName);
}

const BlockLibrary::Block* BlockLibrary::Find(std::string_view name) const {
  const auto found = blocks_.find(name);
  return found == blocks_.end() ? nullptr : &found->second;
}

void BlockLibrary::Gather(const Block& block, const Entry& entry, GatheredEntity& entity) const {
  entity.Clear();
  for (std::size_t i = entry.first; i < entry.first + entry.count; ++i) entity.AddStored(block.stored[i]);
  entity.Seal();
}

// A depth-first walk on a stack of its own, as the cycle's search: each
// block counted once, after the blocks it draws.
std::uint64_t BlockLibrary::Placed(const Block& block) const {
  struct Step {
    const Block* block;
    std::size_t next;
    std::uint64_t sum;
  };
  std::vector<Step> path;
  if (!block.counted) path.push_back({&block, 0, 0});
  while (!path.empty()) {
    Step& step = path.back();
    if (step.next == step.block->entries.size()) {
      step.block->placed = step.sum;
      step.block->counted = true;
      path.pop_back();
      continue;
    }
    const Nested* nested = step.block->NestedOf(step.block->entries[step.next]);
    // ExplodeFrom hands on one entity for the same null result, so the entry counts as one.
    if (nested == nullptr) {
      step.sum = SaturatingAdd(step.sum, 1);
      ++step.next;
      continue;
    }
    // Reached only for blocks being counted, so a bad count inside a block that is never counted
    // does not stop the run.
    if (nested->malformedLine != 0) StopAtMalformedCount(fileName_, nested->malformedLine);
    // The index is not advanced here: once the nested block is counted and popped, this same entry
    // is read again with its total ready.
    if (!nested->drawn->counted) {
      path.push_back({nested->drawn, 0, 0});  // `step` is not used after
      continue;
    }
    // Attributes are added once for the INSERT, not per cell: 3 columns by 2 rows of a block
    // placing 4 entities, with 1 visible attribute, add 6 * 4 + 1 = 25.
    step.sum = SaturatingAdd(step.sum,
                             SaturatingAdd(SaturatingProduct(nested->cells, nested->drawn->placed), nested->attributes));
    ++step.next;
  }
  return block.placed;
}

// A depth-first walk over the blocks each block draws, on a stack of its
// own: a chain of any length costs no call depth.
void BlockLibrary::StopAtCycle(const std::string& fileName) const {
  enum class Mark { Unseen, Open, Done };
  std::map<const Block*, Mark> marks;
  struct Step {
    const Block* block;
    std::size_t next;
  };
  std::vector<Step> path;
  for (const auto& [name, start] : blocks_) {
    // The lookup adds a missing block with the enum's zero value, so Unseen has to remain the
    // first enumerator.
    if (marks[&start] != Mark::Unseen) continue;
    path.push_back({&start, 0});
    marks[&start] = Mark::Open;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next == step.block->entries.size()) {
        marks[step.block] = Mark::Done;
        path.pop_back();
        continue;
      }
      const Entry& entry = step.block->entries[step.next++];
      // Follows named rather than drawn, so the search also covers links that the count leaves
      // out.
      const Block* drawn = entry.nested < 0 ? nullptr : step.block->nested[static_cast<std::size_t>(entry.nested)].named;
      if (drawn == nullptr) continue;
      Mark& mark = marks[drawn];
      // Open means the block is on the current path, hence a cycle. A block shared by two others
      // is Done at the second arrival and is simply passed over.
      if (mark == Mark::Open) {
        StopDetail detail;
        detail.operation = "esplosione dei blocchi";
        detail.fileName = fileName;
        detail.systemMessage = "il blocco \"" + drawn->name + "\" contiene sé stesso";
        UnrecoverableErrorStop(kFailureBlockCycle, detail);
      }
      if (mark == Mark::Unseen) {
        mark = Mark::Open;
        path.push_back({drawn, 0});
      }
    }
  }
}

}  // namespace quilmora
