#pragma once

// What a curve-mode run read, wrote, left out and copied, for its summary.

#include <cstdint>
#include <map>
#include <string>

namespace quilmora {

struct CurveCounts {
  std::int64_t points = 0;          // coordinate groups read
  // Entities of the entity section read and written, as a CAD program
  // counts them: a POLYLINE with its VERTEX entities and SEQEND is one, an
  // INSERT with its ATTRIBs one.
  std::int64_t entitiesRead = 0;
  std::int64_t notTransformed = 0;  // of which without a point projection (the listing's)
  std::int64_t entitiesWritten = 0;
  std::int64_t verticesWritten = 0;  // the points of the geometry written
  std::map<std::string, std::int64_t, std::less<>> leftOut;  // by type: behind the eye, or no image
  std::map<std::string, std::int64_t, std::less<>> copied;   // by type: copied unchanged, not projected
  std::int64_t undefinedBlocks = 0;  // INSERTs of a block the model does not define, copied
  std::int64_t hatches = 0;          // HATCHes drawn as their boundaries alone
  // By type: left out as they cannot be drawn as they stand, as an entity
  // cut short is left: a POLYLINE of fewer than two vertices, a mesh
  // without a face.
  std::map<std::string, std::int64_t, std::less<>> malformed;
};

}  // namespace quilmora
