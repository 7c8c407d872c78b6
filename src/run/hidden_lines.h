#pragma once

// Curve mode's hidden lines (--hidden-lines): what the eye cannot see
// behind the model's surfaces left out, or written on layers of its own.
//
// A first pass over the input gathers the occluders (GatherOccluders): the
// faces of 3DFACE, SOLID and TRACE, polyface and polygon meshes and MESH,
// the walls and ends a thickness makes (run/thickness_faces.h, the faces
// curve mode draws for it), inside exploded blocks too (the gatherer, the block expansion and the
// decoders of src/entities/ as the curve stage uses them), into the
// occluder scene of src/visibility/, relative to the eye (PV). Lines,
// curves and texts hide nothing. The second pass streams as ever, with the
// hidden-line filter between the block expansion and the projection
// (HiddenLineFilter): each LINE, polyline, LEADER, circle, arc, ellipse and
// spline, and each visible edge of a face (a thickness's walls too), is split in the model into the
// spans the eye sees and those it does not; an entity seen whole goes on
// as it is, any other as LINEs and 3D POLYLINEs of its seen spans (and of
// its hidden ones on the hidden layer), carrying its layer, colour,
// linetype... Curves are first followed by chords whose deviation, seen
// from the eye, is within a quarter of the angular tolerance.
//
// Curved surfaces and meshes draw their outline, not every edge of their
// faces (the entity then always goes on as pieces):
// - a CIRCLE's or an ARC's wall (its thickness): its bottom and top
//   curves, an arc's two end lines, and the generatrices where the wall
//   turns away from the eye, those whose plane through the eye touches the
//   wall. They are found in closed form in the wall's own frame (centre,
//   axes and thickness through the placement): none when the eye stands
//   within the wall's footprint, two in general, an arc's only where they
//   fall on the arc. The walls' other upright edges are not drawn.
// - a polyface or polygon mesh, or a MESH: an edge of one face only (a
//   boundary), of more than two, a crease (two faces whose normals differ
//   by more than kCreaseDegrees, their winding made alike by the way each
//   runs the edge), or a silhouette (one face turned towards the eye, the
//   other away, seen from the edge's middle); an edge every face of which
//   marks it invisible (a polyface's negative index) is not drawn, nor an
//   edge between two faces that meet smoothly. A 3DFACE, a SOLID, a TRACE
//   and the flat walls of other thicknesses draw all their visible edges.
//
// The angular tolerance is the run's tolerance divided by the radius (the
// picture's scale at its centre, of every kind): a change of visibility is
// found to within it. The segments are sampled kSampleShare times as far
// apart, so an occluder whose shadow on a line is narrower than that seen
// from the eye (about kSampleShare tolerances in the picture) may be
// missed; anything wider is not.
//
// With OnLayers the hidden spans go on `<layer>-NASCOSTE` (the layer's
// name shortened to fit 31 characters in a file of R12 or before), each of
// which the layer table gets, with the source layer's colour and the
// HIDDEN linetype, which the linetype table gets when it has none, its
// dashes fitted to the radius (HiddenLayerTables). The new entries carry
// handles above every handle of the input, owners and subclass markers
// from R13 on, and the tables' counts follow; the head's seed follows them.
// A table the input lacks is made: the linetype table in front of the
// layer table, or both at the end of the TABLES section, or a TABLES
// section of its own in front of the first section after HEADER and
// CLASSES when there is none (R12 files often have none). A table made
// holds what a CAD program expects of it besides: from R13 on, with its
// handle, owner 0 and marker, the linetypes BYBLOCK, BYLAYER and
// CONTINUOUS and the layer 0; in R12, CONTINUOUS and the layer 0.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity_assembler.h"
#include "dxf/head_definitions.h"
#include "curves/conic.h"
#include "curves/view_map.h"
#include "entities/entity_path.h"
#include "geometry/aim.h"
#include "params/working_state.h"
#include "run/curve_output.h"
#include "run/placed_filter.h"
#include "run/thickness_faces.h"
#include "visibility/occluder_scene.h"

