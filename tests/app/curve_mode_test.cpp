// Curve mode on the desktop: the check items, the tolerance dialog and the
// faces dialog, each
// remembered in the settings and restored at the next start, the dialog's
// refusals, and the closing lines of a curve-mode run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/curve_mode.h"
#include "params/parameter_values.h"
#include "app/shell_texts.h"
#include "app/status_area.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

class CurveModeTest : public ShellTest {};

TEST_F(CurveModeTest, TheCheckItemSwitchesAndIsRemembered) {
  EXPECT_FALSE(state_.curves.on);
  shell_.OnCommand(kCommandCurveMode);
  EXPECT_TRUE(state_.curves.on);
  EXPECT_TRUE(platform_.MenuChecked(kCommandCurveMode));
  shell_.OnCommand(kCommandCurveMode);
  EXPECT_FALSE(state_.curves.on);
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"menu-check 109 on", "setting curve/modo=1",
                                                           "menu-check 109 off", "setting curve/modo=0"}));
}

// The flat picture's check item likewise; it is restored at the next start.
TEST_F(CurveModeTest, TheFlatPictureItemSwitchesAndIsRemembered) {
  shell_.OnCommand(kCommandFlatPicture);
  EXPECT_TRUE(state_.curves.flat);
  EXPECT_FALSE(state_.curves.on);
  shell_.OnCommand(kCommandFlatPicture);
  EXPECT_FALSE(state_.curves.flat);
  EXPECT_EQ(platform_.journal(), (std::vector<std::string>{"menu-check 112 on", "setting curve/piana=1",
                                                           "menu-check 112 off", "setting curve/piana=0"}));
  platform::ScriptedPlatform next;
  next.settings = {{kFlatPictureSetting, "1"}};
  WorkingState state;
  ShellWindow shell(state, next);
  shell.Create();
  EXPECT_TRUE(state.curves.flat);
  EXPECT_TRUE(next.MenuChecked(kCommandFlatPicture));
}

// What an earlier start left in the settings is in effect after the next
// one: the mode with its check mark, and the tolerance.
TEST_F(CurveModeTest, TheNextStartRestoresTheSettings) {
  struct Case {
    const char* mode;
    const char* tolerance;
    bool on;
    Real expected;
  };
  // Settings the program could not have written are the defaults.
  for (const Case& c : {Case{"1", "0.25", true, 0.25L}, Case{"si", "-3", false, 0}, Case{"0", "", false, 0}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kCurveModeSetting, c.mode}, {kToleranceSetting, c.tolerance}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.curves.on, c.on) << c.mode;
    EXPECT_EQ(state.curves.tolerance, c.expected) << c.tolerance;
    EXPECT_EQ(next.MenuChecked(kCommandCurveMode), c.on);
  }
}

// The dialog shows the tolerance (empty for the default), refuses anything
// but a positive number or an empty field, and keeps the tolerance on
// Cancel.
TEST_F(CurveModeTest, TheToleranceDialog) {
  platform_.AnswerDialogOk({std::string("0")});
  platform_.AnswerDialogOk({std::string("abc")});
  platform_.AnswerDialogOk({std::string("1e4932")});
  platform_.AnswerDialogOk({std::string("0.0000009")});
  platform_.AnswerDialogOk({std::string(" 0.05")});
  shell_.OnCommand(kCommandTolerance);
  EXPECT_EQ(state_.curves.tolerance, 0.05L);
  EXPECT_EQ(platform_.settings[kToleranceSetting], "0.05");
  const auto& dialogs = platform_.dialogs();
  ASSERT_EQ(dialogs.size(), 5u);
  EXPECT_EQ(dialogs[0].templateName, "TOLLERANZA");
  EXPECT_EQ(dialogs[0].shown, (platform::TransferRecord{std::string("")}));
  EXPECT_EQ(dialogs[1].shown, (platform::TransferRecord{std::string("0")}));
  EXPECT_EQ(dialogs[4].shown, (platform::TransferRecord{std::string("0.0000009")}));
  ASSERT_EQ(platform_.messages().size(), 4u);
  EXPECT_EQ(platform_.messages()[0].text, "La tolleranza deve essere un numero positivo, oppure vuota");
  EXPECT_EQ(platform_.messages()[2].text, kToleranceTooLarge) << "a number, too large to be written back";
  EXPECT_EQ(platform_.messages()[3].text, kToleranceTooSmall) << "below the last decimal written";

  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandTolerance);
  EXPECT_EQ(state_.curves.tolerance, 0.05L);
  EXPECT_EQ(platform_.dialogs().back().shown, (platform::TransferRecord{std::string("0.05")}));

  platform_.AnswerDialogOk({std::string("")});
  shell_.OnCommand(kCommandTolerance);
  EXPECT_EQ(state_.curves.tolerance, 0);
  EXPECT_EQ(platform_.settings[kToleranceSetting], "");
}

