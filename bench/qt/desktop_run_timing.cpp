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
#include <string>

#include "app/shell_window.h"
#include "app/status_display.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "platform/qt/qt_platform.h"
#include "run/projection_run.h"
#include "textio/real_format.h"

namespace {

using namespace quilmora;

Real Number(const std::string& text) {
  const ParsedReal parsed = ParseReal(text);
  if (parsed.errorPosition != 0) {
    std::fprintf(stderr, "not a number: %s\n", text.c_str());
    std::exit(64);
  }
  return parsed.value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "uso: %s INPUT OUTPUT TIPO X,Y,Z RAGGIO\n", argv[0]);
    return 64;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::QtPlatform platform;

  WorkingState state;
  state.inputDxfName = DeriveWorkingName(argv[1], "dxf");
  state.historyName = DeriveWorkingName(argv[1], "hst");
  state.outputDxfName = DeriveWorkingName(argv[2], "dxf");
  state.parameterName = DeriveWorkingName(argv[2], "prp");
  state.listingName = DeriveWorkingName(argv[2], "cdr");
  state.params.kind = static_cast<ProjectionKind>(Number(argv[3]));
  const std::string centre = argv[4];
  const std::size_t first = centre.find(',');
  const std::size_t second = centre.find(',', first + 1);
  state.params.centre = {Number(centre.substr(0, first)), Number(centre.substr(first + 1, second - first - 1)),
                         Number(centre.substr(second + 1))};
  state.params.radius = Number(argv[5]);

  ShellWindow shell(state, platform);
  shell.Create();
  double seconds = 0;
  QTimer::singleShot(0, [&] {
    const StatusArea area = MeasureStatusArea(platform, shell.window());
    const auto start = std::chrono::steady_clock::now();
    RunStatusLines status(platform, state, shell.window(), area.statusLeft, area.statusBase);
    TransformDxf(state, status);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QCoreApplication::exit(0);
  });
  application.exec();
  std::printf("%.6f\n", seconds);
  return 0;
}
