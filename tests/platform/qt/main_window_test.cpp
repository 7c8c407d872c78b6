#include "platform/qt/main_window.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QWheelEvent>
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

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <functional>

#include <gtest/gtest.h>

#include "app/display_list_picture.h"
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

// Dark pixels in a band of the status area, from x = `left` on.
int DarkIn(const QImage& image, int top, int height, int left = 0) {
  int dark = 0;
  for (int y = std::max(0, top); y < top + height && y < image.height(); ++y)
    for (int x = std::max(0, left); x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

TEST_F(MainWindowTest, AStatusLineClearsItsWholeWidthWhateverTheFont) {
  Show();
  const QFontMetrics metrics(main->statusArea()->font());
  const std::string longLine = "Leggo il file: " + std::string(60, 'W') + "/modello.dxf";
  // Blanks are narrower than the text in a proportional font: a text of
  // blanks leaves the long line's end.
  platform.DrawText(window, 220, 40, longLine);
  platform.DrawText(window, 220, 40, std::string(98, ' '));
  ASSERT_GT(DarkIn(Picture(), 40, metrics.height()), 0) << "blanks erase only their own width";
  // A status line clears the line to the right edge before it draws.
  const std::string path = std::string(1, '/').append(60, 'W').append("/modello.dxf");
  platform.DrawStatusLine(window, 220, 80, "Leggo il file: ", path);
  ASSERT_GT(DarkIn(Picture(), 80, metrics.height()), 0);
  platform.DrawStatusLine(window, 220, 80, std::string(98, ' '), "");
  EXPECT_EQ(DarkIn(Picture(), 80, metrics.height()), 0);
  platform.DrawStatusLine(window, 220, 80, "  ALCUNI PUNTI NON SONO STATI TRASFORMATI", "");
  const int shortRight = 220 + metrics.horizontalAdvance(QStringLiteral("  ALCUNI PUNTI NON SONO STATI TRASFORMATI"));
  EXPECT_EQ(DarkIn(Picture(), 80, metrics.height(), shortRight + 2), 0);
  // What lies left of the line, above and below it stays.
  platform.DrawText(window, 10, 80, "XX");
  platform.DrawText(window, 220, 80 + metrics.height(), "XX");
  platform.DrawStatusLine(window, 220, 80, std::string(98, ' '), "");
  EXPECT_GT(DarkIn(Picture(), 80, metrics.height()), 0);
  EXPECT_GT(DarkIn(Picture(), 80 + metrics.height(), metrics.height()), 0);
}

TEST_F(MainWindowTest, AStatusLineIsClearedAlsoWhereTheWindowDoesNotReachNow) {
  Show();
  const QFontMetrics metrics(main->statusArea()->font());
  const int wide = main->statusArea()->width();
  const QSize full = main->size();
  platform.DrawStatusLine(window, 10, 40, std::string(400, 'W'), "");
  main->showNormal();
  main->resize(full.width() / 2, full.height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->statusArea()->width() < wide; }, 2000));
  platform.DrawStatusLine(window, 10, 40, " ", "");
  // Back to its width (without a window manager, a maximize would do
  // nothing on a real display).
  main->resize(full);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->statusArea()->width() == wide; }, 2000));
  EXPECT_EQ(DarkIn(Picture(), 40, metrics.height()), 0);
}

TEST_F(MainWindowTest, ALongPathIsShortenedInItsMiddleWithinTheWindow) {
  Show();
  const QFontMetrics metrics(main->statusArea()->font());
  const int width = main->statusArea()->width();
  const QString prefix = QStringLiteral("File modello 3D di ingresso: ");
  QString path = QStringLiteral("/progetti");
  while (metrics.horizontalAdvance(prefix + path) < 2 * width) path += QStringLiteral("/cartella-dal-nome-lungo");
  path += QStringLiteral("/casa-in-collina.dxf");
  platform.DrawStatusLine(window, 10, 40, prefix.toStdString(), path.toStdString());
  // The line is what the prefix and the shortened path draw.
  const QString shown = prefix + ElidePath(metrics, path, width - 10 - metrics.horizontalAdvance(prefix));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("/casa-in-collina.dxf")));
  EXPECT_LE(10 + metrics.horizontalAdvance(shown), width);
  platform.DrawText(window, 10, 80, shown.toStdString());
  const QImage picture = Picture();
  EXPECT_EQ(picture.copy(0, 40, width, metrics.height()), picture.copy(0, 80, width, metrics.height()));
}

