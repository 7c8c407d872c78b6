/*
 * Evaluates B-spline curves, weighted or not, and builds them from control points or as a cubic
 * through fit points. SetFit sets up a linear system for the control points, solves it and hands
 * the result to SetControl, which checks and stores it. Both setters clear points_ first, so a
 * refused input leaves no control points, and At needs a setter that has returned true. At finds
 * the knot span, computes the basis there into the member work_ and blends degree + 1 control
 * points.
 */
#include "curves/spline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "curves/point_math.h"

namespace quilmora::curves {
namespace {

Point3 Sum(const Point3& a, const Point3& b, Real ka, Real kb) {
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}
Real CrossLength(const Point3& a, const Point3& b) { return Length(Cross(a, b)); }
Point3 Scaled(const Point3& a, Real length) {
  const Real l = Length(a);
  return l > 0 ? Times(a, length / l) : Point3{};
}

// The knot span holding `t`: knots[span] <= t < knots[span + 1], the last
// non-empty one for t at the end.
std::size_t SpanOf(const std::vector<Real>& knots, int degree, std::size_t count, Real t) {
  const auto p = static_cast<std::size_t>(degree);
  if (t >= knots[count]) {
    // No half-open span holds the end itself, so the walk goes back over knots equal to the end
    // knot. With degree 3 and knots 0 0 0 0 0.5 1 1 1 1, t = 1 gives span 4.
    std::size_t span = count - 1;
    while (span > p && knots[span] == knots[count]) --span;
    return span;
  }
  const auto it = std::upper_bound(knots.begin() + static_cast<std::ptrdiff_t>(p),
                                   knots.begin() + static_cast<std::ptrdiff_t>(count), t);
  // The knot before the first one beyond t opens the span: in the same example t = 0.5 finds index
  // 5, hence span 4. The max keeps a t before knots[p] in span p.
  return std::max(p, static_cast<std::size_t>(it - knots.begin()) - 1);
}

// The B-spline basis functions of `degree` at `t` in `span` (N[0..degree]).
void Basis(const std::vector<Real>& knots, int degree, std::size_t span, Real t, std::vector<Real>& n) {
  n.assign(static_cast<std::size_t>(degree) + 1, 0);
  std::vector<Real> left(n.size()), right(n.size());
  n[0] = 1;
  // Pass j turns the j values of degree j - 1 into j + 1 values of degree j in place, saved
  // carrying each value's share for the next function. With degree 1, knots 0 0 1 1 and t = 0.25,
  // n ends as 0.75, 0.25.
  for (std::size_t j = 1; j <= static_cast<std::size_t>(degree); ++j) {
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    Real saved = 0;
    for (std::size_t r = 0; r < j; ++r) {
      const Real denominator = right[r + 1] + left[j - r];
      // Coinciding knots can make the denominator zero; such a term counts as 0.
      const Real value = denominator != 0 ? n[r] / denominator : 0;
      n[r] = saved + right[r + 1] * value;
      saved = left[j - r] * value;
    }
    n[j] = saved;
  }
}

// The ends' tangent directions from five points about each end.
std::pair<Point3, Point3> FivePointTangents(const std::vector<Point3>& p) {
  const std::size_t n = p.size();
  // q[1..n-1] the steps; q[0], q[n], q[n+1] and q[-1] (at n+2) extended.
  std::vector<Point3> q(n + 3);
  for (std::size_t k = 1; k < n; ++k) q[k] = Minus(p[k], p[k - 1]);
  // The extension reads two real steps at each end, so at least three points are needed; SetFit
  // refuses fewer when it has no tangents.
  q[0] = Sum(q[1], q[2], 2, -1);
  q[n] = Sum(q[n - 1], q[n - 2], 2, -1);
  q[n + 1] = Sum(q[n], q[n - 1], 2, -1);
  q[n + 2] = Sum(q[0], q[1], 2, -1);
  const auto tangent = [&](const Point3& before, const Point3& a, const Point3& b, const Point3& after) {
    const Real v1 = CrossLength(before, a);
    const Real v2 = CrossLength(b, after);
    // The step whose outer neighbour turns less gets the larger share, and straight runs share
    // evenly. First steps (1, 0, 0) and (0, 1, 0) extend to q[0] = (2, -1, 0); both cross lengths
    // are 1, so the start tangent is (1.5, -0.5, 0).
    const Real alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5L;
    return Sum(a, b, 1 - alpha, alpha);
  };
  return {tangent(q[n + 2], q[0], q[1], q[2]), tangent(q[n - 2], q[n - 1], q[n], q[n + 1])};
}

// Solves the square system `a` x = `b` (rows of `a` by rows of b) by
// elimination with partial pivoting; false when it is singular.
bool Solve(std::vector<std::vector<Real>>& a, std::vector<Point3>& b) {
  const std::size_t n = a.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
    }
    // Written as a negation so that a NaN pivot is refused along with an exact zero.
    if (!(std::fabs(a[pivot][k]) > 0)) return false;
    std::swap(a[k], a[pivot]);
    std::swap(b[k], b[pivot]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const Real f = a[i][k] / a[k][k];
      if (f == 0) continue;
      for (std::size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      b[i] = Sum(b[i], b[k], 1, -f);
    }
  }
  // Back substitution from the last row up: b[j] for j > k already holds solved unknowns, and b
  // ends as the solution.
  for (std::size_t k = n; k-- > 0;) {
    Point3 s = b[k];
    for (std::size_t j = k + 1; j < n; ++j) s = Sum(s, b[j], 1, -a[k][j]);
    b[k] = Times(s, 1 / a[k][k]);
  }
  return true;
}

}  // namespace

