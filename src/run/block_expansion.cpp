// Curve mode's block expansion (run/block_expansion.h).

#include "run/block_expansion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "entities/entity_decoders.h"
#include "entities/entity_values.h"
#include "textio/real_format.h"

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
  std::size_t next = 0;     // the block's next entity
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

// Records [fromRecord, toRecord) of `source` into the entity handed on, with
// what the INSERT passes on, a new handle and the INSERT's owner; `asText`
// makes an ATTRIB a TEXT.
void BlockExpansion::Replay(const GatheredEntity& source, std::size_t fromRecord, std::size_t toRecord,
                        const Inherited& parent, bool asText) {
  const auto with = [&](const dxf::Tag& tag, std::string_view value) {
    // The entity keeps its own copy of the text at once.
    dxf::Tag changed = tag;
    changed.valueLine = value;
    changed.asRead = {};
    changed.valueIsWord = false;
    replayed_.AddTag(changed);
  };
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
    const dxf::Tag& tag = item.tag;
    if (!tag.isCode) {
      replayed_.AddTag(tag);
      continue;
    }
    if (tag.code == 102) {
      inGroup = !tag.valueLine.empty() && tag.valueLine[0] == '{';
      continue;
    }
    if (inGroup) continue;
    switch (tag.code) {
      case 0:
        if (asText && entities::KindOf(tag.valueLine) == Kind::Attrib) {
          with(tag, entities::NameOf(Kind::Text));
        } else {
          replayed_.AddTag(tag);
        }
        continue;
      case 5: {
        const std::string handle = handles_.Next();
        with(tag, handle);
        continue;
      }
      case 330:
        if (!owner_.empty()) with(tag, owner_);
        continue;
      case 8:
        if (dxf::WithoutBlanksAround(tag.valueLine) == "0" && !parent.layer.empty() && parent.layer != "0") {
          with(tag, parent.layer);
          continue;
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
          continue;
        }
        break;
      }
      case 6:
        if (SameNoCase(dxf::WithoutBlanksAround(tag.valueLine), "BYBLOCK")) {
          if (!parent.lineType.empty()) with(tag, parent.lineType);
          continue;
        }
        break;
      case 370:
        if (Word(tag) == "-2") {
          if (!parent.lineWeight.empty()) with(tag, parent.lineWeight);
          continue;
        }
        break;
      default:
        break;
    }
    if (asText) {
      // An attribute's own codes; its vertical alignment is a TEXT's 73.
      if (tag.code == 2 || tag.code == 3 || tag.code == 70 || tag.code == 73 || tag.code == 280 ||
          tag.code == 340) {
        continue;
      }
      if (tag.code == 100 && dxf::WithoutBlanksAround(tag.valueLine) == "AcDbAttribute") {
        with(tag, "AcDbText");
        continue;
      }
      if (tag.code == 74) {
        dxf::Tag alignment = tag;
        alignment.codeLine = " 73";
        alignment.code = 73;
        alignment.asRead = {};
        replayed_.AddTag(alignment);
        continue;
      }
    }
    replayed_.AddTag(tag);
  }
}

void BlockExpansion::Build(dxf::HeadDefinitions& definitions, const std::string& fileName) {
  library_.Build(definitions, fileName);
  definitions_ = &definitions;
}

void BlockExpansion::Take(const GatheredEntity& entity) {
  const bool paperSpace = OfPaperSpace(entity);
  if (paperSpace || !entities::DrawsBlock(entity.kind()) || library_.Find(BlockNameOf(entity)) == nullptr) {
    sink_.OnPlaced(entity, nullptr, paperSpace);
    return;
  }
  owner_ = std::string(entities::CommonOf(entity).owner);
  ExplodeFrom(entity, Inherited{});
}

// The INSERT `insert` (or DIMENSION) of the section exploded: its block's
// entities, nested INSERTs through a stack of frames, then the attributes
// of each INSERT.
void BlockExpansion::ExplodeFrom(const GatheredEntity& insert, const Inherited& parent) {
  const curves::Placement outer;
  std::vector<Frame> frames;
  const auto push = [&](const GatheredEntity& source, const curves::Placement& around, const Inherited& from) {
    Frame frame;
    frame.block = library_.Find(BlockNameOf(source));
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
      sink_.OnPlaced(replayed_, &around, OfPaperSpace(replayed_));
    }
  };
  push(insert, outer, parent);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.block->entities.size()) {
      // An empty block draws nothing in any cell: its array ends at once.
      if (frame.block->entities.empty()) {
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
    const GatheredEntity& source = *frame.block->entities[frame.next++];
    if (entities::DrawsBlock(source.kind()) && library_.Find(BlockNameOf(source)) != nullptr &&
        !IsPaperSpaceBlock(BlockNameOf(source))) {
      // Frames hold no reference into the stack: `frame` is not used after.
      const curves::Placement around = frame.cell;
      const Inherited from = frame.inherited;
      push(source, around, from);
      continue;
    }
    replayed_.Clear();
    Replay(source, 0, source.records().size(), frame.inherited, false);
    replayed_.Seal();
    sink_.OnPlaced(replayed_, &frame.cell, OfPaperSpace(replayed_));
  }
}

}  // namespace quilmora
