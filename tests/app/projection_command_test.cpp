// The projection command's dialogue, one test per way it can go, driven
// through the menu with the scripted platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/projection_command.h"
#include "app/shell_texts.h"
#include "app/status_area.h"
#include "dialog_records.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

// Runs the projection command from the menu to its end, with the user's part played by answers
// queued beforehand on the scripted platform. The command asks for the input, then the output,
// then whether to replace an existing output, then the kind and the centre with the radius; a test
// must queue its answers in that order, up to the step where the command should end. The platform
// records drawing, beeps and dialogs in one journal, and the tests compare it, the messages, the
// files in the scratch folder and state_ with what that path should leave. A second fixture gives
// the shell a stop handler that records failures, to follow those that leave the command.
constexpr const char* kInputPrompt = "draw 10,430 INSERIRE IL NOME DEL FILE DXF CONTENENTE";
// Only the start of a prompt's first line, for Count: a prompt of several lines then counts once
// each time it is drawn.
constexpr const char* kOutputPrompt = "draw 10,430 INSERIRE IL NOME DEL FILE DXF DA CREARE";
constexpr const char* kParametersPrompt = "draw 10,430 INSERIRE X, Y, Z DEL CENTRO DI PROIEZIONE";
// The whole client area of the scripted platform, which is 800 by 600 unless a test sets another
// size.
constexpr const char* kClear = "fill 0,0,800,600";
constexpr const char* kNotCreated = "Non ho creato il file DXF di uscita.";

class ProjectionCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Written before each test, so the input exists unless a test names another file.
    input_ = Put("modello.dxf", kSmallModel);
  }
  void Project() { shell_.OnCommand(kCommandProject); }

  // Counts journal lines by how they start, since many end in text or paths that a test does not
  // care about.
  int Count(std::string_view prefix) const {
    return static_cast<int>(std::count_if(platform_.journal().begin(), platform_.journal().end(),
                                          [&](const std::string& line) { return line.starts_with(prefix); }));
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : platform_.messages()) texts.push_back(message.text);
    return texts;
  }
  std::vector<std::string> DialogNames() const {
    std::vector<std::string> names;
    for (const auto& dialog : platform_.dialogs()) names.push_back(dialog.templateName);
    return names;
  }
  void ExpectInputUnchanged() const { EXPECT_EQ(Contents("modello.dxf"), kSmallModel); }
  // An answer left over means the command ended earlier, or asked less, than the test expects.
  void ExpectAllScriptsUsed() const { EXPECT_EQ(platform_.pendingScripts(), 0u); }

  std::string input_;
};

TEST_F(ProjectionCommandTest, CancelInTheInputDialogEndsWithTheAreaCleared) {
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  // The whole journal is compared, so a cancel here is also shown to give no beep and no message.
  // The last fill wipes the prompt.
  EXPECT_EQ(platform_.journal(),
            (std::vector<std::string>{
                kClear, kClear,
                "draw 10,430 INSERIRE IL NOME DEL FILE DXF CONTENENTE LE ENTITA' DEL MODELLO 3D DI PARTENZA.",
                "draw 10,450 Inserire il nome del file di tipo DXF contenente entità 3D, definite dai codici",
                "draw 10,470 DXF: 10, 11, 12, 13, 14, 15, 16 (rette, 3Dfacce, 3Dpoly, punti, mesh, ecc.).",
                "file-dialog *.dxf", kClear}));
  EXPECT_TRUE(state_.inputDxfName.empty());
}

