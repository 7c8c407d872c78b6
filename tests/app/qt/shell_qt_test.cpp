// The shell on the Qt platform: menu 100 in the real menu bar, the dialogs
// built from the shell's templates, start-up, and one whole projection
// through the main window's menu with every modal window answered.

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/boxes.h"
#include "app/curve_mode.h"
#include "app/display_list_picture.h"
#include "app/parameter_dialogs.h"
#include "app/shell_texts.h"
#include "app/shell_window.h"
#include "app/desktop_shell.h"
#include "job/projection_job.h"
#include "geometry/projection.h"
#include "modal_script.h"
#include "run/run_summary.h"
#include "params/working_state.h"
#include "platform/qt/help_window.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_test_support.h"
#include "platform/qt/template_dialog.h"
#include "textio/real_format.h"

namespace quilmora::testing {
namespace {

using platform::QtPlatform;
using platform::TemplateDialog;
using platform::testing::ShowsItsTextWhole;

ModalScript::Match IsTemplate(const char* name) {
  return [name](QWidget* widget) {
    return dynamic_cast<TemplateDialog*>(widget) != nullptr && widget->objectName() == QLatin1String(name);
  };
}
bool IsFileDialog(QWidget* widget) { return qobject_cast<QFileDialog*>(widget) != nullptr; }
bool IsMessageBox(QWidget* widget) { return qobject_cast<QMessageBox*>(widget) != nullptr; }

void Choose(const std::string& path, QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  dialog->selectFile(QString::fromStdString(path));
  QMetaObject::invokeMethod(dialog, "accept");
}
void Press(QWidget* dialog, const char* id) { dialog->findChild<QPushButton*>(QLatin1String(id))->click(); }
void PressButtonText(QWidget* widget, const QString& text) {
  for (QAbstractButton* button : qobject_cast<QMessageBox*>(widget)->buttons())
    if (button->text() == text) button->click();
}

// The controls reached with Tab from the first one, in order, by object name.
std::vector<std::string> TabChain(QWidget* dialog, QWidget* first) {
  std::vector<std::string> chain;
  QWidget* widget = first;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->window() == dialog)
      chain.push_back(widget->objectName().toStdString());
    widget = widget->nextInFocusChain();
  } while (widget != first && chain.size() < 50);
  return chain;
}

class ShellQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-qt-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform_ = std::make_unique<QtPlatform>(QStringLiteral(QUILMORA_HELP_DIR));
    platform_->SetFileDialogDirectory(QString::fromStdString(dir_.string()));
    shell_ = std::make_unique<ShellWindow>(state_, *platform_);
    shell_->Create();
    // As in the program, the event loop lays the maximized window out before
    // the first command measures it.
    // A window manager may give the window its size in more than one step:
    // it is laid out once its size has held for a while.
    QWidget* area = platform_->mainWindow()->statusArea();
    QSize size;
    int held = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          held = area->size() == size ? held + 1 : 0;
          size = area->size();
          return size.height() > 400 && held >= 5;
        },
        5000));
  }
  void TearDown() override {
    shell_.reset();
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(std::string_view name) const { return (dir_ / name).string(); }
  std::string Put(std::string_view name, std::string_view content) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return PathOf(name);
  }
  std::string Contents(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  QAction* Action(int commandId) const { return platform_->mainWindow()->MenuAction(commandId); }
  // Whether the status line at `y` shows `prefix` and `path` as the window
  // draws them: the same text drawn anew at the top, where nothing else is,
  // gives the same pixels.
  bool StatusLineShows(int y, const QString& prefix, const QString& path = {}) const {
    platform::ClientArea* area = platform_->mainWindow()->statusArea();
    const QFontMetrics metrics(area->font());
    const int width = area->width();
    const QString shown =
        prefix + (path.isEmpty() ? QString()
                                 : platform::ElidePath(metrics, path, width - 10 - metrics.horizontalAdvance(prefix)));
    platform_->DrawText(platform::kMainWindowId, 10, 0, shown.toStdString());
    const QImage picture = area->grab().toImage();
    const bool same = picture.copy(0, y, width, metrics.height()) == picture.copy(0, 0, width, metrics.height());
    platform_->FillWhite(platform::kMainWindowId, platform::Rect{0, 0, width, metrics.height()});
    return same;
  }
  int StatusBase() const { return platform_->GetClientSize(platform::kMainWindowId).height - 170; }

  std::filesystem::path dir_;
  WorkingState state_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<ShellWindow> shell_;
};