namespace quilmora {

class CurveStage;

// The segments are sampled this many angular tolerances apart.
inline constexpr Real kSampleShare = 4;

// Two faces of a mesh meeting at more than this angle (between their
// normals) meet at a crease: a box's 90 degrees, a roof's ridge, a chamfer
// are; a curved surface tessellated at 12 facets a turn or finer (30
// degrees or less from one to the next) is smooth, and only its
// silhouette is drawn.
inline constexpr Real kCreaseDegrees = 30;

// The share of the run's progress scale (the input's bytes) the first pass
// fills: it reads the input as the second pass does, but splits and writes
// nothing, then builds the scene. Its reading fills the first
// kFirstPassReadShare, the scene's building the rest. (On a generated
// model of 60 MB the first pass took 0.7 s of the run's 4.7 s, 0.3 s of it
// reading.)
inline constexpr Real kFirstPassShare = 0.15L;
inline constexpr Real kFirstPassReadShare = 0.1L;

// One pass's bytes read on its own part of the run's progress scale, from
// the share `from` of `totalBytes` to the share `to`: what is told never
// goes back from one pass to the next. With no total known, the first pass
// tells 0 (so that a stop is still asked for) and the second its bytes.
class PassProgress final : public dxf::ReadProgress {
 public:
  PassProgress(dxf::ReadProgress& outer, std::uint64_t totalBytes, Real from, Real to)
      : outer_(outer), total_(totalBytes), from_(from), to_(to) {}
  void OnRead(std::uint64_t bytesConsumed) override;

 private:
  dxf::ReadProgress& outer_;
  std::uint64_t total_;
  Real from_, to_;
};

// What the first pass finds. The walls of a thickness are sampled as for
// the run's tolerance.
struct HiddenLinePlan {
  std::unique_ptr<visibility::OccluderScene> scene;
  bool r12 = false;                  // $ACADVER AC1009 or before, or none
  std::set<std::string> lineLayers;  // the layers of what is split
  dxf::HeadDefinitions definitions;  // the layers of the table
  bool hasHiddenLineType = false;    // the linetype table has HIDDEN
  bool hasTables = false;            // the head has a TABLES section
  bool hasLineTypeTable = false;     // ... with a linetype table
  bool hasLayerTable = false;        // ... with a layer table
  HandleBook handles;                // every handle of the input
};

// The first pass over the input named `inputName`: the occluders as seen
// from `params`' centre, and what the layer table needs.
// `maxEntities`: the most entities the exploded blocks may hand on, as for
// the run itself (0: no limit), so that the first pass is bounded too.
// `progress`, when given, is told the bytes read now and then (and may stop
// the pass by throwing, as the run's stop does). `threads`: how many threads
// build the scene (the run's; 0: every core).
HiddenLinePlan GatherOccluders(const ProjectionParams& params, Real tolerance, const std::string& inputName,
                               std::uint64_t maxEntities = kDefaultMaxEntities,
                               dxf::ReadProgress* progress = nullptr, unsigned threads = 1);

// The hidden layer of `layer`: `layer-NASCOSTE`, the layer's name cut so
// that the whole fits 31 characters when `r12`.
std::string HiddenLayerName(std::string_view layer, bool r12);

class HiddenLineFilter final : public PlacedFilter {
 public:
  // A share of a segment: seen, hidden, or without a picture (what the
  // projection drops: no piece is made of it).
  enum class Sight : std::uint8_t { Seen, Hidden, NoPicture };
  struct Stretch {
    Real from = 0;
    Real to = 1;
    Sight sight = Sight::Seen;
  };

