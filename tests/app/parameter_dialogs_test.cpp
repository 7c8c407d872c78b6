// The kind dialog and the centre-and-radius dialog: what they show, what
// they accept, the messages in their order and the parameter file saved.

#include <gtest/gtest.h>

#include <cmath>

#include "app/parameter_dialogs.h"
#include "dialog_records.h"
#include "params/parameter_file.h"
#include "params/parameter_values.h"
#include "params/working_name.h"
#include "shell_fixture.h"
#include "textio/real_format.h"

namespace quilmora::testing {
namespace {

// Checks how numbers become field texts and how the two dialogs turn the user's answers into the
// parameters in the state. A test queues the answers on the scripted platform first, since the
// dialog function runs to its end in one call, then compares the recorded dialogs and messages
// with the values left in state_. The texts of FieldText are both what the centre dialog shows and
// what OK reads back, so a change of that format also changes the values kept.
struct FieldCase {
  Real value;
  const char* shown;
};

class FieldTextTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTextTest, ShowsAnEightCharacterTextThatReadsBack) {
  const FieldCase& row = GetParam();
  const std::string shown = FieldText(row.value);
  EXPECT_EQ(shown, row.shown);
  const ParsedReal back = ParseReal(shown);
  EXPECT_EQ(back.errorPosition, 0);
  // Read back, the text is the value to its last shown digit.
  if (row.value != 0) {
    // The widest gap is in the last row: -1.23456e300 shown as -123E298 is off by about 0.4
    // percent, within the 1 percent allowed. Zero is left out because the difference is divided by
    // the value.
    EXPECT_LT(std::fabs(back.value - row.value) / std::fabs(row.value), 1e-2L) << shown;
  }
}

// Fixed texts are cut at eight characters, not rounded there: 123.456789 gives 123.4567. Exponent
// texts are rounded, so 123456789 gives 123457E3, and a minus sign costs a digit, as in -12346E3.
// 99999999.999999 goes to 1E8 because rounding to five decimals carries it to nine integer digits.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldTextTest,
    ::testing::Values(FieldCase{0, "0.00000"}, FieldCase{1, "1.00000"}, FieldCase{-5, "-5.00000"},
                      FieldCase{123.456789L, "123.4567"}, FieldCase{-1234.5L, "-1234.50"},
                      FieldCase{12345678.9L, "12345678"}, FieldCase{-9999999.5L, "-9999999"},
                      FieldCase{-0.0025L, "-0.00250"},
                      // The integer part alone does not fit: the nearest exponent text.
                      FieldCase{1e8L, "1E8"}, FieldCase{123456789, "123457E3"}, FieldCase{-1e7L, "-1E7"},
                      FieldCase{-12345678, "-12346E3"}, FieldCase{99999999.999999L, "1E8"},
                      FieldCase{2.5e40L, "25E39"}, FieldCase{-1.23456e300L, "-123E298"}));

class DialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    state_.parameterName = DeriveWorkingName(PathOf("uscita.dxf"), "prp");
  }
  platform::WindowId Owner() const { return platform_.mainWindow(); }
};

struct KindCase {
  const char* name;
  int current;
  bool ok;
  std::vector<int> selected;  // the buttons on when the user leaves
  int shownButton;            // the button selected when the dialog opens, 0 for none
  int result;
};

// WithParamInterface, not TestWithParam, as DialogTest already brings ::testing::Test and a second
// copy of that base would be ambiguous.
class KindChoiceTest : public DialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindChoiceTest, HighestSelectedButtonWins) {
  const KindCase& row = GetParam();
  state_.params.kind = static_cast<ProjectionKind>(row.current);
  // One 16-bit entry for each button, at index kind - 1, so kind 12 is left[11].
  platform::TransferRecord left(12, std::int16_t{0});
  for (int kind : row.selected) left[kind - 1] = std::int16_t{1};
  if (row.ok) platform_.AnswerDialogOk(left);
  else platform_.AnswerDialogCancel();
  ChooseProjectionKind(state_, platform_, Owner());
  ASSERT_EQ(platform_.dialogs().size(), 1u);
  EXPECT_EQ(platform_.dialogs()[0].templateName, "PROIEZIONE");
  EXPECT_EQ(platform_.dialogs()[0].owner, Owner());
  EXPECT_EQ(platform_.dialogs()[0].shown, row.shownButton ? KindButtons({row.shownButton}) : KindButtons({}));
  EXPECT_EQ(state_.params.kind, row.result);
}

