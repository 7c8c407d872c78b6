/*
 * Drives dialogs built from templates at two levels: a TemplateDialog made directly, then
 * QtPlatform::RunModalDialog, which holds the caller until the dialog ends. Values travel as
 * transfer records: Fill puts one into the controls, Read makes one from them, and the modal run
 * copies one back only on OK. Controls are found by the ids of the template, and both templates
 * are built afresh for each dialog. Tests that follow the focus first show and activate the dialog
 * and wait for that; tests of the modal run set up their ModalAnswer before the call, since
 * nothing after it runs while the dialog is open.
 */
#include "platform/qt/template_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"
#include "support/needed_tool.h"
#include "test_templates.h"

namespace quilmora::platform {
namespace {

using testing::CentreRecord;
using testing::CentreTemplate;
using testing::KindRecord;
using testing::KindTemplate;
using testing::ModalAnswer;
using testing::ShowsItsTextWhole;

// These three give null when the control is of another class, so a test that is not sure of the
// kind asserts on the result before using it.
QRadioButton* Radio(const TemplateDialog& dialog, int id) { return dynamic_cast<QRadioButton*>(dialog.Control(id)); }
QLineEdit* Field(const TemplateDialog& dialog, int id) { return dynamic_cast<QLineEdit*>(dialog.Control(id)); }
QPushButton* Button(const TemplateDialog& dialog, int id) { return dynamic_cast<QPushButton*>(dialog.Control(id)); }

TEST(TemplateDialog, KindDialogHasTwelveRadioButtonsInOneColumnOfTheFrame) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scelta della proiezione"));
  ASSERT_EQ(dialog.transferControls().size(), 12u);
  // The checks below take the first control created to be the frame, so the template has to list
  // it before the buttons.
  const QWidget* frame = dialog.controls().front();
  // -1 means no button has been seen yet, and a step of 0 that no gap has been measured yet.
  int previousTop = -1;
  int step = 0;
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    // Kinds count from 1 and ids from 1000, so kind 1 has the id 1000 and kind 12 the id 1011.
    QRadioButton* radio = Radio(dialog, 1000 + k - 1);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(dialog.transferControls()[k - 1], radio);  // creation order
    EXPECT_EQ(radio->objectName(), QString::number(1000 + k - 1));
    EXPECT_EQ(radio->property(kControlIdProperty).toInt(), 1000 + k - 1);
    EXPECT_EQ(radio->text().toStdString(), testing::KindNames()[k - 1]);
    EXPECT_TRUE(radio->autoExclusive());
    // A click may focus a radio button but Tab may not, which is why the tab order tested further
    // down holds OK and Cancel alone.
    EXPECT_EQ(radio->focusPolicy(), Qt::ClickFocus);
    // geometry() is relative to a widget's parent, so this comparison means something only while
    // the frame and the buttons are siblings.
    EXPECT_TRUE(frame->geometry().contains(radio->geometry().topLeft()));
    // Evenly spaced downwards, 14 dialog units apart (give or take the
    // rounding of a pixel).
    if (previousTop >= 0) {
      // The gap between the first two buttons becomes the measure for the other ten, so the test
      // needs no pixel size of its own.
      if (step == 0) step = radio->y() - previousTop;
      // Guards the measure itself: buttons piled on one spot would be evenly spaced too, with a
      // step of 0.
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
  // The id 1005 is the sixth button, hence kind 6, and 1011 the twelfth. Kind 3 was checked
  // before, so reading 6 also shows that the old choice gave way.
  QTest::mouseClick(Radio(dialog, 1005), Qt::LeftButton);
  EXPECT_EQ(dialog.Read(), KindRecord(6));
  QTest::mouseClick(Radio(dialog, 1011), Qt::LeftButton);
  EXPECT_EQ(dialog.Read(), KindRecord(12));
}

TEST(TemplateDialog, KindOutsideTheButtonsShowsNoneSelected) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  // A kind without a button does not survive the round trip: 13 goes in, no button is checked, and
  // Read gives 0.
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
  // Each value has a different text, so two fields exchanged by Fill or Read would show. Two of
  // them use the full eight characters.
  dialog.Fill(CentreRecord("0.00000", "-5.00000", "123.4567", "1.00000"));
  EXPECT_EQ(dialog.Read(), CentreRecord("0.00000", "-5.00000", "123.4567", "1.00000"));

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QLineEdit* radius = Field(dialog, 1553);
  radius->clear();
  // Nine keys meet a limit of eight: the ninth is dropped, and the first eight stay as typed.
  QTest::keyClicks(radius, "123456789");
  EXPECT_EQ(radius->text(), QStringLiteral("12345678"));
  // The labels keep their texts whole.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
  }
}

