/*
 * Keeps a drawing's points and shapes in flat arrays of bounded size, so that it can be projected
 * and drawn again with other parameters without being read anew. StartEntity marks where an entity
 * begins, AddPoint and AddShape append to it, and Finish closes the load. When the arrays pass
 * their bounds, Thin asks Keep which entities still reach a new cell of a cubic grid, and Compact
 * rebuilds the arrays with those alone. Draw projects the stored points in file order and replays
 * the shapes into a display list. Shapes name points by index and entities name ranges by their
 * start, so the arrays must change together.
 */
#include "picture/preview_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quilmora::picture {
namespace {

// The cells a segment crosses, from one end to the other, in steps of at
// most one cell along its longest axis.
template <typename Visit>
void ForEachCell(const double (&from)[3], const double (&to)[3], int grid, Visit visit) {
  // From (0.5, 0, 0) to (4.5, 2, 0) the longest axis runs 4 cells, so five places are visited: x,
  // y = 0,0 then 1,0 then 2,1 then 3,1 then 4,2. Clamping to grid - 1 puts a point on the upper
  // edge, which scales to exactly `grid`, in the last cell instead of outside the array.
  const double last = grid - 1;
  double a[3], d[3];
  double longest = 0;
  // A place beyond the doubles' range (a model's fault) counts as cell 0.
  const auto cell = [&](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, last) : 0.0; };
  for (int axis = 0; axis < 3; ++axis) {
    a[axis] = cell(from[axis]);
    d[axis] = cell(to[axis]) - a[axis];
    longest = std::max(longest, std::fabs(d[axis]));
  }
  const int steps = static_cast<int>(std::ceil(longest));
  for (int i = 0; i <= steps; ++i) {
    // Both ends in one place give no steps: that one cell is visited and nothing is divided by
    // zero.
    const double t = steps > 0 ? static_cast<double>(i) / steps : 0;
    visit(static_cast<int>(a[0] + t * d[0]), static_cast<int>(a[1] + t * d[1]), static_cast<int>(a[2] + t * d[2]));
  }
}

// Room for one more element, the vector's capacity never beyond `most`.
template <typename T>
void MakeRoom(std::vector<T>& v, std::size_t most) {
  // Capacity goes 64, 128, 256 and so on, the last step cut to `most`: with 100 it goes 64, then
  // 100.
  if (v.size() == v.capacity()) v.reserve(std::min(std::max<std::size_t>(2 * v.size(), 64), most));
}

// Asked of an entity's first shape only. Vertices and sequence ends belong to the polyline before
// them and cannot stand at the head of something drawn.
bool DrawsSomething(const EntityShape& shape) {
  return shape.type != ShapeType::Other && shape.type != ShapeType::Vertex &&
         shape.type != ShapeType::SequenceEnd && shape.style.visible;
}

}  // namespace

// The bytes are copied because a byte array need not be aligned as a Real must be.
Real PreviewModel::Load(const unsigned char (&bytes)[kRealBytes]) {
  Real value = 0;
  std::memcpy(&value, bytes, kRealBytes);
  return value;
}

void PreviewModel::Store(Real value, unsigned char (&bytes)[kRealBytes]) { std::memcpy(bytes, &value, kRealBytes); }

// Gives z as stored even for a flat point; callers look at `flat` themselves.
Point3 PreviewModel::PointAt(std::size_t i) const {
  const StoredPoint& p = points_[i];
  return {Load(p.x), Load(p.y), Load(p.z)};
}

// Vertices and sequence ends stay in the entity already open. Thinning waits for this moment
// because every stored entity is then whole; it renumbers points, so an index from AddPoint is
// good only until the next entity starts.
void PreviewModel::StartEntity(ShapeType type) {
  if (type == ShapeType::Vertex || type == ShapeType::SequenceEnd || full_) return;
  if (OverBounds()) Thin();
  // Thin may just have set full_.
  if (full_) return;
  // An entity that kept nothing (say, one of a run of texts without a
  // point) starts where the next one does.
  if (!entities_.empty() && entities_.back().shape == shapes_.size() && entities_.back().point == points_.size())
    return;
  MakeRoom(entities_, Most());
  entities_.push_back({static_cast<std::uint32_t>(shapes_.size()), static_cast<std::uint32_t>(points_.size())});
}

// Each point refused counts as one segment left out, and the caller gets kNoPoint in place of an
// index.
std::uint32_t PreviewModel::AddPoint(const dxf::CoordinateGroup& group) {
  if (full_ || points_.size() >= Most()) {
    ++segmentsLeftOut_;
    return kNoPoint;
  }
  MakeRoom(points_, Most());
  StoredPoint& p = points_.emplace_back();
  Store(group.point.x, p.x);
  Store(group.point.y, p.y);
  Store(group.point.z, p.z);
  p.flat = group.flat;
  return static_cast<std::uint32_t>(points_.size() - 1);
}

