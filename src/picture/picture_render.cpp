#include "picture/picture_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>

#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "textio/file_system.h"
#include "textio/replaced_file.h"
#include "textio/stop.h"

namespace quilmora::picture {
namespace {

constexpr double kFrameGrey = 0.6;
constexpr std::uint32_t kSegmentsPerStroke = 64;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPageMarginMm = 10;

void SetColour(cairo_t* cairo, Rgb colour) {
  cairo_set_source_rgb(cairo, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       (colour & 0xFF) / 255.0);
}

bool OnPixels(cairo_t* cairo) { return cairo_surface_get_type(cairo_get_target(cairo)) == CAIRO_SURFACE_TYPE_IMAGE; }

// On an SVG surface every stroke carries its owner in its miter limit: the
// frame's kFirstStrokeTag, layer L's kFirstStrokeTag + 1 + L. The joins are
// round, so the limit changes nothing drawn, and Cairo writes it into every
// path it writes; the paths are grouped by it afterwards and the limit put
// back to Cairo's own. Cairo leaves out a stroke wholly outside the page,
// so the paths cannot be told apart by counting them.
constexpr double kFirstStrokeTag = 1000;
constexpr double kCairoMiterLimit = 10;

bool Tagged(cairo_t* cairo) { return cairo_surface_get_type(cairo_get_target(cairo)) == CAIRO_SURFACE_TYPE_SVG; }

// Cairo holds coordinates in 24.8 fixed point: beyond about 8.4 million
// units from the surface's origin they wrap round, and a line drawn there
// comes out anywhere on the surface. What reaches beyond the clip by more
// than kSafeReach is cut off there, so far outside that no cut end, no join
// and no line width can be seen.
constexpr double kSafeReach = 1 << 20;

struct SafeBox {
  double left, top, right, bottom;
  bool Holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A rectangle of the surface, in its units.
struct Area {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Area ClipArea(cairo_t* cairo) {
  Area area;
  cairo_clip_extents(cairo, &area.left, &area.top, &area.right, &area.bottom);
  return area;
}

SafeBox SafeBoxOf(const Area& whole) {
  return {whole.left - kSafeReach, whole.top - kSafeReach, whole.right + kSafeReach, whole.bottom + kSafeReach};
}

// The part of the segment from (x0, y0) to (x1, y1) inside the box, as the
// parameters t0 <= t1 of its ends along it (Liang and Barsky); false when
// none of it is inside.
bool CutToBox(const SafeBox& box, double x0, double y0, double x1, double y1, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// Where the surface of a band of rows begins, in the whole picture's rows:
// its points are the whole picture's put on Cairo's grid of a 256th (as
// Cairo rounds them, to the nearest and a half to even), then moved up by
// whole rows, which moves them exactly. Not `moved`: the whole picture's.
struct Rows {
  double top = 0;
  bool moved = false;
  double Y(double y) const { return moved ? std::nearbyint(y * 256) / 256 - top : y; }
};

void MoveTo(cairo_t* cairo, const Rows& rows, double x, double y) { cairo_move_to(cairo, x, rows.Y(y)); }
void LineTo(cairo_t* cairo, const Rows& rows, double x, double y) { cairo_line_to(cairo, x, rows.Y(y)); }

// A polyline of device points drawn as far as it lies inside the box: a new
// sub-path wherever it comes back in.
template <typename PointAt>
void CutPolyline(cairo_t* cairo, const SafeBox& box, std::uint32_t count, PointAt pointAt, const Rows& rows = {}) {
  bool penDown = false;
  auto [x0, y0] = pointAt(0);
  for (std::uint32_t i = 1; i < count; ++i) {
    const auto [x1, y1] = pointAt(i);
    double t0, t1;
    // A point too far for a double is beyond every box.
    const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    if (!finite || !CutToBox(box, x0, y0, x1, y1, t0, t1)) {
      penDown = false;
    } else {
      if (!penDown || t0 > 0) MoveTo(cairo, rows, x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0);
      LineTo(cairo, rows, x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1);
      penDown = t1 == 1;
    }
    x0 = x1;
    y0 = y1;
  }
}

// `whole`: the picture's area, where the bands of a frame run from edge to
// edge (a band of rows drawn alone draws its part of the same lines).
void DrawFrame(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth, const Area& whole) {
  if (!list.frame()) return;
  const KindFrame& f = *list.frame();
  const double half = OnPixels(cairo) ? 0.5 : 0;
  const double cx = (f.centreX - list.originX()) * view.scale + view.offsetX + half;
  const double cy = view.offsetY + half - (f.centreY - list.originY()) * view.scale;
  const double reach = f.reach * view.scale;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(reach)) return;
  const double left = whole.left, top = whole.top, right = whole.right, bottom = whole.bottom;
  const SafeBox box = SafeBoxOf(whole);
  const auto cutLine = [&](double x0, double y0, double x1, double y1) {
    CutPolyline(cairo, box, 2, [&](std::uint32_t i) { return i == 0 ? std::pair(x0, y0) : std::pair(x1, y1); });
  };
  const bool inside = box.Holds(cx - reach, cy - reach) && box.Holds(cx + reach, cy + reach);
  switch (f.shape) {
    case FrameShape::Disc:
      if (inside) {
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, cx, cy, reach, 0, 2 * std::numbers::pi);
      } else {
        // Larger than the safe box (a view zoomed far in): the arc across
        // the box (from the centre, within the angles of the box's corners,
        // or the whole turn when the centre is inside it), as a polygon
        // whose sides stray from the circle by at most a quarter of a unit,
        // as Cairo's own arcs do, cut to the box.
        double from = 0, span = 2 * std::numbers::pi;
        if (!box.Holds(cx, cy)) {
          const double first = std::atan2(box.top - cy, box.left - cx);
          double low = 0, high = 0;
          for (const double x : {box.left, box.right}) {
            for (const double y : {box.top, box.bottom}) {
              const double turn = std::remainder(std::atan2(y - cy, x - cx) - first, 2 * std::numbers::pi);
              low = std::min(low, turn);
              high = std::max(high, turn);
            }
          }
          from = first + low;
          span = high - low;
        }
        const double steps = std::clamp(std::ceil(span * std::sqrt(2 * reach)), 16.0, 65536.0);
        const auto n = static_cast<std::uint32_t>(steps);
        CutPolyline(cairo, box, n + 1, [&](std::uint32_t i) {
          const double angle = from + span * i / n;
          return std::pair(cx + reach * std::cos(angle), cy + reach * std::sin(angle));
        });
      }
      break;
    case FrameShape::Square: {
      const double up = HalfHeight(f) * view.scale;
      if (inside && box.Holds(cx - reach, cy - up) && box.Holds(cx + reach, cy + up)) {
        cairo_rectangle(cairo, cx - reach, cy - up, 2 * reach, 2 * up);
      } else {
        const double xs[] = {cx - reach, cx + reach, cx + reach, cx - reach, cx - reach};
        const double ys[] = {cy - up, cy - up, cy + up, cy + up, cy - up};
        CutPolyline(cairo, box, 5, [&](std::uint32_t i) { return std::pair(xs[i], ys[i]); });
      }
      break;
    }
    case FrameShape::VerticalBand:
      for (const double x : {cx - reach, cx + reach}) cutLine(x, top, x, bottom);
      break;
    case FrameShape::HorizontalBand:
      for (const double y : {cy - reach, cy + reach}) cutLine(left, y, right, y);
      break;
  }
  cairo_set_source_rgb(cairo, kFrameGrey, kFrameGrey, kFrameGrey);
  cairo_set_line_width(cairo, lineWidth);
  if (Tagged(cairo)) cairo_set_miter_limit(cairo, kFirstStrokeTag);
  cairo_stroke(cairo);
}

// The dashes of a hidden-line layer, scaled to the picture: a dash a
// kHiddenDashShare of the surface's larger side (6 pixels of a PNG 900
// wide, 5.6 points of an A4 page), never under three lines' width, and a
// gap half as long. A run's HIDDEN linetype is fitted to the radius alike
// (a fortieth of it), so the picture's dashes come out about as a CAD
// program draws the file's, in whatever units the model is drawn; each
// piece's dashes begin with a dash at its start.
constexpr double kHiddenDashShare = 1.0 / 150;
constexpr double kHiddenGapShare = 0.5;

double HiddenDash(const Area& whole, double lineWidth) {
  return std::max(std::max(whole.right - whole.left, whole.bottom - whole.top) * kHiddenDashShare, 3 * lineWidth);
}

}  // namespace

View FitView(const DisplayList& list, const Bounds& extent, double width, double height, double margin) {
  View view;
  if (extent.empty) {
    view.offsetX = width / 2;
    view.offsetY = height / 2;
    return view;
  }
  const double innerWidth = std::max(width - 2 * margin, 1.0), innerHeight = std::max(height - 2 * margin, 1.0);
  const double scaleX = extent.width() > 0 ? innerWidth / extent.width() : HUGE_VAL;
  const double scaleY = extent.height() > 0 ? innerHeight / extent.height() : HUGE_VAL;
  view.scale = std::min(scaleX, scaleY);
  if (!std::isfinite(view.scale)) view.scale = 1;  // a single point
  const double centreX = (extent.minX + extent.maxX) / 2 - list.originX();
  const double centreY = (extent.minY + extent.maxY) / 2 - list.originY();
  view.offsetX = width / 2 - centreX * view.scale;
  view.offsetY = height / 2 + centreY * view.scale;
  return view;
}

namespace {

// The pieces layer by layer, each layer's in the order they came: the
// pieces' indices, layer L's from starts[L] to starts[L + 1], and the order
// the layers are drawn in, the layers beneath first (the guides'), then
// the others, each in its order.
struct Layout {
  std::vector<std::uint32_t> starts;
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> layerOrder;
};

Layout LayoutOf(const DisplayList& list) {
  Layout layout;
  const std::vector<Piece>& pieces = list.pieces();
  std::vector<std::uint32_t>& starts = layout.starts;
  starts.assign(list.layers().size() + 1, 0);
  for (const Piece& piece : pieces) ++starts[piece.layer + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  layout.order.resize(pieces.size());
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::uint32_t i = 0; i < pieces.size(); ++i) layout.order[next[pieces[i].layer]++] = i;
  }
  layout.layerOrder.reserve(list.layers().size());
  for (const bool beneath : {true, false}) {
    for (std::uint32_t layer = 0; layer < list.layers().size(); ++layer) {
      if (list.layers()[layer].beneath == beneath) layout.layerOrder.push_back(layer);
    }
  }
  return layout;
}

// On pixels the lines are drawn without antialiasing, as CAD programs draw
// them: twice as quick, and every line as dark as its colour.
void BeginPicture(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth, const Area& whole) {
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
  if (OnPixels(cairo)) {
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  }
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  DrawFrame(cairo, list, view, lineWidth, whole);
  cairo_set_line_width(cairo, lineWidth);
}

// What places the pieces on the surface, the same for every band.
struct Placing {
  const Vertex* vertices;
  double s, ox, oy;
  double dot;      // half a line: a point's dot
  SafeBox box;     // the safe box around the whole
  double reach;    // how far a stroke reaches beyond its points
  double dash[2];  // a dashed layer's dash and gap
  Rows rows;       // where the surface begins
  double X(const Vertex& v) const { return v.x * s + ox; }
  double Y(const Vertex& v) const { return oy - v.y * s; }
};

Placing PlacingOf(bool onPixels, const DisplayList& list, const View& view, double lineWidth, const Area& whole) {
  // On pixels a line one pixel wide runs along the pixels' centres, or one
  // on a pixel's edge would fall between two rows.
  const double half = onPixels ? 0.5 : 0;
  const double dash = HiddenDash(whole, lineWidth);
  return {list.vertices().data(), view.scale, view.offsetX + half, view.offsetY + half, lineWidth / 2,
          SafeBoxOf(whole), lineWidth + 1, {dash, dash * kHiddenGapShare}, {}};
}

// The end of the stroke that begins at order[k] in a layer whose pieces end
// at order[layerEnd]: Cairo fills a stroke as one polygon, and a few
// hundred segments a stroke keep that quick, where one of a whole layer
// would not be. Its points' box, and whether some point lies beyond the
// safe box (`cut`: its pieces are then cut to it).
struct Stroke {
  std::uint32_t end;
  double left, top, right, bottom;
  bool cut;
};

Stroke StrokeFrom(const DisplayList& list, const std::vector<std::uint32_t>& order, std::uint32_t k,
                  std::uint32_t layerEnd, const Placing& at) {
  const std::vector<Piece>& pieces = list.pieces();
  const Rgb colour = pieces[order[k]].colour;
  Stroke stroke{k, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, false};
  std::uint32_t segments = 0;
  while (stroke.end < layerEnd &&
         (stroke.end == k || (pieces[order[stroke.end]].colour == colour && segments < kSegmentsPerStroke))) {
    const Piece& piece = pieces[order[stroke.end++]];
    segments += piece.count;
    const Vertex* v = at.vertices + piece.first;
    for (std::uint32_t i = 0; i < piece.count; ++i) {
      const double x = at.X(v[i]), y = at.Y(v[i]);
      stroke.left = std::min(stroke.left, x);
      stroke.right = std::max(stroke.right, x);
      stroke.top = std::min(stroke.top, y);
      stroke.bottom = std::max(stroke.bottom, y);
      stroke.cut = stroke.cut || !at.box.Holds(x, y);
    }
  }
  return stroke;
}

// One piece added to the path: a point as a square dot as wide as a line;
// with `cut`, as far as it lies inside the safe box.
void AddPiece(cairo_t* cairo, const Piece& piece, bool dashed, bool cut, const Placing& at) {
  const Vertex* v = at.vertices + piece.first;
  const double x0 = at.X(v[0]), y0 = at.Y(v[0]);
  if (piece.count == 1) {
    if (cut && !at.box.Holds(x0, y0)) return;
    MoveTo(cairo, at.rows, x0 - at.dot, y0);
    LineTo(cairo, at.rows, x0 + at.dot, y0);
    return;
  }
  // Dashes begin at a piece's start: a dashed piece is drawn from the end
  // that comes first from left to right (then from bottom to top), so that
  // two pieces along the same edge, drawn either way (the edge two faces
  // share), lay the same dashes, not each filling the other's gaps.
  const std::uint32_t last = piece.count - 1;
  const bool backwards = dashed && (v[last].x < v[0].x || (v[last].x == v[0].x && v[last].y < v[0].y));
  const auto index = [&](std::uint32_t i) { return backwards ? last - i : i; };
  if (cut) {
    CutPolyline(cairo, at.box, piece.count,
                [&](std::uint32_t i) { return std::pair(at.X(v[index(i)]), at.Y(v[index(i)])); }, at.rows);
    return;
  }
  if (backwards) {
    for (std::uint32_t i = 0; i < piece.count; ++i) {
      const double x = at.X(v[last - i]), y = at.Y(v[last - i]);
      if (i == 0) MoveTo(cairo, at.rows, x, y);
      else LineTo(cairo, at.rows, x, y);
    }
    return;
  }
  MoveTo(cairo, at.rows, x0, y0);
  for (std::uint32_t i = 1; i < piece.count; ++i) LineTo(cairo, at.rows, at.X(v[i]), at.Y(v[i]));
}

bool Outside(const Area& area, double reach, double left, double top, double right, double bottom) {
  return right < area.left - reach || left > area.right + reach || bottom < area.top - reach ||
         top > area.bottom + reach;
}

// The rows from `area.top` to `area.bottom` of a picture on pixels, on a
// surface of those rows alone. The strokes are those of the whole surface,
// their pieces at the same points moved up by whole rows (Rows; the frame
// by Cairo's own move, exact at and below the surface's top), each cut to
// the safe box where its stroke of the whole is, but for the pieces whose
// rows, with a line's width about them, miss the surface: those colour none
// of its pixels (Cairo fills a stroke by the winding of all its pieces'
// outlines, and a closed outline winds nowhere beyond its box). Cairo's
// drawing at a surface's first and last rows is not quite that of a larger
// surface's (it leaves out what lies beyond, and a join beside the edge may
// lose a pixel), so a band is drawn with kBandMargin rows about it and
// only its own rows are kept. Pieces are gathered into no other strokes
// than the whole surface's: where the outlines of two pieces of a stroke
// overlap, their windings may cancel out, so a stroke of other pieces may
// differ by a pixel. Pieces are never left out by their columns, nor bands
// made across the columns: at the surface's right edge Cairo closes the
// outlines it cuts, and a pixel there may tell.
void DrawRowsOn(cairo_t* cairo, const DisplayList& list, const Layout& layout, const View& view, double lineWidth,
                const Area& whole, const Area& area) {
  cairo_save(cairo);
  cairo_translate(cairo, 0, -area.top);
  BeginPicture(cairo, list, view, lineWidth, whole);
  cairo_identity_matrix(cairo);
  Placing at = PlacingOf(OnPixels(cairo), list, view, lineWidth, whole);
  at.rows = {area.top, true};
  const std::vector<Piece>& pieces = list.pieces();
  const std::vector<std::uint32_t>& starts = layout.starts;
  for (const std::uint32_t layer : layout.layerOrder) {
    if (starts[layer] == starts[layer + 1]) continue;
    const bool dashed = list.layers()[layer].dashed;
    if (dashed) cairo_set_dash(cairo, at.dash, 2, 0);
    for (std::uint32_t k = starts[layer]; k < starts[layer + 1];) {
      const Stroke stroke = StrokeFrom(list, layout.order, k, starts[layer + 1], at);
      const std::uint32_t first = k;
      k = stroke.end;
      if (Outside(area, at.reach, stroke.left, stroke.top, stroke.right, stroke.bottom)) continue;
      bool drawn = false;
      for (std::uint32_t j = first; j < stroke.end; ++j) {
        const Piece& piece = pieces[layout.order[j]];
        const Vertex* v = at.vertices + piece.first;
        double top = at.Y(v[0]), bottom = top;
        for (std::uint32_t i = 1; i < piece.count; ++i) {
          const double y = at.Y(v[i]);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
        if (bottom < area.top - at.reach || top > area.bottom + at.reach) continue;
        drawn = true;
        AddPiece(cairo, piece, dashed, stroke.cut, at);
      }
      if (!drawn) continue;
      SetColour(cairo, pieces[layout.order[first]].colour);
      cairo_stroke(cairo);
    }
    if (dashed) cairo_set_dash(cairo, nullptr, 0, 0);
  }
  cairo_restore(cairo);
}

}  // namespace

void DrawPicture(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth) {
  cairo_save(cairo);
  const Area whole = ClipArea(cairo);
  BeginPicture(cairo, list, view, lineWidth, whole);
  const Layout layout = LayoutOf(list);
  const Placing at = PlacingOf(OnPixels(cairo), list, view, lineWidth, whole);
  const std::vector<Piece>& pieces = list.pieces();
  const std::vector<std::uint32_t>& starts = layout.starts;
  // On pixels a stroke wholly outside the clip is left out: Cairo would
  // walk its pieces for nothing. The strokes are made up as ever, so those
  // drawn are the same paths.
  const bool cull = OnPixels(cairo);
  const bool tagged = Tagged(cairo);
  for (const std::uint32_t layer : layout.layerOrder) {
    if (starts[layer] == starts[layer + 1]) continue;
    if (tagged) cairo_set_miter_limit(cairo, kFirstStrokeTag + 1 + layer);
    // Only a dashed layer touches the dashes: every other stroke is made as
    // it always was.
    const bool dashed = list.layers()[layer].dashed;
    if (dashed) cairo_set_dash(cairo, at.dash, 2, 0);
    for (std::uint32_t k = starts[layer]; k < starts[layer + 1];) {
      const Stroke stroke = StrokeFrom(list, layout.order, k, starts[layer + 1], at);
      const std::uint32_t first = k;
      k = stroke.end;
      if (cull && Outside(whole, at.reach, stroke.left, stroke.top, stroke.right, stroke.bottom)) continue;
      SetColour(cairo, pieces[layout.order[first]].colour);
      for (std::uint32_t j = first; j < stroke.end; ++j) AddPiece(cairo, pieces[layout.order[j]], dashed, stroke.cut, at);
      cairo_stroke(cairo);
    }
    if (dashed) cairo_set_dash(cairo, nullptr, 0, 0);
  }
  cairo_restore(cairo);
}

namespace {

// The rows drawn about a band and left out of it, beyond a line's width.
constexpr int kBandMargin = 8;

// Bands of fewer rows than this are not worth a thread of their own.
constexpr int kLeastBandRows = 16;
// At most a few bands a thread, so that a thread whose bands hold less of
// the drawing takes more of them.
constexpr int kBandsPerThread = 2;
// Bands are drawn only when they are expected to be at least this much
// quicker than one surface.
constexpr double kLeastGain = 1.5;

int ThreadsOf(const DrawingThreads& threads) {
  return threads.threads > 0 ? threads.threads : tbb::info::default_concurrency();
}

int BandMargin(double lineWidth) { return kBandMargin + 2 * static_cast<int>(std::ceil(std::min(lineWidth, 1e4))); }

// The bands' first rows, then the height: bands of bandRows rows, or, by
// the drawing, as many bands as pay, each of about as much of the drawing
// (a piece counted at its first point's row, its vertices its weight,
// every row weighing a quarter of the drawing's average row besides: a
// drawing seldom fills the height evenly); none (one surface) when none
// pay. Every stroke that meets a band costs it about as much as the few
// pieces of it the band holds, so B bands over the D rows drawn, whose
// strokes span S rows on the average, cost about 1 + (S + 2 margins) B / D
// times one surface's work, spread over min(B, threads) threads.
std::vector<int> BandTops(const DrawingThreads& threads, int height, const DisplayList& list, const Layout& layout,
                          const View& view, double lineWidth) {
  std::vector<int> tops;
  if (threads.bandRows > 0) {
    for (int top = 0; top < height; top += threads.bandRows) tops.push_back(top);
    tops.push_back(height);
    return tops;
  }
  std::vector<double> weights(static_cast<std::size_t>(height), 0);
  double drawn = 0;
  int first = height, last = -1;
  const Vertex* vertices = list.vertices().data();
  const double oy = view.offsetY + 0.5;
  for (const Piece& piece : list.pieces()) {
    const double y = oy - vertices[piece.first].y * view.scale;
    if (!(y >= 0 && y < height)) continue;
    const int row = static_cast<int>(y);
    weights[static_cast<std::size_t>(row)] += piece.count;
    drawn += piece.count;
    first = std::min(first, row);
    last = std::max(last, row);
  }
  if (last < first) return tops;
  // The strokes' rows within the picture.
  const Area whole{0, 0, 1, static_cast<double>(height)};
  const Placing at = PlacingOf(true, list, view, lineWidth, whole);
  double spans = 0;
  std::size_t strokes = 0;
  for (const std::uint32_t layer : layout.layerOrder) {
    for (std::uint32_t k = layout.starts[layer]; k < layout.starts[layer + 1];) {
      const Stroke stroke = StrokeFrom(list, layout.order, k, layout.starts[layer + 1], at);
      k = stroke.end;
      const double top = std::max(stroke.top, 0.0), bottom = std::min(stroke.bottom, 1.0 * height);
      if (!(bottom >= top)) continue;
      spans += bottom - top;
      ++strokes;
    }
  }
  const double span = strokes > 0 ? spans / static_cast<double>(strokes) : 0;
  const double rows = last - first + 1;
  const int workers = ThreadsOf(threads);
  int wanted = 1;
  double best = kLeastGain;
  for (int bands = 2; bands <= std::min(workers * kBandsPerThread, height / kLeastBandRows); ++bands) {
    const double gain = std::min(bands, workers) / (1 + (span + 2 * BandMargin(lineWidth)) * bands / rows);
    if (gain > best) {
      best = gain;
      wanted = bands;
    }
  }
  if (wanted == 1) return tops;
  const double base = std::max(1.0, drawn / height / 4);
  const double total = drawn + base * height;
  tops.push_back(0);
  double sum = 0;
  int next = 1;
  for (int row = 0; row < height; ++row) {
    sum += weights[static_cast<std::size_t>(row)] + base;
    if (next < wanted && sum >= total * next / wanted && row + 1 - tops.back() >= kLeastBandRows &&
        height - row - 1 >= kLeastBandRows) {
      tops.push_back(row + 1);
      while (next < wanted && sum >= total * next / wanted) ++next;
    }
  }
  tops.push_back(height);
  return tops;
}

// One band's rows of the pixels, drawn on a surface of their own with
// kBandMargin rows and two lines' width about them (but for the picture's
// first and last rows), and copied in.
cairo_status_t DrawBand(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                        const Layout& layout, const View& view, double lineWidth, int top, int bottom) {
  const int margin = BandMargin(lineWidth);
  const int from = std::max(0, top - margin), to = std::min(height, bottom + margin);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, to - from);
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) {
    cairo_t* cairo = cairo_create(surface);
    const Area whole{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const Area area{0, static_cast<double>(from), static_cast<double>(width), static_cast<double>(to)};
    DrawRowsOn(cairo, list, layout, view, lineWidth, whole, area);
    status = cairo_status(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
  }
  if (status == CAIRO_STATUS_SUCCESS) {
    const unsigned char* drawn = cairo_image_surface_get_data(surface);
    const int drawnStride = cairo_image_surface_get_stride(surface);
    for (int row = top; row < bottom; ++row) {
      std::memcpy(pixels + static_cast<std::ptrdiff_t>(row) * stride,
                  drawn + static_cast<std::ptrdiff_t>(row - from) * drawnStride, static_cast<std::size_t>(width) * 4);
    }
  }
  cairo_surface_destroy(surface);
  return status;
}

// The picture on pixels by bands in parallel; Cairo's status, the first
// band's failure if any failed. One thread, or a single band, draws on one
// surface as ever.
cairo_status_t DrawOnPixels(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                            const View& view, double lineWidth, const DrawingThreads& threads) {
  const int workers = ThreadsOf(threads);
  Layout layout;
  std::vector<int> tops;
  if (workers > 1 && width > 0 && height > 0) {
    layout = LayoutOf(list);
    tops = BandTops(threads, height, list, layout, view, lineWidth);
  }
  const int bands = tops.empty() ? 1 : static_cast<int>(tops.size()) - 1;
  if (bands <= 1) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_t* cairo = cairo_create(surface);
    DrawPicture(cairo, list, view, lineWidth);
    const cairo_status_t status = cairo_status(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return status;
  }
  std::vector<cairo_status_t> statuses(static_cast<std::size_t>(bands), CAIRO_STATUS_SUCCESS);
  // No more threads than the library allows the process now (the cores it
  // may use, or a lower limit held beside): asking for more only makes it
  // warn on standard error. The pixels do not depend on it.
  const int allowed =
      static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
  tbb::task_arena arena(std::max(1, std::min({workers, bands, allowed})));
  arena.execute([&] {
    tbb::parallel_for(0, bands, [&](int b) {
      statuses[static_cast<std::size_t>(b)] =
          DrawBand(pixels, width, height, stride, list, layout, view, lineWidth, tops[b], tops[b + 1]);
    });
  });
  for (const cairo_status_t status : statuses) {
    if (status != CAIRO_STATUS_SUCCESS) return status;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<int> PixelBands(const DisplayList& list, const View& view, int width, int height, double lineWidth,
                            const DrawingThreads& threads) {
  if (ThreadsOf(threads) <= 1 || width <= 0 || height <= 0) return {};
  std::vector<int> tops = BandTops(threads, height, list, LayoutOf(list), view, lineWidth);
  if (tops.size() <= 2) tops.clear();
  return tops;
}

void DrawPictureOnPixels(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                         const View& view, double lineWidth, const DrawingThreads& threads) {
  DrawOnPixels(pixels, width, height, stride, list, view, lineWidth, threads);
}

std::optional<PictureFormat> PictureFormatOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension;
  for (char c : fileName.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "svg") return PictureFormat::Svg;
  if (extension == "pdf") return PictureFormat::Pdf;
  if (extension == "png") return PictureFormat::Png;
  return std::nullopt;
}

namespace {

bool ReadWhole(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

bool ReadPictureSize(std::string_view text, PictureFormat format, PictureSize& size) {
  if (format == PictureFormat::Png) {
    int pixels = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pixels);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    if (pixels < kMinPixels || pixels > kMaxPixels) return false;
    size.pixels = pixels;
    return true;
  }
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (upper == "A4" || upper == "A3") {
    size.pageWidthMm = upper == "A4" ? 297 : 420;
    size.pageHeightMm = upper == "A4" ? 210 : 297;
    return true;
  }
  const std::size_t x = upper.find('X');
  double width = 0, height = 0;
  if (x == std::string::npos || !ReadWhole(std::string_view(upper).substr(0, x), width) ||
      !ReadWhole(std::string_view(upper).substr(x + 1), height)) {
    return false;
  }
  if (!(width >= 10 && width <= 5000 && height >= 10 && height <= 5000)) return false;
  size.pageWidthMm = width;
  size.pageHeightMm = height;
  return true;
}

int PngHeight(const DisplayList& list, int width) {
  const Bounds extent = list.ExtentWithFrame();
  const double margin = width / 50.0;
  if (extent.empty || extent.width() <= 0) return extent.empty || extent.height() <= 0 ? width : kMaxPixels;
  const double height = (width - 2 * margin) * extent.height() / extent.width() + 2 * margin;
  return std::clamp(static_cast<int>(std::lround(height)), kMinPixels, kMaxPixels);
}

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        break;
    }
  }
  return out;
}

// A name XML takes as an id: letters, digits, '-', '_' and '.' (and every
// character beyond ASCII) kept, anything else '_', never a digit first.
std::string GroupId(std::string_view name) {
  std::string id;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool kept = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    id += kept ? c : '_';
  }
  if (id.empty() || !(static_cast<unsigned char>(id[0]) >= 0x80 || std::isalpha(static_cast<unsigned char>(id[0])) ||
                      id[0] == '_')) {
    id = "_" + id;
  }
  return id;
}

// The owner of an SVG path from its miter limit's tag: 0 for the frame,
// 1 + L for layer L; false when the path carries none.
bool PathOwner(std::string_view path, std::uint64_t& owner, std::size_t& tagAt, std::size_t& tagEnd) {
  constexpr std::string_view kKey = "stroke-miterlimit:";
  const std::size_t key = path.find(kKey);
  if (key == std::string_view::npos) return false;
  tagAt = key + kKey.size();
  std::uint64_t tag = 0;
  const auto [end, error] = std::from_chars(path.data() + tagAt, path.data() + path.size(), tag);
  if (error != std::errc() || end == path.data() + path.size() || *end != ';' ||
      tag < static_cast<std::uint64_t>(kFirstStrokeTag))
    return false;
  tagEnd = static_cast<std::size_t>(end - path.data());
  owner = tag - static_cast<std::uint64_t>(kFirstStrokeTag);
  return true;
}

// Cairo's SVG with each layer's paths inside a group named after it, and
// every miter limit Cairo's own again.
bool GroupLayers(std::string& svg, const DisplayList& list) {
  std::vector<std::string> used;
  std::string out;
  out.reserve(svg.size() + list.layers().size() * 64);
  constexpr std::uint64_t kNone = ~std::uint64_t{0};
  std::uint64_t current = kNone;
  std::size_t at = 0;
  for (std::size_t path = svg.find("<path", at); path != std::string::npos; path = svg.find("<path", at)) {
    const std::size_t end = svg.find("/>", path);
    if (end == std::string::npos) return false;
    const std::string_view element = std::string_view(svg).substr(path, end + 2 - path);
    std::uint64_t owner = 0;
    std::size_t tagAt = 0, tagEnd = 0;
    if (!PathOwner(element, owner, tagAt, tagEnd) || (owner > 0 && owner - 1 >= list.layers().size())) return false;
    if (owner != current && current != kNone && current > 0) out += "\n</g>\n";
    out.append(svg, at, path - at);
    if (owner != current && owner > 0) {
      const std::string& name = list.layers()[owner - 1].name;
      std::string id = GroupId(name);
      const std::string base = id;
      for (int n = 2; std::find(used.begin(), used.end(), id) != used.end(); ++n) id = base + "-" + std::to_string(n);
      used.push_back(id);
      out += "<g id=\"" + XmlEscaped(id) + "\"><title>" + XmlEscaped(name) + "</title>\n";
    }
    current = owner;
    out.append(element.substr(0, tagAt));
    char limit[16];
    const auto written = std::to_chars(limit, limit + sizeof limit, static_cast<int>(kCairoMiterLimit));
    out.append(limit, written.ptr);
    out.append(element.substr(tagEnd));
    at = end + 2;
  }
  if (current != kNone && current > 0) out += "\n</g>\n";
  out.append(svg, at, std::string::npos);
  svg = std::move(out);
  return true;
}

// ---- the file, made beside the picture's name and put in its place ----

std::string ReasonOfError(int error) {
  StopDetail detail;
  detail.systemMessage = std::strerror(error);
  return StopReason(error, detail);
}

PictureWriteResult Failed(std::string operation, std::string reason) {
  PictureWriteResult result;
  result.failure = {std::move(operation), std::move(reason)};
  return result;
}

// Cairo's status in the program's words where a user can act on it.
std::string ReasonOfCairo(cairo_status_t status) {
  switch (status) {
    case CAIRO_STATUS_NO_MEMORY: return ReasonOfError(ENOMEM);
    case CAIRO_STATUS_INVALID_SIZE: return "dimensioni dell'immagine non valide";
    case CAIRO_STATUS_INVALID_MATRIX: return "trasformazione del disegno non valida";
    case CAIRO_STATUS_WRITE_ERROR: return "errore di scrittura";
    default: return std::string("errore della libreria grafica (") + cairo_status_to_string(status) + ")";
  }
}

// The new picture in a file of its own in the target's folder
// (textio/replaced_file.h), with the target's permissions if it exists. It
// takes the target's place only when it is whole and on the disk; until
// then, and on any failure, the target is as it was, and the file is
// removed when the object goes. A folder that takes no new file refuses
// the picture.
class PictureFile {
 public:
  std::optional<PictureWriteResult> Create(const std::string& path) {
    if (const NotAFile what = WhatTheNameIs(path); what != NotAFile::None && what != NotAFile::Folder) {
      return Failed("creazione", kNotARegularFileText);
    }
    if (const int error = file_.Open(path, false)) return Failed("creazione", ReasonOfError(error));
    return std::nullopt;
  }

