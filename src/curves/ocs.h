#pragma once

// Object coordinate systems: a planar entity's points are given in the plane
// whose normal is its extrusion direction (codes 210, 220, 230), with axes
// chosen by the arbitrary axis algorithm.

#include "geometry/projection.h"

namespace quilmora::curves {

class ObjectCoordinates {
 public:
  // `extrusion` need not have unit length; a zero one is the world's Z.
  explicit ObjectCoordinates(const Point3& extrusion);
  // The default extrusion (0, 0, 1): world and object coordinates agree.
  bool isWorld() const { return world_; }
  Point3 ToWorld(const Point3& p) const;

 private:
  Point3 ax_{1, 0, 0};
  Point3 ay_{0, 1, 0};
  Point3 az_{0, 0, 1};
  bool world_ = true;
};

}  // namespace quilmora::curves
