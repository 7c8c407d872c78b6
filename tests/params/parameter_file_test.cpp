// The parameter file: its five lines exactly, and reading by word order.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "params/parameter_file.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "support/scratch.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

using testing::Stopped;

Real Parsed(std::string_view text) { return ParseReal(text).value; }

class ParameterFileTest : public ::testing::Test, protected testing::ScratchDirectory {
 protected:
  ParameterFileTest() : ScratchDirectory("quilmora-params") {}
  void SetUp() override { state_.parameterName = DeriveWorkingName(PathOf("modello.prp"), "prp"); }

  void ExpectParams(Real x, Real y, Real z, Real radius, int kind) const {
    EXPECT_EQ(state_.params.centre.x, x);
    EXPECT_EQ(state_.params.centre.y, y);
    EXPECT_EQ(state_.params.centre.z, z);
    EXPECT_EQ(state_.params.radius, radius);
    EXPECT_EQ(state_.params.kind, kind);
  }

  WorkingState state_;
};

TEST_F(ParameterFileTest, StartValuesAreWrittenInFiveLines) {
  SaveParameterFile(state_);
  EXPECT_EQ(Contents("modello.prp"),
            "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"
            " 0.00000000000000E+0000  0.00000000000000E+0000  0.00000000000000E+0000\r\n"
            " 1.00000000000000E+0000\r\n"
            "1\r\n"
            "\r\n");
}

TEST_F(ParameterFileTest, ValuesAreWrittenInTheExponentFormAndReadBack) {
  state_.params = {{10, -250.5L, 1.75L}, 100, 9};
  SaveParameterFile(state_);
  EXPECT_EQ(Contents("modello.prp"),
            "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"
            " 1.00000000000000E+0001 -2.50500000000000E+0002  1.75000000000000E+0000\r\n"
            " 1.00000000000000E+0002\r\n"
            "9\r\n"
            "\r\n");
  state_.params = {};
  RestoreParameterFile(state_);
  ExpectParams(10, -250.5L, 1.75L, 100, 9);
}

TEST_F(ParameterFileTest, AValueSurvivesToFifteenDigits) {
  state_.params.radius = 1.0L / 3;
  state_.params.kind = 42;  // not a projection, written and read as it is
  SaveParameterFile(state_);
  EXPECT_NE(Contents("modello.prp").find("\r\n 3.33333333333333E-0001\r\n42\r\n"), std::string::npos);
  RestoreParameterFile(state_);
  EXPECT_EQ(state_.params.radius, Parsed("0.333333333333333"));
  EXPECT_EQ(state_.params.kind, 42);
}

TEST_F(ParameterFileTest, ReplacesAnExistingFile) {
  Put("modello.prp", std::string(500, 'x'));
  SaveParameterFile(state_);
  EXPECT_EQ(Contents("modello.prp").size(), 48u + 73u + 25u + 3u + 2u);
}

struct RestoreCase {
  const char* name;
  const char* content;
  Real x, y, z, radius;
  int kind;
  int found;  // values there, of the five
  std::int32_t kindRead;
};

