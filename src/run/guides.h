#pragma once

// Curve mode's perspective guides: what a draughtsman finishing a curvilinear
// perspective by hand constructs on, drawn by the same view map as the
// model's edges and written after them, each on a layer of its own:
// - GUIDE-ORIZZONTE: the horizon, the image of the world's horizontal
//   directions through the eye;
// - GUIDE-VERTICALE: the principal vertical, the image of the plane through
//   the eye holding the world's vertical and the direction of view (looking
//   straight up or down, the plane of the view and the eye's own up);
// - GUIDE-FUGHE: the vanishing points of the six world axis directions and
//   of the model's main edge directions (EdgeDirections), where the kind
//   gives them an image: a small cross on each, with its label;
// - GUIDE-RETICOLO: the graticule, the images of the lines of equal turn
//   about the vertical (from +Y towards +X) and of equal elevation above the
//   horizontal, every step;
// - GUIDE-CORNICE: the kind's frame (picture/kind_frame.h), the field of
//   view's when one is set (a disc as a polygon within the tolerance).
// A direction has no depth: every guide is written at one depth, the radius
// below the lowest depth of the model's image (below PV's when the image is
// empty), so that in a 3D view the guides lie behind the whole model.
//
// Everything is worked in the view frame's coordinates (where the view map
// looks along +Y); the world's directions are taken there by GuideTurn.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "curves/edge_chain.h"
#include "curves/view_map.h"
#include "dxf/tag_output.h"
#include "params/working_state.h"
#include "run/curve_head.h"
#include "run/curve_output.h"

namespace quilmora {

enum class GuideLayer { Horizon, Vertical, Vanishing, Graticule, Frame };

struct GuideLayerEntry {
  GuideLayer layer;
  std::string_view name;
  int colour;  // the layer's ACI colour
};

inline constexpr std::array<GuideLayerEntry, 5> kGuideLayers{{
    {GuideLayer::Horizon, "GUIDE-ORIZZONTE", 1},
    {GuideLayer::Vertical, "GUIDE-VERTICALE", 3},
    {GuideLayer::Vanishing, "GUIDE-FUGHE", 6},
    {GuideLayer::Graticule, "GUIDE-RETICOLO", 8},
    {GuideLayer::Frame, "GUIDE-CORNICE", 5},
}};

inline constexpr Real kDefaultGuideStep = 10;

// World directions into the view frame: d -> (d·r, d·f, d·u), r, f and u
// the frame's right, forward and up as world directions; the identity (the
// eye looking along +Y) unless given.
class GuideTurn {
 public:
  GuideTurn() = default;
  GuideTurn(const Point3& right, const Point3& forward, const Point3& up) : r_(right), f_(forward), u_(up) {}
  Point3 Direction(const Point3& d) const {
    return {d.x * r_.x + d.y * r_.y + d.z * r_.z, d.x * f_.x + d.y * f_.y + d.z * f_.z,
            d.x * u_.x + d.y * u_.y + d.z * u_.z};
  }

 private:
  Point3 r_{1, 0, 0}, f_{0, 1, 0}, u_{0, 0, 1};
};

// A main direction of the model's straight edges: a unit vector (its sign
// chosen with Z up, then Y, then X) and its share of the edges' whole length.
struct MainDirection {
  Point3 direction;
  Real share = 0;
};

// The straight edges' directions, gathered as the run goes: grouped into
// cells of a quarter of a degree, each holding its edges' length and their
// directions weighted by it.
class EdgeDirections final : public curves::EdgeSink {
 public:
  static constexpr Real kCellDegrees = 0.25L;
  // Directions within this angle of a group's first are of the group.
  static constexpr Real kGroupDegrees = 0.5L;
  // A main direction carries at least this share of the whole length.
  static constexpr Real kLeastShare = 0.05L;
  static constexpr std::size_t kMostMain = 12;

  void OnEdge(const Point3& a, const Point3& b) override;
  // The groups carrying at least kLeastShare, the heaviest first, at most
  // kMostMain.
  std::vector<MainDirection> Main() const;