struct ElideCase {
  const char* name;
  const char* path;
  int roomInChars;  // the room, in widths of 'x'
  const char* starts;  // empty: nothing fits
  const char* ends;
};

class ElidePathTest : public ::testing::TestWithParam<ElideCase> {};

TEST_P(ElidePathTest, KeepsTheFileNameWholeWhileItCan) {
  const ElideCase& c = GetParam();
  const QFontMetrics metrics(QApplication::font());
  const int room = c.roomInChars * metrics.horizontalAdvance(QLatin1Char('x'));
  const QString path = QString::fromUtf8(c.path);
  const QString shown = ElidePath(metrics, path, room);
  EXPECT_LE(metrics.horizontalAdvance(shown), std::max(0, room)) << shown.toStdString();
  if (*c.starts == '\0') {
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();  // not even the ellipsis fits
    return;
  }
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.starts))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.ends))) << shown.toStdString();
  if (shown != path) {
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ElidePathTest,
    ::testing::Values(
        ElideCase{"fits", "/modelli/casa.dxf", 40, "/modelli/casa.dxf", "/modelli/casa.dxf"},
        ElideCase{"folders_give_way", "/home/progetti/una-cartella-lunga/un-altra-cartella/casa.dxf", 36, "/home",
                  "/casa.dxf"},
        ElideCase{"accented_name", "/lavori/città/progetto-di-un-edificio/pianta-della-città.dxf", 40, "/lavori",
                  "/pianta-della-città.dxf"},
        ElideCase{"name_too_long", "/a/un-nome-di-file-davvero-lunghissimo-che-non-entra-mai.dxf", 20, "/a",
                  "mai.dxf"},
        ElideCase{"no_folder", "un-nome-di-file-davvero-lunghissimo-che-non-entra.dxf", 20, "un-", "entra.dxf"},
        ElideCase{"no_room", "/modelli/casa.dxf", 0, "", ""},
        ElideCase{"room_for_the_ellipsis_only", "/modelli/casa.dxf", 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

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
  Qt::Key key;                    // a key rather than a button: Escape or Enter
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
  Qt::WindowFlags flags;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    icon = box->icon();
    title = box->windowTitle();
    text = box->text();
    owner = box->parentWidget();
    buttons = box->buttons().size();
    flags = box->windowFlags();
    if (c.key != Qt::Key_unknown) {
      QTest::keyClick(box, c.key);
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
  // A fixed modal dialog: no minimize or maximize box.
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxTest,
    ::testing::Values(
        BoxCase{"stop_ok", MessageIcon::Stop, MessageButtons::Ok, QMessageBox::Critical, 1, Qt::Key_unknown,
                QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"information_escape", MessageIcon::Information, MessageButtons::Ok, QMessageBox::Information, 1,
                Qt::Key_Escape, QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"exclamation_ok", MessageIcon::Exclamation, MessageButtons::Ok, QMessageBox::Warning, 1,
                Qt::Key_unknown, QMessageBox::AcceptRole, kButtonOk},
        BoxCase{"question_yes", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2,
                Qt::Key_unknown, QMessageBox::YesRole, kButtonYes},
        BoxCase{"question_no", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2,
                Qt::Key_unknown, QMessageBox::NoRole, kButtonNo},
        BoxCase{"question_escape", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2,
                Qt::Key_Escape, QMessageBox::NoRole, kButtonNo},
        BoxCase{"question_enter", MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Question, 2,
                Qt::Key_Return, QMessageBox::YesRole, kButtonYes},
        // A question whose Yes empties a file: Enter answers No.
        BoxCase{"question_default_no_enter", MessageIcon::Question, MessageButtons::YesNoDefaultNo,
                QMessageBox::Question, 2, Qt::Key_Return, QMessageBox::NoRole, kButtonNo},
        BoxCase{"question_default_no_yes", MessageIcon::Question, MessageButtons::YesNoDefaultNo,
                QMessageBox::Question, 2, Qt::Key_unknown, QMessageBox::YesRole, kButtonYes},
        BoxCase{"question_default_no_escape", MessageIcon::Question, MessageButtons::YesNoDefaultNo,
                QMessageBox::Question, 2, Qt::Key_Escape, QMessageBox::NoRole, kButtonNo}),
    [](const auto& info) { return std::string(info.param.name); });

// A modal window the window manager minimizes comes back at once, and the
// main window with it: the program goes on only through the modal window.
TEST_F(MainWindowTest, AMinimizedModalWindowComesBackWithTheMainWindow) {
  Show();
  bool cameBack = false;
  auto answer = ModalAnswer::For<QMessageBox>([&](QMessageBox* box) {
    // What a window manager does to a transient window and its owner.
    main->showMinimized();
    box->showMinimized();
    cameBack = QTest::qWaitFor([&] { return !box->isMinimized() && !main->isMinimized() && box->isVisible(); },
                               3000);
    box->accept();
  });
  platform.MessageBox(window, "Un file DXF con questo nome esiste già.", "Proiezione file DXF",
                      MessageIcon::Question, MessageButtons::YesNoDefaultNo);
  EXPECT_TRUE(answer.answered());
  EXPECT_TRUE(cameBack);
  EXPECT_FALSE(main->isMinimized());
}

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

// The note's box lies over the top of the fitted picture: the blue line
// there shows through it, not cut by a white strip; a note without a picture
// is drawn too.
TEST_F(MainWindowTest, TheNoteLetsTheLinesBehindItShowAndStandsWithoutAPicture) {
  Show();
  ClientArea* area = main->statusArea();
  const QString note = QStringLiteral("Anteprima: Sferica ortografica, una nota lunga");
  const QFontMetrics metrics(area->font());
  const QRect box(5, 5, metrics.horizontalAdvance(note) + 10, metrics.height() + 4);
  // A frame as large as the window within the margin: its top line lies at
  // the margin's edge, behind the note.
  auto frame = std::make_shared<picture::DisplayList>();
  const double width = area->width() - 42, height = area->height() - 42;
  const double top[] = {0, height, width, height};
  const double bottom[] = {0, 0, width, 0};
  frame->AddPolyline(top, 2, false, 0x0000FF, frame->LayerIndex("0"));
  frame->AddPolyline(bottom, 2, false, 0xFF0000, frame->LayerIndex("0"));
  platform.ShowPicture(window, PictureOf(frame), note.toStdString());
  QImage shown = Picture();
  const auto count = [](const QImage& image, QColor colour, const QRect& within) {
    int found = 0;
    for (int y = std::max(0, within.top()); y <= std::min(image.height() - 1, within.bottom()); ++y)
      for (int x = std::max(0, within.left()); x <= std::min(image.width() - 1, within.right()); ++x)
        found += image.pixelColor(x, y) == colour;
    return found;
  };
  int blueRow = -1;
  for (int y = 0; y < shown.height() && blueRow < 0; ++y)
    if (count(shown, Qt::blue, QRect(0, y, shown.width(), 1)) > 10) blueRow = y;
  ASSERT_GE(blueRow, box.top());
  ASSERT_LE(blueRow, box.bottom()) << "the line is not behind the note";
  // Under the box, between its text and its right edge, the line still shows.
  int bluish = 0;
  for (int x = box.left(); x <= box.right(); ++x) {
    const QColor pixel = shown.pixelColor(x, blueRow);
    bluish += pixel.blue() > pixel.red() + 40;
  }
  EXPECT_GT(bluish, box.width() / 2);

  platform.ShowPicture(window, nullptr, "Anteprima non disponibile");
  shown = Picture();
  EXPECT_GT(count(shown, Qt::darkGray, box), 0);
  platform.ShowPicture(window, nullptr, "");
  EXPECT_EQ(count(Picture(), Qt::darkGray, box), 0);
}

// A red horizontal line from (0, 0) to (100, 0) and a blue one above it.
std::shared_ptr<picture::DisplayList> TwoLines() {
  auto list = std::make_shared<picture::DisplayList>();
  const double red[] = {0, 0, 100, 0};
  const double blue[] = {0, 50, 100, 50};
  list->AddPolyline(red, 2, false, 0xFF0000, list->LayerIndex("0"));
  list->AddPolyline(blue, 2, false, 0x0000FF, list->LayerIndex("0"));
  return list;
}

int PixelsOf(const QImage& image, QColor colour, const QRect& box) {
  int count = 0;
  for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
    for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
      count += image.pixelColor(x, y) == colour;
  return count;
}

// The row where the red line lies, -1 when none.
int RedRow(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    if (PixelsOf(image, Qt::red, QRect(0, y, image.width(), 1)) > 10) return y;
  return -1;
}

// Dark pixels (the status text's, black on white; the picture's lines are
// red and blue) in `box` of `image`.
int BlackIn(const QImage& image, const QRect& box) {
  int dark = 0;
  for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
    for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
      const QColor colour = image.pixelColor(x, y);
      dark += std::max({colour.red(), colour.green(), colour.blue()}) < 128;
    }
  return dark;
}

TEST_F(MainWindowTest, BesideAPictureTheStatusTextLiesInTheBandBelowItInTheOrderOfItsPlaces) {
  Show();
  ClientArea* area = main->statusArea();
  // A run's lines, drawn as it draws them: the file lines first, then the
  // closing lines above them.
  const int base = area->height() - 170;
  platform.DrawStatusLine(window, 10, base, "Modello di partenza: ", "/tmp/stanza.dxf");
  platform.DrawStatusLine(window, 10, base + 20, "Modello di arrivo:  ", "/tmp/uscita.dxf");
  platform.DrawStatusLine(window, 300, base - 110, std::string(24, ' ') + "FINE ELABORAZIONE" + std::string(32, ' '),
                          "");
  platform.DrawStatusLine(window, 300, base - 80, "  Entità lette: 3, scritte: 3", "");
  platform.ShowPicture(window, PictureOf(TwoLines()), "Anteprima: Sferica ortografica");

  const QRect part = area->PictureRect();
  const QRect band = area->BandRect();
  EXPECT_EQ(part.top(), 0);
  EXPECT_EQ(part.width(), area->width());
  EXPECT_EQ(band.top(), part.bottom() + 1);
  EXPECT_EQ(band.bottom(), area->height() - 1);
  EXPECT_EQ(area->BandLines(), QStringList({QStringLiteral("FINE ELABORAZIONE"),
                                            QStringLiteral("Entità lette: 3, scritte: 3"),
                                            QStringLiteral("Modello di partenza: /tmp/stanza.dxf"),
                                            QStringLiteral("Modello di arrivo:  /tmp/uscita.dxf")}));

  // The picture fitted to its part, the text in the band only: no text on
  // the picture, no picture under the text.
  QImage shown = Picture();
  const int row = RedRow(shown);
  ASSERT_GT(row, 0);
  ASSERT_LT(row, part.bottom());
  EXPECT_GT(PixelsOf(shown, Qt::red, QRect(0, row, area->width(), 1)), area->width() - 2 * 21);
  EXPECT_EQ(BlackIn(shown, part), 0);
  EXPECT_GT(BlackIn(shown, band), 0);
  EXPECT_EQ(PixelsOf(shown, Qt::red, band) + PixelsOf(shown, Qt::blue, band), 0);

  // Whatever the user zooms and pans, the picture stays in its part.
  const QPointF centre = QRectF(part).center();
  for (int step = 0; step < 3; ++step) {
    QWheelEvent wheel(centre, area->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
  }
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  QMouseEvent move(QEvent::MouseMove, centre + QPointF(0, 400), area->mapToGlobal(centre + QPointF(0, 400)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, (centre + QPointF(0, 400)).toPoint());
  for (const bool redrawn : {false, true}) {
    if (redrawn) area->RedrawPicture();
    shown = Picture();
    EXPECT_EQ(PixelsOf(shown, Qt::red, band) + PixelsOf(shown, Qt::blue, band), 0) << redrawn;
    EXPECT_GT(BlackIn(shown, band), 0) << redrawn;
  }

  // A line drawn over one takes its place; filling white clears the band.
  platform.DrawStatusLine(window, 300, base - 80, std::string(98, ' '), "");
  EXPECT_EQ(area->BandLines().size(), 3);
  EXPECT_EQ(area->BandLines().front(), QStringLiteral("FINE ELABORAZIONE"));
  platform.FillWhite(window, Rect{0, 0, static_cast<std::int16_t>(area->width()),
                                  static_cast<std::int16_t>(area->height())});
  EXPECT_TRUE(area->BandLines().isEmpty());
  EXPECT_EQ(BlackIn(Picture(), band), 0);

  // Without a picture the text lies where it is drawn, over the whole area.
  platform.ShowPicture(window, nullptr, "");
  EXPECT_TRUE(area->BandRect().isEmpty());
  EXPECT_EQ(area->PictureRect(), area->rect());
  platform.DrawText(window, 10, row, "XX");
  shown = Picture();
  EXPECT_EQ(RedRow(shown), -1);
  EXPECT_GT(BlackIn(shown, QRect(0, row, 60, 20)), 0);
}

TEST_F(MainWindowTest, AWindowBesideThePictureTakesItsRoomFromThePicturesPartNotItsCentre) {
  Show();
  ClientArea* area = main->statusArea();
  platform.DrawStatusLine(window, 10, 100, "INSERIRE X, Y, Z DEL CENTRO DI PROIEZIONE, IL RAGGIO E IL TIPO DI "
                                           "PROIEZIONE. " + std::string(200, 'W'), "");
  platform.ShowPicture(window, PictureOf(TwoLines()), "");
  const QRect whole = area->PictureRect();
  // A room at the right edge down to the band and over it, as a tall
  // dialog at the window's right.
  const QRect room(area->width() - 300, 0, 300, area->height());
  area->SetCoveredRoom(room);
  const QRect part = area->PictureRect();
  EXPECT_EQ(part, QRect(0, 0, area->width() - 300, whole.height()));
  EXPECT_FALSE(room.contains(part.center()));
  // The picture refitted to what stays visible; the band's line ends
  // before the room.
  area->RedrawPicture();
  const QImage shown = Picture();
  const int row = RedRow(shown);
  ASSERT_GT(row, 0);
  EXPECT_GT(PixelsOf(shown, Qt::red, QRect(0, row, part.width(), 1)), part.width() - 2 * 21);
  EXPECT_EQ(PixelsOf(shown, Qt::red, room), 0);
  const QFontMetrics metrics(area->font());
  ASSERT_EQ(area->BandLines().size(), 1);
  EXPECT_TRUE(area->BandLines().front().endsWith(QChar(0x2026)));
  EXPECT_LE(metrics.horizontalAdvance(area->BandLines().front()), room.left());
  // The room given back, the picture has its whole part again.
  area->SetCoveredRoom({});
  EXPECT_EQ(area->PictureRect(), whole);
}

// In a small window the closing lines are shortened with "…", not cut by
// the window's edge: where they were drawn, and in the band beside a
// picture.
TEST_F(MainWindowTest, InASmallWindowTheSummaryAndFileLinesAreShortenedNotCut) {
  Show();
  main->showNormal();
  main->resize(640, 420);
  ClientArea* area = main->statusArea();
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->width() <= 640 && area->height() < 420; }, 2000));
  const QFontMetrics metrics(area->font());
  const int left = std::max(area->width() / 2 - 180, 5);
  const std::string summary =
      "  Tralasciate dietro l'occhio: LINE 12, ARC 3, CIRCLE 4, 3DFACE 1200, POLYLINE 5, SPLINE 7, ELLIPSE 9, "
      "LWPOLYLINE 11, INSERT 2, SOLID 8, TRACE 6, MESH 10, POINT 1000";
  const QString fitted = FitStatusLine(metrics, QString::fromStdString(summary), {}, area->width() - left);
  ASSERT_TRUE(fitted.endsWith(QChar(0x2026)));
  // Drawn where the run draws it, it is the shortened text: the same
  // pixels as that text drawn on an empty line.
  platform.DrawStatusLine(window, left, 40, summary, "");
  platform.DrawText(window, left, 80, fitted.toStdString());
  QImage shown = Picture();
  EXPECT_EQ(shown.copy(0, 40, area->width(), metrics.height()), shown.copy(0, 80, area->width(), metrics.height()));

  // Beside a picture, each line of the band fits the band.
  platform.DrawStatusLine(window, 10, 120, "File modello 3D di ingresso: ",
                          "/una/cartella/dal/nome/molto/lungo/per/provare/ancora/e/ancora/modello-della-casa.dxf");
  platform.ShowPicture(window, PictureOf(TwoLines()), "");
  const QStringList lines = area->BandLines();
  ASSERT_EQ(lines.size(), 3);
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), area->width() - 12) << line.toStdString();
  EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/modello-della-casa.dxf")));
}

