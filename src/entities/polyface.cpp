/*
 * Turns a face record's four indices into 0-based positions and hidden-edge bits.
 */
#include "entities/polyface.h"

#include <cstdlib>

namespace quilmora::entities {

bool PolyfaceFaceOf(const std::int32_t (&indices)[4], std::size_t positions, PolyfaceFace& face) {
  face = PolyfaceFace{};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t index = indices[k];
    if (index == 0) break;
    // Widened first, since the least 32-bit value has no 32-bit magnitude. Index -3 gives position
    // 2 with its edge hidden.
    const std::int64_t at = std::llabs(static_cast<std::int64_t>(index)) - 1;
    if (at >= static_cast<std::int64_t>(positions)) return false;
    face.position[k] = static_cast<std::size_t>(at);
    if (index < 0) face.hidden |= 1u << k;
    ++face.corners;
  }
  return face.corners >= 3;
}

}  // namespace quilmora::entities