// Told whole (the name and what must be done with the file), then asked again.
TEST_F(ProjectionCommandTest, ABinaryDxfIsRefusedAndTheInputDialogReopens) {
  // The length is given because the text holds zero bytes: 18 letters and blanks, CR LF, the 1A
  // byte and three zeros make 24. Without it the string would end at the first zero, after 21.
  Put("binario.dxf", std::string("AutoCAD Binary DXF\r\n\x1A\0\0\0", 24));
  platform_.AnswerFileDialog(PathOf("binario.dxf"));
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  ASSERT_EQ(platform_.messages().size(), 1u);
  EXPECT_EQ(platform_.messages()[0].text, "Il file " + PathOf("binario.dxf") +
                                              " è un file DXF binario, non un file DXF di testo. Salvarlo come DXF "
                                              "di testo (ASCII) e riprovare.");
  EXPECT_EQ(platform_.messages()[0].caption, "File modello 3D");
  EXPECT_EQ(platform_.messages()[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(Count(kInputPrompt), 2);
  // The history file belongs to a run, and a refused input must not leave one behind.
  EXPECT_FALSE(Exists("binario.hst"));
}

TEST_F(ProjectionCommandTest, MissingInputIsNamedAndTheInputDialogReopens) {
  platform_.AnswerFileDialog(PathOf("assente.dxf"));
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  const WorkingName missing = DeriveWorkingName(PathOf("assente.dxf"), "dxf");
  ASSERT_EQ(platform_.messages().size(), 1u);
  // The alert text is cut to 100 bytes, so with a long scratch path the end of the name is missing
  // from it.
  EXPECT_EQ(platform_.messages()[0].text, ("NON ESISTE il file: " + missing.text()).substr(0, 100));
  EXPECT_EQ(platform_.messages()[0].caption, "File modello 3D");
  EXPECT_EQ(platform_.messages()[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(Count("beep stop"), 1);
  EXPECT_EQ(Count(kInputPrompt), 2);
  // Reopened in the folder of the name chosen.
  EXPECT_EQ(platform_.fileDialogFilters(), (std::vector<std::string>{"*.dxf", PathOf("") + "*.dxf"}));
  // The names derived from the missing file stay in the state even after the cancel; the refusal
  // does not restore the earlier, empty ones.
  EXPECT_EQ(state_.inputDxfName, missing);
  EXPECT_EQ(state_.historyName, DeriveWorkingName(PathOf("assente.dxf"), "hst"));
  EXPECT_EQ(platform_.journal().back(), kClear);
}

TEST_F(ProjectionCommandTest, CancelInTheOutputDialogReportsTheOutputNotCreated) {
  // Another extension chosen: the model read is modello.dxf all the same.
  platform_.AnswerFileDialog(PathOf("modello.txt"));
  // The input is accepted by now, so this cancel falls to the output dialog.
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  // Unlike a cancel at the input, which is silent, a cancel at the output is told to the user.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNotCreated});
  EXPECT_EQ(platform_.messages()[0].caption, "Proiezione file DXF");
  EXPECT_EQ(Count(kOutputPrompt), 1);
  EXPECT_EQ(platform_.journal().back(), kClear);
  EXPECT_EQ(state_.inputDxfName, DeriveWorkingName(input_, "dxf"));
  EXPECT_TRUE(state_.outputDxfName.empty());
}

TEST_F(ProjectionCommandTest, AnOutputNamedLikeTheInputIsRefusedAndTheOutputDialogReopens) {
  // A link to the scratch folder inside itself gives modello.dxf a second path. Comparing the
  // names as text would let that path through, and the output would then replace the model.
  std::filesystem::create_directory_symlink(dir_, dir_ / "collegamento");
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("modello.out"));  // the same working name
  platform_.AnswerFileDialog(PathOf("collegamento/modello.dxf"));  // the same file by another path
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  const std::string refused = "Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando.";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{refused, refused, kNotCreated}));
  EXPECT_EQ(platform_.messages()[0].caption, "File uscita DXF");
  // The output prompt is drawn once although its dialog opens three times; the input prompt, in
  // contrast, is drawn again at each reopening.
  EXPECT_EQ(Count(kOutputPrompt), 1);
  // One input dialog and three output dialogs.
  EXPECT_EQ(platform_.fileDialogFilters().size(), 4u);
  EXPECT_EQ(state_.inputDxfName, DeriveWorkingName(input_, "dxf"));
  ExpectInputUnchanged();
}

// The parameter file beside the output, or the history beside the input,
// that is the input through a hard or a symbolic link is told as the output
// that is the input is, naming it; the dialog it belongs to reopens.
TEST_F(ProjectionCommandTest, AFileOfTheRunThatIsTheInputIsRefusedAndItsDialogReopens) {
  const std::string other = Put("altro.dxf", kSmallModel);
  // The run writes its history to modello.hst, and writing through this link would destroy the
  // model it reads.
  std::filesystem::create_symlink(input_, PathOf("modello.hst"));
  // A hard link has no target path to resolve, so this case is only caught by comparing the files
  // themselves, not their names.
  std::filesystem::create_hard_link(other, PathOf("uscita.prp"));
  platform_.AnswerFileDialog(input_);  // its history is the input
  platform_.AnswerFileDialog(other);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));  // its parameter file is the input
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  const std::string told = "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: ";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{told + PathOf("modello.hst") + ". Annullo il comando.",
                                                      told + PathOf("uscita.prp") + ". Annullo il comando.",
                                                      kNotCreated}));
  EXPECT_EQ(platform_.messages()[0].caption, "File modello 3D");
  EXPECT_EQ(platform_.messages()[1].caption, "File uscita DXF");
  EXPECT_EQ(platform_.messages()[1].icon, platform::MessageIcon::Stop);
  // modello.dxf is refused and altro.dxf accepted at the input, hence two prompts; the refusal of
  // uscita.dxf reopens the output dialog without drawing its prompt again.
  EXPECT_EQ(Count(kInputPrompt), 2);
  EXPECT_EQ(Count(kOutputPrompt), 1);
  // The check comes before anything is written under the output's name.
  EXPECT_FALSE(Exists("uscita.dxf"));
  EXPECT_EQ(Contents("altro.dxf"), kSmallModel);
  ExpectInputUnchanged();
  ExpectAllScriptsUsed();
}