bool Spline::SetControl(int degree, std::vector<Point3> points, std::vector<Real> knots, std::vector<Real> weights) {
  points_.clear();
  const std::size_t count = points.size();
  if (degree < 1 || degree > kMostDegree || count < static_cast<std::size_t>(degree) + 1 || count > kMostPoints) {
    return false;
  }
  const std::size_t knotCount = count + static_cast<std::size_t>(degree) + 1;
  if (knots.empty()) {
    // Clamped and uniform.
    for (std::size_t i = 0; i < knotCount; ++i) {
      // For degree 3 and 5 points this gives the 9 knots 0 0 0 0 1 2 2 2 2.
      const std::size_t inner = std::clamp(i, static_cast<std::size_t>(degree), count) - static_cast<std::size_t>(degree);
      knots.push_back(static_cast<Real>(inner));
    }
  }
  if (knots.size() != knotCount || !std::is_sorted(knots.begin(), knots.end())) return false;
  // A non-empty range guarantees that SpanOf's walk back stops at a knot below the end.
  if (!(knots[count] > knots[static_cast<std::size_t>(degree)])) return false;
  for (const Point3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  // Positive weights keep the sum At divides by above zero.
  if (!weights.empty()) {
    if (weights.size() != count) return false;
    for (const Real w : weights) {
      if (!(w > 0) || !std::isfinite(w)) return false;
    }
    if (std::all_of(weights.begin(), weights.end(), [](Real w) { return w == 1; })) weights.clear();
  }
  degree_ = degree;
  points_ = std::move(points);
  knots_ = std::move(knots);
  weights_ = std::move(weights);
  return true;
}

bool Spline::SetFit(const std::vector<Point3>& fit, const Point3* startTangent, const Point3* endTangent) {
  points_.clear();
  const std::size_t count = fit.size();
  if (count < 2 || count > kMostFitPoints) return false;
  // The tangents count only as a pair; one given alone is ignored and both are estimated.
  const bool given = startTangent != nullptr && endTangent != nullptr;
  if (!given && count < 3) return false;
  // Chord-length parameters.
  std::vector<Real> t(count, 0);
  // Points (0, 0, 0), (3, 0, 0), (3, 1, 0) get t = 0, 3, 4, then 0, 0.75, 1 after the division.
  // Two equal neighbours share a parameter and so yield identical rows, which Solve refuses as
  // singular.
  for (std::size_t k = 1; k < count; ++k) t[k] = t[k - 1] + Length(Minus(fit[k], fit[k - 1]));
  const Real total = t.back();
  if (!(total > 0) || !std::isfinite(total)) return false;
  for (Real& v : t) v /= total;
  t.back() = 1;
  const auto [start, end] = given ? std::pair{*startTangent, *endTangent} : FivePointTangents(fit);
  // The parameter covers the whole chord length in one unit, so the end derivatives get that
  // length; only the direction of a given tangent matters.
  const Point3 d0 = Scaled(start, total);
  const Point3 d1 = Scaled(end, total);

  // The knots: four at each end, the inner parameters between; one control
  // point per fit point and one more at each end for the tangents.
  constexpr int p = 3;
  std::vector<Real> knots(p + 1, 0);
  knots.insert(knots.end(), t.begin() + 1, t.end() - 1);
  knots.insert(knots.end(), p + 1, 1);
  // Three fit points at 0, 0.75, 1 make 5 unknowns and the 9 knots 0 0 0 0 0.75 1 1 1 1, the count
  // SetControl asks for.
  const std::size_t unknowns = count + 2;
  std::vector<std::vector<Real>> rows(unknowns, std::vector<Real>(unknowns, 0));
  std::vector<Point3> right(unknowns);
  std::vector<Real> basis;
  std::size_t row = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t span = SpanOf(knots, p, unknowns, t[k]);
    Basis(knots, p, span, t[k], basis);
    for (std::size_t j = 0; j <= p; ++j) rows[row][span - p + j] = basis[j];
    right[row++] = fit[k];
    if (k == 0) {
      // A clamped cubic's start derivative is 3 (P1 - P0) / knots[4], so this row fixes P1 - P0 =
      // d0 * knots[4] / 3, which is d0 / 4 in the example.
      rows[row][0] = -1;
      rows[row][1] = 1;
      right[row++] = Times(d0, knots[p + 1] / p);
    }
    if (k + 2 == count) {
      // Before the last point's row, the end's tangent.
      rows[row][unknowns - 2] = -1;
      rows[row][unknowns - 1] = 1;
      right[row++] = Times(d1, (1 - knots[knots.size() - p - 2]) / p);
    }
  }
  if (!Solve(rows, right)) return false;
  return SetControl(p, std::move(right), std::move(knots), {});
}

