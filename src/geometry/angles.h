#pragma once

// Angles in degrees and in radians, converted in one place. Two roundings
// of the same conversion stand here, each where it has always served:
// Radians multiplies by π and then divides by 180, while a factor
// (kRadiansPerDegree, rounded once) serves the loops that turn many angles
// with it; the two may differ in the last bit, which a count of pieces
// taken from an angle could show, so each caller keeps its own.

#include <numbers>

#include "geometry/real.h"

namespace quilmora {

inline constexpr Real kRadiansPerDegree = std::numbers::pi_v<Real> / 180;
inline constexpr Real kDegreesPerRadian = 180 / std::numbers::pi_v<Real>;

// degrees · π / 180.
constexpr Real Radians(Real degrees) { return degrees * std::numbers::pi_v<Real> / 180; }
// radians · 180 / π.
constexpr Real Degrees(Real radians) { return radians * 180 / std::numbers::pi_v<Real>; }

}  // namespace quilmora