void PreviewModel::AddShape(const EntityShape& shape, const std::uint32_t (&corners)[4],
                            const std::vector<std::uint32_t>& light) {
  if (full_ || shapes_.size() >= Most()) return;
  // A vertex without its point draws nothing; of a run of other entities
  // one is enough to end a polyline.
  if (shape.type == ShapeType::Vertex && (shape.cornersRead & 1u) == 0) return;
  if (shape.type == ShapeType::Other && !shapes_.empty() && shapes_.back().shape.type == ShapeType::Other) return;
  MakeRoom(shapes_, Most());
  StoredShape& stored = shapes_.emplace_back();
  stored.shape = shape;
  std::copy(std::begin(corners), std::end(corners), stored.corners);
  if (shape.type == ShapeType::LightPolyline) {
    // A light polyline has any number of points, so its first two corners hold a start and a count
    // in light_ instead: 4 points added when light_ holds 10 give 10 and 4.
    stored.corners[0] = static_cast<std::uint32_t>(light_.size());
    stored.corners[1] = static_cast<std::uint32_t>(light.size());
    if (light_.size() + light.size() > light_.capacity())
      light_.reserve(std::min(std::max(2 * light_.size(), light_.size() + light.size()), Most()));
    light_.insert(light_.end(), light.begin(), light.end());
  }
}

std::uint32_t PreviewModel::LayerIndex(const std::string& name, bool dashed) {
  return IndexOfLayer(layers_, name, dashed);
}

// No further StartEntity follows the last entity, so its excess is dealt with here.
void PreviewModel::Finish() {
  if (OverBounds()) Thin();
}

// Decides without changing the model, so Thin can try several grids. The first pass finds the
// extent, the second walks the entities in file order and keeps those that mark a cell no earlier
// one marked; of two lying on each other the earlier stays.
std::vector<bool> PreviewModel::Keep(int grid, std::size_t& keptPoints, std::size_t& keptShapes,
                                     std::int64_t& segmentsDropped) const {
  const std::size_t count = entities_.size();
  const auto shapeEnd = [&](std::size_t e) { return e + 1 < count ? entities_[e + 1].shape : shapes_.size(); };
  const auto pointEnd = [&](std::size_t e) { return e + 1 < count ? entities_[e + 1].point : points_.size(); };
  // Entities without a point or a shape, or that draw nothing, are dropped without being counted
  // as segments.
  const auto candidate = [&](std::size_t e) {
    return entities_[e].shape < shapeEnd(e) && entities_[e].point < pointEnd(e) &&
           DrawsSomething(shapes_[entities_[e].shape].shape);
  };
  const auto place = [&](std::size_t i, double (&at)[3]) {
    const Point3 p = PointAt(i);
    at[0] = static_cast<double>(p.x);
    at[1] = static_cast<double>(p.y);
    at[2] = points_[i].flat ? 0.0 : static_cast<double>(p.z);
  };
  double low[3] = {}, high[3] = {};
  bool any = false;
  for (std::size_t e = 0; e < count; ++e) {
    if (!candidate(e)) continue;
    for (std::size_t i = entities_[e].point; i < pointEnd(e); ++i) {
      double at[3];
      place(i, at);
      for (int axis = 0; axis < 3; ++axis) {
        // A coordinate too large for the picture (say from a model's
        // fault) would leave one cell for the rest.
        if (!std::isfinite(at[axis]) || std::fabs(at[axis]) > 1e30) continue;
        low[axis] = any ? std::min(low[axis], at[axis]) : at[axis];
        high[axis] = any ? std::max(high[axis], at[axis]) : at[axis];
      }
      any = true;
    }
  }
  // One scale for the three axes makes the cells cubes: an extent of 200 x 50 x 0 on a grid of 100
  // gives cells 2 units wide. The floor of 1e-30 avoids a division by zero when all points
  // coincide.
  const double span = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2], 1e-30});
  const double toCell = grid / span;
  const std::size_t g = static_cast<std::size_t>(grid);
  // One bit a cell, rounded up to whole words: a grid of 256 takes 2 MiB, and each halving an
  // eighth of that.
  std::vector<std::uint64_t> covered((g * g * g + 63) / 64, 0);
  std::vector<bool> keep(count, false);
  keptPoints = keptShapes = 0;
  segmentsDropped = 0;
  for (std::size_t e = 0; e < count; ++e) {
    if (!candidate(e)) continue;
    bool fresh = false;
    double before[3] = {};
    for (std::size_t i = entities_[e].point; i < pointEnd(e); ++i) {
      double at[3];
      place(i, at);
      for (int axis = 0; axis < 3; ++axis) at[axis] = std::isfinite(at[axis]) ? (at[axis] - low[axis]) * toCell : 0;
      // The first point is joined to itself, so an entity of a single point still marks its cell.
      ForEachCell(i == entities_[e].point ? at : before, at, grid, [&](int x, int y, int z) {
        const std::size_t cell = (static_cast<std::size_t>(z) * g + static_cast<std::size_t>(y)) * g +
                                 static_cast<std::size_t>(x);
        std::uint64_t& word = covered[cell / 64];
        const std::uint64_t bit = std::uint64_t{1} << (cell % 64);
        // The bit must be tested before it is set, or nothing would ever be fresh.
        fresh |= (word & bit) == 0;
        word |= bit;
      });
      std::copy(at, at + 3, before);
    }
    const std::size_t points = pointEnd(e) - entities_[e].point;
    if (fresh) {
      keep[e] = true;
      keptPoints += points;
      keptShapes += shapeEnd(e) - entities_[e].shape;
    } else {
      // n points make n - 1 segments, and a lone point counts as one: 5 give 4, 1 gives 1.
      segmentsDropped += static_cast<std::int64_t>(std::max<std::size_t>(points, 2) - 1);
    }
  }
  return keep;
}

