// Curve mode's hidden lines on the desktop: the dialog of the "Proietta"
// menu, remembered in the settings and restored at the next start; the run
// and the preview that use it, the preview of a large model without them
// and saying so.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/curve_mode.h"
#include "app/desktop_picture.h"
#include "app/shell_texts.h"
#include "dialog_records.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

using Radios = platform::TransferRecord;
Radios RadiosOf(int a, int b, int c) { return Radios{std::int16_t(a), std::int16_t(b), std::int16_t(c)}; }

class HiddenLinesDeskTest : public ShellTest {
 protected:
  // The house, with `behind` short lines inside it, behind its front wall
  // as the eye at 5,-2,1.6 sees it, on layer DIETRO.
  std::string House(int behind) {
    std::string text = ReadWholeFile(std::string(QUILMORA_SOURCE_DIR) + "/examples/casa.dxf");
    const std::string end = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_TRUE(text.ends_with(end));
    text.resize(text.size() - end.size());
    for (int i = 0; i < behind; ++i) {
      const double x = 2 + 6.0 * i / behind;
      text += "  0\r\nLINE\r\n  8\r\nDIETRO\r\n 10\r\n" + std::to_string(x) + "\r\n 20\r\n12.0\r\n 30\r\n1.0\r\n 11\r\n" +
              std::to_string(x) + "\r\n 21\r\n12.0\r\n 31\r\n3.0\r\n";
    }
    return text + end;
  }
};

// The dialog shows the choice in effect ("Mostra tutto" at first), takes
// and remembers the one chosen with OK, keeps it on Cancel; the next start
// restores it, and a setting the program could not have written is the
// default.
TEST_F(HiddenLinesDeskTest, TheDialogChoosesAndIsRemembered) {
  EXPECT_EQ(state_.curves.hidden, HiddenLines::Shown);
  platform_.AnswerDialogOk(RadiosOf(0, 1, 0));
  shell_.OnCommand(kCommandHiddenLines);
  EXPECT_EQ(state_.curves.hidden, HiddenLines::Removed);
  EXPECT_EQ(platform_.settings[kHiddenLinesSetting], "remove");
  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandHiddenLines);
  EXPECT_EQ(state_.curves.hidden, HiddenLines::Removed);
  platform_.AnswerDialogOk(RadiosOf(0, 0, 1));
  shell_.OnCommand(kCommandHiddenLines);
  EXPECT_EQ(state_.curves.hidden, HiddenLines::OnLayers);
  EXPECT_EQ(platform_.settings[kHiddenLinesSetting], "layer");
  platform_.AnswerDialogOk(RadiosOf(1, 0, 0));
  shell_.OnCommand(kCommandHiddenLines);
  EXPECT_EQ(state_.curves.hidden, HiddenLines::Shown);
  EXPECT_EQ(platform_.settings[kHiddenLinesSetting], "show");
  const auto& dialogs = platform_.dialogs();
  ASSERT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(dialogs[0].templateName, "NASCOSTE");
  EXPECT_EQ(dialogs[0].shown, RadiosOf(1, 0, 0));
  EXPECT_EQ(dialogs[1].shown, RadiosOf(0, 1, 0));
  EXPECT_EQ(dialogs[2].shown, RadiosOf(0, 1, 0));
  EXPECT_EQ(dialogs[3].shown, RadiosOf(0, 0, 1));

  std::vector<std::string> texts;
  for (const auto& control : HiddenLinesDialogTemplate().controls) {
    if (control.kind == platform::ControlKind::RadioButton) texts.push_back(control.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Mostra tutto", "Togli (remove)", "Su layer propri (layer)"}));

  for (const auto& [setting, expected] :
       {std::pair{"remove", HiddenLines::Removed}, std::pair{"layer", HiddenLines::OnLayers},
        std::pair{"show", HiddenLines::Shown}, std::pair{"togli", HiddenLines::Shown}, std::pair{"", HiddenLines::Shown}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kHiddenLinesSetting, setting}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.curves.hidden, expected) << setting;
  }
}

