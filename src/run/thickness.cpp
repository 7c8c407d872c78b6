// Curve mode's projection of its entities with a thickness (39): the faces
// of run/thickness_faces.h, each cut as any other; a POINT's line through
// the edge chain.

#include "run/curve_projection.h"
#include "run/thickness_faces.h"

namespace quilmora {

bool CurveProjection::Thickness() {
  ThicknessShape shape;
  if (!ThicknessShapeOf(*entity_, view_, placement_, path_, points_, shape)) return false;
  bool written = false;
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  if (shape.isLine) {
    chain_.Begin();
    chain_.Add(shape.from, shape.to);
    chain_.End(false);
    for (std::size_t i = 0; i < chain_.runCount(); ++i) {
      const std::vector<Point3>& run = chain_.run(i);
      if (run.size() == 2) out_.Line(run[0], run[1]);
      else out_.Polyline(run, false);
      written = true;
    }
  }
  for (const curves::Face& face : shape.faces) written = WriteFace(face) || written;
  EndFaces();
  if (!written) LeaveOut();
  return true;
}

}  // namespace quilmora
