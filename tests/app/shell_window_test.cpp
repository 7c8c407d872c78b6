// Start-up, the main window's menu and the commands it routes.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "app/boxes.h"
#include "app/shell_texts.h"
#include "app/desktop_shell.h"
#include "platform/alerts.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

using platform::ScriptedPlatform;

// The whole session runs inside one call of RunDesktopShell, so answers and commands must be
// queued beforehand, with the exit command last to end it. The journal is then read by fixed
// position: box, window, four check items, show. A new entry logged before the window is shown
// moves those after it and has to be added here.
TEST(StartupTest, IntroBoxWithoutOwnerThenTheMaximizedMainWindow) {
  ScriptedPlatform platform;
  platform.AnswerDialogCancel();  // Escape in the intro box goes on as well
  platform.QueueCommand(kCommandPointListing);
  platform.QueueCommand(kCommandExit);
  EXPECT_EQ(RunDesktopShell(platform), 0);
  ASSERT_EQ(platform.dialogs().size(), 1u);
  EXPECT_EQ(platform.dialogs()[0].templateName, "INIZIO");
  EXPECT_EQ(platform.dialogs()[0].owner, platform::kNoWindow);
  EXPECT_EQ(platform.journal()[0], "dialog INIZIO cancel");
  EXPECT_EQ(platform.journal()[1], std::string("main-window ") + kApplicationName);
  // Each switch of the menu is a check item from the start.
  EXPECT_EQ(platform.journal()[2], "menu-check 107 off");
  EXPECT_EQ(platform.journal()[3], "menu-check 109 off");
  EXPECT_EQ(platform.journal()[4], "menu-check 112 off");
  EXPECT_EQ(platform.journal()[5], "menu-check 120 off");
  EXPECT_EQ(platform.journal()[6], "show-maximized");
  EXPECT_TRUE(platform.shownMaximized());
  EXPECT_EQ(platform.mainWindowTitle(), "Quilmora 1.0 - Crea deformazioni prospettiche di modelli 3D su modelli 3D.");
  // The exit command closed without a question: no run had started.
  EXPECT_TRUE(platform.mainWindowClosed());
  EXPECT_TRUE(platform.messages().empty());
}

// Ids and texts are given as literals, in menu order, so renumbering or moving an item shows up as
// a difference.
TEST(MenuTest, TwoPopupsWithTheirItemsSeparatorsAndIds) {
  const platform::MenuTemplate& menu = MainMenu();
  EXPECT_EQ(menu.id, 100);
  ASSERT_EQ(menu.popups.size(), 2u);
  // Flattens a popup to text and id pairs in order. Separators stay in the list as an empty text
  // with id 0, so their places are compared too.
  auto items = [](const platform::MenuPopup& popup) {
    std::vector<std::pair<std::string, int>> list;
    for (const auto& item : popup.items) list.emplace_back(item.text, item.commandId);
    return list;
  };
  EXPECT_EQ(menu.popups[0].text, "&Proietta");
  EXPECT_EQ(items(menu.popups[0]), (std::vector<std::pair<std::string, int>>{{"&Proietta modello 3D...", 101},
                                                                             {"Esporta &immagine...", 110},
                                                                             {"", 0},
                                                                             {"&Carica parametri...", 108},
                                                                             {"", 0},
                                                                             {"&Direzione di vista...", 115},
                                                                             {"&Vista diritta", 116},
                                                                             {"", 0},
                                                                             {"&Scrivo punti su file", 107},
                                                                             {"", 0},
                                                                             {"&Modo curve", 109},
                                                                             {"&Tolleranza del modo curve...", 111},
                                                                             {"Immagine pia&na (modo curve)", 112},
                                                                             {"&Facce del modo curve...", 113},
                                                                             {"Linee n&ascoste del modo curve...", 117},
                                                                             {"&Limite di entità del modo curve...", 114},
                                                                             {"&Guide prospettiche", 120},
                                                                             {"", 0},
                                                                             {"&Esci da Quilmora", 24340}}));
  // The straight view has a key of the window besides its access key.
  EXPECT_EQ(menu.shortcuts, (std::vector<std::pair<int, std::string>>{{116, "Ctrl+Home"}}));
  EXPECT_EQ(menu.popups[1].text, "&Help");
  EXPECT_EQ(items(menu.popups[1]),
            (std::vector<std::pair<std::string, int>>{{"&Indice", 105}, {"", 0}, {"I&nformazioni su...", 106}}));
}

