#pragma once

// The curve stage: the run's opt-in alternative to the point-by-point
// stage. It gathers one entity at a time (a POLYLINE with its VERTEX
// entities and SEQEND as one), decodes it into geometry, sends the geometry
// through the picture's clipping and adaptive cuts (src/curves/) and writes
// the entities that replace it:
// - LINE, 3D and 2D POLYLINE, LWPOLYLINE: their edges cut until the chords
//   lie within the tolerance of the picture; an uncut LINE stays a LINE,
//   anything else becomes 3D POLYLINEs;
// - 3DFACE, SOLID, TRACE, polygon and polyface meshes, MESH: grids of
//   3DFACEs, polyface meshes of those cells, or their visible edges alone
//   (SetFaces);
// - every other entity: projected point by point, left out (and counted)
//   when one of its points lies behind the eye.
// 2D entities are taken from their object coordinate system into the world
// first. The head and the tail are copied, but for the head's handle seed,
// which is set above every handle written when the run ends.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "curves/edge_chain.h"
#include "curves/face_grid.h"
#include "curves/ocs.h"
#include "curves/view_map.h"
#include "curves/placement.h"
#include "dxf/dxf_writer.h"
#include "dxf/entity_assembler.h"
#include "params/working_state.h"
#include "run/curve_output.h"
#include "run/block_library.h"
#include "entities/gathered_entity.h"

namespace quilmora {

class TextFile;

struct CurveCounts {
  std::int64_t points = 0;          // coordinate groups read
  // Entities of the entity section read and written, as a CAD program
  // counts them: a POLYLINE with its VERTEX entities and SEQEND is one, an
  // INSERT with its ATTRIBs one.
  std::int64_t entitiesRead = 0;
  std::int64_t notTransformed = 0;  // of which without a point projection (the listing's)
  std::int64_t entitiesWritten = 0;
  std::int64_t verticesWritten = 0;  // the points of the geometry written
  std::map<std::string, std::int64_t, std::less<>> leftOut;  // by type: behind the eye, or no picture
  std::map<std::string, std::int64_t, std::less<>> copied;   // by type: copied unchanged, not projected
  std::int64_t undefinedBlocks = 0;  // INSERTs of a block the model does not define, copied
  std::int64_t hatches = 0;          // HATCHes drawn as their boundaries alone
};

class CurveStage final : public dxf::EntityHandler {
 public:
  // `tolerance` > 0. `listing`, when given, gets a line for every group of
  // the input, with its point projection.
  CurveStage(const ProjectionParams& params, Real tolerance, dxf::DxfWriter& writer, TextFile* listing);

  // The picture written with Z 0 instead of the depth.
  void SetFlat(bool flat) { out_.SetFlat(flat); }
  // How faces are written; the default unless set.
  void SetFaces(FaceOutput faces) { faces_ = faces; }

  void OnTag(const dxf::Tag& tag, dxf::Part part) override;
  void OnEntityStart(const dxf::Tag& tag) override;
  void OnCoordinate(const dxf::CoordinateGroup& group) override;
  void OnEntityEnd() override;
  // After the input's end, before the writer's: the last entity, the seed.
  void Finish();

  CurveCounts counts() const;
  // The input's name, for a stop's detail.
  void SetInputName(std::string name) { inputName_ = std::move(name); }

 private:
  void Flush();
  // The gathered entity through the kind that draws it.
  void Dispatch();
  void ListGroup(const dxf::CoordinateGroup& group);
  void LeaveOut() { ++counts_.leftOut[std::string(entity_.type())]; }

  // The entities that run along curves of their own (curve_entities.cpp):
  // circles, arcs, ellipses, splines, polylines with bulges. False when
  // `type` is none of them or its geometry does not decode, for the general
  // ways to take it.
  bool CurveEntity(entities::Kind kind);
  bool Conic(bool circle, bool ellipse);
  bool BulgedLwPolyline();
  bool BulgedPolyline();
  bool SplineEntity();
  // Entities that keep directions beside their points, or their points in
  // object coordinates (curve_directions.cpp): texts, inserts, shapes,
  // construction lines, images.
  bool Oriented(entities::Kind kind);
  // The picture of the direction `d` at the model point `at`: where the
  // picture carries a short step along it, to the length of `d`; false
  // without a picture there.
  bool DirectionAt(const Point3& at, const Point3& d, Point3& out) const;
  // The new height, width, rotation... of a text or shape record (of the
  // object coordinates `ocs`) whose insertion point lies at `anchor` in the
  // world, as the picture carries them there; false, with none, where the
  // picture has no size there.
  bool GlyphValues(const entities::GatheredEntity::Record& record, const curves::ObjectCoordinates& ocs, const Point3& anchor,
                   std::vector<CurveWriter::Value>& values) const;
  // Writes the chain's runs for the source entity, or leaves it out.
  void WriteCurveChain();