// OK with no button on gives kind 1, not the 7 held before, while Cancel keeps even 42. With 5 and
// 9 both on, 9 is taken. Kinds 0 and 42 have no button, so the dialog opens with none selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindChoiceTest,
    ::testing::Values(KindCase{"StartValueUnchanged", 1, true, {1}, 1, 1},
                      KindCase{"OtherButton", 1, true, {12}, 1, 12},
                      KindCase{"TwoSelectedHighestWins", 3, true, {5, 9}, 3, 9},
                      KindCase{"NoneSelectedGivesOne", 7, true, {}, 7, 1},
                      KindCase{"CancelKeeps", 7, false, {2}, 7, 7},
                      KindCase{"KindOutsideShowsNoButton", 0, true, {}, 0, 1},
                      KindCase{"KindOutsideKeptOnCancel", 42, false, {}, 0, 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheKindDialogHasTwelveButtonsNamedAfterTheKinds) {
  const platform::DialogTemplate& dialog = KindDialog::Template();
  EXPECT_EQ(dialog.caption, "Scelta della proiezione");
  std::vector<int> ids;
  for (const auto& control : dialog.controls) {
    if (control.kind != platform::ControlKind::RadioButton) continue;
    ids.push_back(control.id);
    EXPECT_EQ(control.text, ProjectionKindName(control.id - kFirstKindButton + 1));
    EXPECT_FALSE(control.tabStop);
  }
  EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}));
}

struct ValidationCase {
  const char* name;
  std::array<const char*, 4> typed;
  std::vector<std::string> messages;  // in their order
  // The state after the dialog has closed, not the numbers typed: a refused centre leaves all
  // three coordinates as they were.
  Point3 centre;
  Real radius;
};

class ValidationTest : public DialogTest, public ::testing::WithParamInterface<ValidationCase> {};

// The centre starts at (1, 2, 3) with radius 4; after a refusal the dialog
// reopens with the values as they then stand, and the user cancels.
TEST_P(ValidationTest, RefusedFieldsReopenTheDialog) {
  const ValidationCase& row = GetParam();
  state_.params = {{1, 2, 3}, 4, 6};
  platform_.AnswerDialogOk(Fields(row.typed[0], row.typed[1], row.typed[2], row.typed[3]));
  const bool refused = !row.messages.empty();
  // A refusal opens the dialog again inside the same call, so a second answer must be waiting;
  // Cancel then makes EditCentreAndRadius return false.
  if (refused) platform_.AnswerDialogCancel();
  const bool ok = EditCentreAndRadius(state_, platform_, Owner());

  EXPECT_EQ(ok, !refused);
  std::vector<std::string> texts;
  for (const auto& message : platform_.messages()) {
    texts.push_back(message.text);
    EXPECT_EQ(message.caption, "Dati errati.");
    EXPECT_EQ(message.icon, platform::MessageIcon::Stop);
  }
  EXPECT_EQ(texts, row.messages);
  EXPECT_EQ(state_.params.centre.x, row.centre.x);
  EXPECT_EQ(state_.params.centre.y, row.centre.y);
  EXPECT_EQ(state_.params.centre.z, row.centre.z);
  EXPECT_EQ(state_.params.radius, row.radius);
  EXPECT_EQ(state_.params.kind, 6);
  // Both complaints come before a single reopening: two messages still mean two dialogs, not
  // three.
  ASSERT_EQ(platform_.dialogs().size(), refused ? 2u : 1u);
  EXPECT_EQ(platform_.dialogs()[0].shown, Fields("1.00000", "2.00000", "3.00000", "4.00000"));
  if (refused) {
    // The reopened dialog shows the state, not what was typed: after 1,5 in x the centre is back
    // at 1.00000, 2.00000, 3.00000, while the accepted radius shows as 9.00000.
    EXPECT_EQ(platform_.dialogs()[1].shown, Fields(FieldText(row.centre.x), FieldText(row.centre.y),
                                                   FieldText(row.centre.z), FieldText(row.radius)));
  }
}

const char* kCentre = "Dati errati per il Centro di Proiezione";
const char* kRadius = "Dati errati per il Raggio";
const char* kPositive = "Il raggio deve essere positivo e maggiore di zero";
// Below 10^4932, so a number; its 15-digit saved text is 1.00000000000000E+4932.
const char* kUnsaved = "9.9999999999999999E4931";