// Halves the grid until the model fits in half its bounds, so that the next
// thinning is far off, or until halving it leaves out nothing more (a
// single entity larger than that). A model left above three quarters of its
// bounds takes no more entities.
void PreviewModel::Thin() {
  // Starts from the grid of the last thinning, so the grid never gets finer again.
  int grid = grid_ == 0 ? kFirstGrid : grid_;
  std::size_t keptPoints = 0, keptShapes = 0;
  std::int64_t dropped = 0;
  std::vector<bool> keep = Keep(grid, keptPoints, keptShapes, dropped);
  while ((keptPoints > budget_ / 2 || keptShapes > budget_ / 2) && grid > 1) {
    std::size_t points = 0, shapes = 0;
    std::int64_t more = 0;
    std::vector<bool> coarser = Keep(grid / 2, points, shapes, more);
    // The coarser result gains nothing, so the finer grid and its choice stand.
    if (points == keptPoints && shapes == keptShapes) break;
    grid /= 2;
    keep = std::move(coarser);
    keptPoints = points;
    keptShapes = shapes;
    dropped = more;
  }
  Compact(keep);
  // Added up, since each thinning sees only what the earlier ones left.
  segmentsLeftOut_ += dropped;
  grid_ = grid;
  // With a budget of 1000 this is above 750. Without it such a model would soon be over its bounds
  // again, and thinned over and over for little gain.
  if (points_.size() > budget_ / 4 * 3 || shapes_.size() > budget_ / 4 * 3) full_ = true;
}

void PreviewModel::Compact(const std::vector<bool>& keep) {
  std::vector<StoredPoint> points;
  std::vector<StoredShape> shapes;
  std::vector<std::uint32_t> light;
  std::vector<EntityStart> entities;
  const std::size_t count = entities_.size();
  for (std::size_t e = 0; e < count; ++e) {
    if (!keep[e]) continue;
    const EntityStart from = entities_[e];
    const std::size_t shapeEnd = e + 1 < count ? entities_[e + 1].shape : shapes_.size();
    const std::size_t pointEnd = e + 1 < count ? entities_[e + 1].point : points_.size();
    // Keeps a point's place within its entity: if the entity began at 40 and 25 points have been
    // kept so far, point 43 becomes 28. This holds only while `points` lacks this entity's own
    // points, so they are appended after its shapes are renumbered.
    const auto moved = [&](std::uint32_t i) {
      return static_cast<std::uint32_t>(i - from.point + points.size());
    };
    entities.push_back({static_cast<std::uint32_t>(shapes.size()), static_cast<std::uint32_t>(points.size())});
    for (std::size_t s = from.shape; s < shapeEnd; ++s) {
      StoredShape shape = shapes_[s];
      if (shape.shape.type == ShapeType::LightPolyline) {
        const std::uint32_t first = shape.corners[0], n = shape.corners[1];
        shape.corners[0] = static_cast<std::uint32_t>(light.size());
        for (std::uint32_t i = 0; i < n; ++i) light.push_back(moved(light_[first + i]));
      } else {
        for (int c = 0; c < 4; ++c) {
          // Corners not read are left alone, as Draw never looks them up.
          if ((shape.shape.cornersRead & (1u << c)) != 0) shape.corners[c] = moved(shape.corners[c]);
        }
      }
      shapes.push_back(shape);
    }
    points.insert(points.end(), points_.begin() + from.point, points_.begin() + static_cast<std::ptrdiff_t>(pointEnd));
  }
  points_ = std::move(points);
  shapes_ = std::move(shapes);
  light_ = std::move(light);
  entities_ = std::move(entities);
}

