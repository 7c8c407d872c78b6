#pragma once

// Curve mode's block expansion, the stage in front of the projection: each
// entity of the section goes on to the projection (a PlacedSink) with the
// placement that puts it in the world, an INSERT or a DIMENSION of a block
// of model space as its block's entities:
// - an INSERT is exploded: its block's entities are replayed, placed by
//   the INSERT's map (base point, insertion point, scale factors, rotation,
//   object coordinates, each cell of its column and row array), nested
//   INSERTs to any depth on a stack of their own; entities on layer 0 and
//   BYBLOCK colours, linetypes and lineweights take the INSERT's; each
//   replayed entity gets a new handle and the INSERT's owner. Its visible
//   attributes follow as TEXT;
// - a DIMENSION is drawn from its block, which lies in the world already;
// - an INSERT or a DIMENSION of a block the model does not define or of a
//   paper-space block, an entity of paper space (67 = 1) and a VIEWPORT go
//   on as they are, with no placement: the projection copies them.

#include <cstdint>
#include <string>
#include <vector>

#include "curves/placement.h"
#include "dxf/head_definitions.h"
#include "entities/gathered_entity.h"
#include "run/block_library.h"
#include "run/curve_output.h"

namespace quilmora {

// What takes the entities of the expansion, one at a time.
class PlacedSink {
 public:
  virtual ~PlacedSink() = default;
  // `entity`, sealed, placed in the world by `placement` (none: it lies in
  // the world as it is); `paperSpace` when it is of paper space
  // (OfPaperSpace), to be copied unchanged. It stays valid for the call
  // alone.
  virtual void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                        bool paperSpace) = 0;
};

class BlockExpansion {
 public:
  // New handles come from `handles`.
  BlockExpansion(HandleBook& handles, PlacedSink& sink) : handles_(handles), sink_(sink) {}

  // The blocks of `definitions` (kept for its layers; its blocks are moved
  // out), once, before the first entity. `fileName` names the input in a
  // stop's detail (a block that inserts itself stops the run).
  void Build(dxf::HeadDefinitions& definitions, const std::string& fileName);
  bool built() const { return definitions_ != nullptr; }

  // One gathered entity of the section.
  void Take(const entities::GatheredEntity& entity);

 private:
  // What an INSERT passes on to its block's entities: value words, empty
  // when not given.
  struct Inherited {
    std::string layer, colour, trueColour, lineType, lineWeight;
  };
  struct Frame;

  void ExplodeFrom(const entities::GatheredEntity& insert, const Inherited& parent);
  void Replay(const entities::GatheredEntity& source, std::size_t fromRecord, std::size_t toRecord,
              const Inherited& parent, bool asText);
  // What `source` passes on: its own, and for an entity inside a block
  // what it takes of `parent`'s (`top` for the INSERT of the section, which
  // passes on its own alone).
  Inherited Resolve(const entities::GatheredEntity& source, const Inherited& parent, bool top) const;

  HandleBook& handles_;
  PlacedSink& sink_;
  BlockLibrary library_;
  const dxf::HeadDefinitions* definitions_ = nullptr;
  std::string owner_;                  // of the INSERT being exploded
  entities::GatheredEntity replayed_;  // the block entity handed on
};

}  // namespace quilmora