TEST_F(ShellQtTest, TheMenuBarHoldsMenu100) {
  platform::ShellMainWindow* window = platform_->mainWindow();
  EXPECT_EQ(window->windowTitle().toStdString(), kApplicationName);
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);

  const QList<QAction*> popups = window->menuBar()->actions();
  ASSERT_EQ(popups.size(), 2);
  const platform::MenuTemplate& menu = MainMenu();
  for (qsizetype p = 0; p < popups.size(); ++p) {
    EXPECT_EQ(popups[p]->text().toStdString(), menu.popups[p].text);
    const QList<QAction*> items = popups[p]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menu.popups[p].items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const platform::MenuItem& item = menu.popups[p].items[static_cast<std::size_t>(i)];
      EXPECT_EQ(items[i]->isSeparator(), item.separator());
      if (item.separator()) continue;
      EXPECT_EQ(items[i], Action(item.commandId)) << item.text;
      EXPECT_EQ(items[i]->text().toStdString(), item.text);
      // A key of the window only where the menu names one.
      QKeySequence key;
      for (const auto& [command, text] : menu.shortcuts)
        if (command == item.commandId) key = QKeySequence(QString::fromStdString(text));
      EXPECT_EQ(items[i]->shortcut(), key) << item.text;
    }
  }

  // Every switch is drawn as a check item from the start, checked or not.
  for (const int command : {kCommandPointListing, kCommandCurveMode, kCommandFlatPicture}) {
    EXPECT_TRUE(Action(command)->isCheckable()) << command;
    EXPECT_FALSE(Action(command)->isChecked()) << command;
  }
  for (const int command : {kCommandProject, kCommandExportPicture, kCommandLoadParameters, kCommandTolerance,
                            kCommandFaces, kCommandHiddenLines, kCommandExit, kCommandHelpIndex, kCommandAbout}) {
    EXPECT_FALSE(Action(command)->isCheckable()) << command;
  }
  EXPECT_FALSE(Action(kCommandPointListing)->isChecked());
  Action(kCommandPointListing)->trigger();
  EXPECT_TRUE(state_.pointListing);
  EXPECT_TRUE(Action(kCommandPointListing)->isChecked());
  Action(kCommandPointListing)->trigger();
  EXPECT_FALSE(state_.pointListing);
  EXPECT_FALSE(Action(kCommandPointListing)->isChecked());
}

TEST_F(ShellQtTest, TheKindDialogShowsTwelveButtonsAndTheCurrentKind) {
  state_.params.kind = 3;
  ModalScript script;
  script.Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scelta della proiezione"));
    const QList<QRadioButton*> radios = dialog->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 12);
    for (int kind = 1; kind <= 12; ++kind) {
      auto* radio = dialog->findChild<QRadioButton*>(QString::number(999 + kind));
      ASSERT_NE(radio, nullptr);
      EXPECT_EQ(radio->text().toStdString(), ProjectionKindName(kind));
      EXPECT_EQ(radio->isChecked(), kind == 3);
      EXPECT_TRUE(radio->focusPolicy() & Qt::TabFocus);
      EXPECT_GE(radio->width(), radio->sizeHint().width()) << kind;  // the caption is not cut
    }
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(TabChain(dialog, ok), (std::vector<std::string>{"1", "2", "1000", "1001", "1002", "1003", "1004",
                                                               "1005", "1006", "1007", "1008", "1009", "1010",
                                                               "1011"}));
    // The selection moves within the group.
    dialog->findChild<QRadioButton*>(QStringLiteral("1010"))->click();
    EXPECT_FALSE(dialog->findChild<QRadioButton*>(QStringLiteral("1002"))->isChecked());
    Press(dialog, "1");
  });
  ChooseProjectionKind(state_, *platform_, shell_->window());
  EXPECT_EQ(state_.params.kind, 11);
}

TEST_F(ShellQtTest, TheKindIsChosenFromTheKeyboard) {
  state_.params.kind = 3;
  ModalScript script;
  script
      .Then("PROIEZIONE, arrows", IsTemplate("PROIEZIONE"),
            [](QWidget* dialog) {
              QWidget* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
              ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
              (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000);
              EXPECT_EQ(QApplication::focusWidget(), ok);
              QTest::keyClick(ok, Qt::Key_Down);
              QTest::keyClick(ok, Qt::Key_Down);
              QTest::keyClick(ok, Qt::Key_Return);
            })
      .Then("PROIEZIONE, digits", IsTemplate("PROIEZIONE"), [](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("1004"))->isChecked());
        QWidget* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
        QTest::keyClick(ok, Qt::Key_1);
        QTest::keyClick(ok, Qt::Key_1);
        QTest::keyClick(ok, Qt::Key_Return);
      });
  ChooseProjectionKind(state_, *platform_, shell_->window());
  EXPECT_EQ(state_.params.kind, 5);
  ChooseProjectionKind(state_, *platform_, shell_->window());
  EXPECT_EQ(state_.params.kind, 11);
}

// Tab, pressed as the user presses it, goes round every control of the kind
// dialog: OK, Annulla and the group of the twelve kinds (within which the
// arrows move), and back to OK.
TEST_F(ShellQtTest, TabInTheKindDialogReachesEveryControl) {
  state_.params.kind = 3;
  ModalScript script;
  script.Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000);
    std::vector<std::string> reached;
    for (int press = 0; press < 6; ++press) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      reached.push_back(focus->objectName().toStdString());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"1", "2", "1000", "1", "2", "1000"}));
    // Tab moved the focus, not the selection.
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("1002"))->isChecked());
    Press(dialog, "2");
  });
  ChooseProjectionKind(state_, *platform_, shell_->window());
  EXPECT_EQ(state_.params.kind, 3);
}

