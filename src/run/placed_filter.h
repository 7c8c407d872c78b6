#pragma once

// A step that may stand between curve mode's block expansion and its
// projection: it takes each placed entity instead of the projection and
// hands the projection what it makes of it (the hidden-line split,
// run/hidden_lines.h).

#include "curves/placement.h"
#include "entities/gathered_entity.h"
#include "run/block_expansion.h"
#include "run/curve_output.h"

namespace quilmora {

class PlacedFilter {
 public:
  virtual ~PlacedFilter() = default;
  // As PlacedSink::OnPlaced; what it makes goes to `next`, new handles
  // from `handles`.
  virtual void Take(const entities::GatheredEntity& entity, const curves::Placement* placement, bool paperSpace,
                    PlacedSink& next, HandleBook& handles) = 0;
};

}  // namespace quilmora
