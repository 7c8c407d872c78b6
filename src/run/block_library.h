#pragma once

// The blocks of a model as curve mode explodes them: each block of the
// head's BLOCKS section with its entities gathered as the curve stage
// gathers those of the entity section (a POLYLINE with its VERTEX entities
// and SEQEND, an INSERT with its ATTRIB entities and SEQEND, as one), ready
// to be replayed through the stage once for every place they are inserted.
// Attribute definitions (ATTDEF) are not drawn and are not kept.
//
// A block that inserts itself, directly or through others, stops the run
// (kFailureBlockCycle) as soon as the library is built, before any entity
// is written.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/head_definitions.h"
#include "geometry/projection.h"
#include "entities/gathered_entity.h"

namespace quilmora {

class BlockLibrary {
 public:
  struct Block {
    std::string name;
    Point3 base;
    // Sealed, each at its own address for the life of the library.
    std::vector<std::unique_ptr<entities::GatheredEntity>> entities;
  };

  // The blocks of `definitions` (which keeps its layers; its blocks are
  // moved out). `fileName` names the input in a stop's detail.
  void Build(dxf::HeadDefinitions& definitions, const std::string& fileName);

  const Block* Find(std::string_view name) const;
  bool empty() const { return blocks_.empty(); }

 private:
  void StopAtCycle(const std::string& fileName) const;

  std::map<std::string, Block, std::less<>> blocks_;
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

}  // namespace quilmora