struct FitCase {
  const char* prefix;
  const char* path;
  int room;           // in widths of "M"
  const char* shown;  // the whole text, or what it must start or end with
  bool whole;         // shown is the whole result
  bool ellipsisAtEnd;
};

class FitStatusLineTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitStatusLineTest, FitsItsRoomWithoutCuttingWhatFits) {
  const FitCase& c = GetParam();
  const QFontMetrics metrics(QApplication::font());
  const int room = c.room * metrics.horizontalAdvance(QLatin1Char('M'));
  const QString shown = FitStatusLine(metrics, QString::fromUtf8(c.prefix), QString::fromUtf8(c.path), room);
  EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
  if (c.whole) EXPECT_EQ(shown, QString::fromUtf8(c.shown));
  else if (c.ellipsisAtEnd) {
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString::fromUtf8(c.prefix).startsWith(shown.chopped(1))) << shown.toStdString();
  } else {
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.prefix))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.shown))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitStatusLineTest,
    ::testing::Values(
        // Fits: as it is, trailing blanks and all.
        FitCase{"  Entità lette: 3   ", "", 40, "  Entità lette: 3   ", true, false},
        // Only the trailing blanks are too many: they go, the text stays.
        FitCase{"  Entità lette: 3" "                                                            ", "", 12,
                "  Entità lette: 3", true, false},
        // A summary longer than its room: cut short with "…" at its end.
        FitCase{"  Tralasciate dietro l'occhio: LINE 12, ARC 3, CIRCLE 4, 3DFACE 1200, POLYLINE 5", "", 20, "",
                false, true},
        // A long path: its folders give way, its file name stays.
        FitCase{"Modello di partenza: ", "/una/cartella/molto/lunga/davvero/lunghissima/stanza.dxf", 25,
                "/stanza.dxf", false, false},
        // A prefix too long for its path: the prefix alone, cut short.
        FitCase{"Modello di partenza con un nome lunghissimo: ", "/tmp/stanza.dxf", 10, "", false, true}));

