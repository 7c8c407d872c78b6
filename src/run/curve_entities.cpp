// Curve mode's projection of its entities along paths: each decoded
// (entities/entity_decoders.h) into pieces of the model, straight edges
// and curves along their own parameter (src/curves/conic.h, spline.h),
// chained, cut within the tolerance of their image and written as 3D
// POLYLINEs (an uncut LINE as itself).

#include "entities/entity_decoders.h"
#include "run/curve_projection.h"

namespace quilmora {

void CurveProjection::ChainPath(const entities::Path& path) {
  chain_.Begin();
  for (const entities::Path::Piece& piece : path.pieces()) {
    if (piece.curve != nullptr) {
      chain_.AddCurve(*piece.curve);
    } else {
      chain_.Add(piece.a, piece.b);
    }
  }
  chain_.End(path.closed());
}

void CurveProjection::WritePath(const entities::Path& path) {
  out_.TakeSource(*entity_, 0);
  ChainPath(path);
  if (!WriteChain(false)) LeaveOut();
}

bool CurveProjection::Conic() {
  const std::optional<curves::Conic> conic = entities::DecodeConic(*entity_);
  if (!conic) return false;
  out_.TakeSource(*entity_, 0);
  chain_.Begin();
  chain_.AddCurve(*conic);
  chain_.End(conic->whole());
  if (!WriteChain(false)) LeaveOut();
  return true;
}

bool CurveProjection::SplineEntity() {
  if (!entities::DecodeSpline(*entity_, path_)) return false;
  WritePath(path_);
  return true;
}

void CurveProjection::Line() {
  Point3 a, b;
  if (!entities::DecodeLine(*entity_, a, b)) {
    PointByPoint(true);
    return;
  }
  out_.TakeSource(*entity_, 0);
  chain_.Begin();
  chain_.Add(a, b);
  chain_.End(false);
  if (!WriteChain(true)) LeaveOut();
}

void CurveProjection::LwPolyline() {
  if (!entities::DecodeLwPolyline(*entity_, path_)) {
    PointByPoint(false);
    return;
  }
  WritePath(path_);
}

void CurveProjection::Polyline() {
  if (entities::PolylineFormOf(*entity_) == entities::PolylineForm::Path) {
    // Fewer than two vertices: no path to draw, as a POLYLINE cut short is.
    if (!entities::DecodePolylinePath(*entity_, path_)) {
      ++counts_.malformed[std::string(entity_->type())];
      return;
    }
    WritePath(path_);
    return;
  }
  entities::DecodeMeshFaces(*entity_, faces_);
  if (faces_.empty()) {
    ++counts_.malformed[std::string(entity_->type())];
    return;
  }
  WriteFaces(faces_);
}

void CurveProjection::Leader() {
  if (!entities::DecodeLeader(*entity_, path_)) {
    PointByPoint(true);
    return;
  }
  WritePath(path_);
}

void CurveProjection::Mline() {
  if (!entities::DecodeMline(*entity_, lines_)) {
    PointByPoint(false);
    return;
  }
  out_.TakeSource(*entity_, 0);
  bool written = false;
  for (const entities::Path& line : lines_) {
    ChainPath(line);
    written = WriteChain(false) || written;
  }
  if (!written) LeaveOut();
}

}  // namespace quilmora
