/*
 * Builds the guide lines of a projected picture and writes them as DXF entities on layers of their
 * own. Edge directions are gathered by length and condensed to a few main ones; DrawGuides turns
 * these, the graticule, the horizon and the frame into paths and labels without writing anything.
 * While the input's tags stream by, Take learns whether the layer table carries handles and
 * subclass markers and adds the guide layers it lacks. Write asks the table for those facts, so
 * the tables must have passed through Take before it. New handles are left as reserved fields in
 * the output until Finish fills them in.
 */
#include "run/guides.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "curves/param_curve.h"
#include "curves/point_math.h"
#include "geometry/angles.h"
#include "picture/guide_layers.h"
#include "picture/kind_frame.h"
#include "textio/real_format.h"

namespace quilmora {

// The comparison goes by position, so the two tables must keep the same order as well as the same
// names; otherwise the build stops here.
static_assert(
    [] {
      for (std::size_t i = 0; i < kGuideLayers.size(); ++i) {
        if (kGuideLayers[i].name != picture::kGuideLayerNames[i]) return false;
      }
      return true;
    }(),
    "the pictures must know the guides' layers by their names");

namespace {

using curves::Cross;
using curves::Dot;
using curves::Length;
using curves::Minus;
using curves::Plus;
using curves::Times;

// A zero vector, or one whose length is NaN, gives (0, 0, 0) instead of dividing by zero, so the
// result is not always of length 1.
Point3 Unit(const Point3& p) {
  const Real length = Length(p);
  return length > 0 ? Times(p, 1 / length) : Point3{};
}

// The sign of a direction chosen with Z up, then Y, then X.
Point3 Upward(const Point3& u) {
  // An edge and its reverse end up as one direction: (0, 0, -1) becomes (0, 0, 1), and (-1, 0, 0)
  // becomes (1, 0, 0).
  if (u.z < 0 || (u.z == 0 && (u.y < 0 || (u.y == 0 && u.x < 0)))) return Times(u, -1);
  return u;
}

// The cell of a unit direction: its coordinates in steps of the cell's
// angle, 21 bits each.
std::uint64_t CellOf(const Point3& u) {
  const Real step = EdgeDirections::kCellDegrees * kRadiansPerDegree;
  const auto bits = [&](Real c) {
    // Adding 2^20 moves negative step counts into the positive range before the mask: 0 steps
    // gives 1048576 and -1 step gives 1048575. The three 21-bit parts then fit side by side in 63
    // bits of the key.
    return static_cast<std::uint64_t>(std::llround(c / step) + (1 << 20)) & ((std::uint64_t{1} << 21) - 1);
  };
  return bits(u.x) << 42 | bits(u.y) << 21 | bits(u.z);
}

// A circle of directions from the eye: PV + (c + cos t a + sin t b), t from
// `from` to `to` in radians.
class DirectionCurve final : public curves::ParamCurve {
 public:
  DirectionCurve(const Point3& eye, const Point3& c, const Point3& a, const Point3& b, Real from, Real to, int pieces)
      : eye_(eye), c_(c), a_(a), b_(b), from_(from), to_(to), pieces_(pieces) {}
  Point3 At(Real t) const override {
    return Plus(eye_, Plus(c_, Plus(Times(a_, std::cos(t)), Times(b_, std::sin(t)))));
  }
  Real from() const override { return from_; }
  Real to() const override { return to_; }
  int leastPieces() const override { return pieces_; }