  // Cairo's stream: every byte written, or the write's error kept.
  static cairo_status_t Stream(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<PictureFile*>(closure)->Write(reinterpret_cast<const char*>(data), length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
  }

  bool Write(const char* data, std::size_t length) {
    while (length > 0 && error_ == 0) {
      const ssize_t written = ::write(file_.descriptor(), data, length);
      if (written < 0) {
        if (errno != EINTR) error_ = errno;
        continue;
      }
      if (written == 0) error_ = ENOSPC;
      data += written;
      length -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
  }

  // The failure of a Cairo status: the write's own error when the stream
  // failed, otherwise Cairo's.
  PictureWriteResult CairoFailure(cairo_status_t status) const {
    if (error_ != 0) return Failed("scrittura", ReasonOfError(error_));
    if (status == CAIRO_STATUS_WRITE_ERROR) return Failed("scrittura", ReasonOfCairo(status));
    return Failed("disegno", ReasonOfCairo(status));
  }

  // On the disk, then in the target's place.
  PictureWriteResult Finish() {
    if (error_ != 0) return Failed("scrittura", ReasonOfError(error_));
    if (const int error = file_.Sync()) return Failed("scrittura", ReasonOfError(error));
    const char* operation = "chiusura";
    if (const int error = file_.Complete(operation)) return Failed(operation, ReasonOfError(error));
    PictureWriteResult result;
    result.written = true;
    return result;
  }

 private:
  ReplacedFile file_;
  int error_ = 0;
};

// Draws the list fitted into the surface; Cairo's status.
cairo_status_t DrawFitted(cairo_surface_t* surface, const DisplayList& list, double width, double height,
                          double margin, double lineWidth) {
  cairo_t* cairo = cairo_create(surface);
  DrawPicture(cairo, list, FitView(list, list.ExtentWithFrame(), width, height, margin), lineWidth);
  const cairo_status_t status = cairo_status(cairo);
  cairo_destroy(cairo);
  return status;
}

}  // namespace

std::string DescribePictureFailure(const PictureFailure& failure) {
  return failure.operation + ": " + failure.reason;
}

PictureWriteResult WritePictureFile(const DisplayList& list, const std::string& path, PictureFormat format,
                                    const PictureSize& size, const DrawingThreads& threads) {
  PictureFile file;
  if (std::optional<PictureWriteResult> refused = file.Create(path)) return *refused;
  const double pageWidth = size.pageWidthMm * kPointsPerMm, pageHeight = size.pageHeightMm * kPointsPerMm;
  const double pageMargin = kPageMarginMm * kPointsPerMm;
  const double pageLine = 0.25 * kPointsPerMm;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (format) {
    case PictureFormat::Png: {
      const int width = size.pixels, height = PngHeight(list, width);
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
      status = cairo_surface_status(surface);
      if (status == CAIRO_STATUS_SUCCESS && ThreadsOf(threads) <= 1) {
        status = DrawFitted(surface, list, width, height, width / 50.0, 1);
      } else if (status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        status = DrawOnPixels(cairo_image_surface_get_data(surface), width, height,
                              cairo_image_surface_get_stride(surface), list,
                              FitView(list, list.ExtentWithFrame(), width, height, width / 50.0), 1, threads);
        cairo_surface_mark_dirty(surface);
      }
      if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, PictureFile::Stream, &file);
      cairo_surface_destroy(surface);
      break;
    }
    case PictureFormat::Pdf: {
      cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(PictureFile::Stream, &file, pageWidth, pageHeight);
      status = cairo_surface_status(surface);
      if (status == CAIRO_STATUS_SUCCESS) status = DrawFitted(surface, list, pageWidth, pageHeight, pageMargin, pageLine);
      cairo_surface_finish(surface);
      if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
      cairo_surface_destroy(surface);
      break;
    }
    case PictureFormat::Svg: {
      std::string svg;
      cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendToString, &svg, pageWidth, pageHeight);
      status = cairo_surface_status(surface);
      if (status == CAIRO_STATUS_SUCCESS) status = DrawFitted(surface, list, pageWidth, pageHeight, pageMargin, pageLine);
      cairo_surface_finish(surface);
      if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
      cairo_surface_destroy(surface);
      if (status != CAIRO_STATUS_SUCCESS) break;
      if (!GroupLayers(svg, list)) return Failed("disegno", "il disegno SVG della libreria grafica non ha la forma attesa");
      if (!file.Write(svg.data(), svg.size())) return file.Finish();
      break;
    }
  }
  if (status != CAIRO_STATUS_SUCCESS) return file.CairoFailure(status);
  return file.Finish();
}

}  // namespace quilmora::picture
