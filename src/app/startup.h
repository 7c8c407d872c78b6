#pragma once

#include "platform/platform.h"

namespace quilmora {

// The desktop program once the unrecoverable-error stop is installed: the
// working state with its start values, the intro box, the maximized main
// window and the event loop. Returns the exit status.
int RunDesktopShell(platform::Platform& platform);

}  // namespace quilmora
