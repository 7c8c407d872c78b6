#pragma once

// Small entities written tag by tag for the suites: a list of (code, value)
// pairs as the stored tags of one entity (each code 0 opening a record), and
// the same gathered and sealed.

#include <string>
#include <utility>
#include <vector>

#include "dxf/head_definitions.h"
#include "entities/gathered_entity.h"

namespace quilmora::testing {

using Pairs = std::vector<std::pair<int, std::string>>;

inline dxf::StoredEntity Stored(const Pairs& pairs) {
  dxf::StoredEntity stored;
  for (const auto& [code, value] : pairs) {
    dxf::OwnedTag tag;
    tag.codeLine = std::to_string(code);
    tag.valueLine = value;
    tag.code = code;
    tag.isCode = true;
    tag.hasValue = true;
    stored.push_back(tag);
  }
  return stored;
}

inline entities::GatheredEntity Gathered(const Pairs& pairs) {
  entities::GatheredEntity entity;
  entity.AddStored(Stored(pairs));
  entity.Seal();
  return entity;
}

}  // namespace quilmora::testing
