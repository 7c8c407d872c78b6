// A picture of the desktop program's main window after a projection, for the
// documentation and the desktop metadata: the shell's main window on the Qt
// platform, one run made as the menu command makes it after its dialogs
// (with the picture of its output beneath the status lines), then the whole
// screen saved as a PNG, the window manager's frame included.
//
//   quilmora-desktop-screenshot INPUT OUTPUT KIND X,Y,Z RADIUS SCREENSHOT.png [--curves]
//
// With --curves the run is made in curve mode at its default tolerance.
// Run by scripts/screenshot.sh on an X display of its own.

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/desktop_picture.h"
#include "app/shell_window.h"
#include "app/status_area.h"
#include "picture/picture_builder.h"
#include "platform/qt/qt_platform.h"
#include "run/projection_run.h"
#include "textio/stop.h"
#include "tools/run_arguments.h"

using namespace quilmora;

int main(int argc, char** argv) {
  const bool curves = argc == 8 && std::string(argv[7]) == "--curves";
  if (argc != 7 && !curves) {
    std::fprintf(stderr, "uso: %s INPUT OUTPUT TIPO X,Y,Z RAGGIO IMMAGINE.png [--curves]\n", argv[0]);
    return 64;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("quilmora");
  platform::QtPlatform platform;

  WorkingState state;
  tools::TakeRunArguments(argv + 1, state);
  const QString screenshot = QString::fromLocal8Bit(argv[6]);

  ShellWindow shell(state, platform);
  shell.Create();
  // After the settings the window restores.
  state.curves.on = curves;
  DesktopPicture picture(platform);
  picture.SetWindow(shell.window());
  int status = 1;
  QTimer::singleShot(500, [&] {
    StatusArea lines(platform, shell.cursors(), shell.window());
    std::shared_ptr<picture::DisplayList> list = picture.NewRunPicture();
    picture::PictureBuilder builder(*list);
    if (const std::optional<Failure> failure = CatchFailure([&] { TransformDxf(state, lines, &builder); })) {
      PrintStop(*failure);
      std::_Exit(failure->failureNumber);
    }
    builder.Finish();
    picture.ShowRun(list, state.params);
    // The window manager and the picture's redraw settle first.
    QTimer::singleShot(1500, [&] {
      const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
      status = shot.save(screenshot, "PNG") ? 0 : 1;
      if (status != 0) std::fprintf(stderr, "cannot write %s\n", argv[6]);
      QCoreApplication::exit(status);
    });
  });
  application.exec();
  return status;
}
