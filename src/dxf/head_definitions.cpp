/*
 * Builds the layer and block maps from tags taken one at a time, holding only the record in
 * progress. Each code 0 tag moves a two-part state, the section being read and the record open in
 * it; other tags fill that record's fields. A layer is stored when the next code 0 arrives, a
 * block at its ENDBLK, so tags must come in input order, and a record cut off before that point is
 * not stored.
 */
#include "dxf/head_definitions.h"

#include "textio/real_format.h"

namespace quilmora::dxf {
namespace {

// A name may hold blanks inside it, never around it.
std::string Value(const Tag& tag) { return std::string(WithoutBlanksAround(tag.valueLine)); }

// Text that does not parse leaves the field as it was: a bad 62 in a fresh layer keeps colour 7.
std::int32_t IntegerValue(const Tag& tag, std::int32_t otherwise) {
  std::int32_t value = 0;
  return ParseIntegerWord(ValueWord(tag.valueLine), value) ? value : otherwise;
}

Real RealValue(const Tag& tag) {
  Real value = 0;
  return ParseRealWord(ValueWord(tag.valueLine), value) ? value : 0;
}

}  // namespace

// A record ends at the next code 0: its fields are complete then.
void HeadReader::Close() {
  // A repeated name replaces the earlier layer; a layer without a name is dropped.
  if (record_ == Record::Layer && !layer_.name.empty()) definitions_.layers.insert_or_assign(layer_.name, layer_);
  if (record_ == Record::Layer) {
    layer_ = Layer{};
    record_ = Record::None;
  }
}

void HeadReader::Take(const Tag& tag) {
  if (!tag.isCode) return;
  const std::string_view value = WithoutTrailingBlanks(tag.valueLine);
  if (tag.code == 0) {
    Close();
    if (value == "SECTION") {
      within_ = Within::SectionName;
      record_ = Record::None;
    } else if (value == "ENDSEC") {
      within_ = Within::Nothing;
      record_ = Record::None;
    } else if (within_ == Within::Tables && value == "LAYER") {
      record_ = Record::Layer;
    } else if (within_ == Within::Blocks && value == "BLOCK") {
      block_ = Block{};
      record_ = Record::Block;
    } else if (within_ == Within::Blocks && value == "ENDBLK") {
      if (record_ != Record::None && !block_.name.empty()) {
        // The block's last entity has no later entity whose start would seal it, so ENDBLK does.
        if (!block_.entities.empty()) block_.entities.back().Seal();
        block_.entities.shrink_to_fit();
        definitions_.blocks.insert_or_assign(block_.name, std::move(block_));
      }
      block_ = Block{};
      record_ = Record::None;
    } else if (within_ == Within::Blocks && record_ != Record::None) {
      if (!block_.entities.empty()) block_.entities.back().Seal();
      block_.entities.emplace_back().Add(tag);
      record_ = Record::BlockEntity;
    }
    return;
  }
  switch (within_) {
    case Within::SectionName:
      if (tag.code == 2) {
        // Without keepBlocks_ the BLOCKS section counts as any other, so its BLOCK and ENDBLK tags
        // match no branch above.
        within_ = value == "TABLES"                ? Within::Tables
                  : value == "BLOCKS" && keepBlocks_ ? Within::Blocks
                                                     : Within::OtherSection;
      }
      return;
    case Within::Tables:
      if (record_ != Record::Layer) return;
      switch (tag.code) {
        case 2: layer_.name = Value(tag); break;
        case 6: layer_.lineType = Value(tag); break;
        case 62: layer_.colour = IntegerValue(tag, layer_.colour); break;
        case 70: layer_.flags = IntegerValue(tag, layer_.flags); break;
        case 420: layer_.trueColour = IntegerValue(tag, layer_.trueColour); break;
        default: break;
      }
      return;
    case Within::Blocks:
      if (record_ == Record::BlockEntity) {
        block_.entities.back().Add(tag);
      } else if (record_ == Record::Block) {
        // Only tags before the block's first entity get here, so an entity's own 10 or 70 cannot
        // overwrite the block's.
        switch (tag.code) {
          case 2: block_.name = Value(tag); break;
          case 70: block_.flags = IntegerValue(tag, block_.flags); break;
          case 10: block_.base.x = RealValue(tag); break;
          case 20: block_.base.y = RealValue(tag); break;
          case 30: block_.base.z = RealValue(tag); break;
          default: break;
        }
      }
      return;
    case Within::Nothing:
    case Within::OtherSection:
      return;
  }
}

}  // namespace quilmora::dxf
