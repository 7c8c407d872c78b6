#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora::testing {

// The reference tables carry six decimals.
inline constexpr Real kTableTolerance = 5e-7L;

inline std::string Show(const Point3& p) {
  std::ostringstream out;
  out << std::setprecision(21) << '(' << p.x << ", " << p.y << ", " << p.z << ')';
  return out.str();
}

// Each coordinate within `tolerance` of the expected one; a tolerance of 0
// asks for the very same values.
inline ::testing::AssertionResult PointMatches(const Point3& actual, const Point3& expected,
                                               Real tolerance) {
  const auto close = [tolerance](Real a, Real e) {
    return tolerance == 0 ? a == e : std::fabs(a - e) <= tolerance;
  };
  if (close(actual.x, expected.x) && close(actual.y, expected.y) &&
      close(actual.z, expected.z)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected)
                                       << (tolerance == 0 ? " exactly" : " within tolerance");
}

// One row of a family's reference table: the family projects `point` with
// `kind`, `centre` and `radius` and must give `expected` within `tolerance`
// (0: the very same values).
struct ProjectionCase {
  const char* name;
  ProjectionKind kind;
  Point3 centre;
  Real radius;
  Point3 point;
  Point3 expected;
  Real tolerance;
};

// The centres the reference tables use.
inline constexpr Point3 kOrigin{0, 0, 0};
inline constexpr Point3 kOffsetCentre{1, -2, 0.5L};

// Table rows print as their names in failure messages; bring this in with
// `using quilmora::testing::PrintTo;` in the namespace of the rows' struct.
template <typename Row>
  requires requires(const Row& row) {
    { row.name } -> std::convertible_to<const char*>;
  }
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace quilmora::testing