// The texts that hid their first character in fields sized by the template
// alone, and the widest a field can be given.
const char* const kWideNumbers[] = {"-10.0000", "-2.00000", "10.00000", "-1.00000", "+1.5E+10", "88888888"};

// One look of the program: the style, the dialog's font (family and points
// from its template), and whether the application's font is bold.
struct LookCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must differ from the other cases.
  const char* name;
  const char* style;
  const char* family;
  int points;
  bool bold;
};

// Style and font belong to the whole application, so each case puts back what it found; otherwise
// the tests that run later in the same process would measure their dialogs in the last look.
class EditFieldLookTest : public ::testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override {
    // The name is kept, not the pointer: the application owns its style and deletes the old one
    // when another is set, so TearDown has to create it anew.
    previousStyle_ = QApplication::style()->name();
    previousFont_ = QApplication::font();
    QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(GetParam().style)));
    // Starts from the present font and changes only the weight. Family and points of the dialog
    // come from the template, which the test fills in.
    QFont font = previousFont_;
    font.setBold(GetParam().bold);
    QApplication::setFont(font);
  }
  void TearDown() override {
    QApplication::setFont(previousFont_);
    QApplication::setStyle(QStyleFactory::create(previousStyle_));
  }

 private:
  QString previousStyle_;
  QFont previousFont_;
};

TEST_P(EditFieldLookTest, EveryFieldShowsEightCharactersWhole) {
  DialogTemplate centre = CentreTemplate();
  centre.fontName = GetParam().family;
  centre.fontPoints = GetParam().points;
  TemplateDialog dialog(centre, QIcon(), nullptr);
  for (int id : {1550, 1551, 1552, 1553}) {
    // The dialog is never shown in this test, so no field has the focus, as ShowsItsTextWhole
    // requires.
    QLineEdit* field = Field(dialog, id);
    for (const char* text : kWideNumbers) {
      // All four fields get the same text, so whichever field is under test holds the one being
      // tried.
      dialog.Fill(CentreRecord(text, text, text, text));
      // Setting a line edit's text leaves the cursor at its end, so 0 here is the work of Fill.
      // The check has to come before ShowsItsTextWhole, which puts the cursor at 0 itself.
      EXPECT_EQ(field->cursorPosition(), 0) << "shown from its start";
      EXPECT_TRUE(ShowsItsTextWhole(*field)) << id << " " << text;
    }
    // Tall enough for its text as well.
    EXPECT_GE(field->height(), field->minimumSizeHint().height()) << id;
  }
  // The dialog grew across to make room: the fields keep their places
  // relative to their labels, and nothing overlaps.
  const DialogBaseUnits& units = dialog.baseUnits();
  // The frame runs from 9 to 9 + 213 = 222 units, and 231 leaves the same 9 units free on its
  // right.
  EXPECT_EQ(dialog.width(), units.ToPixelsX(231));
  // right() is the last pixel inside the field (x + width - 1), so staying below the label's left
  // edge means that the two share no pixel.
  EXPECT_LT(Field(dialog, 1550)->geometry().right(), units.ToPixelsX(89));  // the label "Y PV"
  EXPECT_LT(Field(dialog, 1551)->geometry().right(), units.ToPixelsX(165));  // the label "Z PV"
  EXPECT_LE(Field(dialog, 1552)->geometry().right(), units.ToPixelsX(9 + 213));  // the frame
}

