// Curve mode's block expansion (run/block_expansion.h).

#include "run/block_expansion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "entities/entity_decoders.h"
#include "entities/entity_values.h"
#include "textio/real_format.h"
#include "textio/stop.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::Kind;
using entities::IntegerOf;
using entities::RealOf;
using entities::PointOf;

namespace {

using Record = GatheredEntity::Record;

std::string_view Word(const dxf::Tag& tag) { return dxf::ValueWord(tag.valueLine); }

Real RealAt(const GatheredEntity& entity, std::size_t record, std::int32_t code, Real otherwise) {
  return RealOf(entity, entity.records()[record], code, otherwise);
}

std::int32_t IntegerAt(const GatheredEntity& entity, std::size_t record, std::int32_t code, std::int32_t otherwise) {
  return IntegerOf(entity, entity.records()[record], code, otherwise);
}

// The point of the record's first group with `code`; the origin without.
Point3 PointAt(const GatheredEntity& entity, std::size_t record, std::int32_t code) {
  Point3 point{0, 0, 0};
  return PointOf(entity, entity.records()[record], code, point) ? point : Point3{0, 0, 0};
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
  });
}

// An INSERT's map for one cell of its array.
curves::Placement CellPlacement(const GatheredEntity& insert, const Point3& base, std::int32_t column,
                                std::int32_t row) {
  const Point3 scale{RealAt(insert, 0, 41, 1), RealAt(insert, 0, 42, 1), RealAt(insert, 0, 43, 1)};
  const Point3 extrusion{RealAt(insert, 0, 210, 0), RealAt(insert, 0, 220, 0), RealAt(insert, 0, 230, 1)};
  const Point3 offset{column * RealAt(insert, 0, 44, 0), row * RealAt(insert, 0, 45, 0), 0};
  return curves::Placement::OfInsert(base, PointAt(insert, 0, 10), scale, RealAt(insert, 0, 50, 0), extrusion,
                                     offset);
}

}  // namespace

// An INSERT being exploded, one cell of its array at a time.
struct BlockExpansion::Frame {
  const BlockLibrary::Block* block = nullptr;
  const GatheredEntity* insert = nullptr;
  curves::Placement outer;  // the parent's map
  curves::Placement cell;   // the map of the cell being drawn
  Inherited inherited;      // what the INSERT passes on
  std::int32_t columns = 1, rows = 1, column = 0, row = 0;
  std::size_t next = 0;     // the block's next entry
};

BlockExpansion::Inherited BlockExpansion::Resolve(const GatheredEntity& source, const Inherited& parent, bool top) const {
  const entities::CommonProperties common = entities::CommonOf(source);
  Inherited own{std::string(common.layer), std::string(common.colour), std::string(common.trueColour),
                std::string(common.lineType), std::string(common.lineWeight)};
  if (top) return own;  // the INSERT of the entity section passes on its own
  if ((own.layer.empty() || own.layer == "0") && !parent.layer.empty()) own.layer = parent.layer;
  std::int32_t colour = 0;
  if (!own.colour.empty() && ParseIntegerWord(own.colour, colour) && colour == 0) {
    own.colour = parent.colour;
    own.trueColour = parent.trueColour;
  }
  if (SameNoCase(own.lineType, "BYBLOCK")) own.lineType = parent.lineType;
  if (own.lineWeight == "-2") own.lineWeight = parent.lineWeight;
  return own;
}

