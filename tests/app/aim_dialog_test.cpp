// The direction of view on the desktop: the dialog's readings and refusals,
// the dialog reopened on the first refused field, the turn by dragging, the
// straight view, the status band's line, the settings kept from one start
// to the next, and the preview that follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/aim_dialog.h"
#include "app/shell_texts.h"
#include "app/status_area.h"
#include "dialog_records.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "shell_fixture.h"

namespace quilmora::testing {
namespace {

AimForm Angles(std::string yaw, std::string pitch, std::string roll, std::string h = "", std::string v = "") {
  AimForm form;
  form.angles = {std::move(yaw), std::move(pitch), std::move(roll)};
  form.field = {std::move(h), std::move(v)};
  return form;
}

AimForm Target(std::string x, std::string y, std::string z, std::string roll = "0") {
  AimForm form;
  form.target = true;
  // What the angle fields hold does not count with a target.
  form.angles = {"?", "?", std::move(roll)};
  form.point = {std::move(x), std::move(y), std::move(z)};
  return form;
}

struct ReadingCase {
  const char* name;
  AimForm form;
  ViewAim aim;
  FieldOfView field;
  std::vector<int> refused;  // the fields refused, in order
  std::string firstMessage;
};

class AimReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(AimReadingTest, TakesTheValuesOrRefusesEachBadField) {
  const ReadingCase& row = GetParam();
  // Seen from a centre away from the origin: a target is measured from it.
  const AimReading reading = ReadAimForm(row.form, Point3{1, 2, 3});
  std::vector<int> refused;
  for (const auto& refusal : reading.refusals) refused.push_back(refusal.fieldId);
  EXPECT_EQ(refused, row.refused);
  if (!row.refused.empty()) {
    ASSERT_FALSE(reading.refusals.empty());
    EXPECT_EQ(reading.refusals.front().message, row.firstMessage);
    return;
  }
  EXPECT_NEAR(static_cast<double>(reading.aim.yaw), static_cast<double>(row.aim.yaw), 1e-12);
  EXPECT_NEAR(static_cast<double>(reading.aim.pitch), static_cast<double>(row.aim.pitch), 1e-12);
  EXPECT_EQ(reading.aim.roll, row.aim.roll);
  EXPECT_EQ(reading.fieldOfView.on, row.field.on);
  EXPECT_EQ(reading.fieldOfView.horizontal, row.field.horizontal);
  EXPECT_EQ(reading.fieldOfView.vertical, row.field.vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AimReadingTest,
    ::testing::Values(
        ReadingCase{"Angles", Angles("30", "15", "-10"), {30, 15, -10}, {}, {}, ""},
        ReadingCase{"TrailingBlanks", Angles("30 ", "-90", "0"), {30, -90, 0}, {}, {}, ""},
        ReadingCase{"PitchBeyondNinety", Angles("0", "90.5", "0"), {}, {}, {kFieldPitch},
                    "Il beccheggio deve essere tra -90 e 90 gradi"},
        ReadingCase{"EveryBadFieldInOrder", Angles("x", "-100", "", "0", "400"), {}, {},
                    {kFieldYaw, kFieldPitch, kFieldRoll, kFieldViewHorizontal, kFieldViewVertical},
                    "Dati errati per l'Imbardata"},
        ReadingCase{"FieldOfViewVerticalAsHorizontal", Angles("0", "0", "0", "120", ""), {}, {true, 120, 120}, {}, ""},
        ReadingCase{"FieldOfViewBoth", Angles("0", "0", "0", "200", "90 "), {}, {true, 200, 90}, {}, ""},
        ReadingCase{"FieldOfViewVerticalAlone", Angles("0", "0", "0", "", "90"), {}, {}, {kFieldViewHorizontal},
                    "Il campo visivo orizzontale deve essere un numero di gradi maggiore di zero e al massimo 360, "
                    "oppure vuoto"},
        // From the centre (1, 2, 3): ahead and to the right, straight up, behind and below.
        ReadingCase{"TargetAheadRight", Target("2", "3", "3", "5"), {45, 0, 5}, {}, {}, ""},
        ReadingCase{"TargetStraightUp", Target("1", "2", "10"), {0, 90, 0}, {}, {}, ""},
        ReadingCase{"TargetBehindBelow", Target("1", "1", "2"), {180, -45, 0}, {}, {}, ""},
        ReadingCase{"TargetAtTheCentre", Target("1", "2", "3"), {}, {}, {kFieldTargetX},
                    "Il punto mirato coincide con il Centro di Proiezione (PV): non dà una direzione"},
        ReadingCase{"TargetNotANumber", Target("1", "y", "z"), {}, {}, {kFieldTargetY},
                    "Dati errati per il Punto mirato"},
        ReadingCase{"TargetWithABadRoll", Target("2", "3", "3", "r"), {}, {}, {kFieldRoll},
                    "Dati errati per il Rollio"}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// A field wider than the kind in effect allows is refused as the batch
// command refuses it; without a kind only the 360 degrees bound.
TEST(AimReading, AFieldBeyondTheKindInEffectIsRefused) {
  AimForm form;
  form.angles = {"0", "0", "0"};
  form.field = {"200", ""};
  const AimReading sphere = ReadAimForm(form, Point3{}, ProjectionKind{1});
  ASSERT_EQ(sphere.refusals.size(), 1u);
  EXPECT_EQ(sphere.refusals.front().fieldId, kFieldViewHorizontal);
  EXPECT_EQ(sphere.refusals.front().message,
            "Il campo visivo oltre il limite del tipo di proiezione 1: H fino a 180°.");
  EXPECT_TRUE(ReadAimForm(form, Point3{}).refusals.empty());
  form.field = {"360", "100"};
  EXPECT_TRUE(ReadAimForm(form, Point3{}, ProjectionKind{3}).refusals.empty());
}

// The template's transfer controls are the record's entries, in order, and
// the straight view's button fills the angles with zeros and chooses them.
TEST(AimDialogTemplateTest, TheRecordMatchesTheControlsAndTheStraightButtonStraightens) {
  for (const bool curveMode : {false, true}) {
    const platform::DialogTemplate dialog = AimDialogTemplate(curveMode);
    EXPECT_EQ(dialog.name, "DIREZIONE");
    std::vector<int> transfer;
    const platform::ControlTemplate* straight = nullptr;
    bool saysNotUsed = false;
    for (const auto& control : dialog.controls) {
      if (control.kind == platform::ControlKind::RadioButton || control.kind == platform::ControlKind::EditField)
        transfer.push_back(control.id);
      if (control.id == kStraightViewButton) straight = &control;
      if (control.text == "Modo curve spento: il campo non si usa.") saysNotUsed = true;
    }
    EXPECT_EQ(saysNotUsed, !curveMode);
    const std::vector<int> expected = {kAimAnglesButton, kAimTargetButton, kFieldYaw,           kFieldPitch,
                                       kFieldRoll,       kFieldTargetX,    kFieldTargetY,       kFieldTargetZ,
                                       kFieldViewHorizontal, kFieldViewVertical};
    ASSERT_EQ(transfer, expected);
    AimForm form = Target("5", "5", "5", "30");
    form.field = {"90", ""};
    platform::TransferRecord record = RecordOf(form);
    ASSERT_EQ(record.size(), expected.size());
    ASSERT_NE(straight, nullptr);
    for (const auto& [id, value] : straight->fills) {
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != id) continue;
        record[i] = value;
        // Choosing one radio button unchooses the other.
        if (i < 2) record[1 - i] = std::int16_t{0};
      }
    }
    const AimReading reading = ReadAimForm(AimFormOf(record), Point3{});
    ASSERT_TRUE(reading.ok());
    EXPECT_TRUE(IsStraight(reading.aim));
    EXPECT_TRUE(reading.fieldOfView.on) << "the field of view stays";
  }
}

TEST(AimTextTest, TellsTheAnglesAndCurveModesFieldOfView) {
  CurveSettings curves;
  EXPECT_EQ(AimText({30, 15, 0}, curves), "Vista: imbardata 30°, beccheggio 15°, rollio 0°");
  EXPECT_EQ(AimText({-12.345L, 0.25L, -0.001L}, curves), "Vista: imbardata -12.35°, beccheggio 0.25°, rollio 0°");
  curves.fieldOfView = {true, 120, 90};
  EXPECT_EQ(AimText({}, curves), "Vista: imbardata 0°, beccheggio 0°, rollio 0°") << "not used outside curve mode";
  curves.on = true;
  EXPECT_EQ(AimText({}, curves), "Vista: imbardata 0°, beccheggio 0°, rollio 0°; campo visivo 120° × 90°");
}

class AimCommandTest : public ShellTest {
 protected:
  // The status band's line of the direction, as last drawn.
  std::string AimLine() const {
    std::string line;
    for (const auto& drawn : platform_.drawn())
      if (drawn.text.rfind("Vista: ", 0) == 0) line = drawn.text;
    return line;
  }
};

// The dialog shows the direction in effect; refused values bring every
// message, then the dialog again with what was typed and the focus in the
// first refused field; OK takes, remembers and tells the values.
TEST_F(AimCommandTest, TheDialogReopensOnTheFirstRefusedFieldAndTakesTheValues) {
  state_.aim = {10, 20, 0};
  const AimForm refused = Angles("45", "95", "z");
  const AimForm mended = Angles("45", "30", "-5", "120", "");
  platform_.AnswerDialogOk(RecordOf(refused));
  platform_.AnswerMessage(platform::kButtonOk);
  platform_.AnswerMessage(platform::kButtonOk);
  platform_.AnswerDialogOk(RecordOf(mended));
  shell_.OnCommand(kCommandAim);
  EXPECT_EQ(platform_.pendingScripts(), 0u);

  const auto& dialogs = platform_.dialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].templateName, "DIREZIONE");
  const AimForm first = AimFormOf(dialogs[0].shown);
  EXPECT_FALSE(first.target);
  EXPECT_EQ(first.angles, (std::array<std::string, 3>{"10.00000", "20.00000", "0.00000"}));
  EXPECT_EQ(first.field, (std::array<std::string, 2>{"", ""}));
  EXPECT_EQ(dialogs[0].focusId, kFieldYaw);
  EXPECT_EQ(AimFormOf(dialogs[1].shown).angles, refused.angles) << "nothing typed is lost";
  EXPECT_EQ(dialogs[1].focusId, kFieldPitch);
  ASSERT_EQ(platform_.messages().size(), 2u);
  EXPECT_EQ(platform_.messages()[0].text, "Il beccheggio deve essere tra -90 e 90 gradi");
  EXPECT_EQ(platform_.messages()[1].text, "Dati errati per il Rollio");
  EXPECT_EQ(platform_.messages()[1].caption, "Dati errati.");