 private:
  Point3 eye_, c_, a_, b_;
  Real from_, to_;
  int pieces_;
};

// Whether two names of the table are one: DXF names ignore case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because toupper is undefined for negative values, which a plain char
    // above 127 may have.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string RealText(Real value) { return RealToFieldText(value, 14, 6); }

// The code lines of the coordinate groups 10 to 39, right-aligned in three
// characters, each with room behind it: the writer copies a code line in one
// move of a short line's length.
struct GroupCodes {
  std::array<std::array<char, 32>, 30> text{};
  GroupCodes() {
    for (int i = 0; i < 30; ++i) std::snprintf(text[static_cast<std::size_t>(i)].data(), 32, "%3d", 10 + i);
  }
  // The code must lie within 10 to 39, as nothing checks the index. The view points into this
  // object, so it is valid only as long as the table lives.
  std::string_view operator()(int code) const { return {text[static_cast<std::size_t>(code - 10)].data(), 3}; }
};
// One table, built at the first call and kept until the program ends, so views taken from it do
// not dangle.
const GroupCodes& Codes() {
  static const GroupCodes codes;
  return codes;
}

// The room a reserved handle takes: handles are written in full, with
// leading zeros, since a field's blanks would be read as part of them.
constexpr std::size_t kHandleWidth = 16;
// Pads on the left to the reserved width: "1F" becomes fourteen zeros and "1F". A handle that is
// already 16 characters or longer is returned unchanged.
std::string HandleText(const std::string& handle) {
  return handle.size() >= kHandleWidth ? handle : std::string(kHandleWidth - handle.size(), '0') + handle;
}

}  // namespace

void EdgeDirections::OnEdge(const Point3& a, const Point3& b) {
  const Point3 d = Minus(b, a);
  const Real length = Length(d);
  // Written as a negation so that a NaN length is turned away together with zero; one such edge
  // would otherwise spoil total_ and with it the shares of all directions.
  if (!(length > 0) || !std::isfinite(length)) return;
  const Point3 u = Upward(Times(d, 1 / length));
  Cell& cell = cells_[CellOf(u)];
  // The unit direction is weighted by the edge's length, so long edges pull the cell's mean
  // direction more than short ones.
  cell.sum = Plus(cell.sum, Times(u, length));
  cell.length += length;
  total_ += length;
}

// Groups greedily: the heaviest cell not yet taken becomes a seed and gathers the free cells
// within kGroupDegrees of it. A group is kept if it holds at least kLeastShare of the total edge
// length. Without any usable edge the result is empty.
std::vector<MainDirection> EdgeDirections::Main() const {
  std::vector<MainDirection> main;
  if (!(total_ > 0)) return main;
  std::vector<Cell> cells;
  cells.reserve(cells_.size());
  for (const auto& entry : cells_) cells.push_back(entry.second);
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.length > b.length; });
  std::vector<char> taken(cells.size(), 0);
  const Real cosGroup = std::cos(kGroupDegrees * kRadiansPerDegree);
  // A group reaches at most this many cells across: a seed lighter than the
  // least share over their number cannot make a main direction.
  const Real cellsAcross = 2 * kGroupDegrees / kCellDegrees + 1;
  const Real mostCells = cellsAcross * cellsAcross;
  for (std::size_t s = 0; s < cells.size(); ++s) {
    if (taken[s]) continue;
    // The cells are sorted by falling length, so once one is too light to seed a group the later
    // ones are too, and the search can end.
    if (cells[s].length * mostCells < kLeastShare * total_) break;
    const Point3 seed = Unit(cells[s].sum);
    Point3 sum;
    Real length = 0;
    for (std::size_t i = s; i < cells.size(); ++i) {
      if (taken[i]) continue;
      const Point3 u = Unit(cells[i].sum);
      const Real cosine = Dot(u, seed);
      // The absolute value lets opposite directions match. Upward can split near-horizontal edges:
      // (1, 0, 0.001) stays, while (1, 0, -0.001) becomes (-1, 0, 0.001), almost its opposite.
      if (std::fabs(cosine) < cosGroup) continue;
      // The cell stays taken even if its group turns out too light, so it cannot be counted in a
      // later group.
      taken[i] = 1;
      // Cells pointing against the seed are flipped before adding; otherwise the two halves of one
      // direction would cancel out.
      sum = Plus(sum, Times(cells[i].sum, cosine < 0 ? -1 : 1));
      length += cells[i].length;
    }
    if (length >= kLeastShare * total_) main.push_back({Upward(Unit(sum)), length / total_});
  }
  // Groups were found in the order of their seeds' weight, which need not be the order of their
  // full weight, so they are sorted again before the list is cut to kMostMain.
  std::sort(main.begin(), main.end(), [](const MainDirection& a, const MainDirection& b) { return a.share > b.share; });
  if (main.size() > kMostMain) main.resize(kMostMain);
  return main;
}

