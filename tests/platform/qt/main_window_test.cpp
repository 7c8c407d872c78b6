#include "platform/qt/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/qt/help_window.h"
#include "platform/qt/qt_platform.h"
#include "qt_test_support.h"

namespace quilmora::platform {
namespace {

using testing::ModalAnswer;

constexpr const char* kTitle = "Quilmora 1.0 - Crea deformazioni prospettiche di modelli 3D su modelli 3D.";

MenuTemplate Menu100() {
  return {100,
          {{"&Proietta",
            {{"&Proietta modello 3D...", 101},
             {"", 0},
             {"&Carica parametri...", 108},
             {"", 0},
             {"&Scrivo punti su file", 107},
             {"", 0},
             {"&Esci da Quilmora", 24340}}},
           {"&Help", {{"&Indice", 105}, {"", 0}, {"I&nformazioni su...", 106}}}}};
}

class RecordingEvents : public MainWindowEvents {
 public:
  void OnCommand(int commandId) override {
    commands.push_back(commandId);
    if (onCommand) onCommand(commandId);
  }
  bool OnCloseRequest() override {
    ++closeRequests;
    return allowClose;
  }
  std::vector<int> commands;
  std::function<void(int)> onCommand;
  int closeRequests = 0;
  bool allowClose = false;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = platform.CreateMainWindow(kTitle, "StepIcon1", Menu100(), events);
    main = platform.mainWindow();
    ASSERT_NE(main, nullptr);
  }
  void Show() {
    platform.ShowMaximized(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  }
  QImage Picture() const { return main->statusArea()->grab().toImage(); }

  QtPlatform platform;
  RecordingEvents events;
  WindowId window = kNoWindow;
  ShellMainWindow* main = nullptr;
};

TEST_F(MainWindowTest, MenuHasThePopupsItemsSeparatorsAndCommandIds) {
  EXPECT_EQ(window, kMainWindowId);
  EXPECT_EQ(main->windowTitle().toStdString(), kTitle);
  const MenuTemplate menu = Menu100();
  const QList<QAction*> popups = main->menuBar()->actions();
  ASSERT_EQ(popups.size(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(popups[p]->text().toStdString(), menu.popups[p].text);
    const QList<QAction*> items = popups[p]->menu()->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), menu.popups[p].items.size());
    for (int i = 0; i < items.size(); ++i) {
      const MenuItem& item = menu.popups[p].items[i];
      SCOPED_TRACE(item.text);
      EXPECT_EQ(items[i]->isSeparator(), item.separator());
      if (item.separator()) continue;
      EXPECT_EQ(items[i]->text().toStdString(), item.text);
      EXPECT_EQ(items[i]->data().toInt(), item.commandId);
      EXPECT_EQ(main->MenuAction(item.commandId), items[i]);
      EXPECT_TRUE(items[i]->shortcuts().isEmpty());
      EXPECT_FALSE(items[i]->isChecked());
    }
  }
}

TEST(MainWindowIcon, IconNamedByAFileOrGivenDirectlyIsTheProgramsIcon) {
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("icona.png"));
  QPixmap green(32, 32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(file));
  QtPlatform platform;
  RecordingEvents events;
  platform.CreateMainWindow(kTitle, file.toStdString(), Menu100(), events);
  EXPECT_EQ(platform.mainWindow()->windowIcon().pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::green));
  EXPECT_EQ(platform.ProgramIcon().pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::green));
  QPixmap blue(32, 32);
  blue.fill(Qt::blue);
  platform.SetIconSource(QIcon(blue));
  EXPECT_EQ(platform.mainWindow()->windowIcon().pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::blue));
  // Measured before it is shown, the client area already has its size.
  const ClientSize size = platform.GetClientSize(kMainWindowId);
  EXPECT_GT(size.width, 0);
  EXPECT_GT(size.height, 0);
}

TEST_F(MainWindowTest, ChoosingAnItemPassesItsCommandId) {
  for (int id : {101, 108, 105, 106}) main->MenuAction(id)->trigger();
  EXPECT_EQ(events.commands, (std::vector<int>{101, 108, 105, 106}));
}

TEST_F(MainWindowTest, CheckMarkChangesOnlyThroughSetMenuCheck) {
  QAction* listing = main->MenuAction(107);
  platform.SetMenuCheck(window, 107, true);
  EXPECT_TRUE(listing->isChecked());
  // Choosing the item reports it; the mark is the program's to change.
  listing->trigger();
  EXPECT_EQ(events.commands, std::vector<int>{107});
  EXPECT_TRUE(listing->isChecked());
  platform.SetMenuCheck(window, 107, false);
  EXPECT_FALSE(listing->isChecked());
  listing->trigger();
  EXPECT_FALSE(listing->isChecked());
}