  EXPECT_EQ(state_.aim.yaw, 45);
  EXPECT_EQ(state_.aim.pitch, 30);
  EXPECT_EQ(state_.aim.roll, -5);
  EXPECT_TRUE(state_.curves.fieldOfView.on);
  EXPECT_EQ(state_.curves.fieldOfView.vertical, 120);
  EXPECT_EQ(platform_.settings[kAimSetting], "45,30,-5");
  EXPECT_EQ(platform_.settings[kFieldOfViewSetting], "120,120");
  EXPECT_EQ(AimLine(), "Vista: imbardata 45°, beccheggio 30°, rollio -5°");

  // Cancel keeps everything.
  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandAim);
  EXPECT_EQ(state_.aim.yaw, 45);
  EXPECT_EQ(AimFormOf(platform_.dialogs().back().shown).field, (std::array<std::string, 2>{"120.0000", "120.0000"}));
}

// A target point gives the yaw and pitch from the centre of projection; the
// dialog opens on it again, the point as typed, until the aim is turned
// another way.
TEST_F(AimCommandTest, ATargetPointIsSeenFromTheCentreAndOffered) {
  state_.params.centre = {0, 0, 1.5L};
  // At first the target offered is one unit ahead along the direction.
  state_.aim = {90, 0, 0};
  platform_.AnswerDialogOk(RecordOf(Target("4", "4", "1.5", "10")));
  shell_.OnCommand(kCommandAim);
  const AimForm offered = AimFormOf(platform_.dialogs()[0].shown);
  EXPECT_EQ(offered.point, (std::array<std::string, 3>{"1.00000", "0.00000", "1.50000"}));
  EXPECT_NEAR(static_cast<double>(state_.aim.yaw), 45, 1e-12);
  EXPECT_NEAR(static_cast<double>(state_.aim.pitch), 0, 1e-12);
  EXPECT_EQ(state_.aim.roll, 10);
  EXPECT_EQ(platform_.settings[kAimTargetSetting], "4,4,1.5");

  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandAim);
  const AimForm again = AimFormOf(platform_.dialogs()[1].shown);
  EXPECT_TRUE(again.target);
  EXPECT_EQ(again.point, (std::array<std::string, 3>{"4", "4", "1.5"}));
  EXPECT_EQ(platform_.dialogs()[1].focusId, kFieldTargetX);

  shell_.OnAimDrag(4, 0);
  EXPECT_EQ(platform_.settings[kAimTargetSetting], "");
  platform_.AnswerDialogCancel();
  shell_.OnCommand(kCommandAim);
  EXPECT_FALSE(AimFormOf(platform_.dialogs()[2].shown).target);
}