// Works in directions from the eye: the world's axes are turned into the view's frame, circles of
// directions are mapped through the view, and the results are collected as paths and labels in
// drawing order. stepDegrees must be above 0, since the graticule loops end only when its
// multiples reach their limit.
GuideDrawing DrawGuides(const curves::ViewMap& view, const FieldOfView& field, Real stepDegrees,
                        const std::vector<MainDirection>& main, const GuideTurn& turn) {
  GuideDrawing drawing;
  const ProjectionParams& params = view.params();
  const Point3 eye = params.centre;
  const Real r = params.radius;
  const Point3 up = Unit(turn.Direction({0, 0, 1}));
  const Point3 ahead = Unit(turn.Direction({0, 1, 0}));  // the world's +Y
  const Point3 right = Unit(turn.Direction({1, 0, 0}));
  curves::EdgeChain chain(view);
  const auto addCurve = [&](GuideLayer layer, const Point3& c, const Point3& a, const Point3& b, Real from, Real to,
                            bool whole) {
    chain.Begin();
    // Scaling by r puts the curve's points on the sphere of that radius around the eye. Whole
    // circles ask for at least 8 pieces, half circles for 4.
    const DirectionCurve curve(eye, Times(c, r), Times(a, r), Times(b, r), from, to, whole ? 8 : 4);
    chain.AddCurve(curve);
    chain.End(whole);
    for (std::size_t i = 0; i < chain.runCount(); ++i) {
      // The chain can give back several runs for one curve; each becomes a path of its own. A path
      // is closed only if a whole circle was asked for and the chain reports that it came through
      // closed.
      drawing.paths.push_back({layer, chain.run(i), whole && chain.closedWhole()});
    }
  };
  const Real turnWhole = 2 * std::numbers::pi_v<Real>;
  // The graticule first, so that the horizon and the principal vertical are
  // drawn over the lines it shares with them: lines of equal turn from the
  // nadir to the zenith, circles of equal elevation.
  for (int k = 0; k * stepDegrees < 360 - 1e-9L; ++k) {
    const Real a = k * stepDegrees * kRadiansPerDegree;
    // The turn starts at `ahead` and goes towards `right`: 0 degrees is ahead, 90 is right. With a
    // step of 30 the loop draws 12 lines, and the small margin below 360 keeps rounding from
    // adding a thirteenth over the first.
    const Point3 h = Plus(Times(right, std::sin(a)), Times(ahead, std::cos(a)));
    addCurve(GuideLayer::Graticule, {}, h, up, -std::numbers::pi_v<Real> / 2, std::numbers::pi_v<Real> / 2, false);
  }
  const auto elevation = [&](Real degrees) {
    const Real e = degrees * kRadiansPerDegree;
    // A circle of equal elevation has its centre raised by sin e along `up` and a radius of cos e:
    // at 30 degrees, 0.5 and about 0.866.
    addCurve(GuideLayer::Graticule, Times(up, std::sin(e)), Times(ahead, std::cos(e)), Times(right, std::cos(e)), 0,
             turnWhole, true);
  };
  // Elevation 0 is drawn apart because the loop below draws each step with both signs and would
  // draw it twice. With a step of 30 the circles are 0, 30, -30, 60 and -60; 90 is left out, as
  // the circle there shrinks to a point.
  elevation(0);
  for (int k = 1; k * stepDegrees < 90 - 1e-9L; ++k) {
    elevation(k * stepDegrees);
    elevation(-k * stepDegrees);
  }
  // The horizon: the world's horizontal directions.
  addCurve(GuideLayer::Horizon, {}, ahead, right, 0, turnWhole, true);
  // The principal vertical: the plane of the vertical and the view (+Y of
  // the frame); looking straight up or down, the view's own up.
  const Point3 look{0, 1, 0};
  // Taking away the part of the view direction along `up` leaves its horizontal part, which
  // together with `up` spans the wanted plane.
  Point3 across = Minus(look, Times(up, Dot(look, up)));
  if (Length(across) > 1e-9L) {
    addCurve(GuideLayer::Vertical, {}, Unit(across), up, 0, turnWhole, true);
  } else {
    addCurve(GuideLayer::Vertical, {}, look, {0, 0, 1}, 0, turnWhole, true);
  }
  // The vanishing points.
  const Real arm = r / 50;
  // Parallel lines of direction d run towards the image of the point seen from the eye along d.
  // That point is marked with a cross and a label, or skipped without a trace when the view cannot
  // show it. With r = 100 the arms are 2 long and the text is 2.5 high.
  const auto vanishing = [&](const Point3& d, std::string label) {
    Point3 at;
    const Point3 seen = Plus(eye, Times(d, r));
    if (!view.InBound(seen) || !view.Map(seen, at)) return;
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    drawing.paths.push_back({GuideLayer::Vanishing, {{at.x - arm, at.y, 0}, {at.x + arm, at.y, 0}}, false});
    drawing.paths.push_back({GuideLayer::Vanishing, {{at.x, at.y - arm, 0}, {at.x, at.y + arm, 0}}, false});
    // The label is copied here and moved from on the next line, so these two steps must keep their
    // order.
    drawing.labels.push_back({{at.x + arm, at.y + arm, 0}, arm * 1.25L, label});
    drawing.vanishing.emplace_back(std::move(label), at);
  };
  const std::array<std::pair<Point3, char>, 3> axes{{{right, 'X'}, {ahead, 'Y'}, {up, 'Z'}}};
  for (const auto& [axis, name] : axes) {
    // The braces build a string of two characters, such as "+X".
    vanishing(axis, {'+', name});
    vanishing(Times(axis, -1), {'-', name});
  }
  const Real cosGroup = std::cos(EdgeDirections::kGroupDegrees * kRadiansPerDegree);
  int number = 0;
  for (const MainDirection& m : main) {
    bool onAxis = false;
    for (const auto& axis : axes) onAxis = onAxis || std::fabs(Dot(m.direction, axis.first)) >= cosGroup;
    if (onAxis) continue;  // its vanishing points are the axis's
    // Numbers are given to directions off the axes only, so an axis leaves no gap. A number is
    // used up even if neither of its vanishing points can be shown.
    const std::string name = std::to_string(++number);
    vanishing(m.direction, std::string("+D").append(name));
    vanishing(Times(m.direction, -1), std::string("-D").append(name));
  }
  // The frame.
  const std::optional<picture::KindFrame> frame =
      field.on ? picture::FrameOfKind(params, field.horizontal, field.vertical) : picture::FrameOfKind(params);
  if (frame) {
    const Real cx = frame->centreX, cy = frame->centreY, reach = frame->reach, along = frame->along;
    switch (frame->shape) {
      case picture::FrameShape::Disc: {
        // A polygon whose sides stray from the circle by no more than the
        // tolerance, so that pictures draw it too.
        const Real share = 1 - view.tolerance() / reach;
        // A side of half angle h strays from the circle by reach * (1 - cos h), so the largest h
        // allowed is acos(1 - tolerance / reach). For a reach of 100 and a tolerance of 0.1 that
        // is about 0.0447, giving 71 sides. A tolerance of twice the reach or more would leave the
        // range of acos, hence the fallback to pi.
        const Real angle = share > -1 ? std::acos(share) : std::numbers::pi_v<Real>;
        const int sides = std::clamp(static_cast<int>(std::ceil(std::numbers::pi_v<Real> / angle)), 16, 4096);
        GuidePath disc{GuideLayer::Frame, {}, true};
        for (int i = 0; i < sides; ++i) {
          const Real t = 2 * std::numbers::pi_v<Real> * i / sides;
          disc.points.push_back({cx + reach * std::cos(t), cy + reach * std::sin(t), 0});
        }
        drawing.paths.push_back(std::move(disc));
        break;
      }
      case picture::FrameShape::Square: {
        const Real upReach = picture::HalfHeight(*frame);
        drawing.paths.push_back({GuideLayer::Frame,
                                 {{cx - reach, cy - upReach, 0},
                                  {cx + reach, cy - upReach, 0},
                                  {cx + reach, cy + upReach, 0},
                                  {cx - reach, cy + upReach, 0}},
                                 true});
        break;
      }
      // A band is marked by two separate open lines; their ends at `along` are not joined.
      case picture::FrameShape::VerticalBand:
        for (const Real x : {cx - reach, cx + reach}) {
          drawing.paths.push_back({GuideLayer::Frame, {{x, cy - along, 0}, {x, cy + along, 0}}, false});
        }
        break;
      case picture::FrameShape::HorizontalBand:
        for (const Real y : {cy - reach, cy + reach}) {
          drawing.paths.push_back({GuideLayer::Frame, {{cx - along, y, 0}, {cx + along, y, 0}}, false});
        }
        break;
    }
  }
  return drawing;
}

