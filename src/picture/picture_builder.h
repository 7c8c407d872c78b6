#pragma once

// The display list of an output model, built as its entity stream passes: a
// sink behind the run's output tee (dxf/output_tee.h) or of an assembler over
// an output model read back; or, for the preview, the input model's shapes
// kept once and drawn with each projection (picture/preview_model.h). Drawn: LINE, 3DFACE (its invisible edges left
// out), SOLID and TRACE, POLYLINE with its VERTEX entities (open or closed,
// polygon meshes, polyface meshes with their invisible edges left out),
// LWPOLYLINE and POINT. Left out: entities on layers that are off or
// frozen, entities marked invisible (60 = 1), entities of paper space
// (67 = 1: the picture is of model space, and its view fits that alone),
// and every other entity type.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity_assembler.h"
#include "dxf/head_definitions.h"
#include "picture/code_page.h"
#include "picture/display_list.h"

namespace quilmora::picture {

class PreviewModel;

// What an entity is to the picture, its coordinates aside.
enum class ShapeType : std::uint8_t { Line, Face, Solid, Polyline, Vertex, SequenceEnd, LightPolyline, Point, Other };

struct ShapeStyle {
  bool visible = false;
  Rgb colour = 0;
  std::uint32_t layer = 0;
};

struct EntityShape {
  ShapeType type = ShapeType::Other;
  std::uint8_t cornersRead = 0;  // bit per corner (10 to 13)
  ShapeStyle style;              // unset for VERTEX, SEQEND and other types
  std::int32_t flags = 0;        // 70
  std::int32_t counts[4] = {};   // 71 to 74
};

// Whether the picture draws `layer` in dashes: a layer a run's hidden lines
// made (run/hidden_lines.h), its name ending in -NASCOSTE and its linetype
// HIDDEN, in any case, or none at all (a file without a linetype table,
// where the run's hidden layers name none). Any other layer is drawn in
// full, whatever its linetype, as pictures have always drawn it.
bool IsHiddenLineLayer(const dxf::Layer& layer);

// Draws entities into a display list from their shapes and their corners in
// the output's XY plane, one entity after the other as the model gives them.
class ShapeDrawer {
 public:
  explicit ShapeDrawer(DisplayList& list) : list_(list) {}

  // An entity of `type` starts: an open polyline ends unless it is a VERTEX.
  void Begin(ShapeType type) {
    if (type != ShapeType::Vertex) EndPolyline();
  }
  // The entity ends. `corners` holds the corners whose bit `cornersRead`
  // has; `light` the `lightCount` vertices of an LWPOLYLINE.
  void End(const EntityShape& shape, const double (*corners)[2], const double* light, std::size_t lightCount);
  // After the stream: a polyline the model left without its SEQEND.
  void Finish() { EndPolyline(); }

 private:
  struct Polyline {
    bool open = false;  // a POLYLINE whose SEQEND has not come yet
    ShapeStyle style;
    std::int32_t flags = 0;
    std::int32_t m = 0, n = 0;
    std::vector<double> pending;  // simple: vertices not yet handed over
    double first[2] = {};
    bool anyHandedOver = false;
    std::vector<double> meshVertices;  // meshes: every vertex, up to the budget
    std::int64_t verticesOverBudget = 0;
  };

  void Draw(const EntityShape& shape, const double (*corners)[2], const double* light, std::size_t lightCount);
  void TakeVertex(const EntityShape& shape, const double (*corners)[2]);
  void EndPolyline();
  void HandOverPending(bool last);
  // The edges of a face of `n` corners, edge i from corner i to i + 1;
  // bit i of `hidden` hides edge i. Consecutive shown edges make one
  // polyline.
  void AddFace(const double (*corners)[2], int n, unsigned hidden, const ShapeStyle& style);
  void AddPolyline(const double* xy, std::size_t count, bool closed, const ShapeStyle& style);

  DisplayList& list_;
  Polyline polyline_;
};

// Reads an entity stream into shapes: drawn at once into a display list, or
// kept with their points in a PreviewModel to be projected and drawn later.
class PictureBuilder final : public dxf::EntityHandler {
 public:
  explicit PictureBuilder(DisplayList& list) : list_(&list), drawer_(std::in_place, list), head_(definitions_, false) {}
  explicit PictureBuilder(PreviewModel& model);

  void OnTag(const dxf::Tag& tag, dxf::Part part) override;
  void OnEntityStart(const dxf::Tag& tag) override;
  void OnCoordinate(const dxf::CoordinateGroup& group) override;
  void OnEntityEnd() override;
  // After the stream: a polyline the model left without its SEQEND.
  void Finish();

 private:
  struct ResolvedLayer {
    std::uint32_t index = 0;
    bool shown = true;  // neither off nor frozen
    LayerColour colour;
    bool guide = false;  // a guides' layer: drawn in a light colour
  };

  struct Entity {
    EntityShape shape;
    std::string layer = "0";
    std::int32_t colour = kByLayer;
    std::int32_t trueColour = kNoTrueColour;
    bool invisible = false;      // 60 = 1
    bool paperSpace = false;     // 67 = 1
    double corners[4][2] = {};   // drawn at once: 10 to 13
    std::vector<double> lightVertices;
    std::uint32_t cornerPoints[4] = {};  // kept: the points of 10 to 13
    std::vector<std::uint32_t> lightPoints;
  };

  ShapeStyle StyleOf(const Entity& entity);
  const ResolvedLayer& Resolve(const std::string& rawName);

  DisplayList* list_ = nullptr;    // drawn at once
  PreviewModel* model_ = nullptr;  // kept
  std::optional<ShapeDrawer> drawer_;
  dxf::HeadDefinitions definitions_;
  dxf::HeadReader head_;
  ModelText text_;
  std::string headVariable_;
  std::map<std::string, ResolvedLayer, std::less<>> resolved_;
  Entity entity_;
};

// The display list of the output model at `path`, which must exist and be
// readable (anything else stops the program as every read does).
void PictureOfModel(const std::string& path, DisplayList& list);

// The display list of the model at `path` as the run with `params` would
// write it, without writing anything: a preview.
void PictureOfProjection(const std::string& path, const ProjectionParams& params, DisplayList& list);

}  // namespace quilmora::picture
