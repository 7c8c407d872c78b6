// The direction of view through the real main window: the dialog from the
// menu with its preview beside it, its straight-view button and its
// refusals, the drags that turn the aim over the picture (and the one that
// pans), and the key that straightens it.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/aim_dialog.h"
#include "app/shell_texts.h"
#include "app/shell_window.h"
#include "modal_script.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/template_dialog.h"

namespace quilmora::testing {
namespace {

using platform::ClientArea;
using platform::QtPlatform;
using platform::TemplateDialog;

// A box of lines ahead of the origin.
constexpr std::string_view kModel =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n-3.0\r\n 20\r\n8.0\r\n 30\r\n-2.0\r\n 11\r\n3.0\r\n 21\r\n8.0\r\n 31\r\n-2.0\r\n"
    "  0\r\nLINE\r\n 10\r\n3.0\r\n 20\r\n8.0\r\n 30\r\n-2.0\r\n 11\r\n3.0\r\n 21\r\n8.0\r\n 31\r\n2.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

bool IsAimDialog(QWidget* widget) {
  return dynamic_cast<TemplateDialog*>(widget) != nullptr && widget->objectName() == QLatin1String("DIREZIONE");
}

QLineEdit* FieldOf(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }

// The user selects the field's text and types over it.
void TypeInto(QLineEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromUtf8(text));
}

class AimQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-aim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform_ = std::make_unique<QtPlatform>();
    ForgetSettings();
    shell_ = std::make_unique<ShellWindow>(state_, *platform_);
    shell_->Create();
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
    const std::string model = (dir_ / "modello.dxf").string();
    std::ofstream(model, std::ios::binary) << kModel;
    state_.inputDxfName = WorkingName(model);
  }
  void TearDown() override {
    // The settings outlive the test: the next start must not find its aim.
    ForgetSettings();
    shell_.reset();
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void ForgetSettings() const {
    for (const char* key : {kAimSetting, kAimTargetSetting, kFieldOfViewSetting}) platform_->WriteSetting(key, "");
  }
  ClientArea* Area() const { return platform_->mainWindow()->statusArea(); }
  QAction* Action(int commandId) const { return platform_->mainWindow()->MenuAction(commandId); }
  void WaitForPreview() const {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shell_->picture().previewPending() && Area()->picture(); }, 5000));
  }
  bool BandShows(const char* text) const { return Area()->BandLines().contains(QString::fromUtf8(text)); }
  // A drag over the picture from its centre by (dx, dy) pixels, in steps.
  void Drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int dx, int dy) const {
    const QPoint from = Area()->PictureRect().center();
    QTest::mousePress(Area(), button, modifiers, from);
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(Area(), from + QPoint(dx * step / 4, dy * step / 4));
    QTest::mouseRelease(Area(), button, modifiers, from + QPoint(dx, dy));
  }

  std::filesystem::path dir_;
  WorkingState state_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ShellWindow> shell_;
};