// The cases vary style, family, size and weight, since each can change how much of a field is left
// for its text. Qt substitutes a family that is not installed, so some cases may look alike on
// such a machine. The mono case is bold too, which its name does not say.
INSTANTIATE_TEST_SUITE_P(
    Looks, EditFieldLookTest,
    ::testing::Values(LookCase{"fusion_helv_8", "Fusion", "Helv", 8, false},
                      LookCase{"windows_helv_8", "Windows", "Helv", 8, false},
                      LookCase{"fusion_bold", "Fusion", "Helv", 8, true},
                      LookCase{"fusion_serif_12", "Fusion", "DejaVu Serif", 12, false},
                      LookCase{"windows_mono_10", "Windows", "DejaVu Sans Mono", 10, true},
                      LookCase{"fusion_helv_20", "Fusion", "Helv", 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateDialog, TheTemplatesFocusControlHasTheFocusAndItsTextSelected) {
  DialogTemplate centre = CentreTemplate();
  // Moves the focus away from the control the template names, to a field in the middle, so that
  // Tab has a field after it to go to.
  centre.focusId = 1551;
  TemplateDialog dialog(centre, QIcon(), nullptr);
  dialog.Fill(CentreRecord("1.00000", "-2.00000", "3.00000", "4.00000"));
  dialog.show();
  // Only the active window has a focus widget. Without this and the wait below, focusWidget()
  // could still be null.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QLineEdit* y = Field(dialog, 1551);
  EXPECT_EQ(QApplication::focusWidget(), y);
  EXPECT_EQ(y->selectedText(), QStringLiteral("-2.00000"));
  // The whole text is selected and yet the cursor is at 0, so the selection runs backwards from
  // the end. selectAll() would leave the cursor at the end, and a long value could scroll its
  // start out of sight.
  EXPECT_EQ(y->cursorPosition(), 0);
  // Typing replaces the value; Tab goes on in the template's order.
  QTest::keyClicks(y, QStringLiteral("7"));
  EXPECT_EQ(y->text(), QStringLiteral("7"));
  QTest::keyClick(y, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Field(dialog, 1552));
}

// The hints of a fixed modal dialog: a title with the close box only. A
// dialog without a title bar keeps only its thin border.
TEST(TemplateDialog, DialogsHaveTheHintsOfAFixedModalDialog) {
  for (DialogTemplate (*make)() : {&KindTemplate, &CentreTemplate}) {
    TemplateDialog dialog(make(), QIcon(), nullptr);
    SCOPED_TRACE(dialog.objectName().toStdString());
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Window types share bits (Qt::Tool contains those of Qt::Dialog), so the masked type is
    // compared as a whole and not with testFlag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Turns off the title bar's default buttons, so that only those named by the other hints
    // remain.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    // Room in the title bar for the caption beside the window's icon and
    // three buttons, each about as wide as the bar is high.
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    EXPECT_GE(dialog.width(), metrics.horizontalAdvance(dialog.windowTitle()) + 4 * metrics.height());
  }
  TemplateDialog intro(testing::IntroTemplate(), QIcon(), nullptr);
  EXPECT_TRUE(intro.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(intro.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

// What xprop prints of the window properties `arguments` name.
QString Xprop(const QString& xprop, const QStringList& arguments) {
  QProcess process;
  process.start(xprop, arguments);
  // Also false when the tool could not be started. The caller then gets an empty text, in which no
  // property is found.
  if (!process.waitForFinished(10000)) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// On an X display the window manager reads the hints from the window's
// properties: a dialog (transient for its owner), with a title, a menu and a
// close box, neither minimize nor maximize among its functions and
// decorations, and its least size its greatest (which is what tells a
// window manager not to resize it). Run only on the X display
// (platform_qt.on_x_display); the offscreen run leaves the *OnX suites out.
TEST(TemplateDialogOnX, TheWindowManagerReadsTheHintsOfAFixedModalDialog) {
  QUILMORA_NEEDS(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "an X display (scripts/run-on-x.sh gives one; xvfb, openbox)");
  const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
  QUILMORA_NEEDS(!xprop.isEmpty(), "xprop (x11-utils)");
  QWidget owner;
  owner.resize(400, 300);
  // The owner is on screen before the dialogs are made, so that there is a window for
  // WM_TRANSIENT_FOR to name.
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  for (DialogTemplate (*make)() : {&KindTemplate, &CentreTemplate}) {
    TemplateDialog dialog(make(), QIcon(), &owner);
    SCOPED_TRACE(dialog.objectName().toStdString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // With -notype xprop leaves out the type after each property's name. The pattern below relies
    // on that, as it expects the equals sign straight after _MOTIF_WM_HINTS.
    const QString properties =
        Xprop(xprop, {QStringLiteral("-id"), QString::number(dialog.winId()), QStringLiteral("-notype"),
                      QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                      QStringLiteral("WM_TRANSIENT_FOR"), QStringLiteral("WM_NORMAL_HINTS")});
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"))) << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("WM_TRANSIENT_FOR: window id # 0x"))) << properties.toStdString();
    // flags, functions, decorations, input mode, status.
    const QRegularExpressionMatch motif =
        QRegularExpression(QStringLiteral("_MOTIF_WM_HINTS = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(properties);
    ASSERT_TRUE(motif.hasMatch()) << properties.toStdString();
    constexpr unsigned kMinimize = 0x8, kMaximize = 0x10, kClose = 0x20;
    constexpr unsigned kBorder = 0x2, kTitle = 0x8, kMenu = 0x10, kMinimizeBox = 0x20, kMaximizeBox = 0x40;
    // The captured texts keep their 0x, which toUInt accepts in base 16.
    const unsigned functions = motif.captured(2).toUInt(nullptr, 16);
    const unsigned decorations = motif.captured(3).toUInt(nullptr, 16);
    // Only the three masked bits count, whatever else is set: 0x24 & 0x38 is 0x20, kClose alone,
    // and passes, while 0x2c leaves 0x28 and fails because kMinimize is in it.
    EXPECT_EQ(functions & (kMinimize | kMaximize | kClose), kClose) << std::hex << functions;
    EXPECT_EQ(decorations & (kMinimizeBox | kMaximizeBox), 0u) << std::hex << decorations;
    EXPECT_EQ(decorations & (kBorder | kTitle | kMenu), kBorder | kTitle | kMenu) << std::hex << decorations;
    // xprop reports the pixels of the X server and Qt its own, so the two agree only while Qt does
    // not scale its windows.
    const QString size = QStringLiteral("%1 by %2").arg(dialog.width()).arg(dialog.height());
    EXPECT_TRUE(properties.contains(QStringLiteral("program specified minimum size: ") + size) &&
                properties.contains(QStringLiteral("program specified maximum size: ") + size))
        << properties.toStdString();
    // A window manager running tells what it lets the user do with the
    // window: close and move it, never maximize or resize it. (Some offer
    // to minimize any window with a title, whatever its hints: the platform
    // brings a minimized modal window back.)
    if (!Xprop(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
             .contains(QStringLiteral("window id"))) {
      // With no window manager nobody would write the allowed actions, and the wait below could
      // only run out and fail.
      continue;
    }
    // The window manager sets the property some time after the window appears, hence the polling.
    // The last text read is kept outside the lambda, and the checks below judge that, so the
    // result of the wait itself can be dropped.
    QString actions;
    (void)QTest::qWaitFor(
        [&] {
          actions = Xprop(xprop, {QStringLiteral("-id"), QString::number(dialog.winId()),
                                  QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
          return actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
        },
        3000);
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    // Both names are searched as parts of words, so the first also finds the separate horizontal
    // and vertical maximize actions. An empty text would pass here; the check for the close action
    // above is what rules that out.
    for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_RESIZE"})
      EXPECT_FALSE(actions.contains(QLatin1String(refused))) << actions.toStdString();
  }
}

TEST(TemplateDialog, ACentredLabelIsCentredInItsBoxAndGrowsToBothSides) {
  DialogTemplate box{"100", "Informazioni su Quilmora", 150, 135, "", 0, true, false, {}};
  ControlTemplate fits{-1, ControlKind::Label, "Breve", 8, 28, 134, 8, false, 0};
  fits.centred = true;
  // Copied after centred is set, so the long label is centred too; only its text, x and width
  // differ.
  ControlTemplate tooLong = fits;
  tooLong.text = "Una riga che non entra nella sua casella di quaranta unita'";
  tooLong.x = 55;
  tooLong.width = 40;
  box.controls = {fits, tooLong};
  TemplateDialog dialog(box, QIcon(), nullptr);
  const auto* shortLabel = dynamic_cast<QLabel*>(dialog.controls()[0]);
  const auto* longLabel = dynamic_cast<QLabel*>(dialog.controls()[1]);
  const DialogBaseUnits& units = dialog.baseUnits();
  EXPECT_TRUE(shortLabel->alignment().testFlag(Qt::AlignHCenter));
  // The short text fits, so its box stays as the template has it, 8 + 134 = 142 of 150 units. Only
  // the height may grow, to what the font needs.
  EXPECT_EQ(shortLabel->geometry(), QRect(units.ToPixelsX(8), units.ToPixelsY(28), units.ToPixelsX(134),
                                          std::max(units.ToPixelsY(8), shortLabel->sizeHint().height())));
  // Widened about its centre, and within the dialog.
  EXPECT_GE(longLabel->width(), std::min(longLabel->sizeHint().width(), dialog.width()));
  // The box's centre, 55 + 20 = 75 units, is also the middle of the 150. The tolerance is 2 pixels
  // until the label is wider than 150 - 110 + 40 = 80 units, and beyond that the pixels in excess,
  // which leaves room for a label moved to stay inside the dialog.
  EXPECT_NEAR(longLabel->geometry().center().x(), QRect(units.ToPixelsX(55), 0, units.ToPixelsX(40), 1).center().x(),
              std::max(2, longLabel->width() - (dialog.width() - 2 * units.ToPixelsX(55) + units.ToPixelsX(40))));
  EXPECT_GE(longLabel->x(), 0);
  EXPECT_LE(longLabel->geometry().right(), dialog.width() - 1);
}

// Focus on OK, as the template has it: the arrow keys move the choice
// through the buttons, the digits choose a button by its number.
TEST(TemplateDialog, TheKeyboardChoosesAKindWithTheFocusOnOk) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  dialog.Fill(KindRecord(3));
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QWidget* ok = Button(dialog, kButtonOk);
  ASSERT_EQ(QApplication::focusWidget(), ok);

  // The steps build on each other: each starts from the kind, and the digits typed, that the one
  // before left behind. Adding or moving a step changes what the later ones must expect.
  struct Step {
    std::vector<Qt::Key> keys;
    int kind;
  };
  const Step steps[] = {
      {{Qt::Key_Down}, 4},
      {{Qt::Key_Up, Qt::Key_Up}, 2},
      {{Qt::Key_Right}, 3},
      {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, 12},  // round the end
      {{Qt::Key_Down}, 1},
      {{Qt::Key_7}, 7},              // after an arrow, a new number
      {{Qt::Key_1, Qt::Key_2}, 12},  // 71 and 712 are no button: 1, then 12
      {{Qt::Key_1, Qt::Key_3}, 3},   // no 121st nor 13th: the last digit alone
      {{Qt::Key_0}, 3},              // no button 0: nothing changes
  };
  for (const Step& step : steps) {
    // Keys go to whatever has the focus at that moment, as a user's would. Digits are joined only
    // when they follow each other within the application's keyboard input interval, so nothing may
    // wait in this loop.
    for (Qt::Key key : step.keys) QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(dialog.Read(), KindRecord(step.kind)) << step.kind;
    EXPECT_EQ(QApplication::focusWidget(), ok) << "the focus stays on OK";
  }
  // Digits typed slowly are numbers of their own.
  const int interval = QApplication::keyboardInputInterval();
  // With 20 ms allowed between keys, each wait of 60 ms ends the number being typed. The first
  // wait cuts off the digits of the steps above, the second parts 1 from 2, so the result is kind
  // 2 and not 12.
  QApplication::setKeyboardInputInterval(20);
  QTest::qWait(60);
  QTest::keyClick(ok, Qt::Key_1);
  QTest::qWait(60);
  QTest::keyClick(ok, Qt::Key_2);
  // The interval holds for the whole application, so it is put back before anything else is
  // checked.
  QApplication::setKeyboardInputInterval(interval);
  EXPECT_EQ(dialog.Read(), KindRecord(2));
  // From Cancel too; Tab still moves only between OK and Cancel.
  QTest::keyClick(ok, Qt::Key_Tab);
  QWidget* cancel = Button(dialog, kButtonCancel);
  ASSERT_EQ(QApplication::focusWidget(), cancel);
  // Moves on from the kind 2 chosen from OK, so both buttons act on the same choice.
  QTest::keyClick(cancel, Qt::Key_Down);
  EXPECT_EQ(dialog.Read(), KindRecord(3));
  EXPECT_EQ(QApplication::focusWidget(), cancel);
}

TEST(TemplateDialog, WithNoKindSelectedTheArrowsStartAtEitherEnd) {
  TemplateDialog dialog(KindTemplate(), QIcon(), nullptr);
  dialog.Fill(KindRecord(13));
  // The key is sent straight to the button, so the dialog need not be shown or have the focus.
  QTest::keyClick(Button(dialog, kButtonOk), Qt::Key_Up);
  EXPECT_EQ(dialog.Read(), KindRecord(12));
  // A second dialog is needed because the first key has already selected a button, and the next
  // arrow would move on from there.
  TemplateDialog other(KindTemplate(), QIcon(), nullptr);
  other.Fill(KindRecord(13));
  QTest::keyClick(Button(other, kButtonOk), Qt::Key_Down);
  EXPECT_EQ(other.Read(), KindRecord(1));
}

struct TabCase {
  const char* name;
  DialogTemplate (*make)();
  // The ids in the order Tab reaches them, beginning with the control that has the focus when the
  // dialog opens.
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
  // Two rounds, so that the step from the last stop back to the first is covered as well. For the
  // kind dialog the ids must be 1, 2, 1, 2; a stop that does not belong would shift all that
  // follow.
  for (std::size_t i = 0; i < 2 * order.size(); ++i) {
    // Noted before Tab is pressed, so the first entry is the control focused at the start.
    visited.push_back(QApplication::focusWidget()->property(kControlIdProperty).toInt());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  std::vector<int> expected = order;
  expected.insert(expected.end(), order.begin(), order.end());
  EXPECT_EQ(visited, expected);
}

// Neither the radio buttons nor the labels appear in the lists. In the centre dialog the buttons
// come before the fields because they were created first.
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
  // Red in the middle shows that the label draws the icon handed to the constructor and not some
  // other picture.
  EXPECT_EQ(icon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
}

// The platform's modal run: filled when it opens, copied back only on OK.
struct EndCase {
  const char* name;
  // Must end the dialog, or ModalAnswer reports a failure and closes it. Being a plain function
  // pointer, it takes only lambdas without captures.
  void (*end)(TemplateDialog&);
  int result;
};

class RunModalDialogTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunModalDialogTest, OkCopiesTheFieldsBackAnythingElseLeavesTheRecord) {
  QtPlatform platform;
  const TransferRecord start = CentreRecord("1.00000", "2.00000", "3.00000", "4.00000");
  TransferRecord record = start;
  TransferRecord shown;
  // Has to exist before RunModalDialog is called, because the answer runs inside that call. It
  // changes a field in every case, so a record copied back without OK would be noticed.
  auto answer = ModalAnswer::For<TemplateDialog>([&](TemplateDialog* dialog) {
    // Read before any key is typed, to show that the dialog was filled from the record when it
    // opened.
    shown = dialog->Read();
    QLineEdit* x = dynamic_cast<QLineEdit*>(dialog->Control(1550));
    // The typed text has to replace the old value; without the selection it would be inserted into
    // it.
    x->selectAll();
    QTest::keyClicks(x, "-7.5");
    GetParam().end(*dialog);
  });
  const int result = platform.RunModalDialog(CentreTemplate(), kNoWindow, record);
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(shown, start);
  EXPECT_EQ(result, GetParam().result);
  // The text comes back just as typed, -7.5 and not padded to the form of the others. After any
  // other end the edited field must leave no trace in the record.
  if (result == kButtonOk) EXPECT_EQ(record, CentreRecord("-7.5", "2.00000", "3.00000", "4.00000"));
  else EXPECT_EQ(record, start);
}

// Return in a field presses the default button, which is OK. Escape and the close box both reject
// the dialog, so they give the same result as Cancel.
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
  // The id 1009 is the tenth button, hence kind 10.
  EXPECT_EQ(record, KindRecord(10));
}

TEST(RunModalDialog, RecordThatDoesNotFitTheTemplateIsReportedAndCountsAsCancel) {
  QtPlatform platform;
  TransferRecord record = KindRecord(2);
  // One entry short, so the record no longer matches the controls of the template.
  record.pop_back();
  const TransferRecord start = record;
  QString reported;
  // Waits for a message box and not for the dialog: the report is the only window expected here.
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
    // Set up inside the outer answer, with a timer of its own, because MessageBox below holds this
    // lambda until the box is closed. The outer answer cannot take the box by mistake, since a
    // QMessageBox does not cast to TemplateDialog.
    auto inner = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
      boxOwner = box->parentWidget();
      box->accept();
    });
    platform.MessageBox(active, "Dati errati per il Raggio", "Dati errati.", MessageIcon::Stop, MessageButtons::Ok);
    // Compared while the dialog is still open, before reject() ends it.
    EXPECT_EQ(boxOwner, dialog);
    dialog->reject();
  });
  platform.RunModalDialog(KindTemplate(), kNoWindow, record);
  EXPECT_NE(active, kNoWindow);
  EXPECT_NE(active, kMainWindowId);
  // Only tested for null: the dialog has ended by now, so the pointer must not be followed.
  EXPECT_NE(activeWidget, nullptr);
  // Once the dialog has gone its id means nothing.
  EXPECT_EQ(platform.Widget(active), nullptr);
  // No main window was created in this test, so with the dialog gone there is no window left to be
  // active.
  EXPECT_EQ(platform.ActiveWindow(), kNoWindow);
}

}  // namespace
}  // namespace quilmora::platform
