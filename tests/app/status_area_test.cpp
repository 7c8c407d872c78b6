// The run's status lines and cursors, drawn from its events.

#include "app/status_area.h"

#include <gtest/gtest.h>

#include "params/working_name.h"
#include "support/scripted_platform.h"

namespace quilmora::testing {
namespace {

TEST(StatusAreaRun, TheLinesOfARunAtTheirPlacesBetweenTheCursors) {
  platform::ScriptedPlatform platform;
  WorkingState state;
  const ShellCursors cursors = LoadShellCursors(platform);
  state.inputDxfName = DeriveWorkingName("/tmp/modello.dxf", "dxf");
  state.outputDxfName = DeriveWorkingName("/tmp/uscita.dxf", "dxf");
  StatusArea status(platform, cursors, 1);

  struct Ending {
    bool someNotTransformed;
    bool entitySectionFound;
    std::int64_t entities;
    std::string line;  // drawn where the reading line was
  };
  const std::string blanks(98, ' ');
  const Ending endings[] = {
      {false, true, 3, blanks},
      {true, true, 3, "  ALCUNI PUNTI NON SONO STATI TRASFORMATI" + std::string(50, ' ')},
      {false, false, 0, "  Il modello non contiene entità: non ha la sezione ENTITIES."},
      {false, true, 0, "  Il modello non contiene entità: la sezione ENTITIES è vuota."},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.line);
    platform.ClearJournal();
    DxfRunSummary summary;
    summary.someNotTransformed = ending.someNotTransformed;
    summary.entitySectionFound = ending.entitySectionFound;
    summary.entities = ending.entities;
    status.OnStarted(state);
    status.OnReading(state);
    status.OnProgress(10);
    status.OnFinished(summary);

    const std::vector<std::string>& journal = platform.journal();
    ASSERT_GE(journal.size(), 7u);
    EXPECT_EQ(journal.front(), "cursor wait");
    EXPECT_EQ(journal.back(), "cursor arrow");
    // Every line is drawn over its whole width; the names go without their
    // trailing blanks, for the canvas to fit them.
    const auto& drawn = platform.drawn();
    ASSERT_EQ(drawn.size(), 5u);
    for (const auto& line : drawn) EXPECT_TRUE(line.statusLine) << line.text;
    EXPECT_EQ(drawn[0].x, 10);
    EXPECT_EQ(drawn[0].y, 430);
    EXPECT_EQ(drawn[0].text, "File modello 3D di ingresso: /tmp/modello.dxf");
    EXPECT_EQ(drawn[0].path, "/tmp/modello.dxf");
    EXPECT_EQ(drawn[1].x, 10);
    EXPECT_EQ(drawn[1].y, 450);
    EXPECT_EQ(drawn[1].text, "File modello 3D di uscita: /tmp/uscita.dxf");
    EXPECT_EQ(drawn[2].x, 220);
    EXPECT_EQ(drawn[2].y, 350);
    EXPECT_EQ(drawn[2].text, "Leggo il file: /tmp/modello.dxf");
    EXPECT_EQ(drawn[3].y, 320);
    EXPECT_EQ(drawn[3].text, std::string(24, ' ') + "F I N E     E L A B O R A Z I O N E" + std::string(32, ' '));
    EXPECT_EQ(drawn[3].path, "");
    EXPECT_EQ(drawn[4].x, 220);
    EXPECT_EQ(drawn[4].y, 350);
    EXPECT_EQ(drawn[4].text, ending.line);
  }
}

// A name longer than any line goes whole to the canvas, which shortens it
// to the window's width.
TEST(StatusAreaRun, ALongNameGoesWhole) {
  platform::ScriptedPlatform platform;
  WorkingState state;
  const std::string model = "/" + std::string(60, 'c') + "/" + std::string(60, 'd') + "/modello-dal-nome-lungo.dxf";
  state.inputDxfName = DeriveWorkingName(model, "dxf");
  state.outputDxfName = DeriveWorkingName("/tmp/uscita.dxf", "dxf");
  StatusArea status(platform, ShellCursors{}, 1);
  status.OnStarted(state);
  status.OnReading(state);
  ASSERT_EQ(platform.drawn().size(), 3u);
  EXPECT_EQ(platform.drawn()[0].text, "File modello 3D di ingresso: " + model);
  EXPECT_EQ(platform.drawn()[2].path, model);
}

// A model cut short says so above the end's line, in either mode, and curve
// mode tells the entities it left out as malformed after those behind the
// eye.
TEST(StatusAreaRun, TheClosingLinesTellAModelCutShortAndTheMalformedEntities) {
  platform::ScriptedPlatform platform;
  WorkingState state;
  const ShellCursors cursors = LoadShellCursors(platform);
  state.inputDxfName = DeriveWorkingName("/tmp/modello.dxf", "dxf");
  state.outputDxfName = DeriveWorkingName("/tmp/uscita.dxf", "dxf");
  StatusArea status(platform, cursors, 1);
  struct Case {
    DxfRunSummary::Cut cut;
    bool curveMode;
    std::string warning;  // at x 10, statusBase - 140; none when empty
  };
  const Case cases[] = {
      {DxfRunSummary::Cut::None, false, ""},
      {DxfRunSummary::Cut::None, true, ""},
      {DxfRunSummary::Cut::AtDataEnd, false,
       "Attenzione: il modello finisce alla riga 77 senza EOF: elaborato fin lì."},
      {DxfRunSummary::Cut::AtEndMarker, true,
       "Attenzione: un carattere Ctrl-Z alla riga 77 chiude il contenuto leggibile prima dell'EOF: elaborato fin lì."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    DxfRunSummary summary;
    summary.entitySectionFound = true;
    summary.entities = 3;
    summary.curveMode = c.curveMode;
    summary.cut = c.cut;
    summary.cutLine = 77;
    summary.leftOut = {{"LINE", 1}};
    summary.malformed = {{"POLYLINE", 2}};
    status.OnStarted(state);
    platform.ClearJournal();
    status.OnFinished(summary);
    const auto& drawn = platform.drawn();
    const auto at = [&](int x, int y) -> const std::string* {
      for (const auto& line : drawn)
        if (line.x == x && line.y == y) return &line.text;
      return nullptr;
    };
    const std::string* warning = at(10, 290);
    if (c.warning.empty()) {
      EXPECT_EQ(warning, nullptr);
    } else {
      ASSERT_NE(warning, nullptr);
      EXPECT_EQ(*warning, c.warning);
    }
    if (c.curveMode) {
      const std::string* leftOut = at(220, 370);
      ASSERT_NE(leftOut, nullptr);
      EXPECT_EQ(leftOut->rfind("  Tralasciate dietro l'occhio: LINE 1; Entità malformate o tronche tralasciate: "
                               "POLYLINE 2",
                               0),
                0u)
          << *leftOut;
    }
  }
}

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// An aim that is not the default is named in the closing lines, a saved aim
// coming back unasked: in the default mode on a line of its own under the
// end, in curve mode after the tolerance; an unaimed run draws neither.
TEST(StatusAreaRun, TheClosingLinesNameTheAim) {
  const std::string named = "Direzione di vista: imbardata 30°, beccheggio -12.5°, rollio 0°";
  for (const bool curves : {false, true}) {
    for (const bool aimed : {false, true}) {
      SCOPED_TRACE(std::string(curves ? "curve mode" : "default mode") + (aimed ? ", aimed" : ""));
      platform::ScriptedPlatform platform;
      const ShellCursors cursors = LoadShellCursors(platform);
      StatusArea status(platform, cursors, 1);
      WorkingState state;
      state.inputDxfName = DeriveWorkingName("/tmp/modello.dxf", "dxf");
      state.outputDxfName = DeriveWorkingName("/tmp/uscita.dxf", "dxf");
      state.curves.on = curves;
      if (aimed) state.aim = {30, -12.5L, 0};
      DxfRunSummary summary;
      summary.entitySectionFound = true;
      summary.entities = 1;
      summary.curveMode = curves;
      summary.tolerance = 0.5L;
      status.OnStarted(state);
      status.OnFinished(summary);
      std::size_t naming = 0;
      for (const auto& line : platform.drawn()) {
        if (line.text.find("Direzione di vista") == std::string::npos) continue;
        ++naming;
        if (curves) {
          EXPECT_EQ(line.text, "  Modo curve, tolleranza: 0.5. " + named);
        } else {
          EXPECT_EQ(line.y, 370);
          EXPECT_EQ(line.text, "  " + named + std::string(60, ' '));
        }
      }
      EXPECT_EQ(naming, aimed ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace quilmora::testing
