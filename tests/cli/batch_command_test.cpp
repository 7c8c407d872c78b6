// The batch command, run as the built program on copies of the run fixtures.

#include <gtest/gtest.h>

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

TEST_P(SameAsTheRunTest, OutputListingAndHistoryMatchTransformDxf) {
  const std::string input = Input(GetParam());
  const Outcome outcome = Cli({"-l", "-k", "1", "-c", "0.5,-3,1", "-r", "5", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "") << "no progress bar when standard error is no terminal";

  WorkingState state;
  state.params.centre = {0.5L, -3, 1};
  state.params.radius = 5;
  state.params.kind = 1;
  state.pointListing = true;
  const std::string reference = Path("riferimento.dxf");
  state.inputDxfName = DeriveWorkingName(input, "dxf");
  state.historyName = DeriveWorkingName(Path("storico.dxf"), "hst");
  state.outputDxfName = DeriveWorkingName(reference, "dxf");
  state.parameterName = DeriveWorkingName(reference, "prp");
  state.listingName = DeriveWorkingName(reference, "cdr");
  SilentRunEvents events;
  const DxfRunSummary summary = TransformDxf(state, events);

  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), ReadWholeFile(reference));
  EXPECT_NE(outcome.out.find("Punti elaborati: " + std::to_string(summary.pointCount) + "\n"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("ALCUNI PUNTI NON SONO STATI TRASFORMATI") != std::string::npos,
            summary.someNotTransformed);
  // The listings differ only in the names of their header and the time.
  const std::string listing = ReadWholeFile(Path("uscita.cdr"));
  const std::string referenceListing = ReadWholeFile(Path("riferimento.cdr"));
  const std::string columns = "   N.      Xpartenza";
  ASSERT_NE(listing.find(columns), std::string::npos);
  EXPECT_EQ(listing.substr(listing.find(columns)), referenceListing.substr(referenceListing.find(columns)));
  EXPECT_EQ(ReadWholeFile(Path("modello.hst")).find("\r\n\r\n"), ReadWholeFile(Path("storico.hst")).find("\r\n\r\n"))
      << "the same header";
}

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
  EXPECT_TRUE(history.ends_with("\r\n\r\nELABORAZIONE INTERROTTA: " + detail + "\r\n")) << history;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // "IN" and "OUT" stand for the two models
  int status;
  const char* message;  // part of standard error
};

class ExitStatusTest : public BatchCommandTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ExitStatusTest, RefusedBeforeAnyFileIsWritten) {
  const UsageCase& c = GetParam();
  const std::string input = Input("code_spellings.dxf");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "IN" ? input : arg == "OUT" ? Path("uscita.dxf") : arg);
  const Outcome outcome = Cli(args);
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
  EXPECT_FALSE(fs::exists(Path("uscita.prp")));
  EXPECT_FALSE(fs::exists(Path("modello.hst")));
}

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
        UsageCase{"ToleranceWithoutCurves", {"--tolerance", "0.1", "IN", "OUT"}, 64, "--tolerance vale solo con --curves"},
        UsageCase{"FacesWithoutCurves", {"--faces", "mesh", "IN", "OUT"}, 64, "--faces vale solo con --curves."},
        UsageCase{"FacesUnknown", {"--curves", "--faces", "griglia", "IN", "OUT"}, 64,
                  "Dati errati per --faces: grid, mesh oppure outline."},
        UsageCase{"ToleranceZero", {"--curves", "--tolerance", "0", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceNegative", {"--curves", "--tolerance=-1", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceNotANumber", {"--curves", "--tolerance", "1e", "IN", "OUT"}, 64, "Tolleranza"},
        UsageCase{"ToleranceTooLargeToWrite", {"--curves", "--tolerance", "1e4932", "IN", "OUT"}, 64,
                  "Dati errati per la Tolleranza: un valore così grande non si può scrivere"},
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
    const Outcome outcome = Cli({"-f", "-r", "5", input, Path("uscita.dxf")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.find("non contiene entità") != std::string::npos, c.note != nullptr) << outcome.out;
    if (c.note != nullptr) {
      EXPECT_NE(outcome.out.find(std::string(c.note) + "Punti elaborati: 0\n"), std::string::npos) << outcome.out;
      EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), c.model);
    }
  }
}

