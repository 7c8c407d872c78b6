#pragma once

#include <functional>
#include <string>

#include "app/desktop_picture.h"
#include "app/status_area.h"
#include "params/working_state.h"
#include "platform/platform.h"
#include "job/projection_job.h"

namespace quilmora {

// The menu command "&Proietta modello 3D...": asks for the input and the
// output model, brings in the parameters saved beside the output, runs the
// two parameter dialogs and then, unless they were cancelled, one projection.
// `fileName` is the main window's buffer through which each file dialog
// receives its filter and returns the chosen path. With `picture`, the
// parameter dialogs preview the input model behind them and the run's
// output model is shown after it. The run shows the wait cursor of
// `cursors` and then the arrow. Returns how the job ended: a stop is the
// caller's to show. `overRestored`, when given, is applied to the state
// once the parameters saved beside the output are in, before the dialogs:
// what the user chose meanwhile outside them.
JobOutcome ProjectionCommand(WorkingState& state, const ShellCursors& cursors, platform::Platform& platform,
                             platform::WindowId mainWindow, std::string& fileName, DesktopPicture* picture = nullptr,
                             const std::function<void(WorkingState&)>& overRestored = nullptr);

}  // namespace quilmora