// The values that showed without their first character: they show whole,
// from their start, in the dialog that opens in its first field.
TEST_F(ShellQtTest, TheCentreDialogShowsItsValuesWholeAndOpensInTheFirstField) {
  state_.parameterName = DeriveWorkingName(PathOf("uscita.dxf"), "prp");
  state_.params = {{-10, -2, 0}, 10, 1};
  auto expectWhole = [](QWidget* dialog, const std::vector<const char*>& shown) {
    dialog->findChild<QPushButton*>(QStringLiteral("2"))->setFocus();  // no cursor in the fields
    const char* ids[] = {"1550", "1551", "1552", "1553"};
    for (int i = 0; i < 4; ++i) {
      auto* field = dialog->findChild<QLineEdit*>(QLatin1String(ids[i]));
      EXPECT_EQ(field->text().toStdString(), shown[i]);
      EXPECT_TRUE(ShowsItsTextWhole(*field)) << shown[i];
    }
  };
  ModalScript script;
  script
      .Then("DEF_PROSP", IsTemplate("DEF_PROSP"),
            [&](QWidget* dialog) {
              auto* x = dialog->findChild<QLineEdit*>(QStringLiteral("1550"));
              ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
              (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000);
              EXPECT_EQ(QApplication::focusWidget(), x);
              EXPECT_EQ(x->selectedText(), QStringLiteral("-10.0000"));
              // Typing over the selection replaces the value.
              QTest::keyClicks(x, QStringLiteral("-7"));
              EXPECT_EQ(x->text(), QStringLiteral("-7"));
              x->setText(QStringLiteral("-10.0000"));
              expectWhole(dialog, {"-10.0000", "-2.00000", "0.00000", "10.00000"});
              x->setText(QStringLiteral("-7"));
              auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
              radius->selectAll();
              QTest::keyClicks(radius, QStringLiteral("-1"));
              Press(dialog, "1");
            })
      .Then("the radius message", IsMessageBox, [](QWidget* box) { PressButtonText(box, QStringLiteral("OK")); })
      .Then("DEF_PROSP with the refused radius", IsTemplate("DEF_PROSP"), [&](QWidget* dialog) {
        expectWhole(dialog, {"-7.00000", "-2.00000", "0.00000", "-1.00000"});
        Press(dialog, "2");
      });
  EXPECT_FALSE(EditCentreAndRadius(state_, *platform_, shell_->window()));
  EXPECT_EQ(state_.params.centre.x, -7);
}

TEST_F(ShellQtTest, TheCentreDialogHasFourEightCharacterFieldsInTabOrder) {
  state_.parameterName = DeriveWorkingName(PathOf("uscita.dxf"), "prp");
  state_.params = {{123.456789L, -5, 0}, 1, 1};
  ModalScript script;
  script.Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Proiezioni sferiche, cilindriche e \"Quilmora\""));
    const char* ids[] = {"1550", "1551", "1552", "1553"};
    const char* shown[] = {"123.4567", "-5.00000", "0.00000", "1.00000"};
    for (int i = 0; i < 4; ++i) {
      auto* field = dialog->findChild<QLineEdit*>(QLatin1String(ids[i]));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->maxLength(), 8);
      EXPECT_EQ(field->text().toStdString(), shown[i]);
    }
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(TabChain(dialog, ok), (std::vector<std::string>{"1", "2", "1550", "1551", "1552", "1553"}));
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->text().isEmpty() || label->parentWidget() != dialog) continue;
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
    radius->clear();
    QTest::keyClicks(radius, QStringLiteral("123456789"));
    EXPECT_EQ(radius->text(), QStringLiteral("12345678"));
    Press(dialog, "1");
  });
  EXPECT_TRUE(EditCentreAndRadius(state_, *platform_, shell_->window()));
  EXPECT_EQ(state_.params.radius, 12345678);
  EXPECT_EQ(state_.params.centre.x, ParseReal("123.4567").value);
}

TEST_F(ShellQtTest, TheBoxesShowTheirLinesWhole) {
  for (const platform::DialogTemplate* box : {&IntroBoxTemplate(), &AboutBoxTemplate()}) {
    TemplateDialog dialog(*box, platform_->ProgramIcon(), nullptr);
    int labels = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->text().isEmpty() || label->parentWidget() != &dialog) continue;
      ++labels;
      EXPECT_GE(label->width(), label->sizeHint().width()) << box->name << ": " << label->text().toStdString();
      EXPECT_LE(label->geometry().right(), dialog.width()) << label->text().toStdString();
    }
    EXPECT_GE(labels, 8) << box->name;
  }
  TemplateDialog intro(IntroBoxTemplate(), platform_->ProgramIcon(), nullptr);
  EXPECT_TRUE(intro.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ShellQtTest, TheAboutBoxCentresItsLinesInItsFrame) {
  TemplateDialog about(AboutBoxTemplate(), platform_->ProgramIcon(), nullptr);
  const QWidget* frame = about.controls()[0];
  const QWidget* icon = about.controls()[1];
  int lines = 0;
  for (QWidget* control : about.controls()) {
    auto* label = qobject_cast<QLabel*>(control);
    if (label == nullptr || label->text().isEmpty()) continue;
    ++lines;
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    EXPECT_LE(std::abs(label->geometry().center().x() - frame->geometry().center().x()), 1);
    // The text, centred in its box, keeps clear of the icon.
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    const QRect text(label->geometry().center().x() - textWidth / 2, label->y(), textWidth, label->height());
    EXPECT_FALSE(text.intersects(icon->geometry()));
  }
  EXPECT_EQ(lines, 8);
}

