/*
 * Starts the desktop shell: the working state and window are locals that outlive the event loop,
 * whose status it returns.
 */
#include "app/desktop_shell.h"

#include "app/boxes.h"
#include "app/shell_window.h"
#include "params/working_state.h"

namespace quilmora {

int RunDesktopShell(platform::Platform& platform, DesktopStop stop) {
  WorkingState state;
  ShellWindow shell(state, platform, std::move(stop));
  ShowIntroBox(platform);
  shell.Create();
  return platform.RunEventLoop();
}

}  // namespace quilmora