// One plain tag of an entity replayed into the entity handed on, with what
// the INSERT passes on (`parent`), a new handle and the INSERT's owner;
// `asText` makes an ATTRIB a TEXT. `inGroup` is set within an application's
// group (102), which is dropped.
void BlockExpansion::ReplayTag(const dxf::Tag& tag, const Inherited& parent, bool asText, bool& inGroup) {
  const auto with = [&](const dxf::Tag& from, std::string_view value) {
    // The entity keeps its own copy of the text at once.
    dxf::Tag changed = from;
    changed.valueLine = value;
    changed.asRead = {};
    changed.valueIsWord = false;
    replayed_.AddTag(changed);
  };
  if (!tag.isCode) {
    replayed_.AddTag(tag);
    return;
  }
  if (tag.code == 102) {
    inGroup = !tag.valueLine.empty() && tag.valueLine[0] == '{';
    return;
  }
  if (inGroup) return;
  switch (tag.code) {
    case 0:
      if (asText && entities::KindOf(tag.valueLine) == Kind::Attrib) {
        with(tag, entities::NameOf(Kind::Text));
      } else {
        replayed_.AddTag(tag);
      }
      return;
    case 5: {
      const std::string handle = handles_->Next();
      with(tag, handle);
      return;
    }
    case 330:
      if (!owner_.empty()) with(tag, owner_);
      return;
    case 8:
      if (dxf::WithoutBlanksAround(tag.valueLine) == "0" && !parent.layer.empty() && parent.layer != "0") {
        with(tag, parent.layer);
        return;
      }
      break;
    case 62: {
      std::int32_t colour = 0;
      if (ParseIntegerWord(Word(tag), colour) && colour == 0) {
        if (!parent.colour.empty()) {
          with(tag, parent.colour);
        } else if (const auto layer = definitions_->layers.find(parent.layer); layer != definitions_->layers.end()) {
          // A BYLAYER INSERT: the colour of its layer.
          with(tag, std::to_string(std::abs(layer->second.colour)));
        }
        if (!parent.trueColour.empty()) {
          dxf::Tag trueColour = tag;
          trueColour.codeLine = "420";
          trueColour.code = 420;
          with(trueColour, parent.trueColour);
        }
        return;
      }
      break;
    }
    case 6:
      if (SameNoCase(dxf::WithoutBlanksAround(tag.valueLine), "BYBLOCK")) {
        if (!parent.lineType.empty()) with(tag, parent.lineType);
        return;
      }
      break;
    case 370:
      if (Word(tag) == "-2") {
        if (!parent.lineWeight.empty()) with(tag, parent.lineWeight);
        return;
      }
      break;
    default:
      break;
  }
  if (asText) {
    // An attribute's own codes; its vertical alignment is a TEXT's 73.
    if (tag.code == 2 || tag.code == 3 || tag.code == 70 || tag.code == 73 || tag.code == 280 ||
        tag.code == 340) {
      return;
    }
    if (tag.code == 100 && dxf::WithoutBlanksAround(tag.valueLine) == "AcDbAttribute") {
      with(tag, "AcDbText");
      return;
    }
    if (tag.code == 74) {
      dxf::Tag alignment = tag;
      alignment.codeLine = " 73";
      alignment.code = 73;
      alignment.asRead = {};
      replayed_.AddTag(alignment);
      return;
    }
  }
  replayed_.AddTag(tag);
}

// Records [fromRecord, toRecord) of `source` into the entity handed on.
void BlockExpansion::Replay(const GatheredEntity& source, std::size_t fromRecord, std::size_t toRecord,
                            const Inherited& parent, bool asText) {
  const std::size_t begin = source.records()[fromRecord].begin;
  const std::size_t end = source.records()[toRecord - 1].end;
  bool inGroup = false;
  for (std::size_t i = begin; i < end; ++i) {
    const GatheredEntity::Item& item = source.items()[i];
    if (item.group >= 0) {
      const GatheredEntity::Group& g = source.groups()[static_cast<std::size_t>(item.group)];
      dxf::CoordinateGroup group;
      group.x = &item.tag;
      group.y = g.hasY ? &g.y : nullptr;
      group.z = g.hasZ ? &g.z : nullptr;
      group.point = g.point;
      group.flat = g.flat;
      replayed_.AddGroup(group);
      continue;
    }
    ReplayTag(item.tag, parent, asText, inGroup);
  }
}

// A block's entry, from its stored tags, into the entity handed on: the
// same as gathering it and replaying that, without the gathering.
void BlockExpansion::ReplayStored(const BlockLibrary::Block& block, const BlockLibrary::Entry& entry,
                                  const Inherited& parent) {
  bool inGroup = false;
  for (std::size_t i = entry.first; i < entry.first + entry.count; ++i) {
    GatheredEntity::WalkStored(
        block.stored[i], [&](const dxf::Tag& tag) { ReplayTag(tag, parent, false, inGroup); },
        [&](const dxf::CoordinateGroup& group) { replayed_.AddGroup(group); });
  }
}

void BlockExpansion::Build(dxf::HeadDefinitions& definitions, const std::string& fileName) {
  library_.Build(definitions, fileName);
  definitions_ = &definitions;
  fileName_ = fileName;
}

void BlockExpansion::Take(const GatheredEntity& entity) {
  const bool paperSpace = OfPaperSpace(entity);
  const BlockLibrary::Block* block =
      paperSpace || !entities::DrawsBlock(entity.kind()) ? nullptr : library_.Find(BlockNameOf(entity));
  if (block == nullptr) {
    sink_.OnPlaced(entity, nullptr, paperSpace);
    return;
  }
  // Counted before its first entity is handed on.
  const std::uint64_t placed =
      SaturatingAdd(SaturatingProduct(ArrayCells(entity, fileName_), library_.Placed(*block)), VisibleAttributes(entity));
  placedTotal_ = SaturatingAdd(placedTotal_, placed);
  if (limit_ != 0 && placedTotal_ > limit_) StopAtLimit(entity, *block, placed);
  owner_ = std::string(entities::CommonOf(entity).owner);
  expected_ = placed;
  handedOn_ = 0;
  ExplodeFrom(entity, Inherited{});
  if (progress_ != nullptr && expected_ >= kProgressStep) progress_->OnExpansionEnd();
}

