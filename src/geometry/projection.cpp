#include "geometry/projection.h"

namespace quilmora {

std::string_view ProjectionKindName(int) { return " "; }

bool ProjectPoint(const ProjectionParams&, const Point3&, Point3&) { return false; }

}  // namespace quilmora
