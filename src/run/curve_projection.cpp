// Curve mode's projection (run/curve_projection.h): the dispatch over the
// kinds, the straight and faced kinds, what is copied.

#include "run/curve_projection.h"

#include <array>
#include <cmath>
#include <string_view>

#include "entities/entity_decoders.h"
#include "entities/entity_values.h"
#include "run/block_library.h"

namespace quilmora {

using entities::Kind;

// Members are initialised in the order of their declaration, whatever this list says, so view_ has
// to be declared ahead of chain_ and grid_, which are built from it.
CurveProjection::CurveProjection(const ProjectionParams& params, Real tolerance, dxf::TagOutput& writer,
                                 HandleBook& handles, CurveCounts& counts)
    : view_(params, tolerance), counts_(counts), out_(writer, handles), chain_(view_), grid_(view_) {}

// Keeps the block's placement apart from the one joined with the aim: copied entities need the
// first alone, and SetAim needs it to join them anew.
void CurveProjection::SetPlacement(const curves::Placement& placement) {
  blockPlacement_ = placement;
  placement_ = aim_.After(placement);
  chain_.SetPlacement(placement_);
  grid_.SetPlacement(placement_);
}

void CurveProjection::SetAim(const ViewAim& aim) {
  if (aim.IsDefault()) {
    aim_ = {};
  } else {
    // P' = PV + M (P - PV), M's rows the frame's right, forward and up.
    const ViewFrame frame(aim, view_.params().centre);
    // The images of the three axes and of the origin fix the whole map, so the aim becomes a
    // placement that can be joined with a block's.
    const Point3 ax = frame.TurnDirection({1, 0, 0});
    const Point3 ay = frame.TurnDirection({0, 1, 0});
    const Point3 az = frame.TurnDirection({0, 0, 1});
    aim_ = curves::Placement::Affine(frame.TurnIntoView({0, 0, 0}), ax, ay, az);
  }
  // The placement in force was joined with the old aim, so it is built again.
  SetPlacement(blockPlacement_);
}

// Returns true when the entity is dealt with; otherwise Dispatch goes on with it. Paper space is
// tested first, so nothing in it is projected, whatever its kind, nor counted among the copied.
bool CurveProjection::TakeSpecial() {
  const Kind kind = entity_->kind();
  if (paperSpace_) {
    CopyUnchanged(false);
    return true;
  }
  switch (kind) {
    case Kind::Image:
    case Kind::Wipeout:
      // A raster cannot follow the picture.
      ++counts_.copied[std::string(entity_->type())];
      CopyUnchanged(false);
      return true;
    case Kind::Insert:
    case Kind::Dimension:
      // Its block undefined: the expansion draws every other.
      if (kind == Kind::Insert) ++counts_.undefinedBlocks;
      else ++counts_.copied[std::string(entity_->type())];
      CopyUnchanged();
      return true;
    case Kind::Leader: Leader(); return true;
    case Kind::Mline: Mline(); return true;
    case Kind::Hatch: Hatch(); return true;
    default: return Thickness();
  }
}

void CurveProjection::ProjectOrCopy() {
  const Kind kind = entity_->kind();
  if (entities::DrawnPointByPoint(kind)) {
    PointByPoint(kind == Kind::Point);
    return;
  }
  ++counts_.copied[std::string(entity_->type())];
  CopyUnchanged();
}

// Unchanged by the projection and the aim, but still moved by the block's placement, so a copy
// from within a block lands where the block stands.
void CurveProjection::CopyUnchanged(bool boxed) {
  const bool vectors = entity_->kind() == Kind::Image || entity_->kind() == Kind::Wipeout;
  points_.resize(entity_->groups().size());
  for (const GatheredEntity::Item& item : entity_->items()) {
    if (item.group < 0) continue;
    const auto g = static_cast<std::size_t>(item.group);
    const Point3& point = entity_->groups()[g].point;
    // Codes 11 and 12 of an image are vectors and not places: the placement may turn or scale
    // them, but its shift must not be added.
    const bool vector = vectors && (item.tag.code == 11 || item.tag.code == 12);
    points_[g] = vector ? blockPlacement_.ApplyToDirection(point) : blockPlacement_.Apply(point);
  }
  out_.SetBoxed(boxed);
  for (std::size_t r = 0; r < entity_->records().size(); ++r) out_.Rewrite(*entity_, r, points_, false);
  // Boxing is the writer's normal state and has to be restored, or the entities that follow would
  // be missing from the extents.
  out_.SetBoxed(true);
}

// The methods below read entity_, which is set only while Dispatch runs.
void CurveProjection::OnPlaced(const GatheredEntity& entity, const curves::Placement* placement, bool paperSpace) {
  entity_ = &entity;
  paperSpace_ = paperSpace;
  if (placement != nullptr) {
    SetPlacement(*placement);
    // Remembers that a placement is in force, so that the default one is set again just once, at
    // the next entity that comes without any.
    placed_ = true;
  } else if (placed_) {
    SetPlacement(curves::Placement());
    placed_ = false;
  }
  Dispatch();
  entity_ = nullptr;
}

// A kind's method that returns false has not handled the entity, which then falls through to
// ProjectOrCopy: projected point by point where its kind allows, else copied and counted.
void CurveProjection::Dispatch() {
  if (TakeSpecial()) return;
  const Kind kind = entity_->kind();
  switch (kind) {
    case Kind::Circle:
    case Kind::Arc:
    case Kind::Ellipse:
      if (Conic()) return;
      break;
    case Kind::Spline:
      if (SplineEntity()) return;
      break;
    case Kind::Line: Line(); return;
    case Kind::Face3d: Face3d(); return;
    case Kind::Solid: Solid(); return;
    case Kind::LwPolyline: LwPolyline(); return;
    case Kind::Polyline: Polyline(); return;
    case Kind::Mesh:
      if (SubdivisionMesh()) return;
      break;
    default:
      if (Oriented(kind)) return;
      break;
  }
  ProjectOrCopy();
}

// Maps every point before the first record is written, so an entity with a point that fails is
// left out whole and never half written.
void CurveProjection::PointByPoint(bool fillZ) {
  points_.resize(entity_->groups().size());
  for (std::size_t i = 0; i < entity_->groups().size(); ++i) {
    const GatheredEntity::Group& group = entity_->groups()[i];
    if (group.flat && !(fillZ && group.hasY)) continue;
    Point3 model = group.point;
    if (group.flat) model.z = 0;
    if (!MapPlaced(model, points_[i])) {
      LeaveOut();
      return;
    }
  }
  for (std::size_t r = 0; r < entity_->records().size(); ++r) out_.Rewrite(*entity_, r, points_, fillZ);
}

// `points` must not lie in points_, which is cleared first. Only record 0 is written, with Z
// filled in.
void CurveProjection::RewriteMoved(const Point3* points, std::size_t count) {
  points_.assign(entity_->groups().size(), Point3{});
  for (const GatheredEntity::Item& item : entity_->items()) {
    if (item.group < 0) continue;
    const auto g = static_cast<std::size_t>(item.group);
    const std::int32_t code = item.tag.code;
    // With `count` 2, code 10 takes points[0] and code 11 takes points[1].
    if (code >= 10 && code < 10 + static_cast<std::int32_t>(count)) {
      points_[g] = points[code - 10];
      continue;
    }
    // Any other group (none in the usual entity) keeps its point projection.
    Point3 model = entity_->groups()[g].point;
    if (entity_->groups()[g].flat) model.z = 0;
    // A group that cannot be mapped takes the first new point, which keeps the record complete.
    if (!MapPlaced(model, points_[g])) points_[g] = points[0];
  }
  out_.Rewrite(*entity_, 0, points_, true);
}

// The runs carry handle and common tags of the source last given to the writer, so TakeSource has
// to come first. False means that no run was left to write.
bool CurveProjection::WriteChain(bool line) {
  if (chain_.runCount() == 0) return false;
  for (std::size_t i = 0; i < chain_.runCount(); ++i) {
    const std::vector<Point3>& run = chain_.run(i);
    // A line that stays one straight piece keeps its own record and tags; the pieces after it are
    // new entities with new handles.
    if (line && i == 0 && run.size() == 2) {
      RewriteMoved(run.data(), 2);
      continue;
    }
    if (line && run.size() == 2) {
      out_.Line(run[0], run[1]);
    } else {
      out_.Polyline(run, chain_.closedWhole());
    }
  }
  return true;
}

void CurveProjection::Face3d() {
  curves::Face face;
  // A face that cannot be decoded still has its points projected one by one.
  if (!entities::DecodeFace3d(*entity_, face)) {
    PointByPoint(true);
    return;
  }
  if (faceOutput_ == FaceOutput::Grid) {
    grid_.Cut(face);
    if (grid_.cells().empty()) {
      LeaveOut();
      return;
    }
    // An uncut face is its own record with four moved corners (codes 10 to 13), so tags a new
    // 3DFACE would lose are kept.
    if (grid_.whole()) {
      RewriteMoved(grid_.cells()[0].corners.data(), 4);
      return;
    }
    out_.TakeSource(*entity_, 0);
    for (const curves::Face& cell : grid_.cells()) out_.Face(cell);
    return;
  }
  WriteSingleFace(face);
}

void CurveProjection::WriteSingleFace(const curves::Face& face) {
  // Comes before any output, since what is written for the face takes its handle and common tags
  // from here.
  out_.TakeSource(*entity_, 0);
  BeginFaces();
  const bool written = WriteFace(face);
  EndFaces();
  // Decided only after EndFaces, when it is known whether the face gave anything to draw.
  if (!written) LeaveOut();
}

void CurveProjection::Solid() {
  curves::Face face;
  if (!entities::DecodeSolid(*entity_, face)) {
    PointByPoint(true);
    return;
  }
  WriteSingleFace(face);
}

}  // namespace quilmora
