// The desktop program: Qt's application object, the Qt platform, then the
// shell, whose failures end in the Qt stop alert.

#include <QApplication>

#include "app/desktop_shell.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_stop_handler.h"

int main(int argc, char** argv) {
  quilmora::platform::StopOnFailureApplication application(argc, argv);
  QApplication::setApplicationName("quilmora");
  QApplication::setApplicationVersion("1.0");
  // Ties the windows to the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName("quilmora");

  quilmora::platform::QtPlatform platform;
  application.SetPlatform(&platform);
  return quilmora::RunDesktopShell(
      platform, [&platform](const quilmora::Failure& failure) { quilmora::platform::EndWithStopAlert(platform, failure); });
}
