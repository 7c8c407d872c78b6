#pragma once

// The one rule of a polyface mesh (a POLYLINE with flag 64), for every
// reader of it: the curve stage and the picture.
// - A vertex with flag 64 is a position; one with flag 128 and without 64
//   is a face record; any other vertex is neither and is passed over.
// - A face record's corners are its indices 71 to 74, 1-based into the
//   positions, up to the first 0; a negative index hides the edge that
//   starts at its corner.
// - A face needs at least three corners, all of them among the positions
//   read before it: anything less is no face and is not drawn (as a 3DFACE
//   needs three corners; two would be an edge of no face).

#include <cstddef>
#include <cstdint>

namespace quilmora::entities {

enum class PolyfaceVertex : std::uint8_t { Position, Face, Neither };

constexpr PolyfaceVertex PolyfaceVertexOf(std::int32_t vertexFlags) {
  if ((vertexFlags & 64) != 0) return PolyfaceVertex::Position;
  if ((vertexFlags & 128) != 0) return PolyfaceVertex::Face;
  return PolyfaceVertex::Neither;
}

struct PolyfaceFace {
  int corners = 0;             // 3 or 4
  std::size_t position[4] = {};  // 0-based, of each corner
  unsigned hidden = 0;         // bit k: the edge from corner k to the next hidden
};

// The face of the record with `indices` (71 to 74) among `positions` read;
// false when it is none.
bool PolyfaceFaceOf(const std::int32_t (&indices)[4], std::size_t positions, PolyfaceFace& face);

}  // namespace quilmora::entities