// The letter after "&" is the access key: every item and every popup has
// exactly one, and no two items of a popup (or two popups) share one.
TEST(MenuTest, EveryItemHasAnAccessKeyOfItsOwn) {
  // Returns the lower-case letter after the mark, so "Immagine pia&na" gives n, and "&Carica"
  // would clash with another item keyed on c or C. A text with no mark, or with the mark at its
  // very end, gives the null character, which the isalpha check below rejects for items.
  const auto key = [](const std::string& text) {
    const std::size_t mark = text.find('&');
    EXPECT_NE(mark, std::string::npos) << text;
    if (mark == std::string::npos || mark + 1 >= text.size()) return '\0';
    EXPECT_EQ(text.find('&', mark + 1), std::string::npos) << text;
    // The cast to unsigned char comes first because tolower is undefined for negative values,
    // which a plain char holding a UTF-8 byte may have.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[mark + 1])));
  };
  std::set<char> popupKeys;
  for (const platform::MenuPopup& popup : MainMenu().popups) {
    EXPECT_TRUE(popupKeys.insert(key(popup.text)).second) << popup.text;
    // A new map for each popup: keys need to differ only within one. "Esporta &immagine..." and
    // "&Indice" may both use i, since they sit in different popups.
    std::map<char, std::string> itemKeys;
    for (const platform::MenuItem& item : popup.items) {
      // A separator has no text, so asking for its key would fail the test.
      if (item.separator()) continue;
      const char letter = key(item.text);
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(letter))) << item.text;
      // emplace leaves an existing entry in place, so on a clash the iterator points at the
      // earlier item and the message can name both.
      const auto [at, fresh] = itemKeys.emplace(letter, item.text);
      EXPECT_TRUE(fresh) << item.text << " and " << at->second << " share '" << letter << "'";
    }
  }
}

TEST(BoxesTest, TheIntroLinesVerbatimInTheirOrder) {
  const platform::DialogTemplate& intro = IntroBoxTemplate();
  EXPECT_FALSE(intro.titleBar);
  EXPECT_TRUE(intro.systemModal);
  EXPECT_EQ(intro.width, 235);
  EXPECT_EQ(intro.height, 202);
  std::vector<std::string> texts;
  for (const auto& control : intro.controls)
    if (control.kind == platform::ControlKind::Label) texts.push_back(control.text);
  const std::vector<std::string> lines = {
      "Il programma Quilmora deforma prospetticamente",
      "oggetti contenuti in file DXF definiti da 3Dfacce, linee, etc.",
      "Il file DXF così prodotto potrà essere importato in AutoCAD.",
      "E' necessario predisporre un file DXF contenente il modello",
      "da proiettare in prospettiva sferica, cilindrica o del \"Quilmora\".",
      "Il modello proiettato mantiene le informazioni di profondità.",
      "Verranno trasformate tutte le entità 3D definite dai codici DXF ",
      "10, 11, 12, 13, 14, 15, 16 (3Dfacce, linee, 3Dpoly, punti, ecc.).",
      "E' necessario definire il PV e il Raggio della sfera, del cilindro",
      "o dei cerchi di proiezione (per la rappresentazione \"Quilmora\").",
  };
  // Must be checked first: stepping back ten places from the end of a shorter vector would be
  // undefined. The comparison takes just the last ten labels, so labels ahead of them are free to
  // change.
  ASSERT_GE(texts.size(), lines.size());
  EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(lines.size()), texts.end()), lines);
  EXPECT_EQ(intro.controls.back().id, platform::kButtonOk);

  const platform::DialogTemplate& about = AboutBoxTemplate();
  EXPECT_EQ(about.name, "100");
  EXPECT_EQ(about.caption, "Informazioni su Quilmora");
  texts.clear();
  for (const auto& control : about.controls)
    if (control.kind == platform::ControlKind::Label) texts.push_back(control.text);
  const std::vector<std::string> aboutLines = {"Programma per la generazione di", "prospettive sferiche, cilindriche",
                                               "\"Quilmora\", a partire da file DXF.", "Distribuzione gratuita"};
  // search wants the four lines next to each other and in this order, but anywhere among the
  // labels, so the box may show others before or after them.
  EXPECT_NE(std::search(texts.begin(), texts.end(), aboutLines.begin(), aboutLines.end()), texts.end());
}