 private:
  struct Cell {
    Point3 sum;  // the directions, each times its length
    Real length = 0;
  };
  std::unordered_map<std::uint64_t, Cell> cells_;
  Real total_ = 0;
};

// What the guides draw, in the output's picture plane (X, Y; Z unset).
struct GuidePath {
  GuideLayer layer = GuideLayer::Horizon;
  std::vector<Point3> points;
  bool closed = false;
};
struct GuideText {
  Point3 at;
  Real height = 0;
  std::string text;
};
struct GuideDrawing {
  std::vector<GuidePath> paths;
  std::vector<GuideText> labels;  // GUIDE-FUGHE's
  // The vanishing points drawn, by label.
  std::vector<std::pair<std::string, Point3>> vanishing;
};

// The guides of the view, the graticule every `stepDegrees` (> 0).
GuideDrawing DrawGuides(const curves::ViewMap& view, const FieldOfView& field, Real stepDegrees,
                        const std::vector<MainDirection>& main, const GuideTurn& turn = {});

// The layer table as it is copied: the guides' layers added at its end where
// it lacks them (with handles, owner and subclass markers where its entries
// have them, its count raised), and the model space's handle noted for the
// guides' owner.
class GuideLayerTable final : public HeadHook {
 public:
  explicit GuideLayerTable(dxf::TagOutput& writer) : writer_(writer) {}
  // A tag of the head; true when it has been written here.
  bool Take(const dxf::Tag& tag) override;
  // The handles reserved, from `handles`, once every handle has been seen.
  void Finish(HandleBook& handles);

  bool markers() const { return markers_; }
  bool handles() const { return handled_; }
  const std::string& modelSpace() const { return modelSpace_; }

 private:
  void AddMissing();

  dxf::TagOutput& writer_;
  enum class Table { None, Layer, BlockRecord, Other };
  Table table_ = Table::None;
  bool tableNameNext_ = false;
  bool inHeader_ = false;  // between the table's 0 TABLE and its first entry
  bool blockRecord_ = false;
  std::string recordHandle_;
  std::string tableHandle_;
  bool markers_ = false;
  bool handled_ = false;
  bool countReserved_ = false;
  dxf::TagOutput::Field countField_;
  long count_ = 0;
  bool entryName_ = false;  // inside a LAYER entry
  std::array<bool, kGuideLayers.size()> present_{};
  std::vector<dxf::TagOutput::Field> handleFields_;
  std::string modelSpace_;
};

// The guides of a run: the edges' directions gathered, the layers added, the
// entities written when the entity section ends.
class Guides {
 public:
  // `turn` takes the world's directions into the view frame.
  Guides(dxf::TagOutput& writer, Real stepDegrees, const FieldOfView& field, const GuideTurn& turn = {})
      : writer_(writer), table_(writer), step_(stepDegrees), field_(field), turn_(turn) {}

  curves::EdgeSink& edges() { return edges_; }
  GuideLayerTable& table() { return table_; }
  // At the entity section's end: the guides written at the depth told
  // above (0 when `flat`), the box about the image (`any`, `low`, `high`)
  // taken about them too.
  void Write(const curves::ViewMap& view, bool flat, bool& any, Point3& low, Point3& high);
  bool written() const { return written_; }
  // Their handles, once every handle has been seen.
  void Finish(HandleBook& handles);

  std::int64_t entitiesWritten() const { return entities_; }
  std::int64_t verticesWritten() const { return vertices_; }

 private:
  // Code 0 to the layer; returns the index of the entity's handle, -1 for
  // none.
  int Begin(std::string_view type, GuideLayer layer, int owner);
  void Pair(std::string_view code, std::string_view value);
  void Point(int code, const Point3& p);

  dxf::TagOutput& writer_;
  GuideLayerTable table_;
  EdgeDirections edges_;
  Real step_;
  FieldOfView field_;
  GuideTurn turn_;
  bool written_ = false;
  Real depth_ = 0;
  // The reserved handle fields, each with the index of its handle.
  std::vector<std::pair<dxf::TagOutput::Field, int>> handleFields_;
  int handleCount_ = 0;
  std::int64_t entities_ = 0;
  std::int64_t vertices_ = 0;
};

}  // namespace quilmora
