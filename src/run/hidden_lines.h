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

// What the first pass finds. The walls of a thickness are sampled as for
// the run's tolerance.
struct HiddenLinePlan {
  std::unique_ptr<visibility::OccluderScene> scene;
  bool r12 = false;                  // $ACADVER AC1009 or before, or none
  std::set<std::string> lineLayers;  // the layers of what is split
  dxf::HeadDefinitions definitions;  // the layers of the table
  bool hasHiddenLineType = false;    // the linetype table has HIDDEN
  HandleBook handles;                // every handle of the input
};

// The first pass over the input named `inputName`: the occluders as seen
// from `params`' centre, and what the layer table needs.
// `maxEntities`: the most entities the exploded blocks may hand on, as for
// the run itself (0: no limit), so that the first pass is bounded too.
// `threads`: how many threads build the scene (the run's; 0: every core).
HiddenLinePlan GatherOccluders(const ProjectionParams& params, Real tolerance, const std::string& inputName,
                               std::uint64_t maxEntities = kDefaultMaxEntities, unsigned threads = 1);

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
  // A tag made here handed to the stage as a tag of the head.
  void Pass(std::int32_t code, std::string_view value);
  void AddLayers();
  void AddLineType();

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
  std::string line_, value_;
};

// Everything of a run's hidden lines, in front of and inside its curve
// stage: nothing when the run shows them.
class HiddenLineRun {
 public:
  HiddenLineRun(const WorkingState& state, Real tolerance, const std::string& inputName, CurveStage& stage);
  bool on() const { return filter_.has_value(); }
  // What the assembler hands the input to: the tables in front of the stage.
  dxf::EntityHandler& handler() { return *tables_; }

 private:
  HiddenLinePlan plan_;
  std::optional<curves::ViewMap> view_;
  std::optional<HiddenLineFilter> filter_;
  std::optional<HiddenLayerTables> tables_;
};

}  // namespace quilmora