TEST_F(MainWindowTest, WheelKeysDragAndDoubleClickMoveThePictureAtOnceAndRedrawItAfter) {
  Show();
  ClientArea* area = main->statusArea();
  platform.ShowPicture(window, PictureOf(TwoLines()), "");
  const int fittedRow = RedRow(Picture());
  const QPointF centre(area->width() / 2.0, area->height() / 2.0);

  // The wheel zooms about the mouse.
  QWheelEvent wheel(centre, area->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  EXPECT_DOUBLE_EQ(area->navigator().zoom(), PictureNavigator::kStep);
  EXPECT_TRUE(area->redrawPending());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !area->redrawPending(); }, 2000));

  // The keys zoom about the centre; Home fits again.
  QTest::keyClick(main, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(area->navigator().zoom(), 1);
  QTest::keyClick(main, Qt::Key_Plus);
  QTest::keyClick(main, Qt::Key_Plus);
  EXPECT_NEAR(area->navigator().zoom(), PictureNavigator::kStep * PictureNavigator::kStep, 1e-12);
  QTest::keyClick(main, Qt::Key_Home);
  EXPECT_TRUE(area->navigator().fitted());
  area->RedrawPicture();

  // Dragging pans: the red line follows the mouse up by 30 pixels, at once
  // (the last drawing moved) and after the full drawing alike.
  const QPoint from = centre.toPoint();
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, -30)), area->mapToGlobal(QPointF(from + QPoint(0, -30))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -30));
  EXPECT_FALSE(area->navigator().fitted());
  EXPECT_EQ(RedRow(Picture()), fittedRow - 30);
  area->RedrawPicture();
  EXPECT_EQ(RedRow(Picture()), fittedRow - 30);

  QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_TRUE(area->navigator().fitted());
  area->RedrawPicture();
  EXPECT_EQ(RedRow(Picture()), fittedRow);
}