TEST_F(ShellQtTest, HelpOpensAtItsIndexWithTheFigures) {
  Action(kCommandHelpIndex)->trigger();
  platform::HelpWindow* help = platform_->helpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  const QString text = help->browser()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Le dodici proiezioni")));
  for (int kind = 1; kind <= 12; ++kind)
    EXPECT_TRUE(text.contains(QString::fromUtf8(ProjectionKindName(kind).data(),
                                                static_cast<qsizetype>(ProjectionKindName(kind).size()))))
        << kind;
  // Every figure the page names is shipped and loads.
  const QString html = help->browser()->toHtml();
  int figures = 0;
  for (int kind = 1; kind <= 12; ++kind) {
    const QString name = QStringLiteral("figure/proiezione-%1.svg").arg(kind, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(html.contains(name)) << name.toStdString();
    QImage image(QStringLiteral(QUILMORA_HELP_DIR "/") + name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    figures += !image.isNull();
  }
  EXPECT_EQ(figures, 12);

  // The guide wraps to the window: once laid out (a part at a time, as it
  // is shown) no horizontal scroll bar is left, and nothing is wider than
  // the window, at its first size and at others.
  QTextBrowser* browser = help->browser();
  for (int width : {0, 520, 700, 760, 1100}) {
    if (width > 0) help->resize(width, help->height());
    SCOPED_TRACE(help->width());
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser->horizontalScrollBar()->maximum() == 0; }, 3000))
        << browser->horizontalScrollBar()->maximum();
    EXPECT_LE(browser->document()->size().width(), browser->viewport()->width() + 1);
  }
}

TEST(StartupQtTest, EscapeInTheIntroBoxGoesOnToTheMainWindow) {
  QtPlatform platform(QStringLiteral(QUILMORA_HELP_DIR));
  ModalScript script;
  script.Then("INIZIO", IsTemplate("INIZIO"), [](QWidget* intro) {
    EXPECT_EQ(intro->parentWidget(), nullptr);  // no owner
    QTest::keyClick(intro, Qt::Key_Escape);
  });
  bool shownMaximized = false;
  // Once the main window is up, close it: no run yet, so no question. The
  // timer polls, since under a slow build it may first fire while the intro
  // box is still open.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (platform.mainWindow() == nullptr || !platform.mainWindow()->isVisible()) return;
    closer.stop();
    shownMaximized = platform.mainWindow()->isMaximized();
    platform.RequestClose(platform::kMainWindowId);
  });
  closer.start();
  EXPECT_EQ(RunDesktopShell(platform), 0);
  EXPECT_TRUE(shownMaximized);
}

constexpr std::string_view kModel =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nPOINT\r\n 10\r\n1.0\r\n 20\r\n5.0\r\n 30\r\n2.0\r\n"
    "  0\r\nLINE\r\n 10\r\n-3.0\r\n 20\r\n8.0\r\n 30\r\n0.5\r\n 11\r\n2.0\r\n 21\r\n-1.0\r\n 31\r\n4.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