  // `view`: what has a picture; only that is tested, the rest counts as
  // seen (the projection drops it).
  HiddenLineFilter(const visibility::OccluderScene& scene, const curves::ViewMap& view, HiddenLines mode,
                   Real angleTolerance, bool r12)
      : scene_(scene), view_(view), mode_(mode), angle_(angleTolerance), r12_(r12) {}

  // Where the eye looks: the entities come in the model's coordinates,
  // whose visibility the aim does not change, but what has a picture is
  // found in the view's.
  void SetAim(const ViewAim& aim, const Point3& centre) {
    if (aim.IsDefault()) frame_.reset();
    else frame_.emplace(aim, centre);
  }

  void Take(const entities::GatheredEntity& entity, const curves::Placement* placement, bool paperSpace,
            PlacedSink& next, HandleBook& handles) override;

 private:
  // The entity's lines in the world as strokes of points; false for an
  // entity that draws none this way (it goes on as it is).
  bool Strokes(const entities::GatheredEntity& entity);
  void AddPath(const entities::Path& path);
  void AddCurve(const curves::ParamCurve& curve, std::vector<Point3>& stroke);
  void AddFaces(const std::vector<curves::Face>& faces);
  // A circle's or an arc's wall (shape_, on the points along_): its bottom
  // and top curves, an arc's end lines, and the generatrices where it
  // turns away from the eye.
  void AddWallOutline(const curves::Conic& conic);
  // A mesh's boundaries, creases and silhouettes.
  void AddMeshOutline(const std::vector<curves::Face>& faces);
  // The stretches of the segment from `a` to `b`, its parts with a picture
  // split by the scene.
  void SplitSegment(const Point3& a, const Point3& b, std::vector<Stretch>& out);
  // The piece of `points` written as a LINE or a 3D POLYLINE for `source`.
  void Emit(const entities::GatheredEntity& source, const std::vector<Point3>& points, bool hidden,
            PlacedSink& next, HandleBook& handles);

  const visibility::OccluderScene& scene_;
  const curves::ViewMap& view_;
  std::optional<ViewFrame> frame_;  // none for the default aim
  HiddenLines mode_;
  Real angle_;
  bool r12_;
  curves::Placement placement_;
  std::vector<std::vector<Point3>> strokes_;
  bool outline_ = false;  // the strokes leave out edges the entity's faces have
  // A mesh's edges by their ends, each with the faces it is an edge of.
  struct MeshSide {
    std::size_t face;
    bool forward;  // it runs from its lesser end to its greater in the face
  };
  struct MeshEdge {
    std::vector<MeshSide> sides;
    bool shown = false;  // not marked invisible by some face it is an edge of
    bool drawn = false;  // decided
  };
  std::map<std::array<Real, 6>, MeshEdge> edges_;
  std::vector<Point3> normals_;                 // of unit length, by face; zero for none
  std::vector<std::array<Point3, 4>> placed_;  // the faces' corners in the world
  entities::Path path_;
  std::vector<curves::Face> faces_;
  ThicknessShape shape_;
  std::vector<Point3> along_;
  std::vector<std::vector<Stretch>> stretches_;  // by segment of the strokes
  std::vector<visibility::Span> piece_;
  bool firstPiece_ = true;
  entities::GatheredEntity made_;
  std::vector<std::string> text_;
};

// In front of the curve stage: the head's tags handed on, the hidden
// layers (and the HIDDEN linetype) added to their tables on the way.
class HiddenLayerTables final : public dxf::EntityHandler {
 public:
  // Nothing added until Plan.
  HiddenLayerTables(const HiddenLinePlan& plan, Real radius, dxf::EntityHandler& stage);
  // The hidden layers of the plan's lines, and the linetype when absent.
  void Plan(const HiddenLinePlan& plan);

  void OnTag(const dxf::Tag& tag, dxf::Part part) override;
  void OnEntityStart(const dxf::Tag& tag) override { stage_.OnEntityStart(tag); }
  void OnCoordinate(const dxf::CoordinateGroup& group) override { stage_.OnCoordinate(group); }
  void OnEntityEnd() override { stage_.OnEntityEnd(); }

