#pragma once

// The head's definitions that entity-level stages need: the layers of the
// LAYER table and the blocks of the BLOCKS section, read as the head passes.
// Only a run that asks for them keeps them; the default run does not.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dxf/stored_entity.h"
#include "dxf/tag.h"
#include "geometry/projection.h"

namespace quilmora::dxf {

struct Layer {
  std::string name;
  std::int32_t colour = 7;        // 62; negative when the layer is off
  std::int32_t flags = 0;         // 70; 1: frozen
  std::string lineType;           // 6
  std::int32_t trueColour = -1;   // 420, when given
};

struct Block {
  std::string name;      // 2
  std::int32_t flags = 0;  // 70
  Point3 base;           // 10, 20, 30
  std::vector<StoredEntity> entities;  // each as read from its code 0 on, packed
};

struct HeadDefinitions {
  std::map<std::string, Layer, std::less<>> layers;
  std::map<std::string, Block, std::less<>> blocks;
};

// Reads the definitions from the head's tags, one at a time.
class HeadReader {
 public:
  // Without `keepBlocks` the blocks' entities are passed over: a stage that
  // needs only the layers holds no more than the LAYER table.
  explicit HeadReader(HeadDefinitions& definitions, bool keepBlocks = true)
      : definitions_(definitions), keepBlocks_(keepBlocks) {}
  void Take(const Tag& tag);

 private:
  enum class Within { Nothing, SectionName, Tables, Blocks, OtherSection };
  enum class Record { None, Layer, Block, BlockEntity };
  void Close();

  HeadDefinitions& definitions_;
  bool keepBlocks_;
  Within within_ = Within::Nothing;
  Record record_ = Record::None;
  Layer layer_;
  Block block_;
};

}  // namespace quilmora::dxf