TEST_F(ShellQtTest, OneWholeProjectionThroughTheMenu) {
  Put("modello.dxf", kModel);
  Action(kCommandPointListing)->trigger();

  {
  ModalScript script;
  script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
      .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vista"), w); })
      .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QStringLiteral("1001"))->click();  // kind 2
        Press(dialog, "1");
      })
      .Then("DEF_PROSP with a refused radius", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("1551"))->setText(QStringLiteral("-2"));
        dialog->findChild<QLineEdit*>(QStringLiteral("1553"))->setText(QStringLiteral("0"));
        Press(dialog, "1");
      })
      .Then("the radius message", IsMessageBox, [](QWidget* box) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(),
                  QStringLiteral("Il raggio deve essere positivo e maggiore di zero"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Dati errati."));
        PressButtonText(box, QStringLiteral("OK"));
      })
      .Then("DEF_PROSP again", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
        auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
        EXPECT_EQ(radius->text(), QStringLiteral("0.00000"));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("1551"))->text(), QStringLiteral("-2.00000"));
        radius->setText(QStringLiteral("3"));
        Press(dialog, "1");
      });
  Action(kCommandProject)->trigger();
  }

  EXPECT_FALSE(state_.noRunYet);
  // The output: the head as it was, each point projected by kind 2 about
  // (0, -2, 0) with radius 3, written as X, Z and minus Y.
  const ProjectionParams params{{0, -2, 0}, 3, 2};
  std::string expected = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  auto group = [&](const char* code, Point3 point) {
    Point3 projected;
    ASSERT_TRUE(ProjectPoint(params, point, projected));
    const std::string c(code);
    expected += " 1" + c + "\r\n" + RealToFieldText(projected.x, 14, 6) + "\r\n";
    expected += " 2" + c + "\r\n" + RealToFieldText(projected.z, 14, 6) + "\r\n";
    expected += " 3" + c + "\r\n" + RealToFieldText(-point.y, 14, 6) + "\r\n";
  };
  expected += "  0\r\nPOINT\r\n";
  group("0", {1, 5, 2});
  expected += "  0\r\nLINE\r\n";
  group("0", {-3, 8, 0.5L});
  group("1", {2, -1, 4});
  expected += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  EXPECT_EQ(Contents("vista.dxf"), expected);
  EXPECT_EQ(Contents("modello.dxf"), kModel);

  const std::string history = Contents("modello.hst");
  EXPECT_TRUE(history.starts_with("Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"));
  EXPECT_NE(history.find("Sferica stereografica"), std::string::npos);
  EXPECT_NE(Contents("vista.prp").find("\r\n 3.00000000000000E+0000\r\n2\r\n"), std::string::npos);
  const std::string listing = Contents("vista.cdr");
  EXPECT_NE(listing.find("Coordinate punti prima e dopo la trasformazione."), std::string::npos);
  EXPECT_NE(listing.find("\r\n    3 "), std::string::npos);

  // The end-of-run line stays in the status band below the run's picture,
  // first of the run's lines: dark pixels in its row.
  platform::ClientArea* client = platform_->mainWindow()->statusArea();
  ASSERT_NE(client->picture(), nullptr);
  ASSERT_FALSE(client->BandLines().isEmpty());
  EXPECT_EQ(client->BandLines().front(), QString::fromUtf8(kEndText));
  const QImage area = client->grab().toImage();
  const QRect band = client->BandRect();
  int dark = 0;
  for (int y = band.top() + 1; y < band.top() + 20 && y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) dark += qGray(area.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);

  // Closing now asks; No keeps the window, Yes closes it.
  ModalScript closing;
  closing.Then("exit question", IsMessageBox, [](QWidget* box) {
           EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(), QStringLiteral("Vuoi veramente uscire da Quilmora?"));
           PressButtonText(box, QStringLiteral("&No"));
         })
      .Then("exit question again", IsMessageBox, [](QWidget* box) { PressButtonText(box, QStringLiteral("&Sì")); });
  EXPECT_FALSE(platform_->mainWindow()->close());
  EXPECT_TRUE(platform_->mainWindow()->isVisible());
  Action(kCommandExit)->trigger();
  EXPECT_FALSE(platform_->mainWindow()->isVisible());
}

TEST_F(ShellQtTest, EnterInTheOverwriteQuestionKeepsTheExistingOutput) {
  Put("modello.dxf", kModel);
  Put("vecchio.dxf", "dati di un lavoro precedente");
  {
    ModalScript script;
    script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
        .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vecchio.dxf"), w); })
        .Then("the overwrite question", IsMessageBox,
              [](QWidget* box) {
                EXPECT_EQ(qobject_cast<QMessageBox*>(box)->defaultButton()->text(), QStringLiteral("&No"));
                QTest::keyClick(box, Qt::Key_Return);
              })
        .Then("output file dialog again", IsFileDialog, [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); })
        .Then("Non ho creato il file DXF di uscita.", IsMessageBox,
              [](QWidget* box) { PressButtonText(box, QStringLiteral("OK")); });
    Action(kCommandProject)->trigger();
  }
  EXPECT_EQ(Contents("vecchio.dxf"), "dati di un lavoro precedente");
  EXPECT_TRUE(state_.noRunYet);
}