// Dragging turns the yaw with the motion across (the yaw kept within
// ±180°) and the pitch with the motion up, held within ±90°; each step is
// told and remembered. The straight view brings back the yaw, pitch and
// roll 0.
TEST_F(AimCommandTest, DraggingTurnsTheAimAndTheStraightViewUndoesIt) {
  struct Step {
    int dx, dy;
    Real yaw, pitch;
  };
  state_.aim.roll = 7;
  for (const Step& step : {Step{40, 0, 10, 0}, Step{0, 60, 10, 15}, Step{-80, -20, -10, 10}, Step{0, 1000, -10, 90},
                           Step{760, -2000, 180, -90}, Step{4, 0, -179, -90}}) {
    shell_.OnAimDrag(step.dx, step.dy);
    EXPECT_EQ(state_.aim.yaw, step.yaw) << step.dx << "," << step.dy;
    EXPECT_EQ(state_.aim.pitch, step.pitch) << step.dx << "," << step.dy;
    EXPECT_EQ(state_.aim.roll, 7);
  }
  EXPECT_EQ(AimLine(), "Vista: imbardata -179°, beccheggio -90°, rollio 7°");
  EXPECT_EQ(platform_.settings[kAimSetting], "-179,-90,7");

  // The window grown: the line moves with the band's place, and where it
  // was before is cleared.
  const int before = StatusArea(platform_, shell_.cursors(), shell_.window()).statusBase() + 40;
  platform_.SetClientSize({800, 700});
  platform_.ClearJournal();
  shell_.OnCommand(kCommandStraightView);
  const auto& journal = platform_.journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(),
                      "fill 0," + std::to_string(before) + ",800," + std::to_string(before + 1)),
            journal.end());
  EXPECT_TRUE(IsStraight(state_.aim));
  EXPECT_EQ(AimLine(), "Vista: imbardata 0°, beccheggio 0°, rollio 0°");
  EXPECT_EQ(platform_.settings[kAimSetting], "0,0,0");
  // On its own line, below the run's lines: nothing else is cleared.
  const StatusArea area(platform_, shell_.cursors(), shell_.window());
  EXPECT_EQ(platform_.journal().back(),
            "line 10," + std::to_string(area.statusBase() + 40) + " Vista: imbardata 0°, beccheggio 0°, rollio 0°");
}

