#pragma once

// The input model as the preview needs it, read once and drawn again with
// every projection the user tries: the shapes of its entities (type, layer,
// colour, flags) and the points of every coordinate group of its entity
// section, as read. Drawing one projection projects the points with the
// run's rule, ProjectKeepingLast, in file order (a point not transformed
// takes the last projected X and Z, as the run writes it) and hands the shapes to the same
// drawer as the run's picture, so that the preview of a model within the
// bounds below is the picture of the run's output model.
//
// Memory is bounded whatever the model's size. While reading, when the
// points, the shapes (one an entity, one a VERTEX) or the entities outgrow
// kPreviewVertexBudget, the model is thinned in space: over a grid of cells
// laid on its points' box (256 across at first, fewer if that is not
// enough), an entity (a POLYLINE with its vertices as one) is kept only if
// its points cover a cell that the entities before it left free; entities
// that draw nothing go. A
// thinned model usually keeps at most half the bounds, so thinning is rare;
// one that keeps more than three quarters (an entity nearly as large as the
// budget) takes no more entities. The points and the shapes never exceed
// 1.25 times the budget: a point 31 bytes (17 more while drawing), a shape
// 48 and 8 for its entity, 4 for a vertex of an LWPOLYLINE: at
// kPreviewVertexBudget under 140 MiB in all besides the layer names; what
// comes beyond that is left out. The display list drawn from it keeps its
// own bound.

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dxf/entity_assembler.h"
#include "geometry/aim.h"
#include "picture/display_list.h"
#include "picture/picture_builder.h"

namespace quilmora::picture {

class PreviewModel {
 public:
  static constexpr std::uint32_t kNoPoint = std::numeric_limits<std::uint32_t>::max();
  static constexpr int kFirstGrid = 256;

  // A budget other than kPreviewVertexBudget, for tests.
  explicit PreviewModel(std::size_t budget = kPreviewVertexBudget) : budget_(budget) {}

  // What the builder hands over while reading. A new entity (other than a
  // VERTEX or a SEQEND) may thin what was read before it.
  void StartEntity(ShapeType type);
  // The index of the group's point, or kNoPoint when it is left out.
  std::uint32_t AddPoint(const dxf::CoordinateGroup& group);
  void AddShape(const EntityShape& shape, const std::uint32_t (&corners)[4], const std::vector<std::uint32_t>& light);
  std::uint32_t LayerIndex(const std::string& name, bool dashed = false);
  // After the model's last entity.
  void Finish();

  // The picture of the model projected with `params`, with the kind's
  // frame, into `list`, a new one. With `stop`, the drawing looks at it
  // every kStopCheckStride points and shapes and ends early, returning
  // false and `list` unfinished, once it is set (from any thread).
  // `aim`: the direction of view, each point turned into its frame before it
  // is projected, as the run turns it.
  bool Draw(const ProjectionParams& params, DisplayList& list, const std::atomic<bool>* stop = nullptr,
            const ViewAim& aim = {});
  static constexpr std::size_t kStopCheckStride = 4096;

  bool thinned() const { return segmentsLeftOut_ > 0; }
  // The segments of the entities left out (of a polyline one a point).
  std::int64_t segmentsLeftOut() const { return segmentsLeftOut_; }
  std::size_t points() const { return points_.size(); }
  std::size_t shapes() const { return shapes_.size(); }
  // The grid of the last thinning (cells across), 0 if none.
  int thinningGrid() const { return grid_; }

 private:
  static constexpr std::size_t kRealBytes = std::numeric_limits<Real>::digits == 64 ? 10 : sizeof(Real);
  // A point as read, its extended reals without their padding.
  struct StoredPoint {
    unsigned char x[kRealBytes], y[kRealBytes], z[kRealBytes];
    bool flat;  // not projected: drawn at its X and Y as read
  };
  struct StoredShape {
    EntityShape shape;
    std::uint32_t corners[4];  // an LWPOLYLINE: its first light index and count
  };
  // Where an entity's shapes and points begin.
  struct EntityStart {
    std::uint32_t shape;
    std::uint32_t point;
  };

  static Real Load(const unsigned char (&bytes)[kRealBytes]);
  static void Store(Real value, unsigned char (&bytes)[kRealBytes]);
  Point3 PointAt(std::size_t i) const;
  // The most points, shapes and entities the model holds.
  std::size_t Most() const { return budget_ + budget_ / 4; }
  bool OverBounds() const {
    return points_.size() > budget_ || shapes_.size() > budget_ || entities_.size() > budget_;
  }
  bool Project(const ProjectionParams& params, const std::atomic<bool>* stop, const ViewAim& aim);
  void Thin();
  // Which entities a grid of `grid` cells across keeps.
  std::vector<bool> Keep(int grid, std::size_t& keptPoints, std::size_t& keptShapes,
                         std::int64_t& segmentsDropped) const;
  void Compact(const std::vector<bool>& keep);

  std::size_t budget_;
  std::vector<StoredPoint> points_;
  std::vector<StoredShape> shapes_;
  std::vector<std::uint32_t> light_;  // the point of each LWPOLYLINE vertex
  std::vector<EntityStart> entities_;
  std::vector<PictureLayer> layers_;
  bool full_ = false;  // thinned as far as it goes: later entities are left out
  std::int64_t segmentsLeftOut_ = 0;
  int grid_ = 0;
  std::vector<double> projected_;  // Draw's X and Y of every point
  std::vector<double> lightXY_;
};

// The tolerance of curve mode's preview: the run's (`runTolerance`), or half
// a pixel of a window of `width` x `height` pixels showing the kind's frame
// when that is coarser: a chord within half a pixel of the curve lights the
// pixels the curve lights, so a finer one costs time and shows nothing. A
// pixel is taken at its smallest, the frame's reach across the larger side.
Real PreviewTolerance(const ProjectionParams& params, Real runTolerance, int width, int height);

// The preview model of the input model at `path`, which must exist and be
// readable (anything else stops the program as every read does).
void ReadPreviewModel(const std::string& path, PreviewModel& model);

}  // namespace quilmora::picture
