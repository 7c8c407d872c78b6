#include "platform/qt/qt_stop_handler.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/qt_platform.h"
#include "textio/stop.h"

namespace quilmora::platform {
namespace {

bool stopShowing = false;

}  // namespace

void EndWithStopAlert(QtPlatform& platform, const Failure& failure) {
  const int failureNumber = failure.failureNumber;
  const StopDetail& detail = failure.detail;
  // A second failure while the box is up ends at once.
  if (stopShowing) std::_Exit(failureNumber);
  stopShowing = true;
  // For whoever started the program from a terminal; the user sees the box.
  PrintStop(failure);
  // With no window system the console's account is all.
  if (QApplication::instance() == nullptr) std::_Exit(failureNumber);
  QtPlatform* const stopPlatform = &platform;
  stopPlatform->BeginStop();
  // The alert of kind 3, with what is known of the stop below its text.
  stopPlatform->AlertBeep(AlertKind::Stop);
  std::string told = DescribeStopForAlert(failureNumber, detail);
  if (!failure.filesLeft.empty()) told += "\n" + failure.filesLeft;
  stopPlatform->MessageBoxWithDetail(stopPlatform->ActiveWindow(), kStopText, told, kStopCaption, MessageIcon::Stop,
                                     MessageButtons::Ok);
  // _Exit: no destructor and no atexit handler may pass on what the
  // program's files still hold in their buffers.
  std::_Exit(failureNumber);
}

bool DeliverOrStop(QtPlatform& platform, const std::function<bool()>& deliver) {
  bool handled = false;
  if (const std::optional<Failure> failure = CatchFailure([&] { handled = deliver(); })) {
    EndWithStopAlert(platform, *failure);
  }
  return handled;
}

bool StopOnFailureApplication::notify(QObject* receiver, QEvent* event) {
  if (platform_ == nullptr) return QApplication::notify(receiver, event);
  return DeliverOrStop(*platform_, [&] { return QApplication::notify(receiver, event); });
}

}  // namespace quilmora::platform