// A folder chosen as the input is named as one, and the input dialog reopens.
TEST_F(ProjectionCommandTest, AFolderAsTheInputIsToldAsSuchAndTheInputDialogReopens) {
  std::filesystem::create_directory(PathOf("cartella.dxf"));
  platform_.AnswerFileDialog(PathOf("cartella.dxf"));
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"NON È UN FILE il nome: " + PathOf("cartella.dxf") + " (è una cartella)"});
  EXPECT_EQ(platform_.messages()[0].caption, "File modello 3D");
  EXPECT_EQ(Count(kInputPrompt), 2);
  EXPECT_FALSE(Exists("cartella.hst"));
}

TEST_F(ProjectionCommandTest, AnExistingOutputAnsweredNoIsKeptAndTheOutputDialogReopens) {
  Put("vecchio.dxf", "dati");
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("vecchio.dxf"));
  // No goes back to the output dialog rather than ending the command, so one more file answer is
  // needed below.
  platform_.AnswerMessage(platform::kButtonNo);
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  ASSERT_EQ(platform_.messages().size(), 2u);
  const auto& question = platform_.messages()[0];
  EXPECT_EQ(question.text, "Un file DXF con questo nome esiste già. Si vogliono veramente cancellare i vecchi dati?");
  EXPECT_EQ(question.caption, "Proiezione file DXF");
  EXPECT_EQ(question.icon, platform::MessageIcon::Question);
  // Yes empties the file: Enter answers No.
  EXPECT_EQ(question.buttons, platform::MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(question.owner, platform_.mainWindow());
  // No beep before the question, and the area cleared after it.
  const auto& journal = platform_.journal();
  // The question's place in the journal is found first, as the checks look at the entries just
  // before and just after it.
  const auto at = std::find_if(journal.begin(), journal.end(),
                               [](const std::string& line) { return line.starts_with("message question"); });
  ASSERT_NE(at, journal.end());
  EXPECT_FALSE((at - 1)->starts_with("beep"));
  EXPECT_EQ(*(at + 1), kClear);
  EXPECT_EQ(platform_.messages()[1].text, kNotCreated);
  EXPECT_EQ(Contents("vecchio.dxf"), "dati");
}

