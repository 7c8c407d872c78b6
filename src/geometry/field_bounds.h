#pragma once

// A field of view in curve mode, measured in each kind's own angles, in
// degrees: H across the picture, V up and down it.
// - The sphere's kinds: the cone of half-angle H/2 about the view (V is not
//   used); up to 180, the whole half in front of the eye.
// - The vertical cylinder's kinds: H the turn about its axis (up to 360; the
//   eye sees no more than the 180 in front), V the angle along it.
// - The horizontal cylinder's kinds: H the angle along its axis, V the turn
//   about it (up to 360, of which 180 are seen).
// - The circles' kinds: H the angle on the horizontal circle, V on the
//   vertical one; up to 180 each.
// An angle along a cylinder's axis goes up to 2 atan 100, about 178.85
// degrees: its picture then reaches 100 radii along the axis.

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora {

struct FieldBounds {
  Real horizontal = 0;
  Real vertical = 0;
  bool verticalUsed = true;  // false for the sphere's kinds
};

// The widest angles a kind measures; all zero for a kind outside 1 to 12.
FieldBounds FieldBoundsOf(ProjectionKind kind);

// The widest angle along a cylinder's axis: 2 atan 100, in degrees.
Real FieldAlongBoundDegrees();

// How far from the centre a mapping lays a point seen at `angle` radians
// from the view (0 to pi/2), with `radius` r: orthographic r sin a,
// stereographic 2r tan(a/2), developed r a, the chord 2r sin(a/2).
Real MappedReach(ProjectionMapping mapping, Real radius, Real angle);

}  // namespace quilmora
