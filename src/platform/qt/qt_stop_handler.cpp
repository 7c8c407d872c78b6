#include "platform/qt/qt_stop_handler.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_platform.h"
#include "textio/stop.h"

namespace quilmora::platform {
namespace {

QtPlatform* stopPlatform = nullptr;
bool stopShowing = false;

[[noreturn]] void QtStopHandler(int failureNumber, const StopDetail& detail) {
  // A second failure while the box is up (or a stop with no window system)
  // ends at once.
  if (stopShowing) std::_Exit(failureNumber);
  if (stopPlatform == nullptr || QApplication::instance() == nullptr) ConsoleStopHandler(failureNumber, detail);
  stopShowing = true;
  // For whoever started the program from a terminal; the user sees the box.
  std::fprintf(stderr, "%s\n%s\n", kStopText, DescribeStop(failureNumber, detail).c_str());
  std::fflush(stderr);
  stopPlatform->BeginStop();
  // The alert of kind 3, with what is known of the stop below its text.
  stopPlatform->AlertBeep(AlertKind::Stop);
  stopPlatform->MessageBoxWithDetail(stopPlatform->ActiveWindow(), kStopText,
                                     DescribeStopForAlert(failureNumber, detail), kStopCaption, MessageIcon::Stop,
                                     MessageButtons::Ok);
  // _Exit: no destructor and no atexit handler may pass on what the
  // program's files still hold in their buffers.
  std::_Exit(failureNumber);
}

}  // namespace

void InstallQtStopHandler(QtPlatform& platform) {
  stopPlatform = &platform;
  SetStopHandler(&QtStopHandler);
}

}  // namespace quilmora::platform