// Told with the file and the reason below the text.
TEST_F(ProjectionCommandTest, AnOutputThatCannotBeCreatedEndsTheCommandSayingWhy) {
  // A plain file, so that a path going through it as if it were a folder fails for another reason
  // than a missing folder.
  Put("documento", "x");
  struct Case {
    const char* output;
    const char* reason;
  };
  for (const Case& c : {Case{"manca/uscita.dxf", "il file o la cartella non esiste"},
                        Case{"documento/uscita.dxf", "una parte del percorso non è una cartella"}}) {
    // The journal is emptied for each case, so the last entry checked below comes from this case's
    // run.
    platform_.ClearJournal();
    platform_.AnswerFileDialog(input_);
    platform_.AnswerFileDialog(PathOf(c.output));
    Project();
    // The fixed text is followed by one line each for the file, the operation and the cause. The
    // name is given in full here, not cut to 100 bytes.
    EXPECT_EQ(platform_.messages().back().text, std::string(kNotCreated) + "\nFile: " + PathOf(c.output) +
                                                    "\nOperazione: creazione\nCausa: " + c.reason);
    EXPECT_EQ(platform_.messages().back().caption, "Proiezione file DXF");
    // The failure shows before the kind dialog, so the user does not type parameters for an output
    // that cannot be made.
    EXPECT_TRUE(platform_.dialogs().empty());
    EXPECT_EQ(platform_.journal().back(), kClear);
    ExpectAllScriptsUsed();
  }
}

TEST_F(ProjectionCommandTest, CancelInTheCentreDialogWritesTheParametersAndRunsNothing) {
  Put("uscita.dxf", "vecchi dati");
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  platform_.AnswerMessage(platform::kButtonYes);
  platform_.AnswerDialogOk(KindButtons({4}));
  // Cancel in the centre dialog ends the command, whereas Cancel in the kind dialog only keeps the
  // kind and goes on.
  platform_.AnswerDialogCancel();
  Project();
  EXPECT_EQ(DialogNames(), (std::vector<std::string>{"PROIEZIONE", "DEF_PROSP"}));
  EXPECT_EQ(platform_.dialogs()[0].owner, platform_.mainWindow());
  EXPECT_EQ(Count(kParametersPrompt), 1);
  EXPECT_EQ(Contents("uscita.dxf"), "vecchi dati") << "accepted, but replaced only by a run";
  // The kind 4 confirmed in the first dialog is saved although the second was cancelled; the
  // centre and radius are the defaults, 0 0 0 and 1. The lines are compared to the byte, with the
  // blank before each positive number and the empty line at the end.
  EXPECT_EQ(Contents("uscita.prp"),
            "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"
            " 0.00000000000000E+0000  0.00000000000000E+0000  0.00000000000000E+0000\r\n"
            " 1.00000000000000E+0000\r\n4\r\n\r\n");
  EXPECT_FALSE(Exists("modello.hst"));
  // Only a run clears noRunYet, and none took place.
  EXPECT_TRUE(state_.noRunYet);
  EXPECT_EQ(platform_.journal().back(), kClear);
  // All three names come from the one chosen output and differ in their extension; they are set
  // even though the command was then cancelled.
  EXPECT_EQ(state_.outputDxfName, DeriveWorkingName(PathOf("uscita.dxf"), "dxf"));
  EXPECT_EQ(state_.parameterName, DeriveWorkingName(PathOf("uscita.dxf"), "prp"));
  EXPECT_EQ(state_.listingName, DeriveWorkingName(PathOf("uscita.dxf"), "cdr"));
  ExpectAllScriptsUsed();
}