// A picture whose painting waits, off the event loop, until the test lets
// it go; it counts its paintings.
class GatedPicture final : public PictureSource {
 public:
  explicit GatedPicture(std::shared_ptr<const PictureSource> inner) : inner_(std::move(inner)) {}
  PictureView FitView(double width, double height, double margin) const override {
    return inner_->FitView(width, height, margin);
  }
  void Paint(unsigned char* pixels, int width, int height, int stride, const PictureView& view,
             double lineWidth) const override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++paintings_;
      open_.wait(lock, [&] { return !closed_; });
    }
    inner_->Paint(pixels, width, height, stride, view, lineWidth);
  }
  void Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = false;
    }
    open_.notify_all();
  }
  int paintings() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return paintings_;
  }

 private:
  std::shared_ptr<const PictureSource> inner_;
  mutable std::mutex mutex_;
  mutable std::condition_variable open_;
  bool closed_ = false;
  mutable int paintings_ = 0;
};

// While the full drawing after a wheel step waits, the window goes on:
// more steps zoom at once and add up, the last drawing moved to each; the
// drawing overtaken by them is dropped and the one shown at the end is the
// full drawing of the last view.
TEST_F(MainWindowTest, ZoomAnswersAtOnceWhileTheFullDrawingIsMadeAndAnOvertakenOneIsDropped) {
  Show();
  ClientArea* area = main->statusArea();
  auto gated = std::make_shared<GatedPicture>(PictureOf(TwoLines()));
  platform.ShowPicture(window, gated, "");
  const int fittedRow = RedRow(Picture());
  ASSERT_GT(fittedRow, 0);
  struct Reopen {
    GatedPicture& picture;
    ~Reopen() { picture.Open(); }
  } reopen{*gated};
  gated->Close();
  const int before = gated->paintings();
  const QPointF above(area->width() / 2.0, fittedRow - 40.0);
  const auto step = [&] {
    QWheelEvent wheel(above, area->mapToGlobal(above), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
  };
  step();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->paintings() > before; }, 2000)) << "the full drawing begun";
  // Handled while that drawing waits: two more steps, and the window drawn
  // (the last drawing moved).
  step();
  step();
  EXPECT_NEAR(area->navigator().zoom(), std::pow(PictureNavigator::kStep, 3), 1e-9) << "the steps add up";
  EXPECT_FALSE(Picture().isNull());
  EXPECT_TRUE(area->redrawPending());
  gated->Open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !area->redrawPending(); }, 5000));
  EXPECT_EQ(gated->paintings(), before + 2) << "one drawing overtaken, one for the last view";
  const QImage settled = Picture();
  area->RedrawPicture();
  EXPECT_EQ(settled, Picture()) << "the drawing shown is the full one of the last view";
}