// Follows the tables tag by tag. True means the tag has been written here, with its value as a
// reserved field; false means nothing was written for this tag itself, so it is still to be passed
// on.
bool GuideLayerTable::Take(const dxf::Tag& tag) {
  const std::string_view value = dxf::WithoutTrailingBlanks(dxf::ValueWord(tag.valueLine));
  if (tag.Is(0)) {
    entryName_ = false;
    blockRecord_ = false;
    if (value == "TABLE") {
      tableNameNext_ = true;
      // The header lasts until the next group 0; the handle, markers and count are taken only from
      // there, not from the table's entries.
      inHeader_ = true;
      table_ = Table::Other;
      return false;
    }
    inHeader_ = false;
    if (table_ == Table::Layer && value == "ENDTAB") {
      // Must run while the ENDTAB tag is still unwritten, so that the new entries land inside the
      // table.
      AddMissing();
      table_ = Table::None;
      return false;
    }
    if (value == "ENDTAB") table_ = Table::None;
    if (table_ == Table::Layer && value == "LAYER") entryName_ = true;
    if (table_ == Table::BlockRecord && value == "BLOCK_RECORD") {
      blockRecord_ = true;
      recordHandle_.clear();
    }
    return false;
  }
  if (tableNameNext_ && tag.Is(2)) {
    tableNameNext_ = false;
    table_ = SameName(value, "LAYER") ? Table::Layer : SameName(value, "BLOCK_RECORD") ? Table::BlockRecord : Table::Other;
    return false;
  }
  if (table_ == Table::Layer && inHeader_) {
    if (tag.Is(5) && tag.hasValue) {
      tableHandle_ = std::string(value);
      handled_ = true;
    }
    if (tag.Is(100)) markers_ = true;
    if (tag.Is(70) && !countReserved_ && tag.hasValue) {
      count_ = std::atol(std::string(value).c_str());
      writer_.CopyStreamLine(tag.codeLine);
      // The final count is known only at ENDTAB, so its place is kept open, at least 6 characters
      // wide to leave room for a longer number.
      countField_ = writer_.ReserveField(std::max<std::size_t>(tag.valueLine.size(), 6));
      countReserved_ = true;
      return true;
    }
    return false;
  }
  if (entryName_ && tag.Is(2)) {
    for (std::size_t i = 0; i < kGuideLayers.size(); ++i) present_[i] = present_[i] || SameName(value, kGuideLayers[i].name);
    return false;
  }
  if (blockRecord_) {
    // The handle is remembered until the record's name arrives, so it counts only if it comes
    // before the name. It was cleared at the record's start, so a record without one cannot
    // inherit its predecessor's.
    if (tag.Is(5)) recordHandle_ = std::string(value);
    if (tag.Is(2) && SameName(value, "*Model_Space")) modelSpace_ = recordHandle_;
  }
  return false;
}