// The centre is taken whole or not at all, and the radius is judged on its own: a bad centre with
// radius 9 still leaves 9. A zero or negative radius is refused yet stays in the state, whereas an
// unreadable or too large one leaves the old 4. A leading blank is accepted, a trailing one is
// not. If one coordinate is too large and another is no number, only the latter is told.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationTest,
    ::testing::Values(
        ValidationCase{"AllValid", {"10", "-2.5", "0", "7"}, {}, {10, -2.5L, 0}, 7},
        ValidationCase{"ExponentSignAndLeadingBlank", {"1e3", "+2", " 5", ".5"}, {}, {1000, 2, 5}, 0.5L},
        ValidationCase{"UntouchedFieldsReadBack", {"1.00000", "2.00000", "3.00000", "4.00000"}, {}, {1, 2, 3}, 4},
        ValidationCase{"CommaRefusesTheCentre", {"1,5", "0", "0", "9"}, {kCentre}, {1, 2, 3}, 9},
        ValidationCase{"TrailingBlankRefusesTheCentre", {"0", "0", "5 ", "9"}, {kCentre}, {1, 2, 3}, 9},
        ValidationCase{"EmptyRadius", {"7", "8", "9", ""}, {kRadius}, {7, 8, 9}, 4},
        ValidationCase{"ZeroRadiusIsKept", {"7", "8", "9", "0"}, {kPositive}, {7, 8, 9}, 0},
        ValidationCase{"NegativeRadiusIsKept", {"7", "8", "9", "-1"}, {kPositive}, {7, 8, 9}, -1},
        ValidationCase{"BothRefusedCentreFirst", {"x", "0", "0", ""}, {kCentre, kRadius}, {1, 2, 3}, 4},
        ValidationCase{"BothRefusedNonPositive", {"", "0", "0", "-3"}, {kCentre, kPositive}, {1, 2, 3}, -3},
        // Numbers the parameter file could not hold (their saved text would
        // not read back) are refused as the batch command refuses them.
        ValidationCase{"CentreTooLargeToSave", {"0", kUnsaved, "0", "9"}, {kCentreTooLarge}, {1, 2, 3}, 9},
        ValidationCase{"RadiusTooLargeToSave", {"7", "8", "9", kUnsaved}, {kRadiusTooLarge}, {7, 8, 9}, 4},
        ValidationCase{"NotANumberBeforeTooLarge", {kUnsaved, "x", "0", "9"}, {kCentre}, {1, 2, 3}, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheCentreDialogReopensUntilTheValuesAreValid) {
  state_.params.radius = 123.456789L;
  platform_.AnswerDialogOk(Fields("1", "2", "3", "0"));
  platform_.AnswerDialogOk(Fields("1", "2", "3", "2"));
  EXPECT_TRUE(EditCentreAndRadius(state_, platform_, Owner()));
  ASSERT_EQ(platform_.dialogs().size(), 2u);
  EXPECT_EQ(platform_.dialogs()[0].shown, Fields("0.00000", "0.00000", "0.00000", "123.4567"));
  // The refused 0 is shown as the radius, since a non-positive number is stored all the same; the
  // old 123.456789 is gone.
  EXPECT_EQ(platform_.dialogs()[1].shown, Fields("1.00000", "2.00000", "3.00000", "0.00000"));
  EXPECT_EQ(platform_.dialogs()[1].owner, Owner());
  EXPECT_EQ(state_.params.radius, 2);
}

// What the dialog kept, even when the user then cancels, is saved in a
// parameter file that reads back.
TEST_F(DialogTest, WhatTheDialogKeepsIsSavedReadably) {
  state_.params = {{1, 2, 3}, 4, 6};
  // This radius is negative but also too large to save, and the size decides: unlike -1 in the
  // cases above, it is not stored, so the file gets the values set at the start.
  platform_.AnswerDialogOk(Fields(kUnsaved, "0", "0", "-9.9999999999999999E4931"));
  platform_.AnswerDialogCancel();
  EXPECT_FALSE(EditCentreAndRadius(state_, platform_, Owner()));
  SaveParameterFile(state_);
  WorkingState read;
  read.parameterName = state_.parameterName;
  const std::optional<Failure> failure = CatchFailure([&] { RestoreParameterFile(read); });
  // The message is built only when the expectation fails, that is when failure holds a value, so
  // it is not read through while empty.
  EXPECT_FALSE(failure) << DescribeStop(failure->failureNumber, failure->detail);
  EXPECT_EQ(read.params.centre.x, 1);
  EXPECT_EQ(read.params.radius, 4);
}

TEST_F(DialogTest, OkWithoutChangeKeepsTheShownText) {
  state_.params = {{123.456789L, 1e9L, -5}, 1, 1};
  platform_.AnswerDialog([](const platform::DialogTemplate&, platform::TransferRecord&) { return platform::kButtonOk; });
  EXPECT_TRUE(EditCentreAndRadius(state_, platform_, Owner()));
  // The digits that did not fit are lost on OK, even though the user changed nothing. 1e9 comes
  // back exactly, as its exponent text drops no digit.
  EXPECT_EQ(state_.params.centre.x, ParseReal("123.4567").value);
  EXPECT_EQ(state_.params.centre.y, 1e9L);
  EXPECT_EQ(state_.params.centre.z, -5);
}

TEST_F(DialogTest, TheCentreDialogHasFourEightCharacterFields) {
  const platform::DialogTemplate& dialog = CentreRadiusDialog::Template();
  EXPECT_EQ(dialog.name, "DEF_PROSP");
  EXPECT_EQ(dialog.caption, "Proiezioni sferiche, cilindriche e \"Quilmora\"");
  std::vector<int> fields;
  std::vector<int> tabStops;
  for (const auto& control : dialog.controls) {
    if (control.kind == platform::ControlKind::EditField) {
      fields.push_back(control.id);
      EXPECT_EQ(control.capacity, 9);
    }
    // Ids are gathered in template order, so the expected lists fix the order of the controls as
    // well as which are tab stops.
    if (control.tabStop) tabStops.push_back(control.id);
  }
  EXPECT_EQ(fields, (std::vector<int>{1550, 1551, 1552, 1553}));
  EXPECT_EQ(tabStops, (std::vector<int>{1, 2, 1550, 1551, 1552, 1553}));
  EXPECT_EQ(dialog.controls[2].kind, platform::ControlKind::DefaultButton);
}

}  // namespace
}  // namespace quilmora::testing
