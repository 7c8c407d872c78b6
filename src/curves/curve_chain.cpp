// The chain's pieces along curves of the model: found and cut along the
// curve's own parameter, tested against the picture like straight edges.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curves/edge_chain.h"

#include "geometry/angles.h"

namespace quilmora::curves {
namespace {

// Samples of the parameter at which what has a picture is first looked for,
// at least, and per least piece of the curve.
constexpr int kLeastSamples = 32;
constexpr int kSamplesPerPiece = 4;
// Halvings of the parameter step that find where a curve leaves its view.
constexpr int kHalvings = 60;

Point3 CurveAt(const ParamCurve& curve, Real share) {
  if (share == 0) return curve.At(curve.from());
  if (share == 1) return curve.At(curve.to());
  return curve.At(curve.from() + (curve.to() - curve.from()) * share);
}

bool Seen(const ViewMap& view, const Point3& model, Point3& out) {
  return model.y >= view.clipY() && view.InBound(model) && view.Map(model, out);
}

// The share next to `outside`, on `inside`'s side, where the curve's picture
// begins or ends.
Real Boundary(const ViewMap& view, const ParamCurve& curve, Real inside, Real outside) {
  for (int i = 0; i < kHalvings; ++i) {
    const Real middle = (inside + outside) / 2;
    if (middle == inside || middle == outside) break;
    Point3 ignored;
    (Seen(view, CurveAt(curve, middle), ignored) ? inside : outside) = middle;
  }
  return inside;
}

Real Cosine(const Point3& u, const Point3& v) {
  const Real lengths = std::sqrt((u.x * u.x + u.y * u.y + u.z * u.z) * (v.x * v.x + v.y * v.y + v.z * v.z));
  return lengths > 0 ? (u.x * v.x + u.y * v.y + u.z * v.z) / lengths : 1;
}

}  // namespace

void EdgeChain::AddCurve(const ParamCurve& given) {
  const PlacedCurve placed(given, placement_);
  const ParamCurve& curve = placement_.isIdentity() ? given : placed;
  const int least = std::max(1, curve.leastPieces());
  const int samples = std::max(kLeastSamples, kSamplesPerPiece * least);
  bool reachesEnd = false;
  Point3 ignored;
  bool inside = Seen(view_, CurveAt(curve, 0), ignored);
  Real begin = 0;
  for (int i = 1; i <= samples; ++i) {
    const Real share = i == samples ? Real{1} : static_cast<Real>(i) / samples;
    const Real before = static_cast<Real>(i - 1) / samples;
    const bool now = Seen(view_, CurveAt(curve, share), ignored);
    if (now && !inside) begin = Boundary(view_, curve, share, before);
    const bool ends = inside && (!now || i == samples);
    inside = now;
    if (!ends) continue;
    const Real end = now ? share : Boundary(view_, curve, before, share);
    Point3 pFrom, pTo;
    if (!(begin < end) || !Seen(view_, CurveAt(curve, begin), pFrom) || !Seen(view_, CurveAt(curve, end), pTo)) {
      continue;
    }
    std::vector<Point3>& run = RunFor(begin == 0, pFrom);
    budget_ = kMostPiecesPerEdge;
    // First the curve's own pieces, then each as its picture needs.
    const int pieces = std::max(1, static_cast<int>(std::ceil(least * (end - begin))));
    CutCurve(curve, begin, end, pFrom, pTo, pieces, 0, run);
    if (pieces > 1) cut_ = true;
    reachesEnd = end == 1;
    open_ = reachesEnd;
  }
  if (!reachesEnd) open_ = false;
  firstEdge_ = false;
}

void EdgeChain::RefineCurve(const ParamCurve& curve, Real ta, Real tb, const Point3& pa, const Point3& pb, int depth,
                            std::vector<Point3>& out) {
  int pieces = 1;
  if (depth < kDeepest && budget_ > 0) {
    Real deviation2 = 0;
    for (const Real share : {0.25L, 0.5L, 0.75L}) {
      Point3 q;
      if (!view_.Map(CurveAt(curve, ta + (tb - ta) * share), q)) {
        deviation2 = -1;
        break;
      }
      deviation2 = std::max(deviation2, PictureDistance2(q, pa, pb));
    }
    const Real accepted = ViewMap::kAcceptShare * view_.tolerance();
    Real needed = 1;
    if (deviation2 < 0) {
      needed = 2;
    } else if (deviation2 > accepted * accepted) {
      needed = std::max(Real{2}, std::ceil(std::sqrt(std::sqrt(deviation2) / accepted)));
    }
    // Seen from the eye under more than the guard angle: always cut.
    const Point3& centre = view_.params().centre;
    const Point3 a = CurveAt(curve, ta);
    const Point3 b = CurveAt(curve, tb);
    const Real cosine = Cosine({a.x - centre.x, a.y - centre.y, a.z - centre.z},
                               {b.x - centre.x, b.y - centre.y, b.z - centre.z});
    const Real guard = Radians(ViewMap::kGuardDegrees);
    if (cosine < std::cos(guard)) {
      needed = std::max(needed, std::ceil(std::acos(std::clamp(cosine, Real{-1}, Real{1})) / guard));
    }
    pieces = needed >= ViewMap::kMostPieces ? ViewMap::kMostPieces : static_cast<int>(needed);
  }
  if (pieces == 1) {
    out.push_back(pb);
    return;
  }
  cut_ = true;
  budget_ -= pieces;
  CutCurve(curve, ta, tb, pa, pb, pieces, depth + 1, out);
}

void EdgeChain::CutCurve(const ParamCurve& curve, Real ta, Real tb, const Point3& pa, const Point3& pb, int pieces,
                         int depth, std::vector<Point3>& out) {
  Real from = ta;
  Point3 pFrom = pa;
  for (int i = 1; i <= pieces; ++i) {
    const Real to = i == pieces ? tb : ta + (tb - ta) * i / pieces;
    Point3 pTo = pb;
    // A point inside whose picture is lost joins its piece to the next.
    if (i < pieces && !view_.Map(CurveAt(curve, to), pTo)) continue;
    RefineCurve(curve, from, to, pFrom, pTo, depth, out);
    from = to;
    pFrom = pTo;
  }
}

}  // namespace quilmora::curves