void GuideLayerTable::AddMissing() {
  long added = 0;
  for (std::size_t i = 0; i < kGuideLayers.size(); ++i) {
    if (present_[i]) continue;
    // Marking the layer as present keeps a second call from adding it again.
    present_[i] = true;
    ++added;
    writer_.WriteLine("  0");
    writer_.WriteLine("LAYER");
    if (handled_) {
      writer_.WriteLine("  5");
      // New entries get a handle only if the table's header had one, and its text waits for
      // Finish.
      handleFields_.push_back(writer_.ReserveField(kHandleWidth));
    }
    if (markers_) {
      if (!tableHandle_.empty()) {
        writer_.WriteLine("330");
        writer_.WriteLine(tableHandle_);
      }
      writer_.WriteLine("100");
      writer_.WriteLine("AcDbSymbolTableRecord");
      writer_.WriteLine("100");
      writer_.WriteLine("AcDbLayerTableRecord");
    }
    writer_.WriteLine("  2");
    writer_.WriteLine(kGuideLayers[i].name);
    writer_.WriteLine(" 70");
    writer_.WriteLine("     0");
    writer_.WriteLine(" 62");
    writer_.WriteLine(std::to_string(kGuideLayers[i].colour));
    writer_.WriteLine("  6");
    writer_.WriteLine("CONTINUOUS");
  }
  // A count of 3 with two layers added becomes 5. This also has to run when nothing was added,
  // because the reserved field still needs the old count.
  if (countReserved_) writer_.SetField(countField_, std::to_string(count_ + added));
}

void GuideLayerTable::Finish(HandleBook& handles) {
  for (const dxf::TagOutput::Field& field : handleFields_) writer_.SetField(field, HandleText(handles.Next()));
  handleFields_.clear();
}

void Guides::Pair(std::string_view code, std::string_view value) {
  writer_.WriteLine(code);
  writer_.WriteLine(value);
}

// The codes for Y and Z follow from the one for X: 10 gives 10, 20, 30 and 11 gives 11, 21, 31.
// The point's own z is ignored and depth_ written in its place.
void Guides::Point(int code, const Point3& p) {
  const std::string_view codes[3] = {Codes()(code), Codes()(code + 10), Codes()(code + 20)};
  writer_.WriteGroup(codes, p.x, p.y, depth_);
}