void BlockExpansion::StopAtLimit(const GatheredEntity& insert, const BlockLibrary::Block& block,
                                 std::uint64_t placed) const {
  StopDetail detail;
  detail.operation = "esplosione dei blocchi";
  detail.fileName = fileName_;
  detail.lineNumber = insert.items().empty() ? 0 : insert.items()[0].tag.line;
  detail.systemMessage = TooManyEntitiesText(block.name, placed, placedTotal_, limit_);
  UnrecoverableErrorStop(kFailureTooManyEntities, detail);
}

std::string TooManyEntitiesText(std::string_view block, std::uint64_t placed, std::uint64_t total,
                                std::uint64_t limit) {
  const auto number = [](std::uint64_t n) {
    return n == kCountCeiling ? std::string("più di ") + std::to_string(kCountCeiling - 1) : std::to_string(n);
  };
  std::string text = "il blocco \"" + std::string(block) + "\" produrrebbe " + number(placed) + " entità";
  if (total != placed) text += ", " + number(total) + " in tutto con i blocchi prima di lui";
  return text + ", oltre il limite di " + std::to_string(limit) +
         " (si alza con --max-entities, nel programma con \"Limite di entità del modo curve\")";
}

void BlockExpansion::HandOn(const GatheredEntity& entity, const curves::Placement* placement) {
  sink_.OnPlaced(entity, placement, OfPaperSpace(entity));
  if (progress_ != nullptr && ++handedOn_ % kProgressStep == 0) progress_->OnExpansion(handedOn_, expected_);
}

// The INSERT `insert` (or DIMENSION) of the section exploded: its block's
// entities, nested INSERTs through a stack of frames, then the attributes
// of each INSERT. What draws nothing is passed over: its count is 0.
void BlockExpansion::ExplodeFrom(const GatheredEntity& insert, const Inherited& parent) {
  const curves::Placement outer;
  std::vector<Frame> frames;
  const auto push = [&](const GatheredEntity& source, const BlockLibrary::Block& block,
                        const curves::Placement& around, const Inherited& from) {
    Frame frame;
    frame.block = &block;
    frame.insert = &source;
    frame.outer = around;
    frame.inherited = Resolve(source, from, &source == &insert);
    if (source.kind() == Kind::Insert) {
      frame.columns = std::max<std::int32_t>(1, IntegerAt(source, 0, 70, 1));
      frame.rows = std::max<std::int32_t>(1, IntegerAt(source, 0, 71, 1));
      frame.cell = around.After(CellPlacement(source, frame.block->base, 0, 0));
    } else {
      frame.cell = around;  // a DIMENSION's block is drawn where it lies
    }
    frames.push_back(frame);
  };
  const auto attributes = [&](const GatheredEntity& source, const curves::Placement& around, const Inherited& from) {
    for (std::size_t r = 1; r < source.records().size(); ++r) {
      if (source.records()[r].kind != Kind::Attrib || (IntegerAt(source, r, 70, 0) & 1) != 0) continue;
      replayed_.Clear();
      Replay(source, r, r + 1, from, true);
      replayed_.Seal();
      HandOn(replayed_, &around);
    }
  };
  push(insert, *library_.Find(BlockNameOf(insert)), outer, parent);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.block->entries.size()) {
      // A block that draws nothing draws nothing in any cell: its array
      // ends at once.
      if (frame.block->placed == 0) {
        frame.row = frame.rows;
      } else if (++frame.column == frame.columns) {
        frame.column = 0;
        ++frame.row;
      }
      if (frame.row == frame.rows) {
        const Frame done = frame;
        frames.pop_back();
        attributes(*done.insert, done.outer, frames.empty() ? parent : frames.back().inherited);
        continue;
      }
      frame.next = 0;
      frame.cell = frame.outer.After(CellPlacement(*frame.insert, frame.block->base, frame.column, frame.row));
    }
    const BlockLibrary::Entry& entry = frame.block->entries[frame.next++];
    if (const BlockLibrary::Nested* nested = frame.block->NestedOf(entry)) {
      if (nested->attributes == 0 && nested->drawn->placed == 0) continue;
      // Each depth gathers its INSERT into a room of its own, kept for the
      // next; frames hold no reference into the stack: `frame` is not used
      // after.
      if (nested_.size() < frames.size()) nested_.push_back(std::make_unique<GatheredEntity>());
      GatheredEntity& source = *nested_[frames.size() - 1];
      library_.Gather(*frame.block, entry, source);
      const curves::Placement around = frame.cell;
      const Inherited from = frame.inherited;
      push(source, *nested->drawn, around, from);
      continue;
    }
    replayed_.Clear();
    ReplayStored(*frame.block, entry, frame.inherited);
    replayed_.Seal();
    HandOn(replayed_, &frame.cell);
  }
}

}  // namespace quilmora