class ShellWindowTest : public ShellTest {};

TEST_F(ShellWindowTest, CreatedWithTitleIconMenuAndCursors) {
  EXPECT_EQ(platform_.mainWindowTitle(), kApplicationName);
  EXPECT_EQ(platform_.menu().id, 100);
  EXPECT_NE(shell_.cursors().wait, 0);
  EXPECT_NE(shell_.cursors().arrow, 0);
  EXPECT_NE(shell_.cursors().wait, shell_.cursors().arrow);
  // The shell must be the platform's event receiver, since the queued commands and close requests
  // of the tests below come to it through the platform's loop.
  EXPECT_EQ(platform_.events(), &shell_);
}

// SetUp clears the journal after creating the window, so the start-up entry "menu-check 107 off"
// is gone and the two entries expected at the end come from the two commands alone.
TEST_F(ShellWindowTest, PointListingCheckMarkMirrorsTheSwitch) {
  EXPECT_FALSE(platform_.MenuChecked(kCommandPointListing));
  shell_.OnCommand(kCommandPointListing);
  EXPECT_TRUE(state_.pointListing);
  EXPECT_TRUE(platform_.MenuChecked(kCommandPointListing));
  shell_.OnCommand(kCommandPointListing);
  EXPECT_FALSE(state_.pointListing);
  EXPECT_FALSE(platform_.MenuChecked(kCommandPointListing));
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"menu-check 107 on", "menu-check 107 off"}));
}

TEST_F(ShellWindowTest, ClosingBeforeAnyRunAsksNothing) {
  platform_.AnswerFileDialog(std::nullopt);  // a command cancelled before its run
  platform_.QueueCommand(kCommandProject);
  // The close request is handled after the cancelled command, so this also shows that starting a
  // command is not enough to make the session active.
  platform_.QueueCloseRequest();
  platform_.RunEventLoop();
  EXPECT_TRUE(platform_.mainWindowClosed());
  EXPECT_TRUE(platform_.messages().empty());
}

TEST_F(ShellWindowTest, ClosingAfterARunAsksAndNoKeepsTheProgram) {
  // Set by hand in place of a real run; this flag is what makes closing ask.
  state_.noRunYet = false;
  // The answers are used up in order: No to the first close request, No to the exit command, Yes
  // to the second close request. The listing command between them asks nothing, hence three
  // messages.
  platform_.AnswerMessage(platform::kButtonNo);
  platform_.AnswerMessage(platform::kButtonNo);
  platform_.AnswerMessage(platform::kButtonYes);
  platform_.QueueCloseRequest();
  platform_.QueueCommand(kCommandExit);
  platform_.QueueCommand(kCommandPointListing);  // still working after No
  platform_.QueueCloseRequest();
  platform_.RunEventLoop();
  EXPECT_TRUE(platform_.mainWindowClosed());
  EXPECT_TRUE(state_.pointListing);
  ASSERT_EQ(platform_.messages().size(), 3u);
  for (const auto& message : platform_.messages()) {
    EXPECT_EQ(message.text, "Vuoi veramente uscire da Quilmora?");
    EXPECT_EQ(message.caption, "Sessione di lavoro attiva");
    EXPECT_EQ(message.icon, platform::MessageIcon::Question);
    EXPECT_EQ(message.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(message.owner, platform_.mainWindow());
  }
  for (const auto& line : platform_.journal()) EXPECT_FALSE(line.starts_with("beep")) << line;
}

TEST_F(ShellWindowTest, HelpAndAboutAreOwnedByTheMainWindow) {
  platform_.AnswerDialogOk({});
  shell_.OnCommand(kCommandHelpIndex);
  shell_.OnCommand(kCommandAbout);
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"help quilmora.hlp", "dialog 100 ok"}));
  EXPECT_EQ(platform_.dialogs()[0].owner, platform_.mainWindow());
}

