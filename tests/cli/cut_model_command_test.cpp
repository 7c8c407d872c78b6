// The batch command on models cut short (support/cut_models.h) and on
// parameters no run can take: what it writes, prints and exits with.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/cut_models.h"

namespace quilmora {
namespace {

using testing::CutModel;
using testing::CutModels;

class CutModelCommandTest : public BatchCommandTest {};

// A model cut short is projected as far as it goes, every file written,
// the warning among the results before the end's line, and the command
// exits 65; a Ctrl-Z after the EOF changes nothing. In either mode, with a
// picture too.
TEST_F(CutModelCommandTest, AModelCutShortIsWrittenToItsEndThenTold) {
  for (const CutModel& model : CutModels()) {
    for (const bool curves : {false, true}) {
      SCOPED_TRACE(::testing::Message() << model.name << (curves ? " --curves" : ""));
      const std::string input = Model(model.content, std::string(model.name) + (curves ? "-c" : "") + ".dxf");
      const std::string output = Path(std::string("uscita-") + model.name + (curves ? "-c" : "") + ".dxf");
      const std::string picture = output + ".svg";
      std::vector<std::string> args{"-l", "-c", "0,-10,0", "-r", "10", "--picture", picture, input, output};
      if (curves) args.insert(args.begin(), "--curves");
      const Outcome outcome = Cli(args);
      EXPECT_EQ(outcome.status, model.warning.empty() ? 0 : 65) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      for (const std::string& written : {output, picture, output.substr(0, output.size() - 4) + ".cdr"}) {
        EXPECT_TRUE(fs::exists(written)) << written;
      }
      const std::size_t end = outcome.out.find("F I N E     E L A B O R A Z I O N E\n");
      ASSERT_NE(end, std::string::npos) << outcome.out;
      const std::size_t warning = outcome.out.find("Attenzione: ");
      if (model.warning.empty()) {
        EXPECT_EQ(warning, std::string::npos) << outcome.out;
        continue;
      }
      const std::string line = model.warning + std::to_string(model.line) + " ";
      EXPECT_EQ(outcome.out.find(line), warning) << outcome.out;
      EXPECT_LT(warning, end);
      if (curves) {
        EXPECT_NE(outcome.out.find("Entità lette: " + std::to_string(model.entitiesRead) + "\n"), std::string::npos)
            << outcome.out;
        const std::string written = ReadWholeFile(output);
        EXPECT_EQ(written.substr(written.size() - 23), "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
      }
    }
  }
}

// The Ctrl-Z inside the TEXT, word for word.
TEST_F(CutModelCommandTest, TheCtrlZsLineIsNamed) {
  const std::vector<CutModel> models = CutModels();
  const auto model = std::find_if(models.begin(), models.end(),
                                  [](const CutModel& m) { return std::string(m.name) == "CtrlZInsideTheText"; });
  ASSERT_NE(model, models.end());
  const std::string input = Model(model->content);
  const Outcome outcome = Cli({"--curves", "-c", "0,-10,0", "-r", "10", input, Path("uscita.dxf")});
  EXPECT_EQ(outcome.status, 65);
  EXPECT_NE(outcome.out.find("Entità lette: 1\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\nAttenzione: un carattere Ctrl-Z alla riga 28 chiude il contenuto leggibile prima "
                             "dell'EOF: elaborato fin lì.\nF I N E"),
            std::string::npos)
      << outcome.out;
}

// A parameter file whose kind lies outside the twelve, or that lacks the
// values the run needs (empty, or cut short as a full disk leaves it), is
// refused with 64 and a message naming it, whether given with --params or
// found beside the output; nothing is written, the file stays as it was.
// Options that supply what it lacks let the run go.
TEST_F(CutModelCommandTest, ParametersNoRunCanTakeAreRefusedNamingTheirFile) {
  struct Case {
    const char* name;
    std::string content;
    bool chosen;  // given with --params, else beside the output
    std::vector<std::string> options;
    int status;
    std::string before;  // the message before the file's name
    std::string after;   // and after it
  };
  const std::string banner = "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n";
  const std::string values = banner + " 0.0E+00 0.0E+00 0.0E+00\r\n 5.0E+00\r\n";
  const std::string kind = "Il tipo di proiezione ";
  const std::string outside = " non è tra 1 e 12.\n";
  const std::string file = "Il file parametri ";
  const std::string incomplete = " è vuoto o incompleto (valori letti: ";
  const std::string listed = " di 5: centro X Y Z, raggio, tipo di proiezione). Annullo il comando.\n";
  const Case cases[] = {
      {"Kind99Chosen", values + "99\r\n", true, {}, 64, kind + "99 letto dal file ", outside},
      {"KindMinus3Beside", values + "-3\r\n", false, {}, 64, kind + "-3 letto dal file ", outside},
      {"KindBeyond16Bits", values + "70000\r\n", true, {}, 64, kind + "70000 letto dal file ", outside},
      {"EmptyChosen", "", true, {}, 64, file, incomplete + "0" + listed},
      {"EmptyBeside", "", false, {}, 64, file, incomplete + "0" + listed},
      {"NoKind", values, false, {}, 64, file, incomplete + "4" + listed},
      {"CutInTheCentre", banner + " 1.0E+00 2.0", true, {}, 64, file, incomplete + "2" + listed},
      {"CutButTheOptionsSupplyIt", banner + " 1.0E+00 2.0", false, {"-k", "2", "-r", "3"}, 0, "", ""},
      {"KindOverriddenByTheOption", values + "99\r\n", false, {"-k", "2"}, 0, "", ""},
  };
  const std::string input = Input("code_spellings.dxf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = Path(std::string("uscita-") + c.name + ".dxf");
    const std::string parameters =
        c.chosen ? Path(std::string(c.name) + ".prp") : Path(std::string("uscita-") + c.name + ".prp");
    WriteWholeFile(parameters, c.content);
    std::vector<std::string> args = c.options;
    if (c.chosen) args.insert(args.end(), {"-p", parameters});
    args.insert(args.end(), {input, output});
    const Outcome outcome = Cli(args);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    if (c.status == 0) {
      EXPECT_TRUE(fs::exists(output));
      continue;
    }
    EXPECT_EQ(outcome.err, c.before + parameters + c.after);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ReadWholeFile(parameters), c.content);
  }
}

}  // namespace
}  // namespace quilmora
