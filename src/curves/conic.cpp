#include "curves/conic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curves/point_math.h"
#include "geometry/angles.h"

namespace quilmora::curves {
namespace {

constexpr Real kTurn = 2 * std::numbers::pi_v<Real>;


// The sweep from `from` to `to` counter-clockwise, in (0, turn]: each end is
// reduced modulo the turn in one step (exactly, whatever its size), an end
// below the start taken a turn further. A sweep within kWholeShare of a
// turn, or of none at all, is a whole turn: equal ends, as CAD programs read
// them, and ends written a turn apart with their last digits rounded (0 to
// 6.28318530718, pi to 3 pi). Not finite when an end is not.
Real Sweep(Real from, Real to, Real turn) {
  Real sweep = std::remainder(to, turn) - std::remainder(from, turn);
  if (sweep < 0) sweep += turn;
  if (sweep <= turn * kWholeShare || sweep >= turn * (1 - kWholeShare)) sweep = turn;
  return sweep;
}

}  // namespace

Conic::Conic(const Point3& centre, const Point3& major, const Point3& minor, Real from, Real to)
    : centre_(centre), major_(major), minor_(minor), from_(from), to_(to) {}

Conic Conic::Arc(const ObjectCoordinates& ocs, const Point3& centre, Real radius, Real from, Real to) {
  const Point3 origin = ocs.ToWorld(centre);
  const Point3 x = Minus(ocs.ToWorld({centre.x + radius, centre.y, centre.z}), origin);
  const Point3 y = Minus(ocs.ToWorld({centre.x, centre.y + radius, centre.z}), origin);
  const Real start = std::remainder(from, kTurn);
  return Conic(origin, x, y, start, start + Sweep(from, to, kTurn));
}

Conic Conic::DegreeArc(const ObjectCoordinates& ocs, const Point3& centre, Real radius, Real fromDegrees,
                       Real toDegrees) {
  const Real start = std::fmod(fromDegrees, 360);
  Conic conic = Arc(ocs, centre, radius, 0, 1);
  conic.from_ = start * kRadiansPerDegree;
  conic.to_ = (start + Sweep(fromDegrees, toDegrees, 360)) * kRadiansPerDegree;
  return conic;
}

Conic Conic::Ellipse(const Point3& centre, const Point3& major, const Point3& extrusion, Real ratio, Real from,
                     Real to) {
  const Point3 normal = Cross(extrusion, major);
  const Real length = Length(normal);
  const Point3 minor = length > 0 ? Times(normal, ratio * Length(major) / length) : Point3{};
  const Real start = std::remainder(from, kTurn);
  return Conic(centre, major, minor, start, start + Sweep(from, to, kTurn));
}

Conic Conic::Bulge(const ObjectCoordinates& ocs, const Point3& a, const Point3& b, Real bulge) {
  // The centre lies off the chord's midpoint, to its left for a positive
  // bulge under half a turn, by d (1 - b^2) / (4 b).
  const Real dx = b.x - a.x;
  const Real dy = b.y - a.y;
  const Real chord = std::sqrt(dx * dx + dy * dy);
  const Real off = (1 - bulge * bulge) / (4 * bulge);
  const Point3 centre{(a.x + b.x) / 2 - dy * off, (a.y + b.y) / 2 + dx * off, a.z};
  const Real radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const Real start = std::atan2(a.y - centre.y, a.x - centre.x);
  const Real sweep = 4 * std::atan(bulge);
  Conic conic = Arc(ocs, centre, radius, 0, 1);
  // The conic's axes as they come, its parameter the angle from the start.
  conic.from_ = start;
  conic.to_ = start + sweep;
  conic.exactEnds_ = true;
  conic.start_ = ocs.ToWorld(a);
  conic.end_ = ocs.ToWorld(b);
  return conic;
}

Point3 Conic::At(Real t) const {
  if (exactEnds_ && t == from_) return start_;
  if (exactEnds_ && t == to_) return end_;
  return Plus(centre_, Plus(Times(major_, std::cos(t)), Times(minor_, std::sin(t))));
}

int Conic::leastPieces() const {
  const Real sweep = std::fabs(to_ - from_);
  const Real pieces = std::ceil(sweep / Radians(kConicPieceDegrees));
  return std::clamp(static_cast<int>(std::isfinite(pieces) ? pieces : 1), 1, 64);
}

bool Conic::whole() const { return std::fabs(to_ - from_) >= kTurn * (1 - 1e-12L); }

}  // namespace quilmora::curves