struct AlertCase {
  int kind;
  platform::MessageIcon icon;
  const char* beep;
};

TEST_F(ShellWindowTest, AlertKindsChooseIconAndBeep) {
  for (const AlertCase& row : {AlertCase{1, platform::MessageIcon::Information, "beep information"},
                               AlertCase{2, platform::MessageIcon::Exclamation, "beep exclamation"},
                               AlertCase{3, platform::MessageIcon::Stop, "beep stop"},
                               AlertCase{0, platform::MessageIcon::Stop, "beep stop"}}) {
    // Each row reads entry 0 of both lists, so what the row before left must go first; the test
    // relies on ClearJournal dropping the messages too.
    platform_.ClearJournal();
    platform::ShowAlert(platform_, "testo", "titolo", row.kind);
    ASSERT_EQ(platform_.journal().size(), 2u);
    EXPECT_EQ(platform_.journal()[0], row.beep);
    EXPECT_EQ(platform_.messages()[0].icon, row.icon);
    EXPECT_EQ(platform_.messages()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(platform_.messages()[0].owner, platform_.mainWindow());
  }
}

// Counts UTF-8 characters; every test text here is well formed.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  // A continuation byte has the form 10xxxxxx, so its top two bits leave 0x80 and it is not
  // counted. "è" is the bytes C3 A8: the first counts, the second does not, giving 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

TEST_F(ShellWindowTest, NamedAlertsCutByCharactersNeverInsideOne) {
  std::string name;
  for (int i = 0; i < 90; ++i) name += "è";
  // The name is cut to 80 characters. The prefix has 20, so the text is 100 characters, just at
  // the limit for the whole, and the 160 bytes kept of the name show that bytes are not what is
  // counted.
  platform::ShowAlertWithName(platform_, "NON ESISTE il file: ", name, "File parametri", 3);
  std::string expected = "NON ESISTE il file: ";
  for (int i = 0; i < 80; ++i) expected += "è";
  EXPECT_EQ(platform_.messages()[0].text, expected);

  // A long prefix: the whole text stops at 100 characters.
  platform_.ClearJournal();
  const std::string prefix(30, 'a');
  platform::ShowAlertWithName(platform_, prefix, name, "x", 3);
  const std::string& text = platform_.messages()[0].text;
  // 30 of the prefix and 80 of the name would be 110, so the overall limit leaves the name 70
  // characters of two bytes each.
  EXPECT_EQ(Characters(text), 100u);
  EXPECT_EQ(text.size(), 30u + 70u * 2u);

  // A byte that begins no character counts as one and is never joined.
  platform_.ClearJournal();
  // After 79 letters the two bytes of "è" make the 80th character and are kept together.
  platform::ShowAlertWithName(platform_, "", std::string(79, 'a') + "\xC3" + "\xA8", "x", 3);
  EXPECT_EQ(platform_.messages()[0].text, std::string(79, 'a') + "\xC3\xA8");
  platform_.ClearJournal();
  // E8 opens a three-byte character, but b cannot continue it, so it counts alone as the 80th and
  // bc is dropped. The literal is split because \xE8bc would be read as one escape.
  platform::ShowAlertWithName(platform_, "", std::string(79, 'a') + "\xE8" + "bc", "x", 3);
  EXPECT_EQ(platform_.messages()[0].text, std::string(79, 'a') + "\xE8");
}

}  // namespace
}  // namespace quilmora::testing