// The limit's dialog shows the limit in effect (the default at first),
// refuses anything but a whole number from 0 on, keeps the limit on
// Cancel, remembers what it takes; the next start restores it, and a
// setting the program could not have written is the default.
TEST_F(CurveModeTest, TheEntityLimitDialogTakesAWholeNumberAndIsRemembered) {
  EXPECT_EQ(state_.curves.maxEntities, kDefaultMaxEntities);
  for (const char* refused : {"-1", "1e6", "abc", "", "99999999999999999999"}) {
    platform_.AnswerDialogOk({std::string(refused)});
  }
  platform_.AnswerDialogOk({std::string(" 0 ")});
  shell_.OnCommand(kCommandEntityLimit);
  EXPECT_EQ(state_.curves.maxEntities, 0u);
  EXPECT_EQ(platform_.settings[kEntityLimitSetting], "0");
  const auto& dialogs = platform_.dialogs();
  ASSERT_EQ(dialogs.size(), 6u);
  EXPECT_EQ(dialogs[0].templateName, "LIMITE");
  EXPECT_EQ(dialogs[0].shown, (platform::TransferRecord{std::string("50000000")}));
  EXPECT_EQ(dialogs[1].shown, (platform::TransferRecord{std::string("-1")}));
  ASSERT_EQ(platform_.messages().size(), 5u);
  for (const auto& message : platform_.messages()) EXPECT_EQ(message.text, kEntityLimitNotANumber);

  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandEntityLimit);
  EXPECT_EQ(state_.curves.maxEntities, 0u);
  platform_.AnswerDialogOk({std::string("200000000")});
  shell_.OnCommand(kCommandEntityLimit);
  EXPECT_EQ(state_.curves.maxEntities, 200000000u);
  EXPECT_EQ(platform_.settings[kEntityLimitSetting], "200000000");

  for (const auto& [setting, expected] : {std::pair{"200000000", std::uint64_t{200000000}}, std::pair{"0", std::uint64_t{0}},
                                          std::pair{"-5", kDefaultMaxEntities}, std::pair{"", kDefaultMaxEntities}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kEntityLimitSetting, setting}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.curves.maxEntities, expected) << setting;
  }
}

// The faces dialog shows the choice in effect (the outline, at first),
// takes and remembers the one chosen with OK, keeps it on Cancel; the next
// start restores it, and a setting the program could not have written is
// the default.
TEST_F(CurveModeTest, TheFacesDialogChoosesAndIsRemembered) {
  using Radios = platform::TransferRecord;
  const auto radios = [](int a, int b, int c) {
    return Radios{std::int16_t(a), std::int16_t(b), std::int16_t(c)};
  };
  EXPECT_EQ(state_.curves.faces, FaceOutput::Outline);
  platform_.AnswerDialogOk(radios(0, 1, 0));
  shell_.OnCommand(kCommandFaces);
  EXPECT_EQ(state_.curves.faces, FaceOutput::Mesh);
  EXPECT_EQ(platform_.settings[kFacesSetting], "mesh");
  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandFaces);
  EXPECT_EQ(state_.curves.faces, FaceOutput::Mesh);
  platform_.AnswerDialogOk(radios(1, 0, 0));
  shell_.OnCommand(kCommandFaces);
  EXPECT_EQ(state_.curves.faces, FaceOutput::Grid);
  EXPECT_EQ(platform_.settings[kFacesSetting], "grid");
  const auto& dialogs = platform_.dialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].templateName, "FACCE");
  EXPECT_EQ(dialogs[0].shown, radios(0, 0, 1));
  EXPECT_EQ(dialogs[1].shown, radios(0, 1, 0));
  EXPECT_EQ(dialogs[2].shown, radios(0, 1, 0));

  for (const auto& [setting, expected] : {std::pair{"grid", FaceOutput::Grid}, std::pair{"mesh", FaceOutput::Mesh},
                                          std::pair{"outline", FaceOutput::Outline},
                                          std::pair{"griglia", FaceOutput::Outline}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kFacesSetting, setting}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.curves.faces, expected) << setting;
  }
}