// What an earlier start left in the settings is in effect after the next
// one; settings the program could not have written are the defaults.
TEST_F(AimCommandTest, TheNextStartRestoresTheSettings) {
  struct Case {
    const char* angles;
    const char* field;
    ViewAim aim;
    FieldOfView expected;
  };
  for (const Case& c : {Case{"30,-15,5", "120,90", {30, -15, 5}, {true, 120, 90}},
                        Case{"30,95,0", "0,90", {}, {}}, Case{"30,x", "120", {}, {}}, Case{"", "", {}, {}}}) {
    platform::ScriptedPlatform next;
    next.settings = {{kAimSetting, c.angles}, {kFieldOfViewSetting, c.field}};
    WorkingState state;
    ShellWindow shell(state, next);
    shell.Create();
    EXPECT_EQ(state.aim.yaw, c.aim.yaw) << c.angles;
    EXPECT_EQ(state.aim.pitch, c.aim.pitch) << c.angles;
    EXPECT_EQ(state.aim.roll, c.aim.roll) << c.angles;
    EXPECT_EQ(state.curves.fieldOfView.on, c.expected.on) << c.field;
    EXPECT_EQ(state.curves.fieldOfView.vertical, c.expected.vertical) << c.field;
  }
}

// Two points ahead of the origin.
constexpr std::string_view kAhead =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n-1.0\r\n 20\r\n5.0\r\n 30\r\n-1.0\r\n 11\r\n2.0\r\n 21\r\n6.0\r\n 31\r\n1.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// With a model read before, the dialog previews each change that reads
// whole behind it, the drag previews each step; previews asked for faster
// than they are made are coalesced. Cancel shows the last run's picture
// again; after OK the preview stays, as the next run will draw it.
TEST_F(AimCommandTest, ThePreviewFollowsTheDialogAndTheDrag) {
  state_.inputDxfName = WorkingName(Put("modello.dxf", kAhead));
  platform_.AnswerDialog([this](const platform::DialogTemplate&, platform::TransferRecord& record) {
    platform_.ChangeDialog(RecordOf(Angles("3", "0", "0")));
    platform_.ChangeDialog(RecordOf(Angles("3", "x", "0")));  // not taken: no preview
    platform_.ChangeDialog(RecordOf(Angles("3", "4", "0")));
    record = RecordOf(Angles("3", "4", "0"));
    return platform::kButtonCancel;
  });
  shell_.OnCommand(kCommandAim);
  const auto& pictures = platform_.pictures();
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_TRUE(pictures[0].underDialog);
  EXPECT_EQ(pictures[0].note, "Anteprima: Sferica ortografica");
  EXPECT_EQ(pictures[2].list, nullptr) << "Cancel: the last run's picture, none yet";
  EXPECT_TRUE(IsStraight(state_.aim));

  platform_.HoldBackgroundWork(true);
  for (int i = 0; i < 5; ++i) shell_.OnAimDrag(4, 4);
  EXPECT_EQ(state_.aim.yaw, 5);
  EXPECT_EQ(state_.aim.pitch, 5);
  EXPECT_EQ(platform_.RunHeldWork(), 2u) << "the first step, then the last";
  EXPECT_EQ(shell_.picture().previewsBegun(), 4u);
  ASSERT_NE(shell_.picture().preview(), nullptr);
  EXPECT_EQ(platform_.pictures().back().note, "Anteprima: Sferica ortografica");
}