// The run's projection of every point, in file order, by the run's one
// rule (ProjectKeepingLast): a point not transformed takes the last
// projected X and Z ((0, 0) before the first), as the run writes it. A flat
// point is drawn where it lies.
bool PreviewModel::Project(const ProjectionParams& params, const std::atomic<bool>* stop, const ViewAim& aim) {
  const std::size_t count = points_.size();
  // Point i has its x at 2i and its y at 2i + 1.
  projected_.resize(2 * count);
  // With an aim each point is turned into the view frame first, as the run
  // turns it; without one the loop is the unturned one.
  const auto project = [&](const auto& turn) {
    // `last` carries over from point to point, so the loop must run in file order; flat points
    // leave it untouched.
    Point3 last, written;
    for (std::size_t i = 0; i < count; ++i) {
      // Relaxed order is enough, as the flag only asks to stop and no other data is read on the
      // strength of it.
      if (stop != nullptr && i % kStopCheckStride == 0 && stop->load(std::memory_order_relaxed)) return false;
      const Point3 point = PointAt(i);
      if (points_[i].flat) {
        projected_[2 * i] = static_cast<double>(point.x);
        projected_[2 * i + 1] = static_cast<double>(point.y);
        continue;
      }
      ProjectKeepingLast(params, turn(point), last, written);
      projected_[2 * i] = static_cast<double>(written.x);
      projected_[2 * i + 1] = static_cast<double>(written.y);
    }
    return true;
  };
  // The return type is spelled out so that the point is passed on by reference and not copied.
  if (aim.IsDefault()) return project([](const Point3& point) -> const Point3& { return point; });
  const ViewFrame frame(aim, params.centre);
  return project([&frame](const Point3& point) { return frame.TurnIntoView(point); });
}

// False means stopped: the list may then hold part of the drawing, without its frame, and is not
// to be shown as whole.
bool PreviewModel::Draw(const ProjectionParams& params, DisplayList& list, const std::atomic<bool>* stop,
                        const ViewAim& aim) {
  if (!Project(params, stop, aim)) return false;
  // Every layer is entered first, in the order met, even one whose shapes were all thinned away.
  for (const PictureLayer& layer : layers_) list.LayerIndex(layer.name, layer.dashed);
  ShapeDrawer drawer(list);
  std::size_t drawn = 0;
  for (const StoredShape& stored : shapes_) {
    if (stop != nullptr && ++drawn % kStopCheckStride == 0 && stop->load(std::memory_order_relaxed)) return false;
    const EntityShape& shape = stored.shape;
    drawer.Begin(shape.type);
    if (shape.type == ShapeType::LightPolyline) {
      lightXY_.clear();
      for (std::uint32_t i = 0; i < stored.corners[1]; ++i) {
        // Two lookups: light_ gives the point's index, which gives its place in projected_.
        const std::size_t at = light_[stored.corners[0] + i];
        lightXY_.push_back(projected_[2 * at]);
        lightXY_.push_back(projected_[2 * at + 1]);
      }
      drawer.End(shape, nullptr, lightXY_.data(), stored.corners[1]);
      continue;
    }
    double corners[4][2] = {};
    for (int c = 0; c < 4; ++c) {
      if ((shape.cornersRead & (1u << c)) == 0) continue;
      corners[c][0] = projected_[2 * stored.corners[c]];
      corners[c][1] = projected_[2 * stored.corners[c] + 1];
    }
    drawer.End(shape, corners, nullptr, 0);
  }
  drawer.Finish();
  if (thinned()) list.CountLeftOut(segmentsLeftOut_, grid_);
  list.SetFrame(FrameOfKind(params));
  return true;
}

// Detail below a pixel is not worth computing: a reach of 5000 on 1000 x 800 pixels gives 5 units,
// unless the run's own tolerance is coarser. Without a frame or pixels the run's stands.
Real PreviewTolerance(const ProjectionParams& params, Real runTolerance, int width, int height) {
  const std::optional<KindFrame> frame = FrameOfKind(params);
  const int pixels = std::max(width, height);
  if (!frame || pixels <= 0) return runTolerance;
  return std::max(runTolerance, static_cast<Real>(frame->reach) / pixels);
}

}  // namespace quilmora::picture
