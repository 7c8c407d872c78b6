#include "picture/display_list.h"

#include "picture/guide_layers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quilmora::picture {

void Bounds::Add(double x, double y) {
  if (empty) {
    minX = maxX = x;
    minY = maxY = y;
    empty = false;
    return;
  }
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

void Bounds::Add(const Bounds& other) {
  if (other.empty) return;
  Add(other.minX, other.minY);
  Add(other.maxX, other.maxY);
}

// A band's picture runs off without bound along the band, near its
// cylinder's axis: the view takes the drawing along it only as far as curve
// mode draws it (the frame's reach along the band) on either side of the
// centre, so that what lies about the centre stays readable (the rest, which
// only the point-by-point projection writes, is still drawn, beyond the
// view).
Bounds DisplayList::ExtentWithFrame() const {
  if (!frame_) return bounds_;
  const KindFrame& f = *frame_;
  // The drawing's reach from `low` to `high` along the band, cut to
  // `centre` +- the frame's reach along it; the centre alone when nothing of the
  // drawing lies there.
  const auto along = [&f](double low, double high, double centre) {
    const double from = std::max(low, centre - f.along);
    const double to = std::min(high, centre + f.along);
    return from <= to ? std::pair(from, to) : std::pair(centre, centre);
  };
  Bounds extent = bounds_;
  switch (f.shape) {
    case FrameShape::Disc:
      extent.Add(f.centreX - f.reach, f.centreY - f.reach);
      extent.Add(f.centreX + f.reach, f.centreY + f.reach);
      break;
    case FrameShape::Square:
      extent.Add(f.centreX - f.reach, f.centreY - HalfHeight(f));
      extent.Add(f.centreX + f.reach, f.centreY + HalfHeight(f));
      break;
    case FrameShape::VerticalBand: {
      const auto [low, high] = bounds_.empty ? std::pair(f.centreY, f.centreY) : along(bounds_.minY, bounds_.maxY, f.centreY);
      extent = {};
      extent.Add(f.centreX - f.reach, low);
      extent.Add(f.centreX + f.reach, high);
      break;
    }
    case FrameShape::HorizontalBand: {
      const auto [low, high] = bounds_.empty ? std::pair(f.centreX, f.centreX) : along(bounds_.minX, bounds_.maxX, f.centreX);
      extent = {};
      extent.Add(low, f.centreY - f.reach);
      extent.Add(high, f.centreY + f.reach);
      break;
    }
  }
  return extent;
}

std::uint32_t IndexOfLayer(std::vector<PictureLayer>& layers, const std::string& name, bool dashed) {
  for (std::size_t i = layers.size(); i-- > 0;) {
    if (layers[i].name == name) {
      layers[i].dashed = layers[i].dashed || dashed;
      return static_cast<std::uint32_t>(i);
    }
  }
  layers.push_back({name, IsGuideLayer(name), dashed});
  return static_cast<std::uint32_t>(layers.size() - 1);
}

std::uint32_t DisplayList::LayerIndex(const std::string& name, bool dashed) {
  return IndexOfLayer(layers_, name, dashed);
}

void DisplayList::AddPolyline(const double* xy, std::size_t vertices, bool closed, Rgb colour,
                              std::uint32_t layer) {
  if (vertices == 0) return;
  // A coordinate too large for the picture, say from a model's fault, has
  // no place in it.
  for (std::size_t i = 0; i < 2 * vertices; ++i) {
    if (!std::isfinite(xy[i]) || std::fabs(xy[i]) > 1e30) return;
  }
  if (!originSet_) {
    originX_ = xy[0];
    originY_ = xy[1];
    originSet_ = true;
  }
  const std::size_t total = vertices + (closed && vertices > 1 ? 1 : 0);
  if (vertices_.capacity() < budget_ + total) vertices_.reserve(budget_ + std::max(total, kLongestPolyline + 1));
  segmentsMet_ += static_cast<std::int64_t>(total > 1 ? total - 1 : 1);
  Piece piece{static_cast<std::uint32_t>(vertices_.size()), static_cast<std::uint32_t>(total), colour, layer};
  for (std::size_t i = 0; i < total; ++i) {
    const std::size_t at = i % vertices;
    const double x = xy[2 * at], y = xy[2 * at + 1];
    bounds_.Add(x, y);
    vertices_.push_back({static_cast<float>(x - originX_), static_cast<float>(y - originY_)});
  }
  pieces_.push_back(piece);
  if (vertices_.size() > budget_ || pieces_.size() > budget_ / 2) Thin();
}

// Halves the grid until the picture fits in half its budget, so that the
// next thinning is far off. A grid of g cells across keeps at most g * g
// segments, so a small enough grid always fits.
void DisplayList::Thin() {
  int grid = grid_ == 0 ? kFirstGrid : grid_;
  while (!ThinOnce(grid) && grid > 1) grid /= 2;
}

namespace {

// The cells a segment crosses, from one end to the other, in steps of at
// most one cell along its longer axis.
template <typename Visit>
void ForEachCell(double x0, double y0, double x1, double y1, int grid, Visit visit) {
  const double last = grid - 1;
  x0 = std::clamp(x0, 0.0, last);
  y0 = std::clamp(y0, 0.0, last);
  x1 = std::clamp(x1, 0.0, last);
  y1 = std::clamp(y1, 0.0, last);
  const double dx = x1 - x0, dy = y1 - y0;
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  const double stepX = steps > 0 ? dx / steps : 0, stepY = steps > 0 ? dy / steps : 0;
  double x = x0, y = y0;
  for (int i = 0; i <= steps; ++i, x += stepX, y += stepY) visit(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

bool DisplayList::ThinOnce(int grid) {
  const double span = std::max({bounds_.width(), bounds_.height(), 1e-30});
  const double toCell = grid / span;
  const double offsetX = bounds_.minX - originX_, offsetY = bounds_.minY - originY_;
  std::vector<std::uint64_t> covered((static_cast<std::size_t>(grid) * static_cast<std::size_t>(grid) + 63) / 64, 0);
  std::vector<Piece> keptPieces;
  keptPieces.reserve(pieces_.size() / 2);
  // The kept vertices are written over the list's own from the start: a
  // vertex is never written ahead of the one being read.
  std::size_t written = 0;
  std::int64_t dropped = 0;

  const auto coverNew = [&](const Vertex& a, const Vertex& b) {
    bool any = false;
    ForEachCell((a.x - offsetX) * toCell, (a.y - offsetY) * toCell, (b.x - offsetX) * toCell,
                (b.y - offsetY) * toCell, grid, [&](int cx, int cy) {
                  const std::size_t at =
                      static_cast<std::size_t>(cy) * static_cast<std::size_t>(grid) + static_cast<std::size_t>(cx);
                  std::uint64_t& word = covered[at / 64];
                  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
                  any |= (word & bit) == 0;
                  word |= bit;
                });
    return any;
  };
  const auto keep = [&](const Vertex& v) { vertices_[written++] = v; };

  for (const Piece& piece : pieces_) {
    const std::uint32_t first = piece.first;
    if (piece.count == 1) {
      const Vertex v = vertices_[first];
      if (coverNew(v, v)) {
        keptPieces.push_back({static_cast<std::uint32_t>(written), 1, piece.colour, piece.layer});
        keep(v);
      } else {
        ++dropped;
      }
      continue;
    }
    bool open = false;  // a kept run of segments is being extended
    for (std::uint32_t i = first; i + 1 < first + piece.count; ++i) {
      const Vertex a = vertices_[i], b = vertices_[i + 1];
      if (!coverNew(a, b)) {
        ++dropped;
        open = false;
        continue;
      }
      if (!open) {
        keptPieces.push_back({static_cast<std::uint32_t>(written), 1, piece.colour, piece.layer});
        keep(a);
        open = true;
      }
      keep(b);
      ++keptPieces.back().count;
    }
  }
  pieces_ = std::move(keptPieces);
  vertices_.resize(written);
  segmentsLeftOut_ += dropped;
  grid_ = grid;
  return vertices_.size() <= budget_ / 2 && pieces_.size() <= budget_ / 4;
}

std::string ThinningText(const DisplayList& list) {
  return "tralasciati " + std::to_string(list.segmentsLeftOut()) + " tratti su " + std::to_string(list.segmentsMet()) +
         ", coperti da altri sulla griglia di " + std::to_string(list.thinningGrid()) + " celle";
}

}  // namespace quilmora::picture