TEST_F(ProjectionCommandTest, ValidParametersRunOneProjection) {
  platform_.AnswerFileDialog(input_);
  // Chosen without an extension; the file written is uscita.dxf.
  platform_.AnswerFileDialog(PathOf("uscita"));
  platform_.AnswerDialogCancel();  // the kind stays
  platform_.AnswerDialogOk(Fields("0", "0", "0", "10"));
  Project();
  EXPECT_TRUE(platform_.messages().empty());
  EXPECT_FALSE(state_.noRunYet);
  EXPECT_TRUE(Exists("modello.hst"));
  EXPECT_FALSE(Exists("uscita.cdr"));  // the listing is off
  const std::string output = Contents("uscita.dxf");
  EXPECT_TRUE(output.starts_with("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"));
  EXPECT_TRUE(output.ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
  // The parameter file is written on this path too, with the new radius 10 followed by the
  // unchanged kind 1.
  EXPECT_NE(Contents("uscita.prp").find("\r\n 1.00000000000000E+0001\r\n1\r\n"), std::string::npos);
  EXPECT_EQ(Count("cursor wait"), 1);
  EXPECT_EQ(platform_.currentCursor(), shell_.cursors().arrow);
  // The area is cleared before the run, whose status lines then stay drawn.
  const auto& journal = platform_.journal();
  const auto run = std::find(journal.begin(), journal.end(), "cursor wait");
  ASSERT_NE(run, journal.end());
  // A fill after the wait cursor is set would wipe the status lines the run has drawn.
  EXPECT_EQ(std::count(run, journal.end(), kClear), 0);
  ExpectInputUnchanged();
}

// The user may stop a run: it looks for the stop as it goes; stopped, it
// leaves the earlier output and listing as they were (no temporary file
// either), says so where "F I N E" goes, and the program goes on: the next
// command runs to its end.
TEST_F(ProjectionCommandTest, AStoppedRunLeavesTheEarlierFilesAndTheProgramGoesOn) {
  // Queues one whole pass through the command. uscita.dxf exists before both runs, so the question
  // about replacing it comes each time and needs its Yes.
  const auto answerRun = [this] {
    platform_.AnswerFileDialog(input_);
    platform_.AnswerFileDialog(PathOf("uscita.dxf"));
    platform_.AnswerMessage(platform::kButtonYes);
    platform_.AnswerDialogOk(KindButtons({1}));
    platform_.AnswerDialogOk(Fields("0", "0", "0", "10"));
  };
  Put("uscita.dxf", "vecchi dati");
  Put("uscita.cdr", "vecchi punti");
  // With the listing on, the run also writes uscita.cdr, so the stop has two earlier files to
  // leave alone.
  state_.pointListing = true;
  platform_.StopAtCheck(1);
  answerRun();
  Project();
  ExpectAllScriptsUsed();
  EXPECT_EQ(platform_.stoppableWorks(), 1u);
  EXPECT_FALSE(platform_.stoppableWork()) << "the stop button goes with the run";
  // The Yes to the question does not empty the old file at once; it is replaced only when a run
  // reaches its end.
  EXPECT_EQ(Contents("uscita.dxf"), "vecchi dati");
  EXPECT_EQ(Contents("uscita.cdr"), "vecchi punti");
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    // A leading dot is taken as the mark of a temporary file. The names the test itself makes have
    // none.
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
  }
  const auto& journal = platform_.journal();
  // The blanks are part of the status line and must match exactly, since find compares whole
  // journal entries.
  EXPECT_NE(std::find(journal.begin(), journal.end(),
                      "line 220,320                         Interrotto dall'utente.                                "),
            journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(),
                      "line 220,350   Il file di uscita non è stato scritto: quello esistente resta com'era."),
            journal.end());
  EXPECT_TRUE(platform_.messages().size() == 1u) << "only the question; no stop alert";
  EXPECT_EQ(platform_.currentCursor(), shell_.cursors().arrow);
  // The history is not put back as the output is: it keeps a record of the stopped run, with its
  // number 130.
  EXPECT_NE(Contents("modello.hst").find("ELABORAZIONE INTERROTTA: errore 130"), std::string::npos);

  // Taking the stop away lets the second run finish; the same shell and state are used, so nothing
  // left from the first run may hinder it.
  platform_.StopAtCheck(0);
  answerRun();
  Project();
  EXPECT_GT(platform_.stopChecks(), 0u) << "the run looked for the stop";
  EXPECT_TRUE(Contents("uscita.dxf").ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
  // The second run replaces the listing as well, which shows that the old one was kept by the stop
  // and not by a listing that is never written.
  EXPECT_NE(Contents("uscita.cdr"), "vecchi punti");
  ExpectInputUnchanged();
}

