#pragma once

#include <string>

#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

// The menu command "&Carica parametri...": the file dialog, then the
// parameter file of the chosen name read into the current parameters (its
// alerts when the dialog is cancelled or the file does not exist).
// `fileName` is the main window's buffer through which the file dialog
// receives its filter.
void ParameterLoadCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                          std::string& fileName);

}  // namespace quilmora
