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
  if (stored.empty() || dxf::WithoutBlanksAround(stored[0].valueLine).empty()) return std::nullopt;
  return entities::KindOf(stored[0].valueLine);
}

bool FollowedByAttributes(const dxf::StoredEntity& stored) {
  for (const dxf::OwnedTag& tag : stored) {
    std::int32_t value = 0;
    if (tag.isCode && tag.code == 66) return ParseIntegerWord(dxf::ValueWord(tag.valueLine), value) && value == 1;
  }
  return false;
}

}  // namespace

std::string_view BlockNameOf(const GatheredEntity& entity) {
  if (entity.records().empty()) return {};
  const GatheredEntity::Record& record = entity.records()[0];
  for (std::size_t i = record.begin + 1; i < record.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0 && item.tag.Is(2)) return dxf::WithoutBlanksAround(item.tag.valueLine);
  }
  return {};
}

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

void BlockLibrary::Build(dxf::HeadDefinitions& definitions, const std::string& fileName) {
  for (auto& [name, definition] : definitions.blocks) {
    Block block;
    block.name = name;
    block.base = definition.base;
    std::unique_ptr<GatheredEntity> open;  // a POLYLINE or an INSERT taking its followers
    const auto close = [&] {
      if (!open) return;
      open->Seal();
      block.entities.push_back(std::move(open));
    };
    for (const dxf::StoredEntity& stored : definition.entities) {
      const std::optional<Kind> kind = KindOfStored(stored);
      if (open && kind && entities::IsFollower(*kind)) {
        open->AddStored(stored);
        if (*kind == Kind::SequenceEnd) close();
        continue;
      }
      close();
      if (!kind || *kind == Kind::AttDef || entities::IsFollower(*kind)) continue;
      open = std::make_unique<GatheredEntity>();
      open->AddStored(stored);
      if (*kind != Kind::Polyline && !(*kind == Kind::Insert && FollowedByAttributes(stored))) close();
    }
    close();
    blocks_.insert_or_assign(name, std::move(block));
  }
  definitions.blocks.clear();
  StopAtCycle(fileName);
}

const BlockLibrary::Block* BlockLibrary::Find(std::string_view name) const {
  const auto found = blocks_.find(name);
  return found == blocks_.end() ? nullptr : &found->second;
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
    if (marks[&start] != Mark::Unseen) continue;
    path.push_back({&start, 0});
    marks[&start] = Mark::Open;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next == step.block->entities.size()) {
        marks[step.block] = Mark::Done;
        path.pop_back();
        continue;
      }
      const GatheredEntity& entity = *step.block->entities[step.next++];
      if (!entities::DrawsBlock(entity.kind())) continue;
      const Block* drawn = Find(BlockNameOf(entity));
      if (drawn == nullptr) continue;
      Mark& mark = marks[drawn];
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
