#pragma once

// The display list of an output model, built as its entity stream passes: a
// sink of the run (ProjectionStage::SetOutputSink) or of an assembler over
// an output model read back. Drawn: LINE, 3DFACE (its invisible edges left
// out), SOLID and TRACE, POLYLINE with its VERTEX entities (open or closed,
// polygon meshes, polyface meshes with their invisible edges left out),
// LWPOLYLINE and POINT. Left out: entities on layers that are off or
// frozen, entities marked invisible (60 = 1), and every other entity type.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity_assembler.h"
#include "dxf/head_definitions.h"
#include "picture/code_page.h"
#include "picture/display_list.h"

namespace quilmora::picture {

class PictureBuilder final : public dxf::EntityHandler {
 public:
  explicit PictureBuilder(DisplayList& list) : list_(list), head_(definitions_, false) {}

  void OnTag(const dxf::Tag& tag, dxf::Part part) override;
  void OnEntityStart(const dxf::Tag& tag) override;
  void OnCoordinate(const dxf::CoordinateGroup& group) override;
  void OnEntityEnd() override;
  // After the stream: a polyline the model left without its SEQEND.
  void Finish() { EndPolyline(); }

 private:
  enum class Type { Line, Face, Solid, Polyline, Vertex, SequenceEnd, LightPolyline, Point, Other };

  struct Style {
    bool visible = false;
    Rgb colour = 0;
    std::uint32_t layer = 0;
  };
  struct ResolvedLayer {
    std::uint32_t index = 0;
    bool shown = true;  // neither off nor frozen
    LayerColour colour;
  };

  struct Entity {
    Type type = Type::Other;
    std::string layer = "0";
    std::int32_t colour = kByLayer;
    std::int32_t trueColour = kNoTrueColour;
    std::int32_t flags = 0;      // 70
    bool invisible = false;      // 60 = 1
    std::int32_t counts[4] = {};  // 71 to 74
    double corners[4][2] = {};   // 10 to 13
    unsigned cornersRead = 0;    // bit per corner
    std::vector<double> lightVertices;
  };

  struct Polyline {
    bool open = false;  // a POLYLINE whose SEQEND has not come yet
    Style style;
    std::int32_t flags = 0;
    std::int32_t m = 0, n = 0;
    std::vector<double> pending;  // simple: vertices not yet handed over
    double first[2] = {};
    bool anyHandedOver = false;
    std::vector<double> meshVertices;  // meshes: every vertex, up to the budget
    std::int64_t verticesOverBudget = 0;
  };

  Style StyleOf(const Entity& entity);
  const ResolvedLayer& Resolve(const std::string& rawName);
  void DrawEntity();
  void TakeVertex();
  void EndPolyline();
  void HandOverPending(bool last);
  // The edges of a face of `n` corners, edge i from corner i to i + 1;
  // bit i of `hidden` hides edge i. Consecutive shown edges make one
  // polyline.
  void AddFace(const double (*corners)[2], int n, unsigned hidden, const Style& style);
  void AddPolyline(const std::vector<double>& xy, bool closed, const Style& style);

  DisplayList& list_;
  dxf::HeadDefinitions definitions_;
  dxf::HeadReader head_;
  ModelText text_;
  std::string headVariable_;
  std::map<std::string, ResolvedLayer, std::less<>> resolved_;
  Entity entity_;
  Polyline polyline_;
};

// The display list of the output model at `path`, which must exist and be
// readable (anything else stops the program as every read does).
void PictureOfModel(const std::string& path, DisplayList& list);

// The display list of the model at `path` as the run with `params` would
// write it, without writing anything: a preview.
void PictureOfProjection(const std::string& path, const ProjectionParams& params, DisplayList& list);

}  // namespace quilmora::picture