// A picture that takes another's place is drawn off the event loop: the
// window goes on with the last drawing until the new one is ready (a large
// preview would otherwise keep it from every event while it is drawn).
TEST_F(MainWindowTest, APictureInAnothersPlaceIsDrawnOffTheEventLoop) {
  Show();
  ClientArea* area = main->statusArea();
  auto blue = std::make_shared<picture::DisplayList>();
  const double line[] = {0, 0, 100, 0};
  blue->AddPolyline(line, 2, false, 0x0000FF, blue->LayerIndex("0"));
  platform.ShowPicture(window, PictureOf(blue), "");
  ASSERT_EQ(RedRow(Picture()), -1);
  auto gated = std::make_shared<GatedPicture>(PictureOf(TwoLines()));
  gated->Close();
  // Opened from elsewhere in any case, so that a drawing made on the event
  // loop would end (late) instead of holding the test.
  std::atomic<bool> answered{false};
  std::thread opener([&] {
    for (int i = 0; i < 300 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gated->Open();
  });
  const auto start = std::chrono::steady_clock::now();
  platform.ShowPicture(window, gated, "");
  const auto took = std::chrono::steady_clock::now() - start;
  const bool pending = area->redrawPending();
  const int shownMeanwhile = RedRow(Picture());
  answered = true;
  opener.join();
  EXPECT_LT(took, std::chrono::seconds(1)) << "the new picture was drawn on the event loop";
  EXPECT_TRUE(pending);
  EXPECT_EQ(shownMeanwhile, -1) << "the last drawing stays until the new one is ready";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !area->redrawPending(); }, 5000));
  EXPECT_GT(RedRow(Picture()), 0) << "the new picture shown once drawn";
}

TEST_F(MainWindowTest, TheRunsProgressShowsABarAndTheBytesReadUntilItEnds) {
  Show();
  ClientArea* area = main->statusArea();
  platform.ShowProgress(window, 50'000'000, 200'000'000);
  QFrame* panel = area->progressPanel();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->findChild<QProgressBar*>()->value(), 250);
  EXPECT_EQ(panel->findChild<QLabel*>()->text(), QStringLiteral("Letti 50,0 MB di 200,0 MB"));
  platform.EndProgress(window);
  EXPECT_FALSE(panel->isVisible());

  // Beside a picture it lies in the status band, off the picture.
  platform.ShowPicture(window, PictureOf(TwoLines()), "");
  platform.ShowProgress(window, 50'000'000, 200'000'000);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(area->BandRect().contains(panel->geometry())) << panel->geometry().y();
  EXPECT_FALSE(panel->geometry().intersects(area->PictureRect()));
  platform.EndProgress(window);
}

}  // namespace
}  // namespace quilmora::platform
