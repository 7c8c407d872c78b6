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
// What an INSERT of the section will hand on is counted before its first
// entity goes (SetLimit), and a block that hands on nothing is passed over
// in any array: the work is bounded by what is written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "curves/placement.h"
#include "dxf/head_definitions.h"
#include "entities/gathered_entity.h"
#include "params/working_state.h"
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

// How far an expansion is: told every kProgressStep entities handed on by
// an INSERT that hands on at least as many.
class ExpansionProgress {
 public:
  virtual ~ExpansionProgress() = default;
  // `done` of the `expected` entities of the INSERT being exploded.
  virtual void OnExpansion(std::uint64_t done, std::uint64_t expected) = 0;
  // Its expansion is over.
  virtual void OnExpansionEnd() = 0;
};

// The reason of the stop at the limit: the block, what it would hand on,
// what all of them would with it (when more), the limit.
std::string TooManyEntitiesText(std::string_view block, std::uint64_t placed, std::uint64_t total,
                                std::uint64_t limit);

class BlockExpansion {
 public:
  static constexpr std::uint64_t kProgressStep = 4096;

  // New handles come from `handles`.
  BlockExpansion(HandleBook& handles, PlacedSink& sink) : handles_(&handles), sink_(sink) {}
  // New handles from `handles` from now on.
  void SetHandles(HandleBook& handles) { handles_ = &handles; }

  // The blocks of `definitions` (kept for its layers; its blocks are moved
  // out), once, before the first entity. `fileName` names the input in a
  // stop's detail (a block that inserts itself stops the run).
  void Build(dxf::HeadDefinitions& definitions, const std::string& fileName);
  bool built() const { return definitions_ != nullptr; }

  // The most entities the exploded INSERTs of the section may hand on in
  // all, 0 for no limit (kDefaultMaxEntities unless set). Each INSERT is
  // counted before its first entity goes on (cells times what its block
  // hands on, down the nesting, saturating); one that would go beyond
  // stops the run (kFailureTooManyEntities) naming its block and the count.
  void SetLimit(std::uint64_t limit) { limit_ = limit; }
  void SetProgress(ExpansionProgress* progress) { progress_ = progress; }

  // One gathered entity of the section. An array count of an INSERT that is
  // no 16-bit integer stops the run as a malformed number does.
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
  void ReplayStored(const BlockLibrary::Block& block, const BlockLibrary::Entry& entry, const Inherited& parent);
  void ReplayTag(const dxf::Tag& tag, const Inherited& parent, bool asText, bool& inGroup);
  void HandOn(const entities::GatheredEntity& entity, const curves::Placement* placement);
  [[noreturn]] void StopAtLimit(const entities::GatheredEntity& insert, const BlockLibrary::Block& block,
                                std::uint64_t placed) const;
  // What `source` passes on: its own, and for an entity inside a block
  // what it takes of `parent`'s (`top` for the INSERT of the section, which
  // passes on its own alone).
  Inherited Resolve(const entities::GatheredEntity& source, const Inherited& parent, bool top) const;

  HandleBook* handles_;
  PlacedSink& sink_;
  BlockLibrary library_;
  const dxf::HeadDefinitions* definitions_ = nullptr;
  std::string owner_;                  // of the INSERT being exploded
  entities::GatheredEntity replayed_;  // the block entity handed on
  // The nested INSERTs being exploded, one room for each depth.
  std::vector<std::unique_ptr<entities::GatheredEntity>> nested_;
  std::string fileName_;
  std::uint64_t limit_ = kDefaultMaxEntities;
  std::uint64_t placedTotal_ = 0;  // counted for the INSERTs so far
  ExpansionProgress* progress_ = nullptr;
  std::uint64_t expected_ = 0, handedOn_ = 0;  // of the INSERT being exploded
};

}  // namespace quilmora