// The closing lines of a curve-mode run: what it read and wrote, what it
// left out behind the eye, and what it copied as it was.
TEST_F(CurveModeTest, TheClosingLinesSayWhatTheRunWrote) {
  StatusArea lines(platform_, shell_.cursors(), shell_.window());
  DxfRunSummary summary;
  summary.curveMode = true;
  summary.entitySectionFound = true;
  summary.entities = 12;
  summary.entitiesWritten = 40;
  summary.verticesWritten = 150;
  summary.leftOut = {{"LINE", 2}, {"TEXT", 1}};
  summary.copied = {{"3DSOLID", 1}};
  summary.undefinedBlocks = 2;
  summary.hatches = 3;
  summary.someNotTransformed = true;
  platform_.ClearJournal();
  lines.OnFinished(summary);
  std::string drawn;
  for (const std::string& line : platform_.journal()) drawn += line + "\n";
  EXPECT_NE(drawn.find("Entità lette: 12, scritte: 40, vertici scritti: 150"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Tralasciate dietro l'occhio: LINE 2, TEXT 1"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Copiate senza proiezione: 3DSOLID 1, blocchi non definiti 2; tratteggi senza "
                       "riempimento: 3"),
            std::string::npos)
      << drawn;
  EXPECT_EQ(drawn.find("ALCUNI PUNTI"), std::string::npos) << drawn;

  summary.leftOut.clear();
  summary.copied.clear();
  summary.undefinedBlocks = 0;
  summary.hatches = 0;
  platform_.ClearJournal();
  lines.OnFinished(summary);
  drawn.clear();
  for (const std::string& line : platform_.journal()) drawn += line + "\n";
  EXPECT_NE(drawn.find("Nessuna entità tralasciata dietro l'occhio"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Copiate"), std::string::npos) << drawn;
}

// What the batch command prints of a curve-mode run the window says too:
// the tolerance used, the flat picture, and a model without entities.
TEST_F(CurveModeTest, TheClosingLinesTellTheToleranceTheFlatPictureAndAnEmptyModel) {
  struct Case {
    Real tolerance;
    bool flat;
    bool section;
    std::int64_t entities;
    std::string toleranceLine;  // drawn whole at statusBase - 20
    std::string noteLine;       // at statusBase - 40
  };
  const std::string left = "line 220,";
  for (const Case& c :
       {Case{0.004L, false, true, 3, "  Modo curve, tolleranza: 0.004", ""},
        Case{0.5L, true, true, 3, "  Modo curve, tolleranza: 0.5. Immagine piana: Z 0 invece della profondità", ""},
        Case{0.01L, false, true, 0, "  Modo curve, tolleranza: 0.01",
             "  Il modello non contiene entità: la sezione ENTITIES è vuota."},
        Case{0.01L, true, false, 0, "  Modo curve, tolleranza: 0.01. Immagine piana: Z 0 invece della profondità",
             "  Il modello non contiene entità: non ha la sezione ENTITIES."}}) {
    SCOPED_TRACE(c.toleranceLine);
    StatusArea lines(platform_, shell_.cursors(), shell_.window());
    WorkingState state;
    state.curves.on = true;
    state.curves.flat = c.flat;
    DxfRunSummary summary;
    summary.curveMode = true;
    summary.tolerance = c.tolerance;
    summary.entitySectionFound = c.section;
    summary.entities = c.entities;
    platform_.ClearJournal();
    lines.OnStarted(state);
    lines.OnFinished(summary);
    const auto& journal = platform_.journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), left + "410 " + c.toleranceLine), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), left + "390 " + c.noteLine), journal.end());
  }
}

}  // namespace
}  // namespace quilmora::testing
