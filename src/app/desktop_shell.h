#pragma once

#include "app/shell_window.h"
#include "platform/platform.h"

namespace quilmora {

// The desktop program: the working state with its start values, the intro
// box, the maximized main window and the event loop; a failure of any
// command ends in `stop`. Returns the exit status.
int RunDesktopShell(platform::Platform& platform, DesktopStop stop = nullptr);

}  // namespace quilmora
