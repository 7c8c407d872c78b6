#pragma once

// Curve mode's projection: each entity the block expansion hands on, placed
// in the world, decoded (src/entities/) and sent through the view map's
// clipping and adaptive cuts (src/curves/); the entities that replace it
// are written (run/curve_output.h):
// - LINE, 3D and 2D POLYLINE, LWPOLYLINE, LEADER: their edges cut until the
//   chords lie within the tolerance of the image; an uncut LINE stays a
//   LINE, anything else becomes 3D POLYLINEs;
// - CIRCLE, ARC, ELLIPSE, SPLINE, bulged polylines: cut along their own
//   parameter (curve_entities.cpp);
// - 3DFACE, SOLID, TRACE, polygon and polyface meshes, MESH: grids of
//   3DFACEs, polyface meshes of those cells, or their visible edges alone
//   (SetFaces; curve_faces.cpp);
// - what has a thickness as faces (thickness.cpp), an MLINE as its element
//   lines (mline.cpp), a HATCH as its boundaries (hatch.cpp);
// - texts, shapes and construction lines as themselves, their points
//   projected and their directions carried (curve_directions.cpp);
// - paper space, VIEWPORTs, rasters and any type it cannot project copied
//   unchanged (counted by type, but for paper space); an INSERT that
//   reaches it (its block undefined) copied and counted;
// - every other entity: projected point by point, left out (and counted)
//   when one of its points lies behind the eye.
// 2D entities are taken from their object coordinate system into the world
// first, and every entity then by its placement.

#include <array>
#include <set>
#include <string_view>
#include <vector>

#include "curves/edge_chain.h"
#include "curves/face_grid.h"
#include "curves/ocs.h"
#include "curves/placement.h"
#include "curves/view_map.h"
#include "dxf/tag_output.h"
#include "entities/entity_kind.h"
#include "entities/entity_path.h"
#include "entities/gathered_entity.h"
#include "params/working_state.h"
#include "run/block_expansion.h"
#include "run/curve_counts.h"
#include "run/curve_output.h"

namespace quilmora {

class CurveProjection final : public PlacedSink {
 public:
  // `tolerance` > 0. New handles come from `handles`; what is left out and
  // copied goes into `counts`.
  CurveProjection(const ProjectionParams& params, Real tolerance, dxf::TagOutput& writer, HandleBook& handles,
                  CurveCounts& counts);

  // The image written with Z 0 instead of the depth.
  void SetFlat(bool flat) { out_.SetFlat(flat); }
  // How faces are written; the default unless set.
  void SetFaces(FaceOutput faces) { faceOutput_ = faces; }
  // What lies outside the field is clipped; before the first entity.
  void SetFieldOfView(const FieldOfView& field) {
    if (field.on) view_.SetField(field.horizontal, field.vertical);
  }
  // Where the eye looks: every entity is turned into the view frame as
  // geometry before its image is made (its points, object coordinates,
  // extrusions and directions with it), as the outermost of its
  // placements. What is copied unchanged is not turned.
  void SetAim(const ViewAim& aim);

  void OnPlaced(const entities::GatheredEntity& entity, const curves::Placement* placement,
                bool paperSpace) override;

  // What has been written.
  const CurveWriter& out() const { return out_; }
  // The view map the entities are taken through.
  const curves::ViewMap& view() const { return view_; }
  // Told of every straight edge chained; none unless set.
  void SetEdgeSink(curves::EdgeSink* sink) { chain_.SetEdgeSink(sink); }

 private:
  using GatheredEntity = entities::GatheredEntity;

  void SetPlacement(const curves::Placement& placement);
  // The entity through the kind that draws it.
  void Dispatch();
  void LeaveOut() { ++counts_.leftOut[std::string(entity_->type())]; }

  // Paper space, what cannot be projected, the kinds of their own (LEADER,
  // MLINE, HATCH, thickness); false for the others.
  bool TakeSpecial();
  void ProjectOrCopy();
  // The entity copied as it is, its points moved by the placement alone;
  // taken into the head's extents when `boxed`.
  void CopyUnchanged(bool boxed = true);