TEST_F(ProjectionCommandTest, TheParameterFileBesideTheOutputIsReadBeforeTheDialogs) {
  // A title line, the centre, the radius and the kind. The two Cancels below keep these values, so
  // what the dialogs show comes from this file and not from an answer.
  Put("uscita.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  platform_.AnswerDialogCancel();
  platform_.AnswerDialogCancel();
  Project();
  ASSERT_EQ(platform_.dialogs().size(), 2u);
  EXPECT_EQ(platform_.dialogs()[0].shown, KindButtons({5}));
  EXPECT_EQ(platform_.dialogs()[1].shown, Fields("1.00000", "2.00000", "3.00000", "4.00000"));
}

TEST_F(ProjectionCommandTest, AKindOutsideTheTwelveIsKeptAndTheRunSaysNothingWasTransformed) {
  Put("uscita.prp", "x\r\n0 -10 0\r\n5\r\n");  // cut short: the kind reads as 0
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  // Cancel is needed to keep the kind 0: OK with no button selected would turn it into 1.
  platform_.AnswerDialogCancel();
  // OK with the shown fields untouched, so the run starts with the centre 0 -10 0 and radius 5
  // from the file.
  platform_.AnswerDialog([](const platform::DialogTemplate&, platform::TransferRecord&) { return platform::kButtonOk; });
  Project();
  ASSERT_EQ(platform_.dialogs().size(), 2u);
  EXPECT_EQ(platform_.dialogs()[0].shown, KindButtons({}));
  EXPECT_EQ(state_.params.kind, 0);
  EXPECT_FALSE(state_.noRunYet);
  // A kind outside the twelve does not stop the run; it goes to its end and the status lines tell
  // of it. The 0 is then saved as it is.
  EXPECT_EQ(Count("line 220,350   ALCUNI PUNTI NON SONO STATI TRASFORMATI"), 1);
  EXPECT_NE(Contents("uscita.prp").find("\r\n0\r\n\r\n"), std::string::npos);
}

TEST_F(ProjectionCommandTest, LoadedParametersStayInEffectAndOverwriteTheOutputsFile) {
  Put("caricati.prp", "x\r\n7 8 9\r\n6\r\n3\r\n");
  Put("uscita.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  platform_.AnswerFileDialog(PathOf("caricati.prp"));
  shell_.OnCommand(kCommandLoadParameters);
  // While this flag is set, the parameter file beside the output is not read, so its 1 2 3, 4 and
  // 5 do not show in the dialogs.
  ASSERT_TRUE(state_.parametersLoaded);
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  platform_.AnswerDialogCancel();
  platform_.AnswerDialogCancel();
  Project();
  ASSERT_EQ(platform_.dialogs().size(), 2u);
  EXPECT_EQ(platform_.dialogs()[0].shown, KindButtons({3}));
  EXPECT_EQ(platform_.dialogs()[1].shown, Fields("7.00000", "8.00000", "9.00000", "6.00000"));
  // Both dialogs were cancelled, and the file beside the output is replaced by the loaded values
  // all the same.
  EXPECT_NE(Contents("uscita.prp").find(" 7.00000000000000E+0000  8.00000000000000E+0000"), std::string::npos);
}

TEST_F(ProjectionCommandTest, AFailedLoadStillLetsTheOutputsParametersIn) {
  Put("uscita.prp", "x\r\n1 2 3\r\n4\r\n5\r\n");
  // The missing file leaves parametersLoaded unset, so the output's own file is read and its kind
  // 5 shows.
  platform_.AnswerFileDialog(PathOf("assente.prp"));
  shell_.OnCommand(kCommandLoadParameters);
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  platform_.AnswerDialogCancel();
  platform_.AnswerDialogCancel();
  Project();
  EXPECT_FALSE(state_.parametersLoaded);
  ASSERT_EQ(platform_.dialogs().size(), 2u);
  EXPECT_EQ(platform_.dialogs()[0].shown, KindButtons({5}));
}

// Each file dialog opens in the folder of the file it chose last, whatever
// the others chose since; the export proposes the output's name, with the
// extension of the picture exported last (PNG at first), in the output's
// folder, and says what it wrote.
TEST_F(ProjectionCommandTest, EachFileDialogOpensInItsOwnFolder) {
  for (const char* folder : {"modelli", "uscite", "immagini", "parametri"})
    std::filesystem::create_directory(dir_ / folder);
  Put("modelli/casa.dxf", kSmallModel);
  Put("parametri/p.prp", "x\r\n0 0 0\r\n10\r\n1\r\n");
  const auto run = [this] {
    platform_.AnswerFileDialog(PathOf("modelli/casa.dxf"));
    platform_.AnswerFileDialog(PathOf("uscite/uscita.dxf"));
    // Asked only in the second run, when the first has left its output there; queued in the first
    // run, the answer would be left over.
    if (Exists("uscite/uscita.dxf")) platform_.AnswerMessage(platform::kButtonYes);
    platform_.AnswerDialogCancel();
    platform_.AnswerDialogOk(Fields("0", "0", "0", "10"));
    Project();
  };
  run();
  // The output dialog has chosen nothing yet, so it opens in the folder of the input just chosen.
  EXPECT_EQ(platform_.fileDialogFilters(), (std::vector<std::string>{"*.dxf", PathOf("modelli") + "/*.dxf"}));
  platform_.AnswerSaveDialog(PathOf("immagini/vista.svg"));
  shell_.OnCommand(kCommandExportPicture);
  platform_.AnswerFileDialog(PathOf("parametri/p.prp"));
  shell_.OnCommand(kCommandLoadParameters);
  // This also empties the recorded filters and save proposals, so the lists below hold the second
  // round alone.
  platform_.ClearJournal();
  run();
  platform_.AnswerSaveDialog(std::nullopt);
  shell_.OnCommand(kCommandExportPicture);
  platform_.AnswerFileDialog(std::nullopt);
  shell_.OnCommand(kCommandLoadParameters);
  // Input, output and load dialog in that order, each in its own folder although the other dialogs
  // were used in between.
  EXPECT_EQ(platform_.fileDialogFilters(), (std::vector<std::string>{PathOf("modelli") + "/*.dxf",
                                                                      PathOf("uscite") + "/*.dxf",
                                                                      PathOf("parametri") + "/*.prp"}));
  // The folder and name come from the output, not from immagini where the last picture went; only
  // the extension svg is remembered from that export.
  EXPECT_EQ(platform_.saveProposals(), std::vector<std::string>{PathOf("uscite/uscita.svg")});
  ExpectAllScriptsUsed();
}

TEST_F(ProjectionCommandTest, AnExportAndALoadSayWhatTheyDid) {
  platform_.AnswerFileDialog(input_);
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  platform_.AnswerDialogCancel();
  platform_.AnswerDialogOk(Fields("0", "0", "0", "10"));
  Project();
  platform_.ClearJournal();
  platform_.AnswerSaveDialog(PathOf("vista.png"));
  shell_.OnCommand(kCommandExportPicture);
  // No picture has been exported before, so the extension proposed is png.
  EXPECT_EQ(platform_.saveProposals(), std::vector<std::string>{PathOf("uscita.png")});
  EXPECT_TRUE(platform_.messages().empty());
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"save-dialog Esporta immagine", kClear,
                                                           "line 10,430 Immagine esportata nel file: " +
                                                               PathOf("vista.png")}));
  EXPECT_TRUE(Exists("vista.png"));
}