Point3 Spline::At(Real t) const {
  const std::size_t count = points_.size();
  t = std::clamp(t, from(), to());
  const std::size_t span = SpanOf(knots_, degree_, count, t);
  Basis(knots_, degree_, span, t, work_);
  Real w = 0;
  Point3 sum;
  for (std::size_t j = 0; j <= static_cast<std::size_t>(degree_); ++j) {
    const std::size_t i = span - static_cast<std::size_t>(degree_) + j;
    const Real weight = weights_.empty() ? 1 : weights_[i];
    const Real n = work_[j] * weight;
    // The sum gathers weighted points and w the weights, divided out at the end: equal basis
    // values 0.5 with weights 1 and 3 give w = 2 and a point three quarters of the way to the
    // second.
    sum = Sum(sum, points_[i], 1, n);
    w += n;
  }
  return w != 0 ? Times(sum, 1 / w) : points_[span];
}

int Spline::leastPieces() const {
  // Two pieces per non-empty knot span, and as many as the degree.
  std::size_t spans = 0;
  for (std::size_t i = static_cast<std::size_t>(degree_); i < points_.size(); ++i) {
    if (knots_[i + 1] > knots_[i]) ++spans;
  }
  // Each non-empty span counts 2 * degree pieces, so a cubic with two spans gets 12. The cap of
  // 16384 is applied before the cast, keeping the result within int.
  return static_cast<int>(std::min<std::size_t>(1u << 14, std::max<std::size_t>(1, spans * 2 * static_cast<std::size_t>(degree_))));
}

}  // namespace quilmora::curves
