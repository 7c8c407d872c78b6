#include "platform/qt/qt_stop_handler.h"

#include <QMessageBox>

#include <cstdlib>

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
// main window; a wrong one ends the child with a number of its own.
void StopWithTheAlert() {
  QtPlatform platform;
  NoEvents events;
  platform.CreateMainWindow("Quilmora", "", MenuTemplate{100, {{"&Proietta", {{"&Proietta modello 3D...", 101}}}}},
                            events);
  platform.ShowMaximized(kMainWindowId);
  InstallQtStopHandler(platform);
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    if (box->text() != QString::fromUtf8(kStopText) || box->windowTitle() != QString::fromUtf8(kStopCaption) ||
        box->icon() != QMessageBox::Critical || box->parentWidget() != platform.mainWindow()) {
      std::_Exit(2);
    }
    // A menu command or a close arriving now does not reach the program.
    platform.mainWindow()->MenuAction(101)->trigger();
    platform.mainWindow()->close();
    box->accept();
  });
  UnrecoverableErrorStop(42, {"scrittura", "uscita.dxf", 0, "No space left on device"});
}

TEST(QtStopHandlerDeathTest, ShowsTheStopAlertThenEndsWithTheFailureNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StopWithTheAlert(), ::testing::ExitedWithCode(42), "ERRORE NON RECUPERABILE");
}

}  // namespace
}  // namespace quilmora::platform
