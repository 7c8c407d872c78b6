#pragma once

// What a projection run tells whoever shows it: the desktop program draws
// its status lines and cursors from these events, the batch command prints
// its progress bar and summary. The run itself draws and prints nothing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "params/working_state.h"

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

// The summary's line for a model that held no entities (the run copied it
// and projected nothing), or an empty text when it held some.
inline std::string_view NoEntitiesNote(const DxfRunSummary& summary) {
  if (!summary.entitySectionFound) return "Il modello non contiene entità: non ha la sezione ENTITIES.";
  if (summary.entities == 0) return "Il modello non contiene entità: la sezione ENTITIES è vuota.";
  return {};
}

class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // The run begins: nothing is written yet.
  virtual void OnStarted(const WorkingState& state) = 0;
  // The input is about to be read.
  virtual void OnReading(const WorkingState& state) = 0;
  // Now and then: the bytes of the input read so far, and at the end all.
  virtual void OnProgress(std::uint64_t bytesConsumed) = 0;
  // Every file is complete and closed.
  virtual void OnFinished(const DxfRunSummary& summary) = 0;
};

// Events nobody shows.
class SilentRunEvents : public RunEvents {
 public:
  void OnStarted(const WorkingState&) override {}
  void OnReading(const WorkingState&) override {}
  void OnProgress(std::uint64_t) override {}
  void OnFinished(const DxfRunSummary&) override {}
};

}  // namespace quilmora
