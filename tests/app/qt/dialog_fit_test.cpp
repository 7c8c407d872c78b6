// The program's dialogs on the screen the tests run on, through the real
// main window: each lies wholly on the screen with all its buttons, and
// beside the picture it leaves the picture's centre visible. The suite runs
// on every screen the tests are given (tests/app/qt/CMakeLists.txt: small
// screens with large scale factors, offscreen and on an X display).

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/aim_dialog.h"
#include "app/boxes.h"
#include "app/curve_mode.h"
#include "app/display_list_picture.h"
#include "app/parameter_dialogs.h"
#include "app/shell_texts.h"
#include "app/shell_window.h"
#include "modal_script.h"
#include "picture/display_list.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/template_dialog.h"
#include "run/run_summary.h"

namespace quilmora::testing {
namespace {

using platform::ClientArea;
using platform::QtPlatform;
using platform::TemplateDialog;

std::string Where(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The window's frame once it is shown and the window manager has put one
// around it (at once offscreen). A loaded machine may take its time to map
// the window: until then its geometry is still empty.
QRect FrameOf(QWidget* window) {
  QTest::qWaitFor([window] { return window->isVisible() && !window->geometry().isEmpty(); }, 5000);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    QTest::qWaitForWindowExposed(window, 5000);
    QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 3000);
  }
  return window->frameGeometry();
}

// The dialog and its every visible button on the free area of its screen,
// the buttons whole inside the dialog.
void ExpectWhollyOnScreen(QWidget* dialog) {
  const QRect free = dialog->screen()->availableGeometry();
  const QRect frame = FrameOf(dialog);
  EXPECT_TRUE(free.contains(frame)) << dialog->objectName().toStdString() << ": " << Where(frame) << " on "
                                    << Where(free);
  int buttons = 0;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(dialog)) continue;
    ++buttons;
    const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << button->text().toStdString() << " " << Where(inDialog);
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(free.contains(onScreen)) << button->text().toStdString() << " " << Where(onScreen);
  }
  EXPECT_GT(buttons, 0) << dialog->objectName().toStdString();
}

// A model that fills the picture: a box of lines about the origin, ahead.
constexpr std::string_view kModel =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n-3.0\r\n 20\r\n8.0\r\n 30\r\n-2.0\r\n 11\r\n3.0\r\n 21\r\n8.0\r\n 31\r\n-2.0\r\n"
    "  0\r\nLINE\r\n 10\r\n3.0\r\n 20\r\n8.0\r\n 30\r\n-2.0\r\n 11\r\n3.0\r\n 21\r\n8.0\r\n 31\r\n2.0\r\n"
    "  0\r\nLINE\r\n 10\r\n3.0\r\n 20\r\n8.0\r\n 30\r\n2.0\r\n 11\r\n-3.0\r\n 21\r\n8.0\r\n 31\r\n2.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// The least the picture keeps of each side beside a dialog, in pixels.
constexpr int kLeastPart = 80;

class DialogFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-fit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform_ = std::make_unique<QtPlatform>();
    platform_->SetFileDialogDirectory(QString::fromStdString(dir_.string()));
    shell_ = std::make_unique<ShellWindow>(state_, *platform_);
    shell_->Create();
    // Laid out once its size has held for a while (a window manager may
    // give it in more than one step).
    QWidget* area = Area();
    QSize size;
    int held = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          held = area->size() == size && !size.isEmpty() ? held + 1 : 0;
          size = area->size();
          return held >= 5;
        },
        5000));
  }
  void TearDown() override {
    shell_.reset();
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ClientArea* Area() const { return platform_->mainWindow()->statusArea(); }
  QAction* Action(int commandId) const { return platform_->mainWindow()->MenuAction(commandId); }
  std::string Put(std::string_view name, std::string_view content) const {
    const std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
  }
  // The picture's centre lies neither under `dialog` nor under the status
  // band.
  void ExpectPictureCentreVisible(QWidget* dialog) const {
    // A part of the picture that shows something, not a sliver.
    const QRect part = Area()->PictureRect();
    EXPECT_GE(part.width(), kLeastPart) << dialog->objectName().toStdString() << ": " << Where(part);
    EXPECT_GE(part.height(), kLeastPart) << dialog->objectName().toStdString() << ": " << Where(part) << " beside " << Where(FrameOf(dialog)) << " area " << Where(QRect(Area()->mapToGlobal(QPoint()), Area()->size()));
    const QPoint centre = Area()->mapToGlobal(part.center());
    EXPECT_FALSE(FrameOf(dialog).contains(centre))
        << dialog->objectName().toStdString() << ": " << Where(FrameOf(dialog)) << " over the centre "
        << centre.x() << "," << centre.y();
    EXPECT_FALSE(Area()->BandRect().contains(part.center()));
  }

  std::filesystem::path dir_;
  WorkingState state_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ShellWindow> shell_;
};

