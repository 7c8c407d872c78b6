#include "platform/qt/template_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"
#include "test_templates.h"

namespace quilmora::platform {
namespace {

using testing::CentreRecord;
using testing::CentreTemplate;
using testing::KindRecord;
using testing::KindTemplate;
using testing::ModalAnswer;

QRadioButton* Radio(const TemplateDialog& dialog, int id) { return dynamic_cast<QRadioButton*>(dialog.Control(id)); }
QLineEdit* Field(const TemplateDialog& dialog, int id) { return dynamic_cast<QLineEdit*>(dialog.Control(id)); }
QPushButton* Button(const TemplateDialog& dialog, int id) { return dynamic_cast<QPushButton*>(dialog.Control(id)); }

TEST(TemplateDialog, KindDialogHasTwelveRadioButtonsInOneColumnOfTheFrame) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scelta della proiezione"));
  ASSERT_EQ(dialog.transferControls().size(), 12u);
  const QWidget* frame = dialog.controls().front();
  int previousTop = -1;
  int step = 0;
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    QRadioButton* radio = Radio(dialog, 1000 + k - 1);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(dialog.transferControls()[k - 1], radio);  // creation order
    EXPECT_EQ(radio->objectName(), QString::number(1000 + k - 1));
    EXPECT_EQ(radio->property(kControlIdProperty).toInt(), 1000 + k - 1);
    EXPECT_EQ(radio->text().toStdString(), testing::KindNames()[k - 1]);
    EXPECT_TRUE(radio->autoExclusive());
    EXPECT_EQ(radio->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(frame->geometry().contains(radio->geometry().topLeft()));
    // Evenly spaced downwards, 14 dialog units apart (give or take the
    // rounding of a pixel).
    if (previousTop >= 0) {
      if (step == 0) step = radio->y() - previousTop;
      EXPECT_GT(step, radio->height() / 2);
      EXPECT_NEAR(radio->y() - previousTop, step, 1);
    }
    previousTop = radio->y();
  }
  EXPECT_TRUE(Button(dialog, kButtonOk)->isDefault());
  EXPECT_FALSE(Button(dialog, kButtonCancel)->isDefault());
  EXPECT_EQ(Button(dialog, kButtonOk)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Button(dialog, kButtonCancel)->text(), QStringLiteral("Annulla"));
  // The template's proportions: 213 by 244 dialog units.
  const DialogBaseUnits& units = dialog.baseUnits();
  EXPECT_EQ(dialog.width(), units.ToPixelsX(213));
  EXPECT_EQ(dialog.height(), units.ToPixelsY(244));
}

TEST(TemplateDialog, KindDialogSelectsOneButtonAtATime) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  dialog.Fill(KindRecord(3));
  EXPECT_EQ(dialog.Read(), KindRecord(3));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::mouseClick(Radio(dialog, 1005), Qt::LeftButton);
  EXPECT_EQ(dialog.Read(), KindRecord(6));
  QTest::mouseClick(Radio(dialog, 1011), Qt::LeftButton);
  EXPECT_EQ(dialog.Read(), KindRecord(12));
}

TEST(TemplateDialog, KindOutsideTheButtonsShowsNoneSelected) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  dialog.Fill(KindRecord(13));
  for (int id = 1000; id <= 1011; ++id) EXPECT_FALSE(Radio(dialog, id)->isChecked()) << id;
  EXPECT_EQ(dialog.Read(), KindRecord(0));
}

TEST(TemplateDialog, CentreFieldsTakeAtMostEightCharacters) {
  TemplateDialog dialog(CentreTemplate(), QIcon(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Proiezioni sferiche, cilindriche e \"Quilmora\""));
  ASSERT_EQ(dialog.transferControls().size(), 4u);
  const int ids[] = {1550, 1551, 1552, 1553};
  for (int i = 0; i < 4; ++i) {
    QLineEdit* field = Field(dialog, ids[i]);
    ASSERT_NE(field, nullptr) << ids[i];
    EXPECT_EQ(dialog.transferControls()[i], field);
    EXPECT_EQ(field->maxLength(), 8);
    EXPECT_EQ(field->objectName(), QString::number(ids[i]));
  }
  dialog.Fill(CentreRecord("0.00000", "-5.00000", "123.4567", "1.00000"));
  EXPECT_EQ(dialog.Read(), CentreRecord("0.00000", "-5.00000", "123.4567", "1.00000"));

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QLineEdit* radius = Field(dialog, 1553);
  radius->clear();
  QTest::keyClicks(radius, "123456789");
  EXPECT_EQ(radius->text(), QStringLiteral("12345678"));
  // The labels keep their texts whole.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
  }
}

struct TabCase {
  const char* name;
  DialogTemplate (*make)();
  std::vector<int> order;
};

class TabOrderTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrderTest, TabVisitsOnlyTheTabStopsInCreationOrder) {
  TemplateDialog dialog(GetParam().make(), QIcon(), nullptr);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const std::vector<int>& order = GetParam().order;
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->property(kControlIdProperty).toInt(), order.front());
  std::vector<int> visited;
  for (std::size_t i = 0; i < 2 * order.size(); ++i) {
    visited.push_back(QApplication::focusWidget()->property(kControlIdProperty).toInt());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  std::vector<int> expected = order;
  expected.insert(expected.end(), order.begin(), order.end());
  EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, TabOrderTest,
                         ::testing::Values(TabCase{"kind", &KindTemplate, {1, 2}},
                                           TabCase{"centre", &CentreTemplate, {1, 2, 1550, 1551, 1552, 1553}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateDialog, IntroBoxHasNoTitleBarAndShowsTheIcon) {
  QPixmap picture(32, 32);
  picture.fill(Qt::red);
  TemplateDialog dialog(testing::IntroTemplate(), QIcon(picture), nullptr);
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  auto* icon = dynamic_cast<QLabel*>(dialog.controls()[1]);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  EXPECT_EQ(icon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
}

// The platform's modal run: filled when it opens, copied back only on OK.
struct EndCase {
  const char* name;
  void (*end)(TemplateDialog&);
  int result;
};

class RunModalDialogTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunModalDialogTest, OkCopiesTheFieldsBackAnythingElseLeavesTheRecord) {
  QtPlatform platform;
  const TransferRecord start = CentreRecord("1.00000", "2.00000", "3.00000", "4.00000");
  TransferRecord record = start;
  TransferRecord shown;
  auto answer = ModalAnswer::For<TemplateDialog>([&](TemplateDialog* dialog) {
    shown = dialog->Read();
    QLineEdit* x = dynamic_cast<QLineEdit*>(dialog->Control(1550));
    x->selectAll();
    QTest::keyClicks(x, "-7.5");
    GetParam().end(*dialog);
  });
  const int result = platform.RunModalDialog(CentreTemplate(), kNoWindow, record);
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(shown, start);
  EXPECT_EQ(result, GetParam().result);
  if (result == kButtonOk) EXPECT_EQ(record, CentreRecord("-7.5", "2.00000", "3.00000", "4.00000"));
  else EXPECT_EQ(record, start);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunModalDialogTest,
    ::testing::Values(
        EndCase{"ok", [](TemplateDialog& d) { QTest::mouseClick(d.Control(kButtonOk), Qt::LeftButton); }, kButtonOk},
        EndCase{"enter_in_a_field",
                [](TemplateDialog& d) { QTest::keyClick(d.Control(1550), Qt::Key_Return); }, kButtonOk},
        EndCase{"cancel",
                [](TemplateDialog& d) { QTest::mouseClick(d.Control(kButtonCancel), Qt::LeftButton); },
                kButtonCancel},
        EndCase{"escape", [](TemplateDialog& d) { QTest::keyClick(d.Control(1550), Qt::Key_Escape); },
                kButtonCancel},
        EndCase{"close_box", [](TemplateDialog& d) { d.close(); }, kButtonCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunModalDialog, KindChosenWithTheMouseComesBackOnOk) {
  QtPlatform platform;
  TransferRecord record = KindRecord(1);
  auto answer = ModalAnswer::For<TemplateDialog>([](TemplateDialog* dialog) {
    QTest::mouseClick(dialog->Control(1009), Qt::LeftButton);
    QTest::mouseClick(dialog->Control(kButtonOk), Qt::LeftButton);
  });
  EXPECT_EQ(platform.RunModalDialog(KindTemplate(), kNoWindow, record), kButtonOk);
  EXPECT_EQ(record, KindRecord(10));
}

TEST(RunModalDialog, RecordThatDoesNotFitTheTemplateIsReportedAndCountsAsCancel) {
  QtPlatform platform;
  TransferRecord record = KindRecord(2);
  record.pop_back();
  const TransferRecord start = record;
  QString reported;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    reported = box->text();
    box->accept();
  });
  EXPECT_EQ(platform.RunModalDialog(KindTemplate(), kNoWindow, record), kButtonCancel);
  EXPECT_TRUE(answer.answered());
  EXPECT_TRUE(reported.contains(QStringLiteral("PROIEZIONE")));
  EXPECT_EQ(record, start);
}

TEST(RunModalDialog, TheOpenDialogIsTheActiveWindowAndOwnsAMessageBox) {
  QtPlatform platform;
  TransferRecord record = KindRecord(1);
  WindowId active = kNoWindow;
  QWidget* activeWidget = nullptr;
  QWidget* boxOwner = nullptr;
  auto answer = ModalAnswer::For<TemplateDialog>([&](TemplateDialog* dialog) {
    active = platform.ActiveWindow();
    activeWidget = platform.Widget(active);
    auto inner = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
      boxOwner = box->parentWidget();
      box->accept();
    });
    platform.MessageBox(active, "Dati errati per il Raggio", "Dati errati.", MessageIcon::Stop, MessageButtons::Ok);
    EXPECT_EQ(boxOwner, dialog);
    dialog->reject();
  });
  platform.RunModalDialog(KindTemplate(), kNoWindow, record);
  EXPECT_NE(active, kNoWindow);
  EXPECT_NE(active, kMainWindowId);
  EXPECT_NE(activeWidget, nullptr);
  // Once the dialog has gone its id means nothing.
  EXPECT_EQ(platform.Widget(active), nullptr);
  EXPECT_EQ(platform.ActiveWindow(), kNoWindow);
}

}  // namespace
}  // namespace quilmora::platform