// Writes what the guide entities have in common and returns the index of the entity's handle, or
// -1 if the file uses none. The index can be passed as `owner` for the parts of a polyline; the
// real handle is not known yet.
int Guides::Begin(std::string_view type, GuideLayer layer, int owner) {
  // Vertices and the closing SEQEND belong to their polyline and are not counted as entities.
  if (type != "VERTEX" && type != "SEQEND") ++entities_;
  Pair("  0", type);
  int handle = -1;
  if (table_.handles()) {
    handle = handleCount_++;
    writer_.WriteLine("  5");
    handleFields_.emplace_back(writer_.ReserveField(kHandleWidth), handle);
  }
  if (table_.markers()) {
    if (owner >= 0) {
      writer_.WriteLine("330");
      handleFields_.emplace_back(writer_.ReserveField(kHandleWidth), owner);
    } else if (!table_.modelSpace().empty()) {
      Pair("330", table_.modelSpace());
    }
    Pair("100", "AcDbEntity");
  }
  Pair("  8", kGuideLayers[static_cast<std::size_t>(layer)].name);
  return handle;
}

void Guides::Write(const curves::ViewMap& view, bool flat, bool& any, Point3& low, Point3& high) {
  written_ = true;
  const Real r = view.params().radius;
  // Unless the output is flat, the guides lie one radius below the lowest point so far: with low.z
  // = -40 and r = 100, at -140. This must be worked out before `box` runs, since that lowers low.z
  // to this very depth.
  depth_ = flat ? Real{0} : (any ? low.z : -view.params().centre.y) - r;
  const GuideDrawing drawing = DrawGuides(view, field_, step_, edges_.Main(), turn_);
  const auto box = [&](const Point3& p) {
    const Point3 q{p.x, p.y, depth_};
    // The first point sets both corners; until then low and high hold nothing to compare with.
    if (!any) {
      low = high = q;
      any = true;
      return;
    }
    low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
    high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
  };
  const bool markers = table_.markers();
  for (const GuidePath& path : drawing.paths) {
    if (path.points.size() < 2) continue;
    for (const Point3& p : path.points) box(p);
    vertices_ += static_cast<std::int64_t>(path.points.size());
    // Two points that are not closed make a plain LINE; longer or closed paths become a 3D
    // polyline.
    if (path.points.size() == 2 && !path.closed) {
      Begin("LINE", path.layer, -1);
      if (markers) Pair("100", "AcDbLine");
      Point(10, path.points[0]);
      Point(11, path.points[1]);
      continue;
    }
    const int handle = Begin("POLYLINE", path.layer, -1);
    if (markers) Pair("100", "AcDb3dPolyline");
    Pair(" 66", "1");
    const std::string_view dummy[3] = {Codes()(10), Codes()(20), Codes()(30)};
    writer_.WriteGroup(dummy, 0, 0, 0);
    // The flags add up: 8 marks a 3D polyline and 1 a closed one, so 9 is both. The 32 on each
    // vertex marks it as belonging to a 3D polyline.
    Pair(" 70", path.closed ? "9" : "8");
    for (const Point3& p : path.points) {
      Begin("VERTEX", path.layer, handle);
      if (markers) {
        Pair("100", "AcDbVertex");
        Pair("100", "AcDb3dPolylineVertex");
      }
      Point(10, p);
      Pair(" 70", "32");
    }
    Begin("SEQEND", path.layer, handle);
  }
  for (const GuideText& label : drawing.labels) {
    // Only the label's insertion point widens the extents, not the width or height of its text.
    box(label.at);
    Begin("TEXT", GuideLayer::Vanishing, -1);
    if (markers) Pair("100", "AcDbText");
    Point(10, label.at);
    Pair(" 40", RealText(label.height));
    Pair("  1", label.text);
    // DXF expects the AcDbText marker twice in a TEXT entity, so this is not a stray repeat.
    if (markers) Pair("100", "AcDbText");
  }
}

// Has to come after the last Write, as handleCount_ must be final. Handles are drawn once per
// index and then set in the fields, so a polyline's own handle and the owner fields of its
// vertices receive the same text.
void Guides::Finish(HandleBook& handles) {
  table_.Finish(handles);
  std::vector<std::string> given(static_cast<std::size_t>(handleCount_));
  for (std::string& handle : given) handle = HandleText(handles.Next());
  for (const auto& [field, index] : handleFields_) writer_.SetField(field, given[static_cast<std::size_t>(index)]);
  handleFields_.clear();
}

}  // namespace quilmora
