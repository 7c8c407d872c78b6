#pragma once

// A curve of the model given along its own parameter (a circle's angle, an
// ellipse's eccentric anomaly, a spline's knot value): its world point at
// any parameter of [from, to], and how many pieces of equal parameter it is
// at least cut into before the picture is tested, so that no turn of its own
// falls between two tested points.

#include "geometry/projection.h"

namespace quilmora::curves {

class ParamCurve {
 public:
  virtual ~ParamCurve() = default;
  // The world point at `t`, between from() and to() (which may run down).
  virtual Point3 At(Real t) const = 0;
  virtual Real from() const = 0;
  virtual Real to() const = 0;
  // At least 1.
  virtual int leastPieces() const = 0;
};

}  // namespace quilmora::curves
