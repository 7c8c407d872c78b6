#pragma once

// The picture of a drawing as a display list: polylines in the output
// model's XY plane, each with its layer and its resolved colour, in the
// order they were met.
//
// Memory is bounded: at most kVertexBudget vertices and one polyline more
// (8 bytes each: 32 MiB, reserved once), at most half as many pieces (16
// bytes each: 32 MiB, twice that for a moment while thinning), and while
// thinning a grid of one bit per cell (2 MiB): under 100 MiB in all besides
// the layer names, whatever the model's size. When a picture
// outgrows the budget it is thinned to what can be seen: over a grid of
// cells laid on the drawing (4096 across at first, fewer if that is not
// enough), a segment is kept only if it covers a cell no segment before it
// covered. A thinned picture says so (thinned(), segmentsLeftOut).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/colour.h"
#include "picture/kind_frame.h"

namespace quilmora::picture {

// Relative to the list's origin, so that a float keeps the drawing's detail
// however far from zero the model lies.
struct Vertex {
  float x = 0;
  float y = 0;
};

// `count` vertices from `first`; a single vertex is a point.
struct Piece {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  Rgb colour = 0;
  std::uint32_t layer = 0;  // index into layers
};

struct PictureLayer {
  std::string name;  // UTF-8
  // Drawn before every layer that is not (the guides' layers,
  // picture/guide_layers.h).
  bool beneath = false;
  // Drawn in dashes: a layer of the lines the eye cannot see
  // (IsHiddenLineLayer in picture/picture_builder.h).
  bool dashed = false;
};

// The index of the layer named `name` in `layers`, added when new (and
// marked `dashed` when so).
std::uint32_t IndexOfLayer(std::vector<PictureLayer>& layers, const std::string& name, bool dashed = false);

struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  void Add(double x, double y);
  void Add(const Bounds& other);
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
};

class DisplayList {
 public:
  static constexpr std::size_t kVertexBudget = std::size_t{4} << 20;
  static constexpr int kFirstGrid = 4096;
  // Polylines longer than this are handed over in parts.
  static constexpr std::size_t kLongestPolyline = 4096;

  // A budget other than kVertexBudget, for tests.
  explicit DisplayList(std::size_t vertexBudget = kVertexBudget) : budget_(vertexBudget) {}

  // The index of the layer named `name` (UTF-8), added when new.
  std::uint32_t LayerIndex(const std::string& name, bool dashed = false);

  // One polyline of at most kLongestPolyline vertices, `closed` back to its
  // first vertex. Coordinates are the output model's X and Y.
  void AddPolyline(const double* xy, std::size_t vertices, bool closed, Rgb colour, std::uint32_t layer);

  void SetFrame(const std::optional<KindFrame>& frame) { frame_ = frame; }

  // Segments left out before they reached the list (a preview model's
  // thinning on a grid of `grid` cells across), counted as met and left out.
  void CountLeftOut(std::int64_t segments, int grid) {
    segmentsLeftOut_ += segments;
    segmentsMet_ += segments;
    if (grid_ == 0) grid_ = grid;
  }

  const std::vector<PictureLayer>& layers() const { return layers_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  double originX() const { return originX_; }
  double originY() const { return originY_; }
  const std::optional<KindFrame>& frame() const { return frame_; }
  // The drawing's extent, without the frame.
  const Bounds& bounds() const { return bounds_; }
  // The drawing's extent with the frame's (a band spans the drawing).
  Bounds ExtentWithFrame() const;

  bool thinned() const { return segmentsLeftOut_ > 0; }
  std::int64_t segmentsLeftOut() const { return segmentsLeftOut_; }
  std::int64_t segmentsMet() const { return segmentsMet_; }
  // The grid of the last thinning (cells across), 0 if none.
  int thinningGrid() const { return grid_; }

 private:
  void Thin();
  bool ThinOnce(int grid);

  std::size_t budget_;
  std::vector<PictureLayer> layers_;
  std::vector<Piece> pieces_;
  std::vector<Vertex> vertices_;
  double originX_ = 0, originY_ = 0;
  bool originSet_ = false;
  Bounds bounds_;
  std::optional<KindFrame> frame_;
  std::int64_t segmentsLeftOut_ = 0;
  std::int64_t segmentsMet_ = 0;
  int grid_ = 0;
};

// The budget of a preview: a quarter of a run's picture (8 MiB of
// vertices), so that it is drawn again at once; a larger model is thinned
// to what can be seen, and the preview says so.
inline constexpr std::size_t kPreviewVertexBudget = std::size_t{1} << 20;

// What a thinned list left out, in Italian: "tralasciati 3235473 tratti su
// 3443840, coperti da altri sulla griglia di 4096 celle".
std::string ThinningText(const DisplayList& list);

}  // namespace quilmora::picture
