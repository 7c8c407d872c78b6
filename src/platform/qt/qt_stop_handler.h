#pragma once

#include <QApplication>

#include <functional>

namespace quilmora {
struct Failure;
}

namespace quilmora::platform {

class QtPlatform;

// The desktop program's end on an unrecoverable failure: the beep and the stop box "ERRORE NON RECUPERABILE. TERMINO IL
// PROGRAMMA." owned by the active window, with the stop's detail (file,
// line, reason in Italian) below the text, then the end of the process with
// the failure number. Nothing of the program runs in between, and nothing is
// cleaned up.
[[noreturn]] void EndWithStopAlert(QtPlatform& platform, const Failure& failure);

// Runs `deliver` (an event's handling); a failure that escapes it, exhausted
// memory included (kFailureOutOfMemory), ends with the stop alert instead
// of leaving through Qt's event loop, which cannot carry it.
bool DeliverOrStop(QtPlatform& platform, const std::function<bool()>& deliver);

// The desktop program's application object: every event handled through
// DeliverOrStop once the platform is set, so that a failure in a paint, a
// resize or any other handler outside a menu command is a stop too.
class StopOnFailureApplication final : public QApplication {
 public:
  StopOnFailureApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  void SetPlatform(QtPlatform* platform) { platform_ = platform; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QtPlatform* platform_ = nullptr;
};

}  // namespace quilmora::platform