// The whole projection through the menu: the file dialogs, the kind and
// centre dialogs with the preview beside them, the stop alert of a
// refused run's question; then the run's lines in the band.
TEST_F(DialogFitTest, EveryDialogOfAProjectionFitsTheScreenAndLeavesThePreviewsCentreVisible) {
  const std::string model = Put("modello.dxf", kModel);
  const std::string output = (dir_ / "vista.dxf").string();
  const auto fileDialog = [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
  const auto choose = [](const std::string& path) {
    return [path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ExpectWhollyOnScreen(w);
      // The name typed, as a user would.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept");
    };
  };
  const auto isTemplate = [](const char* name) {
    return [name](QWidget* w) {
      return dynamic_cast<TemplateDialog*>(w) != nullptr && w->objectName() == QLatin1String(name);
    };
  };
  const auto besidePreview = [this](QWidget* dialog) {
    // The preview is computed off the event loop: it follows the dialog.
    QTest::qWaitFor([this] { return Area()->picture() != nullptr; }, 5000);
    ASSERT_NE(Area()->picture(), nullptr) << "a preview";
    ExpectWhollyOnScreen(dialog);
    ExpectPictureCentreVisible(dialog);
    // The room the dialog covers is the one the picture keeps clear of.
    EXPECT_FALSE(Area()->coveredRoom().isEmpty());
  };
  {
    ModalScript script;
    script.Then("input file dialog", fileDialog, choose(model))
        .Then("output file dialog", fileDialog, choose(output))
        .Then("PROIEZIONE", isTemplate("PROIEZIONE"),
              [&](QWidget* dialog) {
                besidePreview(dialog);
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
              })
        .Then("DEF_PROSP", isTemplate("DEF_PROSP"), [&](QWidget* dialog) {
          besidePreview(dialog);
          dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        });
    Action(kCommandProject)->trigger();
  }
  ASSERT_FALSE(state_.noRunYet);
  // The dialogs gone, the picture has its whole part again; the run's lines
  // lie in the band, the first its end.
  EXPECT_TRUE(Area()->coveredRoom().isEmpty());
  EXPECT_EQ(Area()->PictureRect().width(), Area()->width());
  ASSERT_FALSE(Area()->BandLines().isEmpty());
  EXPECT_EQ(Area()->BandLines().front(), QString::fromUtf8(kEndText));
  const QFontMetrics metrics(Area()->font());
  for (const QString& line : Area()->BandLines())
    EXPECT_LT(metrics.horizontalAdvance(line), Area()->width()) << line.toStdString();
}

// The other dialogs, owned by the main window as the menu opens them, with
// the run's picture beneath.
TEST_F(DialogFitTest, TheOtherDialogsAndBoxesFitTheScreenToo) {
  auto list = std::make_shared<picture::DisplayList>();
  const double square[] = {0, 0, 100, 0, 100, 100, 0, 100};
  list->AddPolyline(square, 4, true, 0xFF0000, list->LayerIndex("0"));
  platform_->ShowPicture(platform::kMainWindowId, PictureOf(list), "");
  const platform::DialogTemplate aim = AimDialogTemplate(true);
  const platform::DialogTemplate* templates[] = {&KindDialog::Template(),     &CentreRadiusDialog::Template(),
                                                 &ToleranceDialog::Template(), &FacesDialogTemplate(),
                                                 &aim,                         &AboutBoxTemplate(),
                                                 &IntroBoxTemplate()};
  for (const platform::DialogTemplate* dialog : templates) {
    SCOPED_TRACE(dialog->name);
    const bool owned = dialog != &IntroBoxTemplate();
    {
      ModalScript script;
      script.Then(dialog->name, [](QWidget* w) { return dynamic_cast<TemplateDialog*>(w) != nullptr; },
                  [&](QWidget* shown) {
                    ExpectWhollyOnScreen(shown);
                    if (owned) ExpectPictureCentreVisible(shown);
                    qobject_cast<QDialog*>(shown)->reject();
                  });
      platform::TransferRecord record;
      for (const platform::ControlTemplate& control : dialog->controls) {
        if (control.kind == platform::ControlKind::RadioButton) record.emplace_back(std::int16_t{0});
        else if (control.kind == platform::ControlKind::EditField) record.emplace_back(std::string("1"));
      }
      platform_->RunModalDialog(*dialog, owned ? platform::kMainWindowId : platform::kNoWindow, record);
    }
    EXPECT_TRUE(Area()->coveredRoom().isEmpty());
  }
  // A message box with a long detail, as the stop alert gives.
  {
    ModalScript script;
    script.Then("message box", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                [](QWidget* box) {
                  ExpectWhollyOnScreen(box);
                  for (QAbstractButton* button : qobject_cast<QMessageBox*>(box)->buttons()) {
                    button->click();
                    break;
                  }
                });
    platform_->MessageBoxWithDetail(
        platform::kMainWindowId, "Non ho creato il file DXF di uscita.",
        "Non posso scrivere il file " + (dir_ / "una-cartella-dal-nome-lungo" / "vista.dxf").string() +
            ": permesso negato.",
        "Proiezione file DXF", platform::MessageIcon::Stop, platform::MessageButtons::Ok);
  }
}

// On a screen with room for it (at scale 1 on a large screen) a dialog
// keeps the layout of its template: no font made smaller.
TEST_F(DialogFitTest, WithRoomEnoughADialogKeepsItsTemplatesFont) {
  const QRect free = QApplication::primaryScreen()->availableGeometry();
  if (free.width() < 1200 || free.height() < 900) GTEST_SKIP() << "a small screen: " << Where(free);
  const platform::DialogTemplate aim = AimDialogTemplate(true);
  for (const platform::DialogTemplate* dialog : {&KindDialog::Template(), &CentreRadiusDialog::Template(), &aim}) {
    TemplateDialog shown(*dialog, platform_->ProgramIcon(), platform_->mainWindow());
    EXPECT_EQ(shown.shrunkToPoints(), 0) << dialog->name;
    EXPECT_EQ(shown.font().pointSizeF(), dialog->fontPoints) << dialog->name;
  }
}

}  // namespace
}  // namespace quilmora::testing