// A line to the right of the origin, and the same turned to lie ahead (a
// point (x, y, z) at (-y, x, z)).
constexpr std::string_view kToTheRight =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n5.0\r\n 20\r\n-1.0\r\n 30\r\n0.0\r\n 11\r\n6.0\r\n 21\r\n2.0\r\n 31\r\n1.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
constexpr std::string_view kTurnedAhead =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n1.0\r\n 20\r\n5.0\r\n 30\r\n0.0\r\n 11\r\n-2.0\r\n 21\r\n6.0\r\n 31\r\n1.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// The preview sees the model in the direction of view: looking along +X
// (yaw 90) the window shows what it shows of the model turned beforehand
// so that +X is ahead, in both modes.
TEST_F(AimCommandTest, ThePreviewIsTheModelSeenInTheDirection) {
  const std::string right = Put("destra.dxf", kToTheRight);
  const std::string ahead = Put("davanti.dxf", kTurnedAhead);
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(curves ? "curve mode" : "default mode");
    CurveSettings settings;
    settings.on = curves;
    settings.tolerance = 0.01L;
    DesktopPicture aimed(platform_);
    aimed.Preview(right, state_.params, settings, ViewAim{90, 0, 0});
    DesktopPicture straight(platform_);
    straight.Preview(ahead, state_.params, settings);
    ASSERT_NE(aimed.preview(), nullptr);
    ASSERT_NE(straight.preview(), nullptr);
    const picture::DisplayList& a = *aimed.preview();
    const picture::DisplayList& b = *straight.preview();
    ASSERT_GT(a.vertices().size(), 1u);
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (std::size_t i = 0; i < a.vertices().size(); ++i) {
      EXPECT_NEAR(a.vertices()[i].x + a.originX(), b.vertices()[i].x + b.originX(), 1e-6) << i;
      EXPECT_NEAR(a.vertices()[i].y + a.originY(), b.vertices()[i].y + b.originY(), 1e-6) << i;
    }
    // Unturned, the model to the right is out of sight in front of the eye.
    DesktopPicture unturned(platform_);
    unturned.Preview(right, state_.params, settings);
    ASSERT_NE(unturned.preview(), nullptr);
    bool differs = unturned.preview()->vertices().size() != a.vertices().size();
    for (std::size_t i = 0; !differs && i < a.vertices().size(); ++i)
      differs = std::fabs(unturned.preview()->vertices()[i].x + unturned.preview()->originX() -
                          (a.vertices()[i].x + a.originX())) > 1e-3;
    EXPECT_TRUE(differs) << "the aim changes the preview";
  }
}