TEST_F(ProjectionCommandTest, StatusPositionsComeFromTheClientSizeAtTheStart) {
  struct Row {
    platform::ClientSize size;
    int statusBase, statusLeft;
  };
  // The rows fit a base of height - 170 and a left edge of (width - 360) / 2 rounded down: 600
  // gives 430, 800 gives 220, and 371 gives 11 / 2 = 5. In a low window the base turns negative
  // and is not raised to zero.
  for (const Row& row : {Row{{800, 600}, 430, 220}, Row{{371, 100}, -70, 5}, Row{{372, 170}, 0, 6}}) {
    platform_.SetClientSize(row.size);
    const StatusArea area(platform_, shell_.cursors(), platform_.mainWindow());
    EXPECT_EQ(area.statusBase(), row.statusBase);
    EXPECT_EQ(area.statusLeft(), row.statusLeft);
  }
  platform_.SetClientSize({371, 100});
  platform_.ClearJournal();
  // The size changed after the shell was created, and the command still follows it: it measures
  // the window when it starts. The prompt goes to -70, above the visible area.
  platform_.AnswerFileDialog(std::nullopt);
  Project();
  EXPECT_EQ(platform_.journal()[0], "fill 0,0,371,100");
  EXPECT_TRUE(platform_.journal()[2].starts_with("draw 10,-70 INSERIRE"));
}