// A model deep in folders: the run's lines show its path shortened in the
// middle with the file name whole, and the line "Leggo il file: ..." goes
// whole at the end, whatever the font made of its blanks.
TEST_F(ShellQtTest, TheRunsLinesFitTheWindowAndLeaveNothingBehind) {
  platform::ClientArea* area = platform_->mainWindow()->statusArea();
  const QFontMetrics metrics(area->font());
  std::filesystem::path deep = dir_;
  while (metrics.horizontalAdvance(QString::fromStdString(deep.string())) < 2 * area->width())
    deep /= "una-cartella-dal-nome-molto-lungo-per-provare";
  std::filesystem::create_directories(deep);
  const std::string model = (deep / "modello-della-casa.dxf").string();
  {
    std::ofstream out(model, std::ios::binary);
    out << kModel;
  }
  // The places of the lines come from the client area as the command
  // measures it when it starts.
  const platform::ClientSize client = platform_->GetClientSize(platform::kMainWindowId);
  {
    ModalScript script;
    script.Then("input file dialog", IsFileDialog, [&](QWidget* w) { Choose(model, w); })
        .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vista.dxf"), w); })
        .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) { Press(dialog, "1"); })
        .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
          dialog->findChild<QLineEdit*>(QStringLiteral("1551"))->setText(QStringLiteral("-10"));
          Press(dialog, "1");
        });
    Action(kCommandProject)->trigger();
  }
  ASSERT_FALSE(state_.noRunYet);
  const QString prefix = QStringLiteral("File modello 3D di ingresso: ");
  const QString path = QString::fromStdString(model);
  // Beside the run's picture, in the band: the end line first, nothing of
  // "Leggo il file: ..." left, the input's line shortened in the middle
  // within the band.
  ASSERT_NE(area->picture(), nullptr);
  const QStringList lines = area->BandLines();
  ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[0], QString::fromUtf8(kEndText));
  EXPECT_TRUE(lines[1].startsWith(prefix));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/modello-della-casa.dxf")));
  EXPECT_LT(metrics.horizontalAdvance(lines[1]), area->width());
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("File modello 3D di uscita: ")));

  // Without the picture, the lines where the run drew them on the area: the
  // input's line is the same text, drawn anew on an empty line to compare.
  platform_->ShowPicture(platform::kMainWindowId, nullptr, "");
  const int width = area->width();
  const int statusBase = client.height - 170;
  const QString shown = prefix + platform::ElidePath(metrics, path, width - 10 - metrics.horizontalAdvance(prefix));
  ASSERT_TRUE(shown.endsWith(QStringLiteral("/modello-della-casa.dxf")));
  platform_->DrawText(platform::kMainWindowId, 10, 0, shown.toStdString());
  const QImage picture = area->grab().toImage();
  EXPECT_EQ(picture.copy(0, statusBase, width, metrics.height()), picture.copy(0, 0, width, metrics.height()));
  auto dark = [&](int top) {
    int count = 0;
    for (int y = top; y < top + metrics.height(); ++y)
      for (int x = 0; x < width; ++x) count += qGray(picture.pixel(x, y)) < 128;
    return count;
  };
  EXPECT_EQ(dark(statusBase - 80), 0);
  EXPECT_GT(dark(statusBase - 110), 0);
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

TEST_F(ShellQtTest, ThePreviewFollowsTheKindAndTheRunsPictureIsExported) {
  Put("modello.dxf", kModel);
  platform::ClientArea* area = platform_->mainWindow()->statusArea();
  std::shared_ptr<const picture::DisplayList> kindTwo;
  {
    ModalScript script;
    script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
        .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vista"), w); })
        .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [&](QWidget* dialog) {
          // Behind the dialog, the input as the kind it opened with projects
          // it; each preview comes from the background a moment later.
          EXPECT_TRUE(QTest::qWaitFor([&] { return area->pictureNote() == "Anteprima: Sferica ortografica"; }))
              << area->pictureNote().toStdString();
          dialog->findChild<QRadioButton*>(QStringLiteral("1001"))->click();  // kind 2
          EXPECT_TRUE(QTest::qWaitFor([&] { return area->pictureNote() == "Anteprima: Sferica stereografica"; }))
              << area->pictureNote().toStdString();
          kindTwo = DisplayListOf(area->picture());
          Press(dialog, "1");
        })
        .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [&](QWidget* dialog) {
          auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
          radius->setText(QStringLiteral("abc"));
          EXPECT_EQ(DisplayListOf(area->picture()), kindTwo);  // not a number: the preview stays
          radius->setText(QStringLiteral("3"));
          EXPECT_TRUE(QTest::qWaitFor([&] { return DisplayListOf(area->picture()) != kindTwo; }));
          Press(dialog, "1");
        });
    Action(kCommandProject)->trigger();
  }
  // The run's output model, fitted, beneath the closing lines.
  ASSERT_NE(DisplayListOf(area->picture()), nullptr);
  EXPECT_EQ(DisplayListOf(area->picture()), shell_->picture().picture());
  EXPECT_TRUE(area->pictureNote().isEmpty());
  EXPECT_EQ(DisplayListOf(area->picture())->pieces().size(), 2u);

  ModalScript save;
  save.Then("save dialog", IsFileDialog, [this](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Esporta immagine"));
    // The output's name proposed, with the first filter's extension, in its folder.
    auto* dialog = qobject_cast<QFileDialog*>(w);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir_.string());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("vista.png"));
    Choose(PathOf("vista"), w);  // the first filter's extension is added
  });
  Action(kCommandExportPicture)->trigger();
  const QImage exported(QString::fromStdString(PathOf("vista.png")));
  ASSERT_FALSE(exported.isNull());
  EXPECT_EQ(exported.width(), 2000);
  EXPECT_EQ(Contents("modello.dxf"), kModel);
  // Beside the picture the line stands in the band below it.
  const QStringList band = area->BandLines();
  const auto shows = [&](const QString& name) {
    return std::any_of(band.begin(), band.end(), [&](const QString& line) {
      return line.startsWith(QStringLiteral("Immagine esportata nel file: ")) && line.endsWith(name);
    });
  };
  EXPECT_TRUE(shows(QStringLiteral("/vista.png"))) << band.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(shows(QStringLiteral("/altra.png")));
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// What a load of parameters loaded, on two status lines of the real window.
TEST_F(ShellQtTest, ALoadOfParametersSaysWhatItLoaded) {
  Put("casa.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  ModalScript script;
  script.Then("file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("casa.prp"), w); });
  Action(kCommandLoadParameters)->trigger();
  EXPECT_TRUE(state_.parametersLoaded);
  EXPECT_TRUE(StatusLineShows(StatusBase(), QStringLiteral("Parametri caricati dal file: "),
                              QString::fromStdString(PathOf("casa.prp"))));
  const std::string values =
      "Centro X 1.00000, Y 2.00000, Z 3.00000; raggio 4.00000; tipo 5: " + std::string(ProjectionKindName(5));
  EXPECT_TRUE(StatusLineShows(StatusBase() + 20, QString::fromStdString(values)));
}

// The output that cannot be created, told in the real window's alert with
// the file and the reason.
TEST_F(ShellQtTest, AnOutputThatCannotBeCreatedIsToldWithItsReason) {
  Put("modello.dxf", kModel);
  QString text;
  {
    ModalScript script;
    script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
        .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("manca/uscita.dxf"), w); })
        .Then("Non ho creato il file DXF di uscita.", IsMessageBox, [&](QWidget* box) {
          text = qobject_cast<QMessageBox*>(box)->text();
          PressButtonText(box, QStringLiteral("OK"));
        });
    Action(kCommandProject)->trigger();
  }
  EXPECT_EQ(text.toStdString(), "Non ho creato il file DXF di uscita.\nFile: " + PathOf("manca/uscita.dxf") +
                                    "\nOperazione: creazione\nCausa: il file o la cartella non esiste");
  EXPECT_TRUE(state_.noRunYet);
}

