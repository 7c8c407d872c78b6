// The batch command, run as the built program on copies of the run fixtures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include <string>

#include <sys/stat.h>
#include <vector>

#include "cli_fixture.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "run/projection_run.h"

namespace quilmora {
namespace {

// The command writes what one run of the desktop program writes with the same
// choices.
class SameAsTheRunTest : public BatchCommandTest, public ::testing::WithParamInterface<const char*> {};

// Runs the same model twice, once through the built program and once by calling TransformDxf in
// this process, and compares the output models byte for byte. Each option given to the command has
// its counterpart in the WorkingState below; a change to one side alone makes the results differ.
TEST_P(SameAsTheRunTest, OutputListingAndHistoryMatchTransformDxf) {
  const std::string input = Input(GetParam());
  const Outcome outcome = Cli({"-l", "-k", "1", "-c", "0.5,-3,1", "-r", "5", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.err, "") << "no progress bar when standard error is no terminal";

  WorkingState state;
  state.params.centre = {0.5L, -3, 1};
  state.params.radius = 5;
  state.params.kind = 1;
  state.pointListing = true;
  // The second run gets its own output name, and its parameter file and listing are derived from
  // it, so neither run writes over the other's files in the shared directory.
  const std::string reference = Path("riferimento.dxf");
  state.inputDxfName = DeriveWorkingName(input, "dxf");
  // The command names its history after the input, modello.hst; the direct run must use another
  // name, or both records would land in one file.
  state.historyName = DeriveWorkingName(Path("storico.dxf"), "hst");
  state.outputDxfName = DeriveWorkingName(reference, "dxf");
  state.parameterName = DeriveWorkingName(reference, "prp");
  state.listingName = DeriveWorkingName(reference, "cdr");
  SilentRunEvents events;
  const DxfRunSummary summary = TransformDxf(state, events);
  // A model cut short is written all the same, and the command says so.
  const bool cut = summary.cut != DxfRunSummary::Cut::None;
  // Status 65 goes with a cut model although the output exists and is compared below. ASSERT,
  // because after a refusal there would be no files to compare.
  ASSERT_EQ(outcome.status, cut ? 65 : 0) << outcome.err;
  // Ties the cut to one fixture by name, so the cut branch is known to be exercised and the others
  // are known to be whole. Another cut fixture in the list needs this line changed.
  EXPECT_EQ(cut, std::string(GetParam()) == "cut_inside_group.dxf");
  EXPECT_EQ(outcome.out.find("Attenzione: il modello finisce alla riga ") != std::string::npos, cut) << outcome.out;

  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), ReadWholeFile(reference));
  EXPECT_NE(outcome.out.find("Punti elaborati: " + std::to_string(summary.pointCount) + "\n"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("ALCUNI PUNTI NON SONO STATI TRASFORMATI") != std::string::npos,
            summary.someNotTransformed);
  // The listings differ only in the names of their header and the time.
  const std::string listing = ReadWholeFile(Path("uscita.cdr"));
  const std::string referenceListing = ReadWholeFile(Path("riferimento.cdr"));
  const std::string columns = "   N.      Xpartenza";
  // The comparison starts at the column heading, which skips the header with its names and time.
  // The position is asserted first because substr throws when it is given npos.
  ASSERT_NE(listing.find(columns), std::string::npos);
  EXPECT_EQ(listing.substr(listing.find(columns)), referenceListing.substr(referenceListing.find(columns)));
  EXPECT_EQ(ReadWholeFile(Path("modello.hst")).find("\r\n\r\n"), ReadWholeFile(Path("storico.hst")).find("\r\n\r\n"))
      << "the same header";
}

// Each file name becomes one test, numbered by its place in the list as no name function is given.
// A fixture added here has to run to the end: one that stops or is refused fails the status check.
INSTANTIATE_TEST_SUITE_P(Fixtures, SameAsTheRunTest,
                         ::testing::Values("head_copy.dxf", "code_spellings.dxf", "value_twelve.dxf",
                                           "lwpolyline_2d.dxf", "objects_after_entities.dxf", "not_transformed.dxf",
                                           "negative_zero.dxf", "line_ends_lf.dxf", "line_ends_cr.dxf",
                                           "long_line.dxf", "cut_inside_group.dxf"));

TEST_F(BatchCommandTest, AStopEndsWithItsNumberAndADetailLine) {
  const std::string input = Input("malformed_value.dxf");
  const Outcome outcome = Cli({input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 106);
  EXPECT_NE(outcome.err.find("ERRORE NON RECUPERABILE. TERMINO IL PROGRAMMA.\n"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("riga 20"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(fs::exists(Path("modello.hst"))) << "the history record is written before the model is read";
  // The record's last line tells the stop as standard error's second line
  // does; the third tells what became of the output.
  const std::size_t detailStart = outcome.err.find('\n') + 1;
  const std::size_t detailEnd = outcome.err.find('\n', detailStart);
  const std::string detail = outcome.err.substr(detailStart, detailEnd - detailStart);
  EXPECT_EQ(outcome.err.substr(detailEnd + 1), "Il file di uscita non è stato scritto.\n");
  const std::string history = ReadWholeFile(Path("modello.hst"));
  // The same detail is closed with CR LF in the record, where standard error has a bare LF, so it
  // is cut without its line end and joined to either.
  EXPECT_TRUE(history.ends_with("\r\n\r\nELABORAZIONE INTERROTTA: " + detail + "\r\n")) << history;
}

// One row is one test. The name goes into the test's name, so it must be unique in the table and
// made of letters, digits or underscores; status and message are checked against the process's
// exit status and its standard error.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // "IN" and "OUT" stand for the two models
  int status;
  const char* message;  // part of standard error
};

class ExitStatusTest : public BatchCommandTest, public ::testing::WithParamInterface<UsageCase> {};

// What is refused here must be refused early: neither output, parameter file nor history may
// appear. The first two are named after OUTPUT, the history after INPUT, so the three checks cover
// both names.
TEST_P(ExitStatusTest, RefusedBeforeAnyFileIsWritten) {
  const UsageCase& c = GetParam();
  const std::string input = Input("code_spellings.dxf");
  std::vector<std::string> args;
  // The table is built before any test has its directory, so full paths are put in here. Other
  // arguments pass unchanged: {"IN", "modello.out"} becomes the input's full path and the bare
  // name modello.out.
  for (const std::string& arg : c.args) args.push_back(arg == "IN" ? input : arg == "OUT" ? Path("uscita.dxf") : arg);
  const Outcome outcome = Cli(args);
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("uscita.prp")));
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
}

// Many rows sit just past a limit, to pin the limit itself: pitch 90.000001 against 90, field of
// view 178.9 against 178.85, tolerance 0.0000009 against 0.000001, threads 257 against 256, and
// 18446744073709551616, which is 2 to the 64th. Some fix which refusal comes first: tolerance
// -1e4932 is told as not positive, not as too large, and a picture named like the input is told as
// an unknown format, since its extension is .dxf. Keep the row names unique; the last argument
// turns them into test names.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatusTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, 64, "INPUT OUTPUT"},
        UsageCase{"OneArgument", {"IN"}, 64, "INPUT OUTPUT"},
        UsageCase{"ThreeArguments", {"IN", "OUT", "terzo.dxf"}, 64, "argomento in eccesso: terzo.dxf"},
        UsageCase{"UnknownOption", {"-x", "IN", "OUT"}, 64, "opzione sconosciuta: -x"},
        UsageCase{"OptionWithoutValue", {"IN", "OUT", "-r"}, 64, "manca il valore"},
        UsageCase{"KindZero", {"-k", "0", "IN", "OUT"}, 64, "Tipo di proiezione"},
        UsageCase{"KindThirteen", {"--kind=13", "IN", "OUT"}, 64, "Tipo di proiezione"},
        UsageCase{"KindNotWhole", {"-k", "1.5", "IN", "OUT"}, 64, "Tipo di proiezione"},
        UsageCase{"CentreOfTwo", {"-c", "1,2", "IN", "OUT"}, 64, "Dati errati per il Centro di Proiezione"},
        UsageCase{"CentreOfFour", {"-c", "1,2,3,4", "IN", "OUT"}, 64, "Dati errati per il Centro di Proiezione"},
        UsageCase{"CentreWithComma", {"-c", "1,2,3.5,", "IN", "OUT"}, 64, "Dati errati per il Centro di Proiezione"},
        UsageCase{"CentreNotNumbers", {"-c", "a,b,c", "IN", "OUT"}, 64, "Dati errati per il Centro di Proiezione"},
        UsageCase{"RadiusNotANumber", {"-r", "1,5", "IN", "OUT"}, 64, "Dati errati per il Raggio"},
        UsageCase{"RadiusZero", {"-r", "0", "IN", "OUT"}, 64, "Il raggio deve essere positivo e maggiore di zero"},
        UsageCase{"RadiusNegative", {"-r", "-2", "IN", "OUT"}, 64, "Il raggio deve essere positivo"},
        UsageCase{"PitchBeyondStraightUp", {"--pitch", "90.000001", "IN", "OUT"}, 64,
                  "Dati errati per --pitch: un angolo in gradi da -90 a 90."},
        UsageCase{"PitchBeyondStraightDown", {"--pitch=-91", "IN", "OUT"}, 64, "--pitch"},
        UsageCase{"YawNotANumber", {"--yaw", "nord", "IN", "OUT"}, 64, "Dati errati per --yaw"},
        UsageCase{"YawBeyondATurn", {"--yaw", "361", "IN", "OUT"}, 64, "da -360 a 360"},
        UsageCase{"RollNotANumber", {"--roll", "1,5", "IN", "OUT"}, 64, "Dati errati per --roll"},
        UsageCase{"LookAtWithYaw", {"--look-at", "1,2,3", "--yaw", "10", "IN", "OUT"}, 64,
                  "--look-at non vale con --yaw o --pitch"},
        UsageCase{"LookAtWithPitch", {"--pitch", "0", "--look-at", "1,2,3", "IN", "OUT"}, 64,
                  "--look-at non vale con --yaw o --pitch"},
        UsageCase{"LookAtOfTwo", {"--look-at", "1,2", "IN", "OUT"}, 64, "Dati errati per --look-at"},
        // The centre may come from the parameter file: the target is
        // compared with the centre in effect, still before any file is written.
        UsageCase{"LookAtTheCentre", {"-c", "1,2,3", "--look-at", "1,2,3", "IN", "OUT"}, 64,
                  "Il punto da guardare (--look-at) coincide con il centro di proiezione"},
        UsageCase{"LookAtTheStartCentre", {"--look-at", "0,0,0", "--roll", "5", "IN", "OUT"}, 64,
                  "coincide con il centro di proiezione"},
        UsageCase{"ToleranceWithoutCurves", {"--tolerance", "0.1", "IN", "OUT"}, 64, "--tolerance vale solo con --curves"},
        UsageCase{"FacesWithoutCurves", {"--faces", "mesh", "IN", "OUT"}, 64, "--faces vale solo con --curves."},
        UsageCase{"FacesUnknown", {"--curves", "--faces", "griglia", "IN", "OUT"}, 64,
                  "Dati errati per --faces: grid, mesh oppure outline."},
        UsageCase{"FieldOfViewWithoutCurves", {"--field-of-view", "90", "IN", "OUT"}, 64,
                  "--field-of-view vale solo con --curves."},
        UsageCase{"FieldOfViewZero", {"--curves", "--field-of-view", "0", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view: uno o due angoli in gradi, maggiori di zero (H oppure H,V)."},
        UsageCase{"FieldOfViewNegative", {"--curves", "--field-of-view=-30", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view"},
        UsageCase{"FieldOfViewVerticalZero", {"--curves", "--field-of-view", "90,0", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view"},
        UsageCase{"FieldOfViewVerticalMissing", {"--curves", "--field-of-view", "90,", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view"},
        UsageCase{"FieldOfViewOfThree", {"--curves", "--field-of-view", "90,60,30", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view"},
        UsageCase{"FieldOfViewNotANumber", {"--curves", "--field-of-view", "novanta", "IN", "OUT"}, 64,
                  "Dati errati per --field-of-view"},
        UsageCase{"FieldOfViewBeyondTheSphere", {"--curves", "-k", "2", "--field-of-view", "180.5", "IN", "OUT"}, 64,
                  "--field-of-view oltre il limite del tipo di proiezione 2: H fino a 180°.\n"},
        UsageCase{"FieldOfViewBeyondTheAxis", {"--curves", "-k", "4", "--field-of-view", "360,178.9", "IN", "OUT"}, 64,
                  "--field-of-view oltre il limite del tipo di proiezione 4: H fino a 360°, V fino a 178,85°.\n"},
        UsageCase{"FieldOfViewBeyondTheHorizontalAxis", {"--curves", "-k", "7", "--field-of-view", "179,90", "IN", "OUT"},
                  64, "--field-of-view oltre il limite del tipo di proiezione 7: H fino a 178,85°, V fino a 360°."},
        UsageCase{"FieldOfViewBeyondTheCircles", {"--curves", "-k", "12", "--field-of-view", "90,181", "IN", "OUT"}, 64,
                  "--field-of-view oltre il limite del tipo di proiezione 12: H fino a 180°, V fino a 180°."},
        UsageCase{"FieldOfViewBeyondEveryKind", {"--curves", "--field-of-view", "361", "IN", "OUT"}, 64,
                  "--field-of-view oltre il limite: H fino a 360°, V fino a 360°."},
        UsageCase{"ToleranceZero", {"--curves", "--tolerance", "0", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceNegative", {"--curves", "--tolerance=-1", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceNotANumber", {"--curves", "--tolerance", "1e", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceTooLargeToWrite", {"--curves", "--tolerance", "1e4932", "IN", "OUT"}, 64,
                  "Dati errati per la Tolleranza: un valore così grande non si può scrivere"},
        UsageCase{"ToleranceBelowTheLastDecimal", {"--curves", "--tolerance", "0.0000009", "IN", "OUT"}, 64,
                  "Dati errati per la Tolleranza: un valore così piccolo moltiplicherebbe soltanto i punti scritti"},
        UsageCase{"ToleranceTiny", {"--curves", "--tolerance", "1e-300", "IN", "OUT"}, 64, "al minimo 0.000001"},
        UsageCase{"MaxEntitiesWithoutCurves", {"--max-entities", "5", "IN", "OUT"}, 64,
                  "--max-entities vale solo con --curves."},
        UsageCase{"MaxEntitiesNegative", {"--curves", "--max-entities=-1", "IN", "OUT"}, 64,
                  "Dati errati per il limite di entità: un numero intero da 0 (nessun limite) in su."},
        UsageCase{"MaxEntitiesNotWhole", {"--curves", "--max-entities", "1e6", "IN", "OUT"}, 64, "limite di entità"},
        UsageCase{"MaxEntitiesBeyond64Bits", {"--curves", "--max-entities", "18446744073709551616", "IN", "OUT"}, 64,
                  "limite di entità"},
        UsageCase{"ThreadsZero", {"--curves", "--threads", "0", "IN", "OUT"}, 64,
                  "Dati errati per --threads: un numero intero da 1 a 256."},
        UsageCase{"ThreadsBeyond", {"--curves", "--threads", "257", "IN", "OUT"}, 64, "--threads"},
        UsageCase{"ThreadsNotWhole", {"--threads", "2.5", "IN", "OUT"}, 64, "--threads"},
        UsageCase{"ToleranceNegativeAndTooLarge", {"--curves", "--tolerance", "-1e4932", "IN", "OUT"}, 64,
                  "Dati errati per la Tolleranza: un numero positivo."},
        // Values whose saved text, 1.00000000000000E+4932, the reader refuses.
        UsageCase{"CentreTooLargeToSave", {"-c", "0,-9.999999999999999E4931,0", "IN", "OUT"}, 64,
                  "Dati errati per il Centro di Proiezione: una coordinata così grande non si può salvare"},
        UsageCase{"RadiusTooLargeToSave", {"-r", "9.9999999999999995E+4931", "IN", "OUT"}, 64,
                  "Dati errati per il Raggio: un valore così grande non si può salvare"},
        UsageCase{"MissingInput", {"manca.dxf", "OUT"}, 66, "NON ESISTE il file: manca.dxf"},
        UsageCase{"MissingParameterFile", {"-p", "manca.prp", "IN", "OUT"}, 66, "NON ESISTE il file: manca.prp"},
        UsageCase{"OutputIsInput", {"IN", "IN"}, 73, "Il nome del file di ingresso è uguale a quello di uscita."},
        UsageCase{"OutputDiffersInItsExtension", {"IN", "modello.out"}, 73, "è uguale a quello di uscita"},
        UsageCase{"OutputIsInputByAnotherPath", {"IN", "./modello.dxf"}, 73, "è uguale a quello di uscita"},
        UsageCase{"OutputDirectoryMissing", {"IN", "manca/uscita.dxf"}, 73, "Non ho creato il file DXF di uscita."},
        UsageCase{"PictureOfNoKnownFormat", {"--picture", "vista.jpg", "IN", "OUT"}, 64,
                  "formato dell'immagine non riconosciuto: \"vista.jpg\""},
        UsageCase{"PictureWithoutExtension", {"--picture", "vista", "IN", "OUT"}, 64, "finire con .svg, .pdf o .png"},
        UsageCase{"PngSizeAPage", {"--picture", "v.png", "--picture-size", "A4", "IN", "OUT"}, 64,
                  "per il PNG è la larghezza in pixel"},
        UsageCase{"PngSizeTooSmall", {"--picture", "v.png", "--picture-size", "8", "IN", "OUT"}, 64, "da 16 a 16384"},
        UsageCase{"PageSizeInPixels", {"--picture", "v.pdf", "--picture-size", "800", "IN", "OUT"}, 64,
                  "A4, A3 oppure LARGHEZZAxALTEZZA"},
        UsageCase{"PictureSizeWithoutPicture", {"--picture-size", "A4", "IN", "OUT"}, 64, "valgono solo con --picture"},
        UsageCase{"PictureFrameWithoutPicture", {"--picture-frame", "IN", "OUT"}, 64, "valgono solo con --picture"},
        UsageCase{"PictureInAMissingFolder", {"--picture", "manca/v.svg", "IN", "OUT"}, 73,
                  "Non posso scrivere il file immagine: manca/v.svg"},
        UsageCase{"PictureOverTheInput", {"--picture", "IN", "IN", "OUT"}, 64, "formato dell'immagine"}),
    [](const auto& info) { return std::string(info.param.name); });

// Refused with 65 before anything is written, saying what the file is.
TEST_F(BatchCommandTest, ABinaryDxfOrADrawingIsRefusedWith65) {
  // The first text needs its length, 32, because it holds null bytes and would otherwise end at
  // the first: 18 characters of words, CR LF, the byte 1A, three nulls, SECTION and a closing
  // null.
  const struct {
    std::string content;
    const char* what;
  } cases[] = {
      {std::string("AutoCAD Binary DXF\r\n\x1A\0\0\0SECTION\0", 32), " è un file DXF binario, non un file DXF di testo."},
      {"AC1015\0\0\0\0\0\0\0", " è un disegno DWG, non un file DXF di testo."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string input = Path("modello.dxf");
    WriteWholeFile(input, c.content);
    const Outcome outcome = Cli({input, Path("uscita.dxf")});
    EXPECT_EQ(outcome.status, 65);
    EXPECT_EQ(outcome.err, "Il file " + input + c.what + " Salvarlo come DXF di testo (ASCII) e riprovare.\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(ReadWholeFile(input), c.content);
    EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
    EXPECT_FALSE(fs::exists(Path("uscita.prp")));
    EXPECT_FALSE(fs::exists(Path("modello.hst")));
  }
}

// A model without an entity section, or with an empty one, is copied and
// the summary says it held no entities; one with entities says nothing of it.
TEST_F(BatchCommandTest, TheSummarySaysWhenTheModelHeldNoEntities) {
  // A complete section other than ENTITIES opens each model, so the first case lacks the entity
  // section while still being a well-formed file.
  const std::string head = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n";
  const struct {
    std::string model;
    const char* note;  // nullptr: no such line
  } cases[] = {
      {head + "  0\r\nEOF\r\n", "Il modello non contiene entità: non ha la sezione ENTITIES.\n"},
      {head + "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       "Il modello non contiene entità: la sezione ENTITIES è vuota.\n"},
      {head + "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n"
              " 30\r\n3.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string input = Path("modello.dxf");
    WriteWholeFile(input, c.model);
    // -f is needed from the second case on, because uscita.dxf is still there from the one before.
    const Outcome outcome = Cli({"-f", "-r", "5", input, Path("uscita.dxf")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.find("non contiene entità") != std::string::npos, c.note != nullptr) << outcome.out;
    if (c.note != nullptr) {
      EXPECT_NE(outcome.out.find(std::string(c.note) + "Punti elaborati: 0\n"), std::string::npos) << outcome.out;
      // With nothing to transform the output is a byte-for-byte copy, so the model text itself is
      // the expected result.
      EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), c.model);
    }
  }
}

TEST_F(BatchCommandTest, AnExistingOutputNeedsForce) {
  const std::string input = Input("code_spellings.dxf");
  WriteWholeFile(Path("uscita.dxf"), "vecchi dati\r\n");
  Outcome outcome = Cli({input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 73);
  // 73 also covers other refusals of the output, so the text is searched for --force to tell that
  // it is the existing file that is in the way.
  EXPECT_NE(outcome.err.find("--force"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");

  outcome = Cli({"-f", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");
}

TEST_F(BatchCommandTest, AnOutputLinkedToTheInputIsRefused) {
  const std::string input = Input("code_spellings.dxf");
  fs::create_symlink(input, Path("collegamento.dxf"));
  // Both links have names unlike the input's, so a comparison of names would let them through;
  // only finding that they lead to the same file stops the run from writing over its own model.
  fs::create_hard_link(input, Path("stesso.dxf"));
  for (const char* output : {"collegamento.dxf", "stesso.dxf"}) {
    // -f takes away the refusal for an existing output, which also ends with 73. The message is
    // checked to show that the match with the input is the reason.
    const Outcome outcome = Cli({"-f", input, Path(output)});
    EXPECT_EQ(outcome.status, 73) << output;
    EXPECT_NE(outcome.err.find("è uguale a quello di uscita"), std::string::npos) << outcome.err;
  }
}

// Every file the run writes is compared with the input, following links:
// the parameter file, the listing, the history and the picture, each a hard
// or a symbolic link to the input, are refused with 73 before anything is
// written, and the input stays as it was.
TEST_F(BatchCommandTest, NoFileOfTheRunIsTheInput) {
  const std::string input = Input("code_spellings.dxf");
  const std::string content = ReadWholeFile(input);
  // leaf is the file of the run that will be a link to the input, options what makes the run write
  // that file: the listing needs -l and the picture --picture, while the parameter file and the
  // history need nothing.
  const struct {
    const char* leaf;
    std::vector<std::string> options;
    const char* message;
  } rows[] = {
      {"uscita.prp", {}, "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: "},
      {"uscita.cdr", {"-l"}, "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: "},
      {"modello.hst", {}, "Il file di ingresso ha anche questo nome e sarebbe sovrascritto: "},
      {"vista.svg", {"--picture", "vista.svg"}, "Il file immagine non può essere uno dei modelli: "},
  };
  for (const auto& row : rows) {
    for (const bool symbolic : {false, true}) {
      SCOPED_TRACE(std::string(row.leaf) + (symbolic ? " symbolic" : " hard"));
      const std::string link = Path(row.leaf);
      if (symbolic) {
        fs::create_symlink(input, link);
      } else {
        fs::create_hard_link(input, link);
      }
      std::vector<std::string> args;
      // An option equal to the leaf is replaced with its full path. This touches just the
      // picture's row, where --picture vista.svg becomes --picture and the link's path; -l passes
      // unchanged.
      for (const std::string& option : row.options) args.push_back(option == row.leaf ? link : option);
      args.insert(args.end(), {"-f", input, Path("uscita.dxf")});
      const Outcome outcome = Cli(args);
      EXPECT_EQ(outcome.status, 73);
      EXPECT_NE(outcome.err.find(row.message + link), std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(ReadWholeFile(input), content);
      EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
      // The link has to go before the loop below, which expects none of the four files, and before
      // the next pass, where creating a link under a name in use would throw. The input stays,
      // since remove deletes the link and not what it leads to.
      fs::remove(link);
      for (const char* leaf : {"uscita.prp", "uscita.cdr", "modello.hst", "vista.svg"}) {
        EXPECT_FALSE(fs::exists(Path(leaf))) << leaf;
      }
    }
  }
}

// A folder, a FIFO or a device as the input or as -p is said to be what it
// is (66); the FIFO is never opened, so the command does not wait on it.
TEST_F(BatchCommandTest, ANameThatIsNoFileIsToldAsWhatItIs) {
  const std::string input = Input("code_spellings.dxf");
  fs::create_directory(Path("cartella.dxf"));
  ASSERT_EQ(::mkfifo(Path("canale.dxf").c_str(), 0600), 0);
  // A link to the device gives one without the rights that creating a device node needs. The
  // message expected names the link but describes what it leads to.
  fs::create_symlink("/dev/zero", Path("zero.dxf"));
  fs::create_directory(Path("cartella.prp"));
  ASSERT_EQ(::mkfifo(Path("canale.prp").c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } rows[] = {
      {{Path("cartella.dxf")}, "NON È UN FILE il nome: " + Path("cartella.dxf") + " (è una cartella)\n"},
      {{Path("canale.dxf")}, "NON È UN FILE il nome: " + Path("canale.dxf") + " (è una FIFO, un canale con nome)\n"},
      {{Path("zero.dxf")}, "NON È UN FILE il nome: " + Path("zero.dxf") + " (è un dispositivo)\n"},
      {{"-p", Path("canale.prp"), input},
       "NON È UN FILE il nome: " + Path("canale.prp") + " (è una FIFO, un canale con nome)\n"},
      {{"-p", Path("cartella.prp"), input}, "NON È UN FILE il nome: " + Path("cartella.prp") + " (è una cartella)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    std::vector<std::string> args = row.args;
    args.push_back(Path("uscita.dxf"));
    const Outcome outcome = Cli(args);
    EXPECT_EQ(outcome.status, 66);
    EXPECT_EQ(outcome.err, row.message);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
    EXPECT_FALSE(fs::exists(Path("uscita.prp")));
  }
}

TEST_F(BatchCommandTest, NegativeValuesInBothSpellings) {
  const std::string input = Input("code_spellings.dxf");
  // The same values twice: short options with the value as a separate argument, long ones joined
  // with an equals sign. The separate "-1,2,-3" begins with a dash and must still be taken as the
  // value of -c, not as an option.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-c", "-1,2,-3", "-r", "2.5"}, std::vector<std::string>{"--centre=-1,2,-3", "--radius=2.5"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-f", input, Path("uscita.dxf")});
    const Outcome outcome = Cli(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const ProjectionParams saved = SavedParameters(Path("uscita.dxf"));
    EXPECT_EQ(saved.centre.x, -1);
    EXPECT_EQ(saved.centre.y, 2);
    EXPECT_EQ(saved.centre.z, -3);
    EXPECT_EQ(saved.radius, 2.5L);
  }
}

TEST_F(BatchCommandTest, ParametersComeFromTheOutputsFileThenTheOptions) {
  const std::string input = Input("code_spellings.dxf");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(Path("uscita.dxf"), "prp");
  // In order: centre, radius, kind. Each differs from what the later parameter file holds, so a
  // result shows which source it came from.
  saved.params = ProjectionParams{{4, -6, 1.5L}, 7, 9};
  SaveParameterFile(saved);

  // The file beside the output, then -k over its kind; saved again.
  Outcome outcome = Cli({"-k", "3", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  ProjectionParams now = SavedParameters(Path("uscita.dxf"));
  // Kind 3 is the option's and replaces 9, while the centre and radius, not given as options, keep
  // the file's -6 and 7.
  EXPECT_EQ(now.kind, 3);
  EXPECT_EQ(now.centre.y, -6);
  EXPECT_EQ(now.radius, 7);

  // --params wins over the file beside the output.
  WorkingState loaded;
  // The file on disk is scelti.prp but the option below names scelti.txt, so the run finds it only
  // by putting its own extension on the name.
  loaded.parameterName = DeriveWorkingName(Path("scelti.prp"), "prp");
  loaded.params = ProjectionParams{{1, -2, 3}, 4, 12};
  SaveParameterFile(loaded);
  outcome = Cli({"-f", "-p", Path("scelti.txt"), input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  now = SavedParameters(Path("uscita.dxf"));
  // uscita.prp holds kind 3 from the run before; 12 can come only from the chosen file, whose
  // values have then been saved beside the output in its place.
  EXPECT_EQ(now.kind, 12);
  EXPECT_EQ(now.centre.x, 1);
  EXPECT_EQ(now.radius, 4);
}

// The aim as the other parameters: from the file beside the output, each
// option over its own angle, saved again; a point looked at gives the yaw
// and the pitch from the centre in effect, the roll staying. The summary
// names a saved aim, which comes back on the next run unasked.
TEST_F(BatchCommandTest, TheAimComesFromTheFileThenTheOptions) {
  const std::string input = Input("code_spellings.dxf");
  const std::string output = Path("uscita.dxf");
  // Reads the aim back from the parameter file beside the output. A new WorkingState is used for
  // each call, so nothing left from an earlier read can hide an angle that was not saved.
  const auto savedAim = [&] {
    WorkingState state;
    state.parameterName = DeriveWorkingName(output, "prp");
    RestoreParameterFile(state);
    return state.aim;
  };
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(output, "prp");
  saved.params = ProjectionParams{{0, 0, 1}, 2, 1};
  saved.aim = {30, 10, 5};
  SaveParameterFile(saved);

  Outcome outcome = Cli({"--pitch", "-20", input, output});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // --pitch alone: 10 becomes -20, while yaw 30 and roll 5 are kept from the file.
  EXPECT_EQ(savedAim(), (ViewAim{30, -20, 5}));
  EXPECT_NE(outcome.out.find("Direzione di vista: imbardata 30°, beccheggio -20°, rollio 5°\n"), std::string::npos)
      << outcome.out;

  // Straight up from the centre 0, 0, 1: no heading.
  outcome = Cli({"-f", "--look-at", "0,0,4", input, output});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // The line of sight is 0,0,4 minus 0,0,1, that is 0,0,3: pitch 90, and as it has no horizontal
  // part the yaw is set to 0, dropping the saved 30. Roll 5 is kept.
  EXPECT_EQ(savedAim(), (ViewAim{0, 90, 5}));
  // Towards +X and down from a centre moved by -c.
  outcome = Cli({"-f", "-c", "1,1,1", "--look-at", "3,1,-1", "--roll", "0", input, output});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const ViewAim aim = savedAim();
  // 3,1,-1 minus 1,1,1 is 2,0,-2. Yaw is counted from +Y towards +X, so it is 90, and equal parts
  // across and down give a pitch of -45. The tolerance allows for rounding in the calculation and
  // in the decimal text of the file; the roll is not calculated and must be exact.
  EXPECT_NEAR(aim.yaw, 90, 1e-12L);
  EXPECT_NEAR(aim.pitch, -45, 1e-12L);
  EXPECT_EQ(aim.roll, 0);
  const std::string history = ReadWholeFile(Path("modello.hst"));
  EXPECT_NE(history.find("Direzione di vista (gradi)  imbardata       90.000000 beccheggio      -45.000000 rollio"
                         "        0.000000\r\n"),
            std::string::npos)
      << history;

  // Back straight along +Y: the file of five lines, nothing said.
  outcome = Cli({"-f", "--yaw", "0", "--pitch", "0", input, output});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.find("Direzione di vista"), std::string::npos) << outcome.out;
  // Centre 1,1,1 comes from the -c of the run before, radius 2 and kind 1 from the file saved at
  // the start. With yaw, pitch and roll all 0 no aim line follows the blank fifth line.
  EXPECT_EQ(ReadWholeFile(Path("uscita.prp")),
            "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"
            " 1.00000000000000E+0000  1.00000000000000E+0000  1.00000000000000E+0000\r\n"
            " 2.00000000000000E+0000\r\n"
            "1\r\n"
            "\r\n");
}

// A field of view kept in the parameter file comes back on the next curve
// run (named in its summary and history) and is saved again.
TEST_F(BatchCommandTest, AFieldOfViewComesBackFromTheFile) {
  const std::string input = Input("code_spellings.dxf");
  const std::string output = Path("uscita.dxf");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(output, "prp");
  saved.curves.fieldOfView = {true, 120, 90};
  SaveParameterFile(saved);
  const Outcome outcome = Cli({"--curves", input, output});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // The aim is straight ahead and would go unmentioned by itself; with a field of view the line is
  // printed all the same, zeros included.
  EXPECT_NE(outcome.out.find("Direzione di vista: imbardata 0°, beccheggio 0°, rollio 0°; campo visivo 120° x 90°\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(ReadWholeFile(Path("modello.hst")).find(" campo visivo      120.000000 x       90.000000\r\n"),
            std::string::npos);
  // The field follows the blank line that ends a plain parameter file, so the lines before it keep
  // their places.
  EXPECT_NE(ReadWholeFile(Path("uscita.prp")).find("\r\n\r\nCampo visivo  1.20000000000000E+0002  9.00000000000000E+0001\r\n"),
            std::string::npos);
}

// The kind outside the twelve is refused, naming the file it came from,
// before the output is made (the other sources: cut_model_command_test.cpp).
TEST_F(BatchCommandTest, AKindOutsideTheTwelveFromAFileIsRefused) {
  const std::string input = Input("code_spellings.dxf");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(Path("uscita.dxf"), "prp");
  // Put in the file because a kind of 0 given with -k is refused as a bad option, with another
  // message. SaveParameterFile writes the value as it stands, which lets the test prepare it.
  saved.params.kind = 0;
  SaveParameterFile(saved);
  const std::string before = ReadWholeFile(Path("uscita.prp"));
  const Outcome outcome = Cli({input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 64) << outcome.err;
  EXPECT_EQ(outcome.err, "Il tipo di proiezione 0 letto dal file " + Path("uscita.prp") + " non è tra 1 e 12.\n");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_EQ(ReadWholeFile(Path("uscita.prp")), before);
}

TEST_F(BatchCommandTest, ANonPositiveRadiusFromAFileIsRefusedBeforeTheOutputIsTouched) {
  const std::string input = Input("code_spellings.dxf");
  WriteWholeFile(Path("uscita.dxf"), "vecchi dati\r\n");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(Path("uscita.dxf"), "prp");
  saved.params.radius = 0;
  SaveParameterFile(saved);
  // -f rules out the refusal for an existing output, so the radius from the file is what stops the
  // run; the old text must survive because the check comes before the output is opened.
  const Outcome outcome = Cli({"-f", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 64);
  EXPECT_NE(outcome.err.find("Il raggio deve essere positivo e maggiore di zero"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");
}

TEST_F(BatchCommandTest, ResultsSayWhereTheFilesWent) {
  const std::string input = Input("code_spellings.dxf");
  Outcome outcome = Cli({"-k", "1", "-c", "0,0,0", "-r", "5", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Each text is searched with a newline after it, so it has to reach the end of its line: a count
  // of 30 would not pass for 3. The two plain literals are wrapped in std::string because all
  // items of a braced list in a for loop must have one type.
  for (const std::string& line :
       {"File modello 3D di ingresso: " + input, "File modello 3D di uscita: " + Path("uscita.dxf"),
        "File storico: " + Path("modello.hst"), "File parametri: " + Path("uscita.prp"),
        std::string("Punti elaborati: 3"), std::string("F I N E     E L A B O R A Z I O N E")}) {
    EXPECT_NE(outcome.out.find(line + "\n"), std::string::npos) << line << "\n" << outcome.out;
  }
  // Neither the line nor the file may exist without the listing option; the second run adds it and
  // expects both.
  EXPECT_EQ(outcome.out.find("File punti"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("uscita.cdr")));

  outcome = Cli({"-f", "--listing", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("File punti: " + Path("uscita.cdr") + "\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(Path("uscita.cdr")));
}

// --faces reaches the run: a wall in front of the eye is its outline by
// default, a polyface mesh with mesh, 3DFACEs with grid.
TEST_F(BatchCommandTest, TheFacesOptionChoosesWhatAFaceBecomes) {
  // The wall is a rectangle at Y 3, from -20 to 20 in X and from -10 to 10 in Z, so it stands
  // across the straight view along +Y.
  const std::string input =
      Model("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\n0\r\n 10\r\n-20\r\n 20\r\n3\r\n"
            " 30\r\n-10\r\n 11\r\n20\r\n 21\r\n3\r\n 31\r\n-10\r\n 12\r\n20\r\n 22\r\n3\r\n 32\r\n10\r\n"
            " 13\r\n-20\r\n 23\r\n3\r\n 33\r\n10\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  // present is text the output must hold, absent text it must not. A polyface mesh is itself a
  // POLYLINE in DXF, so its case looks for the flag 64 in group 70 instead of the entity name.
  struct Case {
    std::vector<std::string> faces;
    const char* present;
    const char* absent;
  };
  for (const Case& c : {Case{{}, "\r\nPOLYLINE\r\n", "3DFACE"}, Case{{"--faces", "outline"}, "\r\nPOLYLINE\r\n", "3DFACE"},
                        Case{{"--faces", "mesh"}, "\r\n 70\r\n64\r\n", "3DFACE"},
                        Case{{"--faces", "grid"}, "\r\n3DFACE\r\n", "\r\nPOLYLINE\r\n"}}) {
    std::vector<std::string> arguments = {"-f", "--curves", "-r", "10"};
    arguments.insert(arguments.end(), c.faces.begin(), c.faces.end());
    arguments.insert(arguments.end(), {input, Path("uscita.dxf")});
    const Outcome outcome = Cli(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string written = ReadWholeFile(Path("uscita.dxf"));
    EXPECT_NE(written.find(c.present), std::string::npos) << c.present;
    EXPECT_EQ(written.find(c.absent), std::string::npos) << c.absent;
  }
}

// --field-of-view reaches the run: a wall wider than the field and a line
// across it, in kind 9 (the horizontal circle's X is r sin of its angle,
// the vertical's Y the same), are written within the field and as far as
// its border.
TEST_F(BatchCommandTest, TheFieldOfViewCutsTheRunAtItsBorder) {
  // The wall spans X -20 to 20 at Y 3, and the line X -30 to 30 at Y 5 and Z 0. Seen from the
  // origin their ends lie about 81 degrees to either side, far outside the 30 degrees on each side
  // that a field of 60 allows.
  const std::string input =
      Model("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\n0\r\n 10\r\n-20\r\n 20\r\n3\r\n"
            " 30\r\n-10\r\n 11\r\n20\r\n 21\r\n3\r\n 31\r\n-10\r\n 12\r\n20\r\n 22\r\n3\r\n 32\r\n10\r\n"
            " 13\r\n-20\r\n 23\r\n3\r\n 33\r\n10\r\n  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-30\r\n 20\r\n5\r\n"
            " 30\r\n0\r\n 11\r\n30\r\n 21\r\n5\r\n 31\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  for (const std::string faces : {"grid", "outline"}) {
    const Outcome outcome = Cli({"-f", "--curves", "-k", "9", "-r", "10", "--faces", faces, "--field-of-view", "60,90",
                                 input, Path("uscita.dxf")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string written = ReadWholeFile(Path("uscita.dxf"));
    const std::size_t entities = written.find("ENTITIES");
    ASSERT_NE(entities, std::string::npos);
    // Reading starts on the line after ENTITIES, the value line of a pair, so codes and values
    // stay in step. Starting one line off would take values for codes.
    std::istringstream lines(written.substr(written.find('\n', entities) + 1));
    std::string code, value;
    Real widest = 0, highest = 0;
    int vertices = 0;
    // DXF alternates a code line and a value line, so two are taken per turn. The second read is
    // skipped once the first fails, which ends the loop at the end of the text.
    while (std::getline(lines, code) && std::getline(lines, value)) {
      const int number = std::atoi(code.c_str());
      const Real v = std::strtold(value.c_str(), nullptr);
      // A POLYLINE's own point is (0, 0, elevation): at the centre.
      if (number >= 10 && number <= 13) {
        // Codes 10 to 13 hold the X of a LINE's two ends or a 3DFACE's four corners, and 20 to 23
        // the matching Y. Counting the X values therefore counts the points written.
        widest = std::max(widest, std::fabs(v));
        ++vertices;
      }
      if (number >= 20 && number <= 23) highest = std::max(highest, std::fabs(v));
    }
    if (faces == "grid") {
      // The line gives 2 points and a single face 4, so more than 4 means that parts of the wall
      // were written.
      EXPECT_GT(vertices, 4);
    } else {
      // The wall's own edges lie outside the field and its cuts along the
      // border are invisible: of its outline nothing is written.
      EXPECT_EQ(vertices, 2) << "the line alone";
      EXPECT_EQ(written.find("POLYLINE"), std::string::npos);
    }
    // Within six decimals of 10 sin 30 = 5 across, 10 sin 45 up.
    EXPECT_NEAR(widest, 5, 1e-6) << faces;
    // Half of 90 is 45 degrees, so the border is at about 7.0711. This is an upper bound and not
    // an equality because with outline only the line at Z 0 is written, and its height is 0.
    EXPECT_LE(highest, 10 * std::sin(std::numbers::pi_v<Real> / 4) + 1e-6L) << faces;
  }
}

// The kind in effect may come from the parameter file beside OUTPUT: a
// field beyond that kind's bound is refused there, before any file is
// touched (the output of the run before stays as it was).
TEST_F(BatchCommandTest, AFieldOfViewBeyondTheKindOfTheParameterFileIsRefused) {
  const std::string input = Input("code_spellings.dxf");
  // Saves kind 1 in uscita.prp. The next command gives no -k, so the kind and its bound of 180
  // come from there; 200 lies within the general bound of 360, so it is the saved kind that
  // refuses it.
  ASSERT_EQ(Cli({"-k", "1", "-c", "0,-5,0", input, Path("uscita.dxf")}).status, 0);
  const std::string before = ReadWholeFile(Path("uscita.dxf"));
  const std::string history = ReadWholeFile(Path("modello.hst"));
  Outcome outcome = Cli({"-f", "--curves", "--field-of-view", "200", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 64);
  EXPECT_EQ(outcome.err, "--field-of-view oltre il limite del tipo di proiezione 1: H fino a 180°.\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), before);
  EXPECT_EQ(ReadWholeFile(Path("modello.hst")), history);
  // Within it the run goes ahead.
  outcome = Cli({"-f", "--curves", "--field-of-view", "180", input, Path("uscita.dxf")});
  // 180 is the bound itself, so the limit is inclusive.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
}

// Curve mode's summary: the tolerance, entities read and written, vertices
// written, and what was left out behind the eye, by type.
TEST_F(BatchCommandTest, CurveModeSaysWhatItReadAndWrote) {
  const std::string input = Input("code_spellings.dxf");
  Outcome outcome = Cli({"--curves", "-c", "0,5,0", "-r", "4", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // No --tolerance is given, so 0.004 is the tolerance the run chose by itself; it is a thousandth
  // of the radius 4. The counts are searched by label alone, as their values are not the point
  // here.
  for (const char* text : {"Modo curve, tolleranza: 0.004\n", "Entità lette: ", "Entità scritte: ", "Vertici scritti: "}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << outcome.out;
  }
  outcome = Cli({"-f", "--curves", "--tolerance", "0.5", "-c", "0,1000,0", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // The eye is moved to Y 1000 looking along +Y, so the model lies behind it and entities are left
  // out and named in the summary.
  EXPECT_NE(outcome.out.find("Modo curve, tolleranza: 0.5\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("Entità tralasciate dietro l'occhio, "), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("Immagine piana"), std::string::npos) << outcome.out;
  EXPECT_NE(ReadWholeFile(Path("modello.hst")).find("Modo curve, tolleranza          0.5000000000\r\n"),
            std::string::npos);
  // The flat picture is named below the tolerance.
  outcome = Cli({"-f", "--curves", "--flat", "--tolerance", "0.5", "-c", "0,1000,0", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("Modo curve, tolleranza: 0.5\nImmagine piana: Z 0 invece della profondità\n"),
            std::string::npos)
      << outcome.out;
}

// A model whose blocks would make more entities than the limit stops with
// 221 before writing them, naming the block and the count; --max-entities
// raises the limit, 0 lifts it.
TEST_F(BatchCommandTest, TheBlocksAreBoundedByTheEntityLimit) {
  Outcome outcome = Cli({"--curves", Input("bounds/array_of_a_line.dxf"), Path("uscita.dxf")});
  // The fixture asks for 10000 columns and 10000 rows of one line, 100000000 in all, twice the
  // limit of 50000000 that holds without --max-entities.
  EXPECT_EQ(outcome.status, 221) << outcome.err;
  EXPECT_NE(outcome.err.find("il blocco \"RIGA\" produrrebbe 100000000 entità, oltre il limite di 50000000"),
            std::string::npos)
      << outcome.err;
  // Two rows of three cells: six lines.
  std::string small = ReadWholeFile(kRunData + "bounds/array_of_a_line.dxf");
  // Groups 70 and 71 are the column and row counts of the block insertion. Replacing the text,
  // with its bare LF line ends, leaves 3 columns and 2 rows; if the fixture is ever saved with CR
  // LF, the search finds nothing and the ASSERT stops before replace is called at npos.
  for (const auto& [from, to] : {std::pair{" 70\n10000\n", " 70\n3\n"}, std::pair{" 71\n10000\n", " 71\n2\n"}}) {
    const std::size_t at = small.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    small.replace(at, std::string(from).size(), to);
  }
  const std::string input = Model(small, "piccolo.dxf");
  outcome = Cli({"-f", "--curves", "--max-entities", "5", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 221) << outcome.err;
  EXPECT_NE(outcome.err.find("produrrebbe 6 entità, oltre il limite di 5"), std::string::npos) << outcome.err;
  // The model makes 6 entities: a limit of 5 stopped it above, a limit of exactly 6 lets it
  // through, and 0 means no limit.
  for (const char* limit : {"6", "0"}) {
    outcome = Cli({"-f", "--curves", "--max-entities", limit, input, Path("uscita.dxf")});
    EXPECT_EQ(outcome.status, 0) << limit << outcome.err;
    EXPECT_NE(outcome.out.find("Entità scritte: 6\n"), std::string::npos) << limit << outcome.out;
  }
}

TEST_F(BatchCommandTest, HelpAndVersion) {
  Outcome outcome = Cli({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "quilmora-cli 1.0\n");

  outcome = Cli({"--help"});
  EXPECT_EQ(outcome.status, 0);
  for (const char* text : {"Uso: quilmora-cli", "--kind", "--centre", "--radius", "--params", "--listing", "--force",
                           "--curves", "--tolerance", "--flat", "--faces grid|mesh|outline", "--field-of-view H[,V]", "Modo curve",
                           "Stato di uscita", "65 INPUT è un DXF binario o un disegno DWG",
                           "--picture FILE", "--picture-size", "--picture-frame",
                           "A4, A3"}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
  }
  // The exit statuses in one paragraph, the unwritable picture's with 73's.
  const std::size_t statuses = outcome.out.find("Stato di uscita");
  // Takes the text from the heading up to the next newline, so the statuses must all stand on one
  // line; a break put into that paragraph would hide the later ones from the checks.
  const std::string paragraph = outcome.out.substr(statuses, outcome.out.find('\n', statuses) - statuses);
  EXPECT_NE(paragraph.find("73 OUTPUT"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("immagine di --picture non scrivibile"), std::string::npos) << paragraph;
  EXPECT_EQ(Cli({"-h"}).out, outcome.out);
}

}  // namespace
}  // namespace quilmora