TEST_F(BatchCommandTest, AnExistingOutputNeedsForce) {
  const std::string input = Input("code_spellings.dxf");
  WriteWholeFile(Path("uscita.dxf"), "vecchi dati\r\n");
  Outcome outcome = Cli({input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 73);
  EXPECT_NE(outcome.err.find("--force"), std::string::npos) << outcome.err;
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");

  outcome = Cli({"-f", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");
}

TEST_F(BatchCommandTest, AnOutputLinkedToTheInputIsRefused) {
  const std::string input = Input("code_spellings.dxf");
  fs::create_symlink(input, Path("collegamento.dxf"));
  fs::create_hard_link(input, Path("stesso.dxf"));
  for (const char* output : {"collegamento.dxf", "stesso.dxf"}) {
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
      for (const std::string& option : row.options) args.push_back(option == row.leaf ? link : option);
      args.insert(args.end(), {"-f", input, Path("uscita.dxf")});
      const Outcome outcome = Cli(args);
      EXPECT_EQ(outcome.status, 73);
      EXPECT_NE(outcome.err.find(row.message + link), std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(ReadWholeFile(input), content);
      EXPECT_FALSE(fs::exists(Path("uscita.dxf")));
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
  saved.params = ProjectionParams{{4, -6, 1.5L}, 7, 9};
  SaveParameterFile(saved);

  // The file beside the output, then -k over its kind; saved again.
  Outcome outcome = Cli({"-k", "3", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  ProjectionParams now = SavedParameters(Path("uscita.dxf"));
  EXPECT_EQ(now.kind, 3);
  EXPECT_EQ(now.centre.y, -6);
  EXPECT_EQ(now.radius, 7);

  // --params wins over the file beside the output.
  WorkingState loaded;
  loaded.parameterName = DeriveWorkingName(Path("scelti.prp"), "prp");
  loaded.params = ProjectionParams{{1, -2, 3}, 4, 12};
  SaveParameterFile(loaded);
  outcome = Cli({"-f", "-p", Path("scelti.txt"), input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  now = SavedParameters(Path("uscita.dxf"));
  EXPECT_EQ(now.kind, 12);
  EXPECT_EQ(now.centre.x, 1);
  EXPECT_EQ(now.radius, 4);
}

TEST_F(BatchCommandTest, AKindOutsideTheTwelveFromAFileStaysAndTransformsNothing) {
  const std::string input = Input("code_spellings.dxf");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(Path("uscita.dxf"), "prp");
  saved.params.kind = 0;
  SaveParameterFile(saved);
  const Outcome outcome = Cli({input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("Punti non trasformati: 3\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\nALCUNI PUNTI NON SONO STATI TRASFORMATI\n"), std::string::npos) << outcome.out;
  EXPECT_EQ(SavedParameters(Path("uscita.dxf")).kind, 0);
}

TEST_F(BatchCommandTest, ANonPositiveRadiusFromAFileIsRefusedBeforeTheOutputIsTouched) {
  const std::string input = Input("code_spellings.dxf");
  WriteWholeFile(Path("uscita.dxf"), "vecchi dati\r\n");
  WorkingState saved;
  saved.parameterName = DeriveWorkingName(Path("uscita.dxf"), "prp");
  saved.params.radius = 0;
  SaveParameterFile(saved);
  const Outcome outcome = Cli({"-f", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 64);
  EXPECT_NE(outcome.err.find("Il raggio deve essere positivo e maggiore di zero"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(Path("uscita.dxf")), "vecchi dati\r\n");
}

TEST_F(BatchCommandTest, ResultsSayWhereTheFilesWent) {
  const std::string input = Input("code_spellings.dxf");
  Outcome outcome = Cli({"-k", "1", "-c", "0,0,0", "-r", "5", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const std::string& line :
       {"File modello 3D di ingresso: " + input, "File modello 3D di uscita: " + Path("uscita.dxf"),
        "File storico: " + Path("modello.hst"), "File parametri: " + Path("uscita.prp"),
        std::string("Punti elaborati: 3"), std::string("F I N E     E L A B O R A Z I O N E")}) {
    EXPECT_NE(outcome.out.find(line + "\n"), std::string::npos) << line << "\n" << outcome.out;
  }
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
  const std::string input =
      Model("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\n0\r\n 10\r\n-20\r\n 20\r\n3\r\n"
            " 30\r\n-10\r\n 11\r\n20\r\n 21\r\n3\r\n 31\r\n-10\r\n 12\r\n20\r\n 22\r\n3\r\n 32\r\n10\r\n"
            " 13\r\n-20\r\n 23\r\n3\r\n 33\r\n10\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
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

// Curve mode's summary: the tolerance, entities read and written, vertices
// written, and what was left out behind the eye, by type.
TEST_F(BatchCommandTest, CurveModeSaysWhatItReadAndWrote) {
  const std::string input = Input("code_spellings.dxf");
  Outcome outcome = Cli({"--curves", "-c", "0,5,0", "-r", "4", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const char* text : {"Modo curve, tolleranza: 0.004\n", "Entità lette: ", "Entità scritte: ", "Vertici scritti: "}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << outcome.out;
  }
  outcome = Cli({"-f", "--curves", "--tolerance", "0.5", "-c", "0,1000,0", input, Path("uscita.dxf")});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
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

TEST_F(BatchCommandTest, HelpAndVersion) {
  Outcome outcome = Cli({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "quilmora-cli 1.0\n");

  outcome = Cli({"--help"});
  EXPECT_EQ(outcome.status, 0);
  for (const char* text : {"Uso: quilmora-cli", "--kind", "--centre", "--radius", "--params", "--listing", "--force",
                           "--curves", "--tolerance", "--flat", "--faces grid|mesh|outline", "Modo curve",
                           "Stato di uscita", "65 INPUT è un DXF binario o un disegno DWG",
                           "--picture FILE", "--picture-size", "--picture-frame",
                           "A4, A3"}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
  }
  // The exit statuses in one paragraph, the unwritable picture's with 73's.
  const std::size_t statuses = outcome.out.find("Stato di uscita");
  const std::string paragraph = outcome.out.substr(statuses, outcome.out.find('\n', statuses) - statuses);
  EXPECT_NE(paragraph.find("73 OUTPUT"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("immagine di --picture non scrivibile"), std::string::npos) << paragraph;
  EXPECT_EQ(Cli({"-h"}).out, outcome.out);
}

}  // namespace
}  // namespace quilmora
