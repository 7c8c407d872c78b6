#pragma once

#include <string>

#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

// The banner that opens the parameter file, the history file and the listing.
inline constexpr const char* kBanner = "Programma Quilmora 1.0 - Morvane fecit Odrinal";

// Writes the current parameters to `parameterName`, replacing that file.
void SaveParameterFile(const WorkingState& state);
// Reads `parameterName` into the current parameters; the caller has made
// sure it can be opened for reading.
void RestoreParameterFile(WorkingState& state);
// The menu command "&Carica parametri...": `fileName` is the main window's
// buffer through which the file dialog receives its filter.
void ParameterLoadCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                          std::string& fileName);

}  // namespace quilmora
