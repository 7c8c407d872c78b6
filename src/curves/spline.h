#pragma once

// A SPLINE's curve: a B-spline of any degree, rational or not, from its
// control points, knots and weights, evaluated along its knot parameter;
// or, for a SPLINE given by fit points alone, the cubic B-spline through
// them the way CAD programs build it: chord-length parameters, the inner
// parameters as knots, the ends' tangents (given, or estimated from five
// points about each end) scaled to the fit points' chord length.

#include <vector>

#include "curves/param_curve.h"

namespace quilmora::curves {

class Spline final : public ParamCurve {
 public:
  // The most control points (or fit points) taken; the most degree.
  static constexpr std::size_t kMostPoints = 1u << 16;
  static constexpr std::size_t kMostFitPoints = 256;
  static constexpr int kMostDegree = 16;

  // False, with the spline unusable, for data that makes no curve: fewer
  // than degree + 1 points, a knot vector of the wrong length or running
  // down, weights not positive or not one per point. No knots: uniform
  // clamped ones; no weights: all 1.
  bool SetControl(int degree, std::vector<Point3> points, std::vector<Real> knots, std::vector<Real> weights);
  // False for fewer than two distinct points (two without tangents) or
  // more than kMostFitPoints. `tangents` null, or the start's and end's.
  bool SetFit(const std::vector<Point3>& fit, const Point3* startTangent, const Point3* endTangent);

  Point3 At(Real t) const override;
  Real from() const override { return knots_[static_cast<std::size_t>(degree_)]; }
  Real to() const override { return knots_[points_.size()]; }
  int leastPieces() const override;

  const std::vector<Point3>& controlPoints() const { return points_; }
  const std::vector<Real>& knots() const { return knots_; }

 private:
  int degree_ = 0;
  std::vector<Point3> points_;
  std::vector<Real> knots_;
  std::vector<Real> weights_;  // empty when all are 1
  // de Boor's working room.
  mutable std::vector<Real> work_;
};

}  // namespace quilmora::curves
