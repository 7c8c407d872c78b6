#include "curves/view_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "geometry/angles.h"
#include "geometry/field_bounds.h"

namespace quilmora::curves {
namespace {

// How much larger a point's side of a field's plane or cone is taken, as a
// share of its distance from PV: a point cut on a bound counts as within.
constexpr Real kFieldSlack = 1e-12L;

Real Spread(const Point3& d) { return std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z); }

}  // namespace

Real PictureDistance2(const Point3& q, const Point3& a, const Point3& b) {
  const Real ex = b.x - a.x;
  const Real ey = b.y - a.y;
  const Real length2 = ex * ex + ey * ey;
  Real t = 0;
  if (length2 > 0) t = std::clamp(((q.x - a.x) * ex + (q.y - a.y) * ey) / length2, Real{0}, Real{1});
  const Real dx = q.x - (a.x + t * ex);
  const Real dy = q.y - (a.y + t * ey);
  return dx * dx + dy * dy;
}

Real PictureDistance(const Point3& q, const Point3& a, const Point3& b) { return std::sqrt(PictureDistance2(q, a, b)); }

ViewMap::ViewMap(const ProjectionParams& params, Real tolerance, Real reachDegrees)
    : params_(params),
      tolerance_(tolerance),
      clipY_(params.centre.y + params.radius * kClipShare),
      reachDegrees_(reachDegrees),
      reachShare_(reachDegrees < 90 ? std::min(kBoundShare, std::tan(Radians(reachDegrees)))
                                    : kBoundShare),
      cosGuard_(std::cos(Radians(kGuardDegrees))),
      cosSmall_(std::cos(Radians(kSmallDegrees))) {
  const ProjectionKindEntry* entry = FindProjectionKind(params.kind);
  if (entry != nullptr && entry->family == ProjectionFamily::VerticalCylinder) axis_ = Axis::Vertical;
  if (entry != nullptr && entry->family == ProjectionFamily::HorizontalCylinder) axis_ = Axis::Horizontal;
}

void ViewMap::SetField(Real horizontalDegrees, Real verticalDegrees) {
  const ProjectionKindEntry* entry = FindProjectionKind(params_.kind);
  if (entry == nullptr) return;
  field_ = true;
  cone_ = false;
  planeCount_ = 0;
  const FieldBounds bounds = FieldBoundsOf(params_.kind);
  // Two planes through the eye's vertical (across X) or horizontal (across
  // Z) line, each at half the angle from the view.
  const auto addPair = [this](Real degrees, bool acrossX) {
    if (!(degrees < 180)) return;
    const Real half = Radians(degrees) / 2;
    const Real s = std::sin(half);
    const Real c = std::cos(half);
    for (const Real sign : {Real{-1}, Real{1}}) {
      planes_[planeCount_++] = acrossX ? Point3{sign * c, s, 0} : Point3{0, s, sign * c};
    }
  };
  const auto along = [this](Real degrees) {
    const Real bound = FieldAlongBoundDegrees();
    reachDegrees_ = std::min(degrees, bound) / 2;
    reachShare_ = degrees < bound ? std::min(kBoundShare, std::tan(Radians(reachDegrees_))) : kBoundShare;
  };
  switch (entry->family) {
    case ProjectionFamily::Sphere:
      if (horizontalDegrees < bounds.horizontal) {
        cone_ = true;
        const Real half = Radians(horizontalDegrees) / 2;
        coneSin2_ = std::sin(half) * std::sin(half);
        coneCos2_ = std::cos(half) * std::cos(half);
      }
      break;
    case ProjectionFamily::VerticalCylinder:
      addPair(horizontalDegrees, true);
      along(verticalDegrees);
      break;
    case ProjectionFamily::HorizontalCylinder:
      along(horizontalDegrees);
      addPair(verticalDegrees, false);
      break;
    case ProjectionFamily::Circles:
      addPair(horizontalDegrees, true);
      addPair(verticalDegrees, false);
      break;
  }
}

Real ViewMap::PlaneDistance(std::size_t plane, const Point3& model) const {
  return Dot(planes_[plane], Minus(model, params_.centre));
}

Real ViewMap::PlaneSide(std::size_t plane, const Point3& model) const {
  const Point3 d = Minus(model, params_.centre);
  return Dot(planes_[plane], d) + kFieldSlack * Spread(d);
}

Real ViewMap::PlaneCut(std::size_t plane, const Point3& a, const Point3& b) const {
  const Real da = PlaneDistance(plane, a);
  const Real db = PlaneDistance(plane, b);
  return da != db ? std::clamp(da / (da - db), Real{0}, Real{1}) : Real{0};
}

