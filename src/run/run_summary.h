#pragma once

// What a run read and wrote, and the texts of its summary that the batch
// command prints and the desktop program's status lines show: each program
// lays them out its own way, from these.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "geometry/real.h"

namespace quilmora {

struct DxfRunSummary {
  std::int64_t pointCount = 0;      // coordinate groups met
  std::int64_t notTransformed = 0;  // of which not transformed (flat groups included)
  bool someNotTransformed = false;
  bool entitySectionFound = false;  // the model has an entity section
  // Entities in that section: each code 0 tag; in curve mode as a CAD
  // program counts them, a POLYLINE with its VERTEX entities and SEQEND one,
  // an INSERT with its ATTRIBs one.
  std::int64_t entities = 0;
  // Curve mode only.
  bool curveMode = false;
  Real tolerance = 0;                 // the tolerance used
  std::int64_t entitiesWritten = 0;   // counted as `entities` is in curve mode
  std::int64_t verticesWritten = 0;   // points of the geometry written (a face's four corners each)
  std::map<std::string, std::int64_t, std::less<>> leftOut;  // entities left out behind the eye, by type
  std::map<std::string, std::int64_t, std::less<>> copied;   // copied unchanged, not projected, by type
  std::int64_t undefinedBlocks = 0;  // INSERTs of blocks the model does not define, copied
  std::int64_t hatches = 0;          // HATCHes drawn as their boundaries, without their fill
};

inline constexpr const char* kInputModelLabel = "File modello 3D di ingresso: ";
inline constexpr const char* kOutputModelLabel = "File modello 3D di uscita: ";
inline constexpr const char* kEndText = "F I N E     E L A B O R A Z I O N E";
inline constexpr const char* kSomeNotTransformedText = "ALCUNI PUNTI NON SONO STATI TRASFORMATI";

// Whether the summary tells of points left as they were: in the default
// mode only (curve mode tells what it left out by entity).
inline bool SomeNotTransformedShown(const DxfRunSummary& summary) {
  return summary.someNotTransformed && !summary.curveMode;
}

// The summary's line for a model that held no entities (the run copied it
// and projected nothing), or an empty text when it held some.
inline std::string_view NoEntitiesNote(const DxfRunSummary& summary) {
  if (!summary.entitySectionFound) return "Il modello non contiene entità: non ha la sezione ENTITIES.";
  if (summary.entities == 0) return "Il modello non contiene entità: la sezione ENTITIES è vuota.";
  return {};
}

}  // namespace quilmora