// The dialog opens beside the preview of the last input model, which
// follows what is typed; "Vista diritta" sets the angles to 0 and chooses
// them; OK takes the values and the band tells them.
TEST_F(AimQtTest, TheDialogPreviewsBesideThePictureAndItsButtonStraightens) {
  std::uint64_t begun = 0;
  {
    ModalScript script;
    script.Then("DIREZIONE", IsAimDialog, [&](QWidget* dialog) {
      auto* target = dialog->findChild<QRadioButton*>(QString::number(kAimTargetButton));
      ASSERT_NE(target, nullptr);
      target->setChecked(true);
      TypeInto(FieldOf(dialog, kFieldRoll), "12");
      WaitForPreview();
      EXPECT_FALSE(Area()->coveredRoom().isEmpty()) << "the dialog stands beside the picture";
      begun = shell_->picture().previewsBegun();
      EXPECT_GE(begun, 1u);
      dialog->findChild<QPushButton*>(QString::number(kStraightViewButton))->click();
      EXPECT_EQ(FieldOf(dialog, kFieldYaw)->text(), QStringLiteral("0"));
      EXPECT_EQ(FieldOf(dialog, kFieldPitch)->text(), QStringLiteral("0"));
      EXPECT_EQ(FieldOf(dialog, kFieldRoll)->text(), QStringLiteral("0"));
      EXPECT_TRUE(dialog->findChild<QRadioButton*>(QString::number(kAimAnglesButton))->isChecked());
      EXPECT_TRUE(dialog->isVisible()) << "the button does not end the dialog";
      TypeInto(FieldOf(dialog, kFieldYaw), "30");
      TypeInto(FieldOf(dialog, kFieldPitch), "15");
      WaitForPreview();
      EXPECT_GT(shell_->picture().previewsBegun(), begun) << "the preview follows the fields";
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    Action(kCommandAim)->trigger();
  }
  EXPECT_EQ(state_.aim.yaw, 30);
  EXPECT_EQ(state_.aim.pitch, 15);
  EXPECT_EQ(state_.aim.roll, 0);
  EXPECT_TRUE(BandShows("Vista: imbardata 30°, beccheggio 15°, rollio 0°"));
  WaitForPreview();
  EXPECT_TRUE(Area()->coveredRoom().isEmpty());
}

// A refused value: the message, then the dialog again with what was typed
// and the focus in the refused field.
TEST_F(AimQtTest, ARefusedPitchReopensTheDialogInItsField) {
  {
    ModalScript script;
    script
        .Then("DIREZIONE", IsAimDialog,
              [](QWidget* dialog) {
                TypeInto(FieldOf(dialog, kFieldPitch), "95");
                dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
              })
        .Then("message box", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [](QWidget* box) {
                EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(),
                          QStringLiteral("Il beccheggio deve essere tra -90 e 90 gradi"));
                qobject_cast<QMessageBox*>(box)->buttons().front()->click();
              })
        .Then("DIREZIONE again", IsAimDialog, [](QWidget* dialog) {
          QLineEdit* pitch = FieldOf(dialog, kFieldPitch);
          EXPECT_EQ(pitch->text(), QStringLiteral("95"));
          (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
          EXPECT_EQ(QApplication::focusWidget(), pitch);
          EXPECT_EQ(pitch->selectedText(), QStringLiteral("95")) << "ready to be typed over";
          qobject_cast<QDialog*>(dialog)->reject();
        });
    Action(kCommandAim)->trigger();
  }
  EXPECT_TRUE(IsStraight(state_.aim));
}

// Over the picture the right button, and the left with Ctrl, turn the aim;
// the left alone pans; Ctrl+Home straightens the aim.
TEST_F(AimQtTest, DragsTurnTheAimAndCtrlHomeStraightensIt) {
  Action(kCommandStraightView)->trigger();
  WaitForPreview();
  ASSERT_NE(Area()->picture(), nullptr);

  Drag(Qt::RightButton, Qt::NoModifier, 40, -20);
  EXPECT_EQ(state_.aim.yaw, 10);
  EXPECT_EQ(state_.aim.pitch, 5);
  EXPECT_TRUE(BandShows("Vista: imbardata 10°, beccheggio 5°, rollio 0°"));
  EXPECT_TRUE(Area()->navigator().fitted()) << "the turn does not pan";
  WaitForPreview();

  Drag(Qt::LeftButton, Qt::ControlModifier, -80, 0);
  EXPECT_EQ(state_.aim.yaw, -10);
  EXPECT_EQ(state_.aim.pitch, 5);
  WaitForPreview();

  Drag(Qt::LeftButton, Qt::NoModifier, 30, 30);
  EXPECT_EQ(state_.aim.yaw, -10) << "the left button alone pans";
  EXPECT_FALSE(Area()->navigator().fitted());

  platform_->mainWindow()->activateWindow();
  QTest::keyClick(platform_->mainWindow(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_TRUE(IsStraight(state_.aim));
  EXPECT_TRUE(BandShows("Vista: imbardata 0°, beccheggio 0°, rollio 0°"));
  EXPECT_EQ(platform_->ReadSetting(kAimSetting), "0,0,0");
  WaitForPreview();
}

}  // namespace
}  // namespace quilmora::testing