// Yes to "esiste già", then Annulla in the centre dialog: the old output is
// as it was; a new name cancelled leaves no file; the parameter file is
// saved as the dialogs end.
TEST_F(ShellQtTest, ACancelledProjectionLeavesTheOutputAsItWas) {
  Put("modello.dxf", kModel);
  Put("vecchio.dxf", "dati di un lavoro precedente");
  struct Row {
    const char* output;
    bool exists;
  };
  for (const Row& row : {Row{"vecchio.dxf", true}, Row{"nuovo.dxf", false}}) {
    SCOPED_TRACE(row.output);
    {
      ModalScript script;
      script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
          .Then("output file dialog", IsFileDialog, [&](QWidget* w) { Choose(PathOf(row.output), w); });
      if (row.exists) {
        script.Then("the overwrite question", IsMessageBox,
                    [](QWidget* box) { PressButtonText(box, QStringLiteral("&Sì")); });
      }
      script.Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) { Press(dialog, "1"); })
          .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [](QWidget* dialog) { Press(dialog, "2"); });
      Action(kCommandProject)->trigger();
    }
    if (row.exists) {
      EXPECT_EQ(Contents("vecchio.dxf"), "dati di un lavoro precedente");
    } else {
      EXPECT_FALSE(std::filesystem::exists(PathOf(row.output))) << "no empty file is made";
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(PathOf(row.output)).replace_extension(".prp")));
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
  }
  EXPECT_TRUE(state_.noRunYet);
}

// A run is stopped from the keyboard (Esc) or with the button "Interrompi"
// beside its progress: the earlier output stays as it was, the status band
// says so, and the window takes commands again. While the run goes, the
// menu takes none.
TEST_F(ShellQtTest, ARunIsStoppedByEscOrTheStopButton) {
  Put("modello.dxf", kModel);
  platform::ShellMainWindow* window = platform_->mainWindow();
  for (const bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "the button" : "Esc");
    Put("vecchio.dxf", "dati di un lavoro precedente");
    EXPECT_EQ(window->statusArea()->stopButton()->text(), QStringLiteral("Interrompi"));
    bool menuDuringRun = true;
    int stops = 0;
    // As soon as the run may be stopped (its first look at the input
    // waiting), the user stops it.
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!window->stoppableWork() || stops > 0) return;
      ++stops;
      menuDuringRun = window->menuBar()->isEnabled();
      // A keystroke of the picture's and a click elsewhere are dropped.
      QTest::keyClick(window, Qt::Key_Plus);
      QTest::mouseClick(window->statusArea(), Qt::LeftButton);
      if (byButton) QTest::mouseClick(window->statusArea()->stopButton(), Qt::LeftButton);
      else QTest::keyClick(window, Qt::Key_Escape);
    });
    user.start();
    {
      ModalScript script;
      script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("modello.dxf"), w); })
          .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vecchio.dxf"), w); })
          .Then("the overwrite question", IsMessageBox,
                [](QWidget* box) { PressButtonText(box, QStringLiteral("&Sì")); })
          .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [](QWidget* dialog) { Press(dialog, "1"); })
          .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("1553"))->setText(QStringLiteral("3"));
            Press(dialog, "1");
          });
      Action(kCommandProject)->trigger();
    }
    user.stop();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(menuDuringRun);
    EXPECT_FALSE(window->stoppableWork());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Contents("vecchio.dxf"), "dati di un lavoro precedente");
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
    const QString lines = window->statusArea()->BandLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Interrotto dall'utente."))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(kOutputLeftAsItWas))) << lines.toStdString();
  }
}