TEST_F(MainWindowTest, RefusedCloseKeepsTheWindowAcceptedCloseEndsIt) {
  Show();
  platform.RequestClose(window);  // the menu's way
  main->close();                  // the close box's and the window manager's way
  EXPECT_EQ(events.closeRequests, 2);
  EXPECT_TRUE(main->isVisible());
  events.allowClose = true;
  main->close();
  EXPECT_EQ(events.closeRequests, 3);
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(platform.ActiveWindow(), kNoWindow);
  EXPECT_EQ(platform.RunEventLoop(), 0);  // nothing left to run
}

TEST_F(MainWindowTest, MenuItemThatRequestsTheCloseEndsTheEventLoop) {
  Show();
  events.allowClose = true;
  events.onCommand = [this](int id) {
    if (id == 24340) platform.RequestClose(window);
  };
  QTimer choose;
  choose.setSingleShot(true);
  QObject::connect(&choose, &QTimer::timeout, [this] { main->MenuAction(24340)->trigger(); });
  choose.start(0);
  EXPECT_EQ(platform.RunEventLoop(), 0);
  EXPECT_EQ(events.closeRequests, 1);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, SystemQuitPassesTheCloseRequestToo) {
  Show();
  bool stillRunningAfterRefusal = false;
  bool forcedOut = false;
  // One step per turn of the loop; the timer dies with the test.
  int step = 0;
  QTimer steps;
  QObject::connect(&steps, &QTimer::timeout, [&] {
    switch (step++) {
      case 0:
        QCoreApplication::quit();  // refused
        break;
      case 1:
        stillRunningAfterRefusal = main->isVisible();
        events.allowClose = true;
        QCoreApplication::quit();
        break;
      default:
        // The quit did not reach the window: leave the loop all the same.
        forcedOut = true;
        QCoreApplication::exit(0);
    }
  });
  steps.start(0);
  EXPECT_EQ(platform.RunEventLoop(), 0);
  steps.stop();
  EXPECT_TRUE(stillRunningAfterRefusal);
  EXPECT_EQ(events.closeRequests, 2);
  EXPECT_FALSE(forcedOut);
  EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, StatusTextIsBlackOnOpaqueWhiteAndBlanksErase) {
  // A window colour that is not white, to tell drawn white from background.
  QPalette palette = main->statusArea()->palette();
  palette.setColor(QPalette::Base, QColor(200, 220, 240));
  main->statusArea()->setPalette(palette);
  Show();
  const ClientSize size = platform.GetClientSize(window);
  EXPECT_EQ(size.width, main->statusArea()->width());
  EXPECT_EQ(size.height, main->statusArea()->height());
  ASSERT_GT(size.width, 300);

  const QFontMetrics metrics(main->statusArea()->font());
  const QString longText = QStringLiteral("MMMMMMMMMMMM");
  const QRect longBox(10, 20, metrics.horizontalAdvance(longText), metrics.height());
  auto blackIn = [](const QImage& image, const QRect& box) {
    int black = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) black += image.pixelColor(x, y) == QColor(Qt::black);
    }
    return black;
  };
  auto allWhite = [](const QImage& image, const QRect& box) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        if (image.pixelColor(x, y) != QColor(Qt::white)) return false;
      }
    }
    return true;
  };

  platform.DrawText(window, 10, 20, longText.toStdString());
  QImage picture = Picture();
  EXPECT_GT(blackIn(picture, longBox), 0);
  EXPECT_EQ(picture.pixelColor(longBox.left(), longBox.top()), QColor(Qt::white));  // opaque background
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(200, 220, 240));                        // never drawn

  // A shorter text leaves the longer one's end; blanks erase.
  const QString shortText = QStringLiteral("MM");
  const int shortWidth = metrics.horizontalAdvance(shortText);
  platform.DrawText(window, 10, 20, shortText.toStdString());
  const QRect rest(10 + shortWidth + 2, 20, longBox.width() - shortWidth - 2, longBox.height());
  EXPECT_GT(blackIn(Picture(), rest), 0);
  platform.DrawText(window, 10, 20, std::string(40, ' '));
  EXPECT_TRUE(allWhite(Picture(), longBox));

  // What was drawn survives a repaint.
  platform.DrawText(window, 10, 60, "Fine elaborazione");
  main->statusArea()->repaint();
  const QRect end(10, 60, metrics.horizontalAdvance(QStringLiteral("Fine elaborazione")), metrics.height());
  EXPECT_GT(blackIn(Picture(), end), 0);

  platform.FillWhite(window, {0, 0, size.width, size.height});
  picture = Picture();
  EXPECT_TRUE(allWhite(picture, QRect(0, 0, size.width, size.height)));
}

