#pragma once

#include "geometry/projection.h"
#include "params/working_name.h"
#include "platform/platform.h"

namespace quilmora {

// Curve mode: the picture's curves followed within a tolerance instead of
// each point projected alone. Off unless asked for.
struct CurveSettings {
  bool on = false;
  Real tolerance = 0;  // in drawing units; 0: the radius divided by 1000
  bool flat = false;   // the picture written with Z 0 instead of the depth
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
  platform::CursorHandle waitCursor = 0;
  platform::CursorHandle arrowCursor = 0;
};

}  // namespace quilmora
