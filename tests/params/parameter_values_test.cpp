// The one reading of the values a user types for the centre, the radius and
// curve mode's tolerance, which both programs share.

#include "params/parameter_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "params/parameter_file.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

// Below 10^4932, so a number of the grammar; its saved text would be
// 1.00000000000000E+4932, which the reader refuses.
constexpr const char* kUnsaved = "9.9999999999999999E4931";

struct CentreCase {
  const char* text;
  ValueRefusal refusal;
  Point3 centre;  // when taken
};

TEST(ReadCentre, OneTextOfThreeCoordinates) {
  const CentreCase cases[] = {
      {"1,2,3", ValueRefusal::None, {1, 2, 3}},
      {" -1.5, 2e3,+0", ValueRefusal::None, {-1.5L, 2000, 0}},
      {"1,2", ValueRefusal::NotANumber, {}},
      {"1,2,3,4", ValueRefusal::NotANumber, {}},
      {"1,,3", ValueRefusal::NotANumber, {}},
      {"1,2,3 ", ValueRefusal::NotANumber, {}},
      {"1;2;3", ValueRefusal::NotANumber, {}},
      {"1E5000,0,0", ValueRefusal::NotANumber, {}},
      {"0,9.9999999999999999E4931,0", ValueRefusal::TooLarge, {}},
      {"0,-9.9999999999999999E4931,x", ValueRefusal::NotANumber, {}},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.text);
    Point3 centre{7, 8, 9};
    EXPECT_EQ(ReadCentre(std::string_view(c.text), centre), c.refusal);
    const Point3 expected = c.refusal == ValueRefusal::None ? c.centre : Point3{7, 8, 9};
    EXPECT_EQ(centre.x, expected.x);
    EXPECT_EQ(centre.y, expected.y);
    EXPECT_EQ(centre.z, expected.z);
  }
}

struct RadiusCase {
  const char* text;
  ValueRefusal refusal;
  Real kept;  // the radius afterwards, from 4
};

TEST(ReadRadius, PositiveAndSaveable) {
  const RadiusCase cases[] = {
      {"7", ValueRefusal::None, 7},
      {" .5", ValueRefusal::None, 0.5L},
      {"9.99999999999999E4931", ValueRefusal::None, ParseReal("9.99999999999999E4931").value},
      {"", ValueRefusal::NotANumber, 4},
      {"2,5", ValueRefusal::NotANumber, 4},
      {"0", ValueRefusal::NotPositive, 0},
      {"-3", ValueRefusal::NotPositive, -3},
      // Not positive is told first; a value the file cannot hold is not kept.
      {"-9.9999999999999999E4931", ValueRefusal::NotPositive, 4},
      {kUnsaved, ValueRefusal::TooLarge, 4},
  };
  for (const RadiusCase& c : cases) {
    SCOPED_TRACE(c.text);
    Real radius = 4;
    EXPECT_EQ(ReadRadius(c.text, radius), c.refusal);
    EXPECT_EQ(radius, c.kept);
    EXPECT_TRUE(ParameterValueReadsBack(radius));
  }
}

struct ToleranceCase {
  const char* text;
  ValueRefusal refusal;
  Real tolerance;  // afterwards, from 3
  const char* shown;  // ToleranceText of it
};

TEST(ReadTolerance, APositiveNumberOrNothing) {
  const ToleranceCase cases[] = {
      {"0.01", ValueRefusal::None, 0.01L, "0.01"},
      {"  2.5", ValueRefusal::None, 2.5L, "2.5"},
      {"0.05 ", ValueRefusal::None, 0.05L, "0.05"},
      {" 0.125   ", ValueRefusal::None, 0.125L, "0.125"},
      {"0.00012345678901", ValueRefusal::None, 0.00012345678901L, "0.00012345678901"},
      // From the last decimal the output carries on; below, refused.
      {"0.000001", ValueRefusal::None, 0.000001L, "0.000001"},
      {"1e-6", ValueRefusal::None, 0.000001L, "0.000001"},
      {"0.0000012345678901", ValueRefusal::None, 0.0000012345678901L, "0.0000012345678901"},
      {"0.00000099999", ValueRefusal::TooSmall, 3, "3"},
      {"0.00000000001", ValueRefusal::TooSmall, 3, "3"},
      {"1e-300", ValueRefusal::TooSmall, 3, "3"},
      {"0.05 1", ValueRefusal::NotANumber, 3, "3"},
      {"1e-3", ValueRefusal::None, 0.001L, "0.001"},
      {"", ValueRefusal::None, 0, ""},
      {"   ", ValueRefusal::None, 0, ""},
      {"0", ValueRefusal::NotPositive, 3, "3"},
      {"-1", ValueRefusal::NotPositive, 3, "3"},
      {"abc", ValueRefusal::NotANumber, 3, "3"},
      {"1E5000", ValueRefusal::NotANumber, 3, "3"},
      // 10^4932 and more: numbers, but too large to be written back.
      {"1e4932", ValueRefusal::TooLarge, 3, "3"},
      {" 1.5E+4932 ", ValueRefusal::TooLarge, 3, "3"},
      {"+2e4932", ValueRefusal::TooLarge, 3, "3"},
      {"-1e4932", ValueRefusal::NotANumber, 3, "3"},
      {"e4932", ValueRefusal::NotANumber, 3, "3"},
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.text);
    Real tolerance = 3;
    EXPECT_EQ(ReadTolerance(c.text, tolerance), c.refusal);
    EXPECT_EQ(tolerance, c.tolerance);
    EXPECT_EQ(ToleranceText(tolerance), c.shown);
  }
}

}  // namespace
}  // namespace quilmora
