#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "geometry/aim.h"
#include "geometry/projection.h"
#include "params/working_name.h"

namespace quilmora {

// How curve mode writes the picture of a face (a 3DFACE, a SOLID, a mesh's
// face, a thickness's walls): its grid of cells as 3DFACEs, the same cells
// as one polyface mesh, or its visible edges alone as lines and polylines.
enum class FaceOutput { Grid, Mesh, Outline };
inline constexpr FaceOutput kDefaultFaceOutput = FaceOutput::Outline;

// The names of the choices, as the command line and the settings give them.
inline constexpr std::string_view FaceOutputName(FaceOutput faces) {
  return faces == FaceOutput::Grid ? "grid" : faces == FaceOutput::Mesh ? "mesh" : "outline";
}
inline std::optional<FaceOutput> ReadFaceOutput(std::string_view name) {
  for (const FaceOutput faces : {FaceOutput::Grid, FaceOutput::Mesh, FaceOutput::Outline}) {
    if (name == FaceOutputName(faces)) return faces;
  }
  return std::nullopt;
}

// Curve mode's field of view, in degrees, in the kind's own angles
// (geometry/field_bounds.h); off: the kind's whole view.
struct FieldOfView { bool on = false; Real horizontal = 0; Real vertical = 0; };
// The most entities curve mode's exploded blocks hand on unless told
// otherwise.
inline constexpr std::uint64_t kDefaultMaxEntities = 50'000'000;
// What curve mode does with the lines the eye cannot see (behind the
// model's surfaces): draws them as any other, leaves them out, or writes
// them on layers of their own (each layer's name with -NASCOSTE behind it).
enum class HiddenLines { Shown, Removed, OnLayers };
inline constexpr std::string_view HiddenLinesName(HiddenLines hidden) {
  return hidden == HiddenLines::Removed ? "remove" : hidden == HiddenLines::OnLayers ? "layer" : "show";
}
inline std::optional<HiddenLines> ReadHiddenLines(std::string_view name) {
  for (const HiddenLines hidden : {HiddenLines::Removed, HiddenLines::OnLayers}) {
    if (name == HiddenLinesName(hidden)) return hidden;
  }
  return std::nullopt;
}

// Curve mode: the picture's curves followed within a tolerance instead of
// each point projected alone. Off unless asked for.
struct CurveSettings {
  bool on = false;
  Real tolerance = 0;  // in drawing units; 0: the radius divided by 1000
  bool flat = false;   // the picture written with Z 0 instead of the depth
  FaceOutput faces = kDefaultFaceOutput;
  FieldOfView fieldOfView;
  // The most entities the exploded blocks may hand on in all; 0: no limit.
  std::uint64_t maxEntities = kDefaultMaxEntities;
  HiddenLines hidden = HiddenLines::Shown;
  // The perspective guides (run/guides.h) after the model's entities, their
  // graticule every `guideStep` degrees.
  bool guides = false;
  Real guideStep = 10;
};

// The one record of working state of the process, owned by the shell (or by
// the batch command, which plays the shell's part).
struct WorkingState {
  ProjectionParams params;      // centre (0, 0, 0), radius 1, kind 1
  bool parametersLoaded = false;  // set by a successful load from the menu
  bool noRunYet = true;           // cleared by every run at its start
  bool pointListing = false;      // the "&Scrivo punti su file" switch
  WorkingName inputDxfName;
  WorkingName historyName;
  WorkingName outputDxfName;
  WorkingName parameterName;
  WorkingName listingName;
  CurveSettings curves;
  // The threads of a curve-mode run: 0 one on every core, 1 the run's own
  // alone (the default mode always runs on one); also the threads drawing
  // a picture on pixels.
  unsigned threads = 0;
  ViewAim aim;  // where the eye looks; straight along +Y unless set
};

}  // namespace quilmora
