#include "platform/qt/qt_stop_handler.h"

#include <QMessageBox>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"
#include "textio/stop.h"

namespace quilmora::platform {
namespace {

using testing::ModalAnswer;

class NoEvents : public MainWindowEvents {
 public:
  // Nothing of the program may run once the stop has begun.
  void OnCommand(int) override { std::_Exit(3); }
  bool OnCloseRequest() override { std::_Exit(4); }
};

// Inside the child process: the box must be the stop alert, owned by the
// main window, with the stop's detail in Italian below its text; a wrong
// one ends the child with a number of its own.
void StopWithTheAlert() {
  QtPlatform platform;
  NoEvents events;
  platform.CreateMainWindow("Quilmora", "", MenuTemplate{100, {{"&Proietta", {{"&Proietta modello 3D...", 101}}}}},
                            events);
  platform.ShowMaximized(kMainWindowId);
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    if (box->text() != QString::fromUtf8(kStopText) || box->windowTitle() != QString::fromUtf8(kStopCaption) ||
        box->icon() != QMessageBox::Critical || box->parentWidget() != platform.mainWindow()) {
      std::_Exit(2);
    }
    if (box->informativeText() !=
        QStringLiteral("File: /modelli/uscita.dxf\nOperazione: scrittura\nCausa: il disco è pieno\n"
                       "Codice di errore: 101")) {
      std::_Exit(5);
    }
    // A menu command or a close arriving now does not reach the program.
    platform.mainWindow()->MenuAction(101)->trigger();
    platform.mainWindow()->close();
    box->accept();
  });
  EndWithStopAlert(platform, Failure{kFailureShortWrite, {"scrittura", "/modelli/uscita.dxf", 0, std::strerror(ENOSPC)}});
}

// Inside the child process: memory exhausted while an event is handled
// (here, as if painting) ends with the stop alert and 203.
void StopWhileHandlingAnEvent() {
  QtPlatform platform;
  NoEvents events;
  platform.CreateMainWindow("Quilmora", "", MenuTemplate{100, {{"&Proietta", {{"&Proietta modello 3D...", 101}}}}},
                            events);
  platform.ShowMaximized(kMainWindowId);
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    if (box->text() != QString::fromUtf8(kStopText)) std::_Exit(2);
    if (!box->informativeText().endsWith(QStringLiteral("Codice di errore: 203"))) std::_Exit(5);
    box->accept();
  });
  DeliverOrStop(platform, []() -> bool { throw std::bad_alloc(); });
  std::_Exit(6);  // never reached: the stop ends the process
}

TEST(QtStopHandlerDeathTest, AFailureWhileAnEventIsHandledIsAStopToo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StopWhileHandlingAnEvent(), ::testing::ExitedWithCode(kFailureOutOfMemory), "ERRORE NON RECUPERABILE");
  // An event handled without a failure passes its answer on.
  QtPlatform platform;
  EXPECT_TRUE(DeliverOrStop(platform, [] { return true; }));
  EXPECT_FALSE(DeliverOrStop(platform, [] { return false; }));
}

TEST(QtStopHandlerDeathTest, ShowsTheStopAlertWithItsDetailThenEndsWithTheFailureNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StopWithTheAlert(), ::testing::ExitedWithCode(kFailureShortWrite), "ERRORE NON RECUPERABILE");
}

}  // namespace
}  // namespace quilmora::platform