// A run of the desktop in curve mode does as the dialog chose: the lines
// behind the front wall left out, or on their dashed layer in the file and
// in the picture shown.
TEST_F(HiddenLinesDeskTest, TheRunDoesAsChosen) {
  const std::string input = Put("casa.dxf", House(3));
  struct Case {
    Radios choice;
    bool hiddenLayer;
    bool linesBehind;
  };
  for (const Case& c : {Case{RadiosOf(1, 0, 0), false, true}, Case{RadiosOf(0, 1, 0), false, false},
                        Case{RadiosOf(0, 0, 1), true, false}}) {
    state_.curves.on = true;
    platform_.AnswerDialogOk(c.choice);
    shell_.OnCommand(kCommandHiddenLines);
    platform_.AnswerFileDialog(input);
    platform_.AnswerFileDialog(PathOf("vista.dxf"));
    if (std::filesystem::exists(PathOf("vista.dxf"))) platform_.AnswerMessage(platform::kButtonYes);
    platform_.AnswerDialogOk(KindButtons({5}));
    platform_.AnswerDialogOk(Fields("5", "-2", "1.6", "10"));
    shell_.OnCommand(kCommandProject);
    ASSERT_EQ(platform_.pendingScripts(), 0u);
    const std::string output = ReadWholeFile(PathOf("vista.dxf"));
    EXPECT_EQ(output.find("DIETRO-NASCOSTE") != std::string::npos, c.hiddenLayer);
    EXPECT_EQ(output.find("\nDIETRO\r\n") != std::string::npos, c.linesBehind);
    const picture::DisplayList& shown = *platform_.pictures().back().list;
    bool dashedDrawn = false;
    for (const picture::Piece& piece : shown.pieces()) dashedDrawn = dashedDrawn || shown.layers()[piece.layer].dashed;
    EXPECT_EQ(dashedDrawn, c.hiddenLayer);
  }
}

// The preview of a small model shows the hidden lines as the run will; that
// of a model beyond kHiddenLinesPreviewBytes shows every line, and says so.
TEST_F(HiddenLinesDeskTest, ThePreviewLeavesThemOutOfALargeModelAndSaysSo) {
  CurveSettings curves;
  curves.on = true;
  curves.hidden = HiddenLines::OnLayers;
  const ProjectionParams params{{5, -2, 1.6L}, 10, 5};
  struct Case {
    int behind;
    bool large;
  };
  for (const Case& c : {Case{3, false}, Case{25000, true}}) {
    const std::string input = Put(c.large ? "grande.dxf" : "piccola.dxf", House(c.behind));
    ASSERT_EQ(std::filesystem::file_size(input) > kHiddenLinesPreviewBytes, c.large);
    DesktopPicture picture(platform_);
    picture.SetWindow(platform_.mainWindow());
    picture.Preview(input, params, curves);
    ASSERT_FALSE(platform_.pictures().empty());
    const auto& last = platform_.pictures().back();
    ASSERT_NE(last.list, nullptr);
    const std::string note = PictureNote(*last.list, true, params, true);
    EXPECT_EQ(last.note, c.large ? note + kPreviewWithoutHiddenLines : note);
    if (c.large) {
      EXPECT_EQ(last.note, "Anteprima: Cilindrica verticale con sviluppo sul piano (modo curve), senza linee nascoste: "
                           "modello grande");
    }
    bool behindDashed = false, behindShown = false;
    for (const picture::Piece& piece : last.list->pieces()) {
      const picture::PictureLayer& layer = last.list->layers()[piece.layer];
      behindDashed = behindDashed || (layer.name == "DIETRO-NASCOSTE" && layer.dashed);
      behindShown = behindShown || layer.name == "DIETRO";
    }
    EXPECT_EQ(behindDashed, !c.large) << c.behind;
    EXPECT_EQ(behindShown, c.large) << c.behind;
    picture.EndPreview();
  }
}

}  // namespace
}  // namespace quilmora::testing