// The kind and centre dialogs of a projection preview the model in the
// direction in effect too.
TEST_F(AimCommandTest, TheProjectionsDialogsPreviewInTheDirection) {
  state_.aim = {90, 0, 0};
  platform_.AnswerFileDialog(Put("destra.dxf", kToTheRight));
  platform_.AnswerFileDialog(PathOf("vista.dxf"));
  platform_.AnswerDialogOk(KindButtons({1}));
  platform_.AnswerDialog([this](const platform::DialogTemplate&, platform::TransferRecord& record) {
    platform_.ChangeDialog(Fields("0", "0", "0", "2"));
    record = Fields("0", "0", "0", "2");
    return platform::kButtonOk;
  });
  shell_.OnCommand(kCommandProject);
  EXPECT_EQ(platform_.pendingScripts(), 0u);
  // The kind's preview as the kind dialog opens, then the centre dialog's
  // with the radius typed.
  ASSERT_GE(platform_.pictures().size(), 2u);
  const auto shownLists = {platform_.pictures()[0].list, platform_.pictures()[1].list};
  EXPECT_TRUE(platform_.pictures()[1].underDialog);
  const std::string ahead = Put("davanti.dxf", kTurnedAhead);
  Real radius = 1;
  for (const auto& list : shownLists) {
    ASSERT_NE(list, nullptr);
    const picture::DisplayList& shown = *list;
    ProjectionParams params = state_.params;
    params.radius = radius;
    DesktopPicture straight(platform_);
    straight.Preview(ahead, params);
    ASSERT_NE(straight.preview(), nullptr);
    ASSERT_EQ(shown.vertices().size(), straight.preview()->vertices().size());
    for (std::size_t i = 0; i < shown.vertices().size(); ++i)
      EXPECT_NEAR(shown.vertices()[i].x + shown.originX(),
                  straight.preview()->vertices()[i].x + straight.preview()->originX(), 1e-6)
          << radius << " " << i;
    radius = 2;
  }
}

// A view chosen since the last run (the dialog, a drag, the straight view)
// holds over the one of the parameter file the run brings in beside its
// output; without a choice the file's holds, as its centre, radius and kind
// do. The view the run used is the one remembered.
TEST_F(AimCommandTest, AViewChosenSinceTheLastRunHoldsOverTheParameterFile) {
  enum class Choice { None, Drag, Straight, Dialog };
  struct Case {
    const char* name;
    Choice choice;
    ViewAim saved;  // in the parameter file beside the output
    ViewAim expected;
  };
  const std::string input = Put("modello.dxf", kAhead);
  int row = 0;
  for (const Case& c : {Case{"a drag", Choice::Drag, {20, 10, 0}, {1, 0, 0}},
                        Case{"the straight view", Choice::Straight, {20, 10, 0}, {0, 0, 0}},
                        Case{"the dialog", Choice::Dialog, {}, {-30, 5, 2}},
                        Case{"no choice", Choice::None, {20, 10, 0}, {20, 10, 0}},
                        Case{"no choice, a file of the straight view", Choice::None, {}, {}}}) {
    SCOPED_TRACE(c.name);
    const std::string output = PathOf("vista" + std::to_string(++row) + ".dxf");
    WorkingState saved;
    saved.parameterName = DeriveWorkingName(output, "prp");
    saved.aim = c.saved;
    SaveParameterFile(saved);

    platform::ScriptedPlatform platform;
    WorkingState state;
    ShellWindow shell(state, platform);
    shell.Create();
    state.aim = {5, 0, 0};  // as the settings left it at the start
    if (c.choice == Choice::Drag) state.aim = {};
    if (c.choice == Choice::Drag) shell.OnAimDrag(4, 0);
    if (c.choice == Choice::Straight) shell.OnCommand(kCommandStraightView);
    if (c.choice == Choice::Dialog) {
      platform.AnswerDialogOk(RecordOf(Angles("-30", "5", "2")));
      shell.OnCommand(kCommandAim);
    }
    platform.AnswerFileDialog(input);
    platform.AnswerFileDialog(output);
    platform.AnswerDialogOk(KindButtons({1}));
    platform.AnswerDialogOk(Fields("0", "0", "0", "1"));
    shell.OnCommand(kCommandProject);
    EXPECT_EQ(platform.pendingScripts(), 0u);
    EXPECT_EQ(state.aim, c.expected);
    // The run saved the view it used, and it is remembered.
    WorkingState read;
    read.parameterName = saved.parameterName;
    RestoreParameterFile(read);
    EXPECT_EQ(read.aim, c.expected);
    WorkingState next;
    RestoreAimSettings(next, platform);
    EXPECT_EQ(next.aim, c.expected);
  }
}

}  // namespace
}  // namespace quilmora::testing