 private:
  // A tag made here handed to the stage as a tag of the head; with its
  // own code line when given.
  void Pass(std::int32_t code, std::string_view value, std::string_view codeLine = {});
  void AddLayers();
  void AddLineType();
  // The tables the input lacks, whole: the linetype table, the layer
  // table, a TABLES section with those.
  void MakeLineTypeTable();
  void MakeLayerTable();
  void MakeTablesSection();
  // The head of a table made, its handle into tableHandle_.
  void MakeTableHead(std::string_view name, std::size_t count);
  // A linetype entry without dashes.
  void PlainLineType(std::string_view name, std::string_view description);
  // The tag held back (a 0 SECTION or 0 TABLE) until the next tells what
  // it opens, handed on.
  void Release();
  // A tag of the head, held back no longer: the tables followed, and it
  // handed on.
  void Handle(const dxf::Tag& tag);

  dxf::EntityHandler& stage_;
  bool r12_;
  Real radius_;
  struct NewLayer {
    std::string name;
    std::int32_t colour;
  };
  std::vector<NewLayer> layers_;
  bool addLineType_;
  HandleBook handles_;
  // Where the head stands: the table being read, its handle, whether its
  // entries have begun.
  std::string table_;
  std::string tableHandle_;
  bool tableNameNext_ = false;
  bool inEntries_ = false;
  bool countDone_ = false;
  bool lineTypeTable_ = false;  // the linetype table has passed
  bool hasTables_, hasLineTypeTable_, hasLayerTable_;
  bool made_ = false;           // the tables the input lacks have been made
  std::string section_;         // the section being read
  bool sectionNameNext_ = false;
  struct Held {
    std::string codeLine, value;
    std::int32_t code = 0;
  };
  std::optional<Held> held_;
  std::string line_, value_;
};

// Everything of a run's hidden lines, in front of and inside its curve
// stage: nothing when the run shows them. The first pass's plan (its
// scene among it) is only read once made: on several threads each of the
// stage's workers makes a filter of its own on it, the layer tables stay
// the run's thread's. With `progress`, the first pass
// tells its bytes on the first kFirstPassReadShare of the run's scale, its
// end at kFirstPassShare
// (`inputBytes`, run_events.h's InputBytes) and the second pass is to tell
// through progress(), on the rest; a stop asked for through `progress`
// ends the first pass as it does the second.
class HiddenLineRun {
 public:
  HiddenLineRun(const WorkingState& state, Real tolerance, const std::string& inputName, CurveStage& stage,
                dxf::ReadProgress* progress = nullptr, std::uint64_t inputBytes = 0);
  bool on() const { return filter_.has_value(); }
  // What the assembler hands the input to: the tables in front of the stage.
  dxf::EntityHandler& handler() { return *tables_; }
  // What the second pass tells its bytes read to: the run's progress, on
  // the part of its scale the first pass left (itself when off).
  dxf::ReadProgress* progress() { return second_ ? &*second_ : outer_; }

 private:
  // The first pass (an empty plan when the run shows hidden lines).
  static HiddenLinePlan Gather(const WorkingState& state, Real tolerance, const std::string& inputName,
                               dxf::ReadProgress* progress, std::uint64_t inputBytes);
  // A filter on the plan, as the run's state sets it.
  std::unique_ptr<HiddenLineFilter> MakeFilter() const;

  dxf::ReadProgress* outer_;
  std::optional<PassProgress> second_;
  const HiddenLinePlan plan_;
  std::optional<curves::ViewMap> view_;
  HiddenLines mode_;
  Real angle_;
  ViewAim aim_;
  Point3 centre_;
  std::optional<HiddenLineFilter> filter_;
  std::optional<HiddenLayerTables> tables_;
};

}  // namespace quilmora