TEST_F(MainWindowTest, WaitCursorCoversTheApplicationUntilTheArrowComesBack) {
  Show();
  const CursorHandle wait = platform.LoadCursor(CursorKind::Wait);
  const CursorHandle arrow = platform.LoadCursor(CursorKind::Arrow);
  platform.SetCursor(wait);
  platform.SetCursor(wait);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // A message box during the wait shows the arrow over itself.
  Qt::CursorShape inBox = Qt::BlankCursor;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    inBox = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
    box->accept();
  });
  platform.MessageBox(window, "Testo", "Titolo", MessageIcon::Stop, MessageButtons::Ok);
  EXPECT_EQ(inBox, Qt::ArrowCursor);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  platform.SetCursor(arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

struct BoxCase {
  const char* name;
  MessageIcon icon;
  MessageButtons buttons;
  QMessageBox::Icon shownIcon;
  int buttonCount;
  bool escape;                   // Escape rather than a button
  QMessageBox::ButtonRole press;  // the button pressed
  int result;
};

class MessageBoxTest : public MainWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsItsIconAndButtonsAndReturnsThePressedOne) {
  Show();
  const BoxCase& c = GetParam();
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title, text;
  QWidget* owner = nullptr;
  qsizetype buttons = 0;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    icon = box->icon();
    title = box->windowTitle();
    text = box->text();
    owner = box->parentWidget();
    buttons = box->buttons().size();
    if (c.escape) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == c.press) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
    ADD_FAILURE() << "no button of the role";
  });
  const int result = platform.MessageBox(window, "Vuoi veramente uscire da Quilmora?", "Sessione di lavoro attiva",
                                         c.icon, c.buttons);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(icon, c.shownIcon);
  EXPECT_EQ(title, QStringLiteral("Sessione di lavoro attiva"));
  EXPECT_EQ(text, QStringLiteral("Vuoi veramente uscire da Quilmora?"));
  EXPECT_EQ(owner, main);
  EXPECT_EQ(buttons, c.buttonCount);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxTest,
    ::testing::Values(
        BoxCase{"stop_ok", MessageIcon::Stop, MessageButtons::Ok, QMessageBox::Critical, 1, false,
                QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"information_escape", MessageIcon::Information, MessageButtons::Ok, QMessageBox::Information, 1,
                true, QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"exclamation_ok", MessageIcon::Exclamation, MessageButtons::Ok, QMessageBox::Warning, 1, false,
                QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"question_yes", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2, false,
                QMessageBox::YesRole, kButtonYes},
        BoxCase{"question_no", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2, false,
                QMessageBox::NoRole, kButtonNo},
        BoxCase{"question_escape", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2, true,
                QMessageBox::NoRole, kButtonNo}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, HelpOpensTheShippedIndexWithoutWaiting) {
  Show();
  QTemporaryDir help;
  ASSERT_TRUE(help.isValid());
  {
    std::ofstream page(QDir(help.path()).filePath("index.html").toStdString());
    page << "<html><head><title>Guida di prova</title></head><body><h1>Indice</h1></body></html>";
  }
  platform.SetHelpDirectory(help.path());
  EXPECT_EQ(platform.HelpIndexPath("quilmora.hlp"), QDir(help.path()).filePath("index.html"));
  platform.OpenHelpIndex(window, "quilmora.hlp");
  HelpWindow* shown = platform.helpWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(shown->isModal());
  EXPECT_EQ(shown->browser()->source(), QUrl::fromLocalFile(QDir(help.path()).filePath("index.html")));
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("Guida di prova"));
  // Closing the program closes its help.
  events.allowClose = true;
  platform.RequestClose(window);
  EXPECT_FALSE(shown->isVisible());
}

TEST_F(MainWindowTest, MissingHelpIsReportedInItalian) {
  Show();
  QTemporaryDir empty;
  platform.SetHelpDirectory(empty.path());
  EXPECT_TRUE(platform.HelpIndexPath("quilmora.hlp").isEmpty());
  QString text;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  platform.OpenHelpIndex(window, "quilmora.hlp");
  EXPECT_TRUE(answer.answered());
  EXPECT_TRUE(text.startsWith(QStringLiteral("Non trovo la guida"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("index.html")));
  EXPECT_EQ(platform.helpWindow(), nullptr);
}

}  // namespace
}  // namespace quilmora::platform

namespace quilmora::platform {
namespace {

// The settings outlive the platform that wrote them: another one (the next
// start) reads them from the user's configuration place.
TEST(QtSettings, WrittenSettingsAreReadByTheNextStart) {
  {
    QtPlatform first;
    EXPECT_EQ(first.ReadSetting("curve/modo"), "");
    first.WriteSetting("curve/modo", "1");
    first.WriteSetting("curve/tolleranza", "0.25");
  }
  QtPlatform next;
  EXPECT_EQ(next.ReadSetting("curve/modo"), "1");
  EXPECT_EQ(next.ReadSetting("curve/tolleranza"), "0.25");
  const QString file = QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath("Quilmora/Quilmora.conf");
  EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

}  // namespace
}  // namespace quilmora::platform