// The tolerance field takes all its 16 characters as they are typed, and a
// blank after the number.
TEST_F(ShellQtTest, TheToleranceFieldTakesLongValuesAndATrailingBlank) {
  struct Case {
    QString typed;
    Real tolerance;
    std::string setting;
  };
  for (const Case& c : {Case{QStringLiteral("0.00012345678901"), 0.00012345678901L, "0.00012345678901"},
                        Case{QStringLiteral("0.05 "), 0.05L, "0.05"}}) {
    ModalScript script;
    script.Then("TOLLERANZA", IsTemplate("TOLLERANZA"), [&](QWidget* dialog) {
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("1560"));
      ASSERT_NE(field, nullptr);
      field->selectAll();
      QTest::keyClicks(field, c.typed);
      EXPECT_EQ(field->text(), c.typed);
      Press(dialog, "1");
    });
    Action(kCommandTolerance)->trigger();
    EXPECT_EQ(state_.curves.tolerance, c.tolerance) << c.setting;
    EXPECT_EQ(platform_->ReadSetting(kToleranceSetting), c.setting);
  }
  // Shown again as it was typed.
  ModalScript again;
  again.Then("TOLLERANZA", IsTemplate("TOLLERANZA"), [](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("1560"))->text(), QStringLiteral("0.05"));
    Press(dialog, "2");
  });
  Action(kCommandTolerance)->trigger();
  // The settings outlive the test: the next starts from the default.
  platform_->WriteSetting(kToleranceSetting, "");
}

// A preview slower than typing: curve mode on a model of 100 000 lines.
// While the first preview is computed, the window goes on taking the
// keystrokes (the radius field holds all of them) and the picture stays as
// it was, with the note; the keystrokes wait as one request, computed
// when the first ends, and that last preview is the one shown.
TEST_F(ShellQtTest, KeystrokesWhileAPreviewIsComputedAreTakenAndCoalesce) {
  std::string model = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; i < 100000; ++i) {
    model += "  0\r\nLINE\r\n 10\r\n" + std::to_string(-3 + 1e-5 * i) + "\r\n 20\r\n8.0\r\n 30\r\n0.5\r\n 11\r\n2.0\r\n 21\r\n" +
             std::to_string(-1 + 1e-5 * i) + "\r\n 31\r\n4.0\r\n";
  }
  Put("grande.dxf", model + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  state_.curves.on = true;
  platform::ClientArea* area = platform_->mainWindow()->statusArea();
  const DesktopPicture& picture = shell_->picture();
  {
    ModalScript script;
    script.Then("input file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("grande.dxf"), w); })
        .Then("output file dialog", IsFileDialog, [this](QWidget* w) { Choose(PathOf("vista"), w); })
        .Then("PROIEZIONE", IsTemplate("PROIEZIONE"), [&](QWidget* dialog) { Press(dialog, "1"); })
        .Then("DEF_PROSP", IsTemplate("DEF_PROSP"), [&](QWidget* dialog) {
          auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
          radius->setFocus();
          radius->selectAll();
          ASSERT_TRUE(picture.previewPending()) << "the preview of the opening parameters is still computed";
          QTest::keyClicks(radius, QStringLiteral("500"));
          EXPECT_EQ(radius->text(), QStringLiteral("500"));
          EXPECT_TRUE(picture.previewPending());
          EXPECT_EQ(picture.previewsBegun(), 1u) << "the keystrokes wait";
          EXPECT_EQ(area->pictureNote(), QString::fromUtf8(kPreviewComputingNote));
          EXPECT_TRUE(QTest::qWaitFor([&] { return !picture.previewPending(); }, 60000));
          EXPECT_EQ(picture.previewsBegun(), 2u) << "the opening one and the newest";
          EXPECT_TRUE(area->pictureNote().startsWith(QStringLiteral("Anteprima: Sferica ortografica (modo curve)")))
              << area->pictureNote().toStdString();
          ASSERT_NE(picture.preview(), nullptr);
          EXPECT_EQ(DisplayListOf(area->picture()), picture.preview());
          Press(dialog, "2");
        });
    Action(kCommandProject)->trigger();
  }
}

// Curve mode through the real window: the check item shows the mode, the
// tolerance dialog takes a typed value into its 16-character field, and
// both are kept in the user's settings for the next start.
TEST_F(ShellQtTest, CurveModeItemAndToleranceDialog) {
  QAction* item = Action(kCommandCurveMode);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(state_.curves.on);
  EXPECT_TRUE(item->isChecked());

  ModalScript script;
  script.Then("TOLLERANZA", IsTemplate("TOLLERANZA"), [](QWidget* dialog) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("1560"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->maxLength(), 16);
    field->setText(QStringLiteral("0.0025"));
    Press(dialog, "1");
  });
  Action(kCommandTolerance)->trigger();
  EXPECT_EQ(state_.curves.tolerance, 0.0025L);
  EXPECT_EQ(platform_->ReadSetting(kCurveModeSetting), "1");
  EXPECT_EQ(platform_->ReadSetting(kToleranceSetting), "0.0025");
  item->trigger();
  EXPECT_EQ(platform_->ReadSetting(kCurveModeSetting), "0");
}

}  // namespace
}  // namespace quilmora::testing