Quadratic ViewMap::ConeAlong(const Point3& from, const Point3& e) const {
  const Point3 p = Minus(from, params_.centre);
  const Real s2 = coneSin2_;
  const Real c2 = coneCos2_;
  return {s2 * e.y * e.y - c2 * (e.x * e.x + e.z * e.z), 2 * (s2 * p.y * e.y - c2 * (p.x * e.x + p.z * e.z)),
          s2 * p.y * p.y - c2 * (p.x * p.x + p.z * p.z)};
}

bool ViewMap::InField(const Point3& model) const {
  if (!field_) return true;
  for (std::size_t i = 0; i < planeCount_; ++i) {
    if (!(PlaneSide(i, model) >= 0)) return false;
  }
  const Point3 d = Minus(model, params_.centre);
  if (cone_) {
    const Real q = coneSin2_ * d.y * d.y - coneCos2_ * (d.x * d.x + d.z * d.z);
    if (!(d.y > 0) || !(q >= -kFieldSlack * Dot(d, d))) return false;
  }
  // The cylinders' angle along the axis is the field's too: the reach, here
  // with the slack of a point cut on it.
  const Real k2 = reachShare_ * reachShare_;
  switch (axis_) {
    case Axis::Vertical: return k2 * (d.x * d.x + d.y * d.y) - d.z * d.z >= -kFieldSlack * k2 * Dot(d, d);
    case Axis::Horizontal: return k2 * (d.y * d.y + d.z * d.z) - d.x * d.x >= -kFieldSlack * k2 * Dot(d, d);
    case Axis::None: break;
  }
  return true;
}

bool ViewMap::Map(const Point3& model, Point3& out) const {
  if (field_ && !InField(model)) return false;
  Point3 projected;
  if (!ProjectPoint(params_, model, projected)) return false;
  const Point3 result = OutputAxes(projected, model);
  if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) return false;
  out = result;
  return true;
}

bool ViewMap::InBound(const Point3& model) const {
  if (field_ && !InField(model)) return false;
  const Point3 d = Minus(model, params_.centre);
  const Real k2 = reachShare_ * reachShare_;
  switch (axis_) {
    case Axis::Vertical:
      return d.z * d.z <= k2 * (d.x * d.x + d.y * d.y);
    case Axis::Horizontal:
      return d.x * d.x <= k2 * (d.y * d.y + d.z * d.z);
    case Axis::None:
      break;
  }
  return true;
}

std::size_t ViewMap::Visible(const Point3& a, const Point3& b, std::array<Interval, 2>& out) const {
  // In front of the clipping plane: a linear condition.
  const Real d0 = a.y - clipY_;
  const Real d1 = b.y - clipY_;
  if (!(d0 >= 0) && !(d1 >= 0)) return 0;
  Real lo = 0;
  Real hi = 1;
  if (d0 < 0) lo = d0 / (d0 - d1);
  if (d1 < 0) hi = d0 / (d0 - d1);
  if (!(lo < hi) && !(a == b)) return 0;
  // Within each of the field's planes: linear conditions too.
  for (std::size_t i = 0; i < planeCount_; ++i) {
    const Real s0 = PlaneSide(i, a);
    const Real s1 = PlaneSide(i, b);
    if (!(s0 >= 0) && !(s1 >= 0)) return 0;
    if (s0 < 0) lo = std::max(lo, PlaneCut(i, a, b));
    if (s1 < 0) hi = std::min(hi, PlaneCut(i, a, b));
    if (!(lo < hi) && !(a == b)) return 0;
  }
  if (axis_ == Axis::None && !cone_) {
    out[0] = {lo, hi};
    return 1;
  }

  const Point3 p = Minus(a, params_.centre);
  const Point3 e = Minus(b, a);
  Quadratic q;
  if (cone_) {
    // Within the field's cone about the view.
    q = ConeAlong(a, e);
  } else {
    // Outside the cone about the axis: q(t) = K^2 (u^2 + v^2) - w^2 >= 0,
    // with w the offset along the axis and u, v across it.
    const bool vertical = axis_ == Axis::Vertical;
    const Real pu = vertical ? p.x : p.z, eu = vertical ? e.x : e.z;
    const Real pw = vertical ? p.z : p.x, ew = vertical ? e.z : e.x;
    const Real k2 = reachShare_ * reachShare_;
    q = {k2 * (eu * eu + e.y * e.y) - ew * ew, 2 * (k2 * (pu * eu + p.y * e.y) - pw * ew),
         k2 * (pu * pu + p.y * p.y) - pw * pw};
  }
  // The roots inside (lo, hi) split it; each part is in or out as a whole.
  Real cuts[4] = {lo, hi, hi, hi};
  std::size_t count = 1;
  if (q.a != 0) {
    const Real discriminant = q.b * q.b - 4 * q.a * q.c;
    if (discriminant > 0) {
      const Real root = std::sqrt(discriminant);
      const Real m = q.b >= 0 ? -(q.b + root) / 2 : -(q.b - root) / 2;
      Real r1 = m / q.a;
      Real r2 = m != 0 ? q.c / m : r1;
      if (r1 > r2) std::swap(r1, r2);
      for (Real r : {r1, r2}) {
        if (r > lo && r < hi) cuts[count++] = r;
      }
    }
  } else if (q.b != 0) {
    const Real r = -q.c / q.b;
    if (r > lo && r < hi) cuts[count++] = r;
  }
  cuts[count++] = hi;
  std::size_t found = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const Real from = cuts[i];
    const Real to = cuts[i + 1];
    if (!(q.At((from + to) / 2) >= 0)) continue;
    if (found > 0 && out[found - 1].to == from) {
      out[found - 1].to = to;
    } else if (found < out.size()) {
      out[found++] = {from, to};
    }
  }
  return found;
}