  // A head tag of $EXTMIN or $EXTMAX, kept for the box of the picture
  // written (curve_extents.cpp); false for any other tag.
  bool HeadExtent(const dxf::Tag& tag);
  void SetExtents();

  void PointByPoint(bool fillZ);
  void Line();
  void Face3d();
  void Solid();
  void LwPolyline();
  void Polyline();
  // Writes the runs of the chain as 3D POLYLINEs (a LINE's first run of two
  // points as the LINE itself, when `line`); false when it had none.
  bool WriteChain(bool line);
  // The faces of one source entity (curve_faces.cpp), after its TakeSource:
  // BeginFaces, WriteFace for each, EndFaces. WriteFace is false when the
  // face has no picture at all.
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
  // The entity itself, its groups 10, 11... given `points` (the output
  // points of its ends or corners) in their order.
  void RewriteMoved(const Point3* points, std::size_t count);

  // Blocks, paper space, what cannot be projected (block_expansion.cpp).
  struct Inherited {
    std::string layer, colour, trueColour, lineType, lineWeight;  // value words; empty when not given
  };
  struct Frame;
  bool TakeSpecial();
  void ProjectOrCopy();
  // The entity copied as it is, its points moved by the placement alone;
  // taken into the head's extents when `boxed`.
  void CopyUnchanged(bool boxed = true);
  void Explode();
  void ExplodeFrom(const entities::GatheredEntity& insert, const curves::Placement& outer, const Inherited& parent);
  void Replay(const entities::GatheredEntity& source, std::size_t fromRecord, std::size_t toRecord, const Inherited& parent,
              bool asText);
  Inherited Resolve(const entities::GatheredEntity& source, const Inherited& parent) const;
  void SetPlacement(const curves::Placement& placement);
  bool MapPlaced(const Point3& model, Point3& out) const { return view_.Map(placement_.Apply(model), out); }
  void Leader();
  bool Thickness();
  void Mline();
  void Hatch();

  curves::ViewMap view_;
  dxf::DxfWriter& writer_;
  TextFile* listing_;
  HandleBook handles_;
  CurveWriter out_;
  curves::EdgeChain chain_;
  curves::FaceGrid grid_;
  FaceOutput faces_ = kDefaultFaceOutput;
  PolyfaceBuilder mesh_{out_};
  // The edges of the entity's faces drawn so far, each once: its two model
  // ends in order.
  std::set<std::array<Real, 6>> outlined_;
  entities::GatheredEntity entity_;
  bool gathering_ = false;
  bool joining_ = false;     // VERTEX, ATTRIB and SEQEND entities join the one gathered
  bool insert_ = false;      // the one gathered is an INSERT, so far alone
  entities::Kind lastKind_ = entities::Kind::Copied;  // of the last entity gathered
  bool seedNext_ = false;    // the next head tag holds the handle seed
  bool hasSeed_ = false;
  dxf::DxfWriter::Field seedField_;
  // The head's extents: the coordinate the next tag holds (0 to 5: $EXTMIN's
  // X, Y, Z, $EXTMAX's), -1 for none; each one's field and value as read.
  int extentNext_ = -1;
  struct Extent {
    bool reserved = false;
    dxf::DxfWriter::Field field;
    std::string read;
  };
  Extent extents_[6];
  Point3 listed_;            // the listing's last projected point
  std::vector<Point3> points_;
  CurveCounts counts_;
  dxf::HeadDefinitions head_;
  dxf::HeadReader headReader_{head_};
  bool libraryBuilt_ = false;
  BlockLibrary library_;
  std::string inputName_;
  curves::Placement placement_;
  std::string owner_;          // of the INSERT being exploded
  entities::GatheredEntity held_;        // the INSERT being exploded
};

}  // namespace quilmora
