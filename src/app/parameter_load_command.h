#pragma once

#include <string>

#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

// The menu command "&Carica parametri...": the file dialog, then the
// parameter file of the chosen name read into the current parameters (its
// alerts when the dialog is cancelled or the file does not exist); what was
// loaded, the file and the values, is then told in the status area.
// `fileName` is the main window's buffer through which the file dialog
// receives its filter; the dialog opens in `folder`, which then takes the
// chosen file's folder.
void ParameterLoadCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                          std::string& fileName, std::string& folder);
// The values loaded, as the status line tells them: "Centro X 7.00000,
// Y 8.00000, Z 9.00000; raggio 6.00000; tipo 3: <the kind's name>".
std::string LoadedValuesText(const ProjectionParams& params);

}  // namespace quilmora
