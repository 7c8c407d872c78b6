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
  // Curve mode: entities left out because they cannot be drawn as they
  // stand, by type: a POLYLINE of fewer than two vertices or a mesh without
  // a face, as one cut short leaves them.
  std::map<std::string, std::int64_t, std::less<>> malformed;
  // How the model ended: with its end (0 EOF), or cut short where its
  // readable content ends, at the end of the data or at a Ctrl-Z.
  enum class Cut { None, AtDataEnd, AtEndMarker };
  Cut cut = Cut::None;
  long cutLine = 0;  // the last line read, or the Ctrl-Z's line
};

inline constexpr const char* kInputModelLabel = "File modello 3D di ingresso: ";
inline constexpr const char* kOutputModelLabel = "File modello 3D di uscita: ";
inline constexpr const char* kEndText = "F I N E     E L A B O R A Z I O N E";
inline constexpr const char* kSomeNotTransformedText = "ALCUNI PUNTI NON SONO STATI TRASFORMATI";
// Curve mode's tolerance (followed by its text) and its flat picture.
inline constexpr const char* kCurveToleranceLabel = "Modo curve, tolleranza: ";
inline constexpr const char* kFlatPictureText = "Immagine piana: Z 0 invece della profondità";

// Entities left out as malformed or cut short (curve mode): the label, and
// the desktop's line.
inline constexpr const char* kMalformedLabel = "Entità malformate o tronche tralasciate";

// The warning for a model cut short, or an empty text for one that ends
// with its EOF: the files are written as far as the model goes.
inline std::string CutShortWarning(const DxfRunSummary& summary) {
  const std::string line = std::to_string(summary.cutLine);
  switch (summary.cut) {
    case DxfRunSummary::Cut::AtDataEnd:
      return "Attenzione: il modello finisce alla riga " + line + " senza EOF: elaborato fin lì.";
    case DxfRunSummary::Cut::AtEndMarker:
      return "Attenzione: un carattere Ctrl-Z alla riga " + line +
             " chiude il contenuto leggibile prima dell'EOF: elaborato fin lì.";
    case DxfRunSummary::Cut::None: break;
  }
  return {};
}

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