class RestoreTest : public ParameterFileTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, ValuesAreFoundByTheirOrder) {
  const RestoreCase& row = GetParam();
  Put("modello.prp", row.content);
  state_.params = {{7, 7, 7}, 7, 7};
  const ParameterFileRead read = RestoreParameterFile(state_);
  ExpectParams(row.x, row.y, row.z, row.radius, row.kind);
  EXPECT_EQ(read.valuesFound, row.found);
  EXPECT_EQ(read.complete(), row.found == 5);
  EXPECT_EQ(read.kindRead, row.kindRead);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreTest,
    ::testing::Values(
        RestoreCase{"Empty", "", 0, 0, 0, 0, 0, 0, 0},
        RestoreCase{"FirstLineAnything", "1 2 3 non letto\r\n4 5 6\r\n7\r\n8\r\n\r\n", 4, 5, 6, 7, 8, 5, 8},
        RestoreCase{"FirstLineEmpty", "\r\n4 5 6\r\n7\r\n8\r\n", 4, 5, 6, 7, 8, 5, 8},
        RestoreCase{"TextAfterValuesIgnored", "x\r\n1 2 3 pippo 99\r\n4 raggio\r\n5 tipo\r\n", 1, 2, 3, 4, 5, 5, 5},
        // Two numbers on line 2: Z comes from line 3, the radius from line 4,
        // the kind from what follows, which is only the empty line.
        RestoreCase{"TwoNumbersShiftTheRest", "x\r\n1 2\r\n 3.5 pippo\r\n9\r\n\r\n", 1, 2, 3.5L, 9, 0, 4, 0},
        RestoreCase{"ValuesAcrossLines", "x\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", 1, 2, 3, 4, 5, 5, 5},
        RestoreCase{"WithoutTheFifthLine", "x\r\n1 2 3\r\n4\r\n5", 1, 2, 3, 4, 5, 5, 5},
        RestoreCase{"CutAfterTheCentre", "x\r\n1 2 3\r\n", 1, 2, 3, 0, 0, 3, 0},
        RestoreCase{"LineFeedsOnly", "x\n-1 -2.5e1 .5\n0\n12\n\n", -1, -25, 0.5L, 0, 12, 5, 12},
        RestoreCase{"KindBeyondSixteenBits", "x\r\n1 2 3\r\n4\r\n70000\r\n", 1, 2, 3, 4, 32767, 5, 70000}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(ParameterFileTest, AWordThatIsNotANumberStops) {
  Put("modello.prp", "x\r\n1 2 tre\r\n4\r\n5\r\n");
  try {
    RestoreParameterFile(state_);
    FAIL() << "no stop";
  } catch (const Stopped& stopped) {
    EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
  }
}

// A value whose 15-digit text rounds up to 1.00000000000000E+4932 would be
// saved as a word the reader refuses: it is refused where it enters, and a
// file holding such a word stops as a malformed number does.
TEST_F(ParameterFileTest, AValueWhoseSavedTextWouldNotReadBackIsRefused) {
  const Real largest = Parsed("9.99999999999999E4931");
  const struct {
    Real value;
    bool readsBack;
  } cases[] = {
      {0, true},
      {-1e4931L, true},
      {largest, true},
      {Parsed("-9.999999999999994E4931"), true},
      {Parsed("9.9999999999999996E4931"), false},
      {-std::numeric_limits<Real>::max(), false},
      {std::numeric_limits<Real>::denorm_min(), true},
      {std::numeric_limits<Real>::infinity(), false},
      {std::numeric_limits<Real>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(RealToText(c.value, -18));
    EXPECT_EQ(ParameterValueReadsBack(c.value), c.readsBack);
  }

  state_.params = {{-largest, largest, 1}, largest, 3};
  SaveParameterFile(state_);
  state_.params = {};
  RestoreParameterFile(state_);
  ExpectParams(-largest, largest, 1, largest, 3);

  for (const char* content : {"x\r\n1 9.9999999999999996E4931 3\r\n4\r\n5\r\n",
                              "x\r\n1 2 3\r\n-9.9999999999999996E+4931\r\n5\r\n"}) {
    SCOPED_TRACE(content);
    Put("modello.prp", content);
    try {
      RestoreParameterFile(state_);
      FAIL() << "no stop";
    } catch (const Stopped& stopped) {
      EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
    }
  }
}

}  // namespace
}  // namespace quilmora

namespace quilmora {
namespace {

// The aim and the field of view in lines after the five, only when they
// are not the default: a file of the default view is the five lines alone,
// and a reader of the five lines (which stops after the kind) reads the
// same parameters from either.
TEST_F(ParameterFileTest, TheViewIsKeptInLinesAfterTheFive) {
  const std::string five =
      "Programma Quilmora 1.0 - Morvane fecit Odrinal\r\n"
      " 1.00000000000000E+0001 -2.50500000000000E+0002  1.75000000000000E+0000\r\n"
      " 1.00000000000000E+0002\r\n"
      "9\r\n"
      "\r\n";
  const struct {
    const char* name;
    ViewAim aim;
    FieldOfView field;
    const char* lines;
  } cases[] = {
      {"straight along +Y", {}, {}, ""},
      {"an aim", {30, -12.5L, 0}, {}, "Direzione di vista  3.00000000000000E+0001 -1.25000000000000E+0001  "
                                       "0.00000000000000E+0000\r\n"},
      {"a roll alone", {0, 0, -90}, {}, "Direzione di vista  0.00000000000000E+0000  0.00000000000000E+0000 "
                                         "-9.00000000000000E+0001\r\n"},
      {"a field of view alone", {}, {true, 120, 90}, "Campo visivo  1.20000000000000E+0002  9.00000000000000E+0001\r\n"},
      {"both", {-45, 90, 10}, {true, 360, 178.5L},
       "Direzione di vista -4.50000000000000E+0001  9.00000000000000E+0001  1.00000000000000E+0001\r\n"
       "Campo visivo  3.60000000000000E+0002  1.78500000000000E+0002\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = {};
    SetUp();
    state_.params = {{10, -250.5L, 1.75L}, 100, 9};
    state_.aim = c.aim;
    state_.curves.fieldOfView = c.field;
    SaveParameterFile(state_);
    EXPECT_EQ(Contents("modello.prp"), five + c.lines);
    // Read back over other values.
    state_.params = {};
    state_.aim = {1, 2, 3};
    state_.curves.fieldOfView = {true, 1, 1};
    RestoreParameterFile(state_);
    ExpectParams(10, -250.5L, 1.75L, 100, 9);
    EXPECT_EQ(state_.aim, c.aim);
    EXPECT_EQ(state_.curves.fieldOfView.on, c.field.on);
    EXPECT_EQ(state_.curves.fieldOfView.horizontal, c.field.horizontal);
    EXPECT_EQ(state_.curves.fieldOfView.vertical, c.field.vertical);
  }
}

// Lines after the fifth that are not the view's are passed over, and the
// view's lines are found wherever they stand after the kind; a file of the
// five lines alone, or cut short, brings the default view back.
TEST_F(ParameterFileTest, TheViewsLinesAreFoundAfterTheKind) {
  const struct {
    const char* name;
    const char* text;
    ViewAim aim;
    bool field;
  } cases[] = {
      {"five lines", "x\r\n1 2 3\r\n4\r\n5\r\n\r\n", {}, false},
      {"without the fifth line", "x\r\n1 2 3\r\n4\r\n5", {}, false},
      {"a line of another kind first", "x\r\n1 2 3\r\n4\r\n5\r\n\r\nnote\r\nDirezione di vista 1 2 3\r\n", {1, 2, 3},
       false},
      {"right after the kind, line feeds only", "x\n1 2 3\n4\n5\nDirezione di vista 10 -90 0\nCampo visivo 5 6\n",
       {10, -90, 0}, true},
      {"tabs between the words", "x\r\n1 2 3\r\n4\r\n5\r\n\r\nDirezione di vista\t1\t 2 3 \r\n", {1, 2, 3}, false},
      {"a label that only begins alike", "x\r\n1 2 3\r\n4\r\n5\r\n\r\nDirezione di vistas 1 2 3\r\n", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put("modello.prp", c.text);
    state_.aim = {7, 8, 9};
    state_.curves.fieldOfView = {true, 1, 1};
    RestoreParameterFile(state_);
    ExpectParams(1, 2, 3, 4, 5);
    EXPECT_EQ(state_.aim, c.aim);
    EXPECT_EQ(state_.curves.fieldOfView.on, c.field);
  }
}

// A view's line that does not read stops as a malformed number does, at its
// line: a word that is no number, one missing, a pitch beyond straight up or
// down, a field of view of 0.
TEST_F(ParameterFileTest, AViewsLineThatDoesNotReadStops) {
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"not a number", "Direzione di vista 1 due 3"},
      {"a value missing", "Direzione di vista 1 2"},
      {"pitch beyond straight up", "Direzione di vista 0 90.5 0"},
      {"pitch beyond straight down", "Direzione di vista 0 -91 0"},
      {"a field of view of 0", "Campo visivo 0 10"},
      {"a field of view missing its vertical", "Campo visivo 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put("modello.prp", std::string("x\r\n1 2 3\r\n4\r\n5\r\n\r\n") + c.line + "\r\n");
    try {
      RestoreParameterFile(state_);
      ADD_FAILURE() << "no stop";
    } catch (const Stopped& stopped) {
      EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
      EXPECT_EQ(stopped.detail.lineNumber, 6);
    }
  }
}

}  // namespace
}  // namespace quilmora