// A failure on the way ends in the shell's stop, with its number and
// detail: in the parameter file beside the output, read before the
// dialogs, and in the model, read by the run (its preview shows nothing
// and goes on).
struct StopCase {
  const char* name;
  const char* prp;    // beside the output; none when null
  const char* model;  // the input
  bool dialogs;       // whether the parameter dialogs come before the stop
  const char* stoppedFile;
};

// Stands apart from ShellTest because its shell needs a stop handler of its own, one that records
// the failure and returns.
class ProjectionStopTest : public ::testing::TestWithParam<StopCase>, protected ScratchDirectory {
 protected:
  ProjectionStopTest() : ScratchDirectory("quilmora-shell-stop") {}
  platform::ScriptedPlatform platform_;
  WorkingState state_;
  std::vector<Failure> stops_;
  // Declared last, since members are built in order and the shell takes the state and platform
  // above it; the handler writes to stops_.
  ShellWindow shell_{state_, platform_, [this](const Failure& failure) { stops_.push_back(failure); }};
};

TEST_P(ProjectionStopTest, TheFailureReachesTheStop) {
  const StopCase& row = GetParam();
  shell_.Create();
  Put("modello.dxf", row.model);
  if (row.prp != nullptr) Put("uscita.prp", row.prp);
  platform_.AnswerFileDialog(PathOf("modello.dxf"));
  platform_.AnswerFileDialog(PathOf("uscita.dxf"));
  // Answers are queued only when the stop comes after the dialogs. In the other case the command
  // fails while reading uscita.prp, and they would be left over at the final check.
  if (row.dialogs) {
    platform_.AnswerDialogOk(KindButtons({1}));
    platform_.AnswerDialogOk(Fields("0", "0", "0", "5"));
  }
  // The tests' stop returns; the shell then throws the failure on.
  EXPECT_THROW(shell_.OnCommand(kCommandProject), Failure);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].failureNumber, kFailureInvalidNumber);
  // The detail must name the file that held the bad number, which is the model in one case and the
  // parameter file in the other.
  EXPECT_EQ(stops_[0].detail.fileName, PathOf(row.stoppedFile));
  EXPECT_GT(stops_[0].detail.lineNumber, 0);
  EXPECT_EQ(platform_.pendingScripts(), 0u);
}

// A failure of another menu command reaches the same stop: a parameter
// file loaded from the menu that holds no numbers.
TEST_F(ProjectionStopTest, AFailureOfTheLoadCommandReachesTheStop) {
  // A plain TEST_F on a fixture with parameters: it has no row, so GetParam() must not be called
  // here.
  shell_.Create();
  Put("scelti.prp", "Parametri\r\nx y z\r\n");
  platform_.AnswerFileDialog(PathOf("scelti.prp"));
  EXPECT_THROW(shell_.OnCommand(kCommandLoadParameters), Failure);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].failureNumber, kFailureInvalidNumber);
  EXPECT_EQ(stops_[0].detail.fileName, PathOf("scelti.prp"));
}

// In the first case the letters x y z stand where the centre's numbers belong. In the second the
// coordinate 1,5 has a comma, which is no number; the preview meets it first but does not stop, so
// the failure comes from the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionStopTest,
    ::testing::Values(StopCase{"ParameterFileBesideTheOutput", "Parametri\r\nx y z\r\n", kSmallModel.data(), false,
                               "uscita.prp"},
                      StopCase{"ModelReadByTheRun", nullptr,
                               "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n 10\r\n1,5\r\n"
                               " 20\r\n5.0\r\n 30\r\n2.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
                               true, "modello.dxf"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilmora::testing