  // The entities along paths (curve_entities.cpp). Conic and SplineEntity
  // are false when the geometry does not decode, for the general ways to
  // take the entity.
  bool Conic();
  bool SplineEntity();
  void Line();
  void LwPolyline();
  void Polyline();
  void Leader();
  void Mline();
  // The path chained, cut within the tolerance of its image.
  void ChainPath(const entities::Path& path);
  // The path written for the source entity, or the entity left out.
  void WritePath(const entities::Path& path);
  // Entities that keep directions beside their points, or their points in
  // object coordinates (curve_directions.cpp): texts, inserts, shapes,
  // construction lines.
  bool Oriented(entities::Kind kind);
  // The image of the direction `d` at the model point `at`: where the view
  // map carries a short step along it, to the length of `d`; false without
  // an image there.
  bool DirectionAt(const Point3& at, const Point3& d, Point3& out) const;
  // The new height, width, rotation... of a text or shape record (of the
  // object coordinates `ocs`) whose insertion point lies at `anchor` in the
  // world, as the view map carries them there; false, with none, where the
  // image has no size there.
  bool GlyphValues(const GatheredEntity::Record& record, const curves::ObjectCoordinates& ocs, const Point3& anchor,
                   std::vector<CurveWriter::Value>& values) const;
  void PointByPoint(bool fillZ);
  void Face3d();
  void Solid();
  // The entity as one face, its faces begun and ended; left out when the face
  // has no picture at all.
  void WriteSingleFace(const curves::Face& face);
  bool Thickness();
  void Hatch();
  // Writes the runs of the chain as 3D POLYLINEs (a LINE's first run of two
  // points as the LINE itself, when `line`); false when it had none.
  bool WriteChain(bool line);
  // The faces of one source entity (curve_faces.cpp), after its TakeSource:
  // BeginFaces, WriteFace for each, EndFaces. WriteFace is false when the
  // face has no image at all.
  void BeginFaces();
  bool WriteFace(const curves::Face& face);
  void EndFaces();
  bool WriteOutline(const curves::Face& face);
  // Writes the chain's runs as the edges of a face: a run of two points as
  // a LINE, a longer one as a 3D POLYLINE.
  bool WriteEdgeRuns();
  // A MESH: the faces of its vertex and face lists; false when they do not
  // decode.
  bool SubdivisionMesh();
  // The faces of the source entity written, or the entity left out.
  void WriteFaces(const std::vector<curves::Face>& faces);
  // The entity itself, its groups 10, 11... given `points` (the output
  // points of its ends or corners) in their order.
  void RewriteMoved(const Point3* points, std::size_t count);
  bool MapPlaced(const Point3& model, Point3& out) const { return view_.Map(placement_.Apply(model), out); }

  curves::ViewMap view_;
  CurveCounts& counts_;
  CurveWriter out_;
  curves::EdgeChain chain_;
  curves::FaceGrid grid_;
  FaceOutput faceOutput_ = kDefaultFaceOutput;
  PolyfaceBuilder mesh_{out_};
  // The edges of the entity's faces drawn so far, each once: its two model
  // ends in order.
  std::set<std::array<Real, 6>> outlined_;
  const GatheredEntity* entity_ = nullptr;  // the one being projected
  bool paperSpace_ = false;                 // it is of paper space
  curves::Placement placement_;  // the block's placement, then the aim's turn
  curves::Placement blockPlacement_;  // the block's placement alone
  curves::Placement aim_;             // the aim's turn; the identity without one
  bool placed_ = false;  // the placement is not the identity
  std::vector<Point3> points_;
  // The decoded geometry, kept from one entity to the next for its room.
  entities::Path path_;
  std::vector<entities::Path> lines_, loops_;
  std::vector<curves::Face> faces_;
};

}  // namespace quilmora
