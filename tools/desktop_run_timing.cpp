// The desktop program's projection run, timed: the shell's main window on the
// Qt platform (offscreen unless another platform is asked for), then
// TransformDxf from inside the event loop with the status positions the
// projection command measures, exactly as the menu command makes it after
// its dialogs. For scripts/perf.sh, beside the batch command.
//
//   quilmora-desktop-timing INPUT OUTPUT KIND X,Y,Z RADIUS
//
// Prints the seconds the run took.

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/shell_window.h"
#include "app/status_area.h"
#include "platform/qt/qt_platform.h"
#include "run/projection_run.h"
#include "textio/stop.h"
#include "tools/run_arguments.h"

using namespace quilmora;

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "uso: %s INPUT OUTPUT TIPO X,Y,Z RAGGIO\n", argv[0]);
    return 64;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::QtPlatform platform;

  WorkingState state;
  tools::TakeRunArguments(argv + 1, state);

  ShellWindow shell(state, platform);
  shell.Create();
  double seconds = 0;
  QTimer::singleShot(0, [&] {
    StatusArea status(platform, shell.cursors(), shell.window());
    const auto start = std::chrono::steady_clock::now();
    if (const std::optional<Failure> failure = CatchFailure([&] { TransformDxf(state, status); })) {
      PrintStop(*failure);
      std::_Exit(failure->failureNumber);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QCoreApplication::exit(0);
  });
  application.exec();
  std::printf("%.6f\n", seconds);
  return 0;
}