namespace {

// The share of the way from `a` to `b` whose direction from the eye is the
// share `s` between the directions of a and b (`lu`, `lv` their distances
// from the eye): along the normalised sum of the two unit directions, which
// keeps equal shares of angle nearly equal and needs no trigonometry.
Real ShareAlongDirections(Real s, Real lu, Real lv) {
  const Real near = s * lu;
  const Real far = (1 - s) * lv;
  return near + far > 0 ? near / (near + far) : s;
}

}  // namespace

Point3 ViewMap::AlongAngle(const Point3& a, const Point3& b, Real s) const {
  if (s == 0) return a;
  if (s == 1) return b;
  const Point3 u = Minus(a, params_.centre);
  const Point3 v = Minus(b, params_.centre);
  const Real lu = std::sqrt(Dot(u, u));
  const Real lv = std::sqrt(Dot(v, v));
  if (!(lu > 0) || !(lv > 0)) return Lerp(a, b, s);
  const Real angle = std::acos(std::clamp(Dot(u, v) / (lu * lv), Real{-1}, Real{1}));
  if (!(angle > 1e-6L)) return Lerp(a, b, ShareAlongDirections(s, lu, lv));
  // The line's point at the angle s * angle from u, in the plane of u and v.
  const Real near = lu * std::sin(s * angle);
  const Real far = lv * std::sin((1 - s) * angle);
  return Lerp(a, b, near + far > 0 ? near / (near + far) : s);
}

int ViewMap::PiecesNeeded(const Point3& a, const Point3& b, const Point3& pa, const Point3& pb) const {
  const Point3 u = Minus(a, params_.centre);
  const Point3 v = Minus(b, params_.centre);
  const Real lu = std::sqrt(Dot(u, u));
  const Real lv = std::sqrt(Dot(v, v));
  const Real lengths = lu * lv;
  const Real cosine = lengths > 0 ? Dot(u, v) / lengths : 1;
  // Under the small angle a picture has no room to wind back to its chord:
  // the midpoint tells. Above it the quarters are tested too.
  static constexpr Real kMidpointOnly[] = {0.5L};
  static constexpr Real kQuarters[] = {0.25L, 0.5L, 0.75L};
  const bool small = cosine >= cosSmall_;
  Real deviation2 = 0;
  for (const Real share : small ? std::span<const Real>(kMidpointOnly) : std::span<const Real>(kQuarters)) {
    Point3 q;
    if (!Map(Lerp(a, b, ShareAlongDirections(share, lu, lv)), q)) return 2;
    deviation2 = std::max(deviation2, PictureDistance2(q, pa, pb));
  }
  const Real accepted = kAcceptShare * tolerance_;
  Real pieces = 1;
  if (deviation2 > accepted * accepted) {
    // A smooth picture strays from its chords as the square of their length.
    pieces = std::max(Real{2}, std::ceil(std::sqrt(std::sqrt(deviation2) / accepted)));
  }
  if (cosine < cosGuard_) {
    const Real angle = std::acos(std::clamp(cosine, Real{-1}, Real{1}));
    pieces = std::max(pieces, std::ceil(angle / std::acos(cosGuard_)));
  }
  return pieces >= kMostPieces ? kMostPieces : static_cast<int>(pieces);
}

}  // namespace quilmora::curves
