#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/real.h"

namespace quilmora {

struct Point3 {
  Real x = 0;
  Real y = 0;
  Real z = 0;
  // The same point to the last bit of each coordinate.
  friend bool operator==(const Point3&, const Point3&) = default;
};

// A 16-bit signed number: 1 to 12 are the projections, any other value
// projects nothing.
using ProjectionKind = std::int16_t;

enum ProjectionKindNumber : ProjectionKind {
  SphereOrthographic = 1,
  SphereStereographic = 2,
  VerticalCylinderOrthographic = 3,
  VerticalCylinderStereographic = 4,
  VerticalCylinderDeveloped = 5,
  HorizontalCylinderOrthographic = 6,
  HorizontalCylinderStereographic = 7,
  HorizontalCylinderDeveloped = 8,
  CirclesOrthographic = 9,
  CirclesStereographic = 10,
  CirclesChordTransfer = 11,
  CirclesArcTransfer = 12,
};

inline constexpr ProjectionKind kFirstKind = 1;
inline constexpr ProjectionKind kLastKind = 12;

// The operation that computes a kind.
enum class ProjectionFamily {
  Sphere,              // ProjectSphere
  VerticalCylinder,    // ProjectVerticalCylinder
  HorizontalCylinder,  // ProjectHorizontalCylinder
  Circles,             // ProjectCircles
};

// How a kind lays the surface's points on the plane, and so how far from
// the centre a point seen at an angle a from the view lands (r the radius):
enum class ProjectionMapping {
  Orthographic,   // straight onto the plane: r sin a
  Stereographic,  // from the opposite pole: 2r tan(a / 2)
  Developed,      // the arc's length laid on the plane: r a (the developed
                  // cylinders, the circles' arc transfer)
  ChordTransfer,  // the chord laid on the plane: 2r sin(a / 2)
};

struct ProjectionKindEntry {
  ProjectionKind number;
  ProjectionKindNumber enumerator;
  std::string_view displayName;
  ProjectionFamily family;
  ProjectionMapping mapping;
};

// The twelve kinds in order, row i for kind i + 1. The display names are also
// the labels of the kind dialog, in this order.
inline constexpr std::array<ProjectionKindEntry, kLastKind> kProjectionKinds{{
    {1, SphereOrthographic, "Sferica ortografica", ProjectionFamily::Sphere, ProjectionMapping::Orthographic},
    {2, SphereStereographic, "Sferica stereografica", ProjectionFamily::Sphere, ProjectionMapping::Stereographic},
    {3, VerticalCylinderOrthographic, "Cilindrica ortografica a cilindro verticale",
     ProjectionFamily::VerticalCylinder, ProjectionMapping::Orthographic},
    {4, VerticalCylinderStereographic, "Cilindrica stereografica a cilindro verticale",
     ProjectionFamily::VerticalCylinder, ProjectionMapping::Stereographic},
    {5, VerticalCylinderDeveloped, "Cilindrica verticale con sviluppo sul piano",
     ProjectionFamily::VerticalCylinder, ProjectionMapping::Developed},
    {6, HorizontalCylinderOrthographic, "Cilindrica ortografica a cilindro orizzontale",
     ProjectionFamily::HorizontalCylinder, ProjectionMapping::Orthographic},
    {7, HorizontalCylinderStereographic, "Cilindrica stereografica a cilindro orizzontale",
     ProjectionFamily::HorizontalCylinder, ProjectionMapping::Stereographic},
    {8, HorizontalCylinderDeveloped, "Cilindrica orizzontale con sviluppo sul piano",
     ProjectionFamily::HorizontalCylinder, ProjectionMapping::Developed},
    {9, CirclesOrthographic, "Quilmora ortografica", ProjectionFamily::Circles, ProjectionMapping::Orthographic},
    {10, CirclesStereographic, "Quilmora stereografica", ProjectionFamily::Circles, ProjectionMapping::Stereographic},
    {11, CirclesChordTransfer, "Quilmora con riporto della corda", ProjectionFamily::Circles,
     ProjectionMapping::ChordTransfer},
    {12, CirclesArcTransfer, "Quilmora con riporto dell'arco di cerchio",
     ProjectionFamily::Circles, ProjectionMapping::Developed},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kProjectionKinds.size(); ++i) {
        const ProjectionKindEntry& entry = kProjectionKinds[i];
        if (entry.number != static_cast<ProjectionKind>(i + 1) ||
            entry.enumerator != entry.number) {
          return false;
        }
      }
      return true;
    }(),
    "kProjectionKinds must list kinds 1 to 12 in order");

// The table row of a kind, or nullptr for a number outside 1 to 12.
constexpr const ProjectionKindEntry* FindProjectionKind(int kind) {
  if (kind < kFirstKind || kind > kLastKind) {
    return nullptr;
  }
  return &kProjectionKinds[static_cast<std::size_t>(kind - kFirstKind)];
}

struct ProjectionParams {
  Point3 centre{0, 0, 0};
  Real radius = 1.0L;
  ProjectionKind kind = SphereOrthographic;
};

// The display name of a kind ("Sferica ortografica" ...), or " " for a
// number outside 1 to 12.
std::string_view ProjectionKindName(int kind);

// Projects one model point. Returns false, leaving `result` untouched, when
// the point is not strictly in front of the centre or the kind is not 1 to 12.
bool ProjectPoint(const ProjectionParams& params, const Point3& point, Point3& result);

// The output's axes for a model point whose projection is `projected`: the
// projected X, the projected Z, and minus the model's Y as the depth.
inline Point3 OutputAxes(const Point3& projected, const Point3& model) {
  return {projected.x, projected.z, -model.y};
}

// The one rule by which a projected point is written, by the run, its
// listing, its picture and the preview alike: the point projected into
// `last`; where it is not transformed, `last` keeps the X and Z of the last
// projected point ((0, 0, 0) before the first). `written` gets the output's
// axes of `last` (OutputAxes). Returns whether the point was transformed.
inline bool ProjectKeepingLast(const ProjectionParams& params, const Point3& model, Point3& last, Point3& written) {
  const bool transformed = ProjectPoint(params, model, last);
  written = OutputAxes(last, model);
  return transformed;
}

}  // namespace quilmora
