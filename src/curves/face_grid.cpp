#include "curves/face_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace quilmora::curves {
namespace {


std::uint8_t Bit(int edge) { return static_cast<std::uint8_t>(1u << edge); }

// The bilinear point of a piece: u along edge 0, v from edge 0 to edge 2.
Point3 PieceAt(const Face& piece, Real u, Real v) {
  const auto& c = piece.corners;
  const Point3 low = Lerp(c[0], c[1], u);
  const Point3 high = c[3] == c[2] ? c[2] : Lerp(c[3], c[2], u);
  return Lerp(low, high, v);
}

}  // namespace

// The working room grows with the finest grid a face has needed, no more:
// a run holds one grid for each thread, most of them never cut that fine.
FaceGrid::FaceGrid(const ViewMap& view) : view_(view) {}

void FaceGrid::Cut(const Face& given) {
  Face face = given;
  if (!placement_.isIdentity()) {
    for (Point3& corner : face.corners) corner = placement_.Apply(corner);
  }
  cells_.clear();
  whole_ = false;
  const bool triangle = face.corners[2] == face.corners[3];
  const int count = triangle ? 3 : 4;

  // The polygon in front of the clipping plane: each of the face's corners
  // in front, and a corner where an edge crosses the plane; at most the four
  // corners and a cut on each edge (six for a warped face whose corners
  // alternate in front of and behind the plane).
  polygon_.clear();
  bool clipped = false;
  const Real clipY = view_.clipY();
  for (int i = 0; i < count; ++i) {
    const Point3& p = face.corners[static_cast<std::size_t>(i)];
    const Point3& q = face.corners[static_cast<std::size_t>((i + 1) % count)];
    // A triangle's third edge is the face's fourth.
    const bool invisible = (face.invisible & Bit(triangle && i == 2 ? 3 : i)) != 0;
    const bool pIn = p.y >= clipY;
    const bool qIn = q.y >= clipY;
    if (pIn) polygon_.push_back({p, invisible});
    if (pIn != qIn) {
      clipped = true;
      const Point3 cut = Lerp(p, q, (clipY - p.y) / (q.y - p.y));
      // Leaving the front half the cut runs along the plane: invisible.
      polygon_.push_back({cut, pIn ? true : invisible});
    }
    if (!pIn) clipped = true;
  }
  if (view_.planeCount() > 0 && polygon_.size() >= 3 && ClipToPlanes()) clipped = true;
  if (polygon_.size() < 3) return;

  const auto at = [&](int i) -> const Corner& { return polygon_[static_cast<std::size_t>(i)]; };
  const int corners = static_cast<int>(polygon_.size());
  if (Point3 axis; view_.hasCone() && AxisPoint(axis)) {
    // Triangles about the axis's point, their sides from it invisible.
    for (int k = 0; k < corners; ++k) {
      Face f;
      const Point3& next = at((k + 1) % corners).point;
      f.corners = {axis, at(k).point, next, next};
      f.invisible = static_cast<std::uint8_t>(1 | (at(k).invisible ? 2 : 0) | 4 | 8);
      CutPiece(f);
    }
    return;
  }
  if (!clipped) {
    CutPiece(face);
    whole_ = cells_.size() == 1;
    return;
  }
  // A fan from the first corner: quadrilaterals, and a triangle when the
  // count of corners is odd; the diagonals between pieces invisible, the
  // polygon's own edges as they were.
  const int last = corners - 1;
  int i = 1;
  for (; i + 2 <= last; i += 2) {
    Face f;
    f.corners = {at(0).point, at(i).point, at(i + 1).point, at(i + 2).point};
    f.invisible = static_cast<std::uint8_t>((i == 1 ? at(0).invisible : true) | (at(i).invisible ? 2 : 0) |
                                            (at(i + 1).invisible ? 4 : 0) |
                                            ((i + 2 == last ? at(last).invisible : true) ? 8 : 0));
    CutPiece(f);
  }
  if (i + 1 == last) {
    Face f;
    f.corners = {at(0).point, at(i).point, at(last).point, at(last).point};
    f.invisible = static_cast<std::uint8_t>((i == 1 ? at(0).invisible : true) | (at(i).invisible ? 2 : 0) | 4 |
                                            (at(last).invisible ? 8 : 0));
    CutPiece(f);
  }
}

// Each plane in turn, as the eye's plane: a corner within kept, a cut where
// an edge crosses, the cut's edge along the plane invisible.
bool FaceGrid::ClipToPlanes() {
  bool any = false;
  for (std::size_t plane = 0; plane < view_.planeCount(); ++plane) {
    clipped_.clear();
    const std::size_t n = polygon_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Corner& p = polygon_[k];
      const Corner& q = polygon_[(k + 1) % n];
      const Real sp = view_.PlaneSide(plane, p.point);
      const Real sq = view_.PlaneSide(plane, q.point);
      const bool pIn = sp >= 0;
      const bool qIn = sq >= 0;
      if (pIn) clipped_.push_back(p);
      if (pIn != qIn) clipped_.push_back({Lerp(p.point, q.point, view_.PlaneCut(plane, p.point, q.point)), pIn ? true : p.invisible});
      if (!pIn) any = true;
    }
    polygon_.swap(clipped_);
    if (polygon_.size() < 3) return true;
  }
  return any;
}

bool FaceGrid::AxisPoint(Point3& at) const {
  const Point3& centre = view_.params().centre;
  bool outside = false;
  for (const Corner& corner : polygon_) outside = outside || !view_.InField(corner.point);
  if (!outside) return false;
  // Inside when the polygon's directions from the eye, laid on a plane
  // across the view (X/Y, Z/Y), wind about the axis's point (0, 0).
  bool inside = false;
  const std::size_t n = polygon_.size();
  for (std::size_t k = 0, j = n - 1; k < n; j = k++) {
    const Point3 a = Minus(polygon_[k].point, centre);
    const Point3 b = Minus(polygon_[j].point, centre);
    if (!(a.y > 0) || !(b.y > 0)) return false;
    const Real ax = a.x / a.y, az = a.z / a.y, bx = b.x / b.y, bz = b.z / b.y;
    if ((az > 0) != (bz > 0) && 0 < (bx - ax) * (0 - az) / (bz - az) + ax) inside = !inside;
  }
  if (!inside) return false;
  // Where the axis meets the polygon's plane (Newell's normal, through the
  // corners' mean).
  Point3 normal, mean;
  for (std::size_t k = 0, j = n - 1; k < n; j = k++) {
    const Point3& a = polygon_[j].point;
    const Point3& b = polygon_[k].point;
    normal = Plus(normal, {(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)});
    mean = Plus(mean, b);
  }
  mean = Times(mean, Real{1} / static_cast<Real>(n));
  if (!(normal.y != 0)) return false;
  const Real ahead = Dot(normal, Minus(mean, centre)) / normal.y;
  if (!(ahead > 0)) return false;
  at = {centre.x, centre.y + ahead, centre.z};
  return at.y >= view_.clipY();
}

void FaceGrid::Lines::Reset() {
  at.assign({0, 1});
  oldLine.assign({-1, -1});
  oldInterval.assign({-1});
}

// Inserts the cuts that `needs` asks for, while the lines stay within
// `most`; false when none was inserted.
bool FaceGrid::Lines::Refine(std::size_t most) {
  std::vector<Real>& nextAt = nextAt_;
  std::vector<int>& nextLine = nextLine_;
  std::vector<int>& nextInterval = nextInterval_;
  nextAt.clear();
  nextLine.clear();
  nextInterval.clear();
  std::size_t total = at.size();
  bool changed = false;
  for (std::size_t i = 0; i + 1 < at.size(); ++i) {
    if (i == 0) {
      nextAt.push_back(at[0]);
      nextLine.push_back(0);
    }
    const int pieces = needs[i];
    if (pieces > 1 && total + static_cast<std::size_t>(pieces - 1) <= most) {
      total += static_cast<std::size_t>(pieces - 1);
      changed = true;
      for (int k = 1; k < pieces; ++k) {
        nextAt.push_back(at[i] + (at[i + 1] - at[i]) * static_cast<Real>(k) / pieces);
        nextLine.push_back(-1);
        nextInterval.push_back(-1);
      }
      nextInterval.push_back(-1);
    } else {
      nextInterval.push_back(static_cast<int>(i));
    }
    nextAt.push_back(at[i + 1]);
    nextLine.push_back(static_cast<int>(i + 1));
  }
  at.swap(nextAt);
  oldLine.swap(nextLine);
  oldInterval.swap(nextInterval);
  return changed;
}

void FaceGrid::CutPiece(const Face& piece) {
  u_.Reset();
  v_.Reset();
  std::size_t oldNu = 0;
  for (int round = 0;; ++round) {
    const std::size_t nu = u_.at.size();
    const std::size_t nv = v_.at.size();
    model_.resize(nu * nv);
    picture_points_.resize(nu * nv);
    mapped_.resize(nu * nv);
    for (std::size_t j = 0; j < nv; ++j) {
      for (std::size_t i = 0; i < nu; ++i) {
        const std::size_t at = j * nu + i;
        const int oi = u_.oldLine[i];
        const int oj = v_.oldLine[j];
        if (oi >= 0 && oj >= 0) {
          // A point of the round before.
          const std::size_t was = static_cast<std::size_t>(oj) * oldNu + static_cast<std::size_t>(oi);
          model_[at] = oldModel_[was];
          picture_points_[at] = oldPicture_[was];
          mapped_[at] = oldMapped_[was];
          continue;
        }
        model_[at] = PieceAt(piece, u_.at[i], v_.at[j]);
        mapped_[at] = view_.InBound(model_[at]) && view_.Map(model_[at], picture_points_[at]);
      }
    }
    if (round == kMostRounds) break;

    u_.needs.assign(nu - 1, 1);
    v_.needs.assign(nv - 1, 1);
    const auto need = [&](std::size_t p, std::size_t q) {
      if (mapped_[p] && mapped_[q]) {
        return view_.PiecesNeeded(model_[p], model_[q], picture_points_[p], picture_points_[q]);
      }
      // A line leaving the reach: its part within, as far as the cut. A
      // line whose ends both lie outside the field's cone may pass through
      // it: the grid is cut there.
      const bool through = view_.hasCone() && !mapped_[p] && !mapped_[q];
      if (!view_.hasCurvedBound() || (mapped_[p] == mapped_[q] && !through)) return 1;
      std::array<Interval, 2> parts;
      const std::size_t found = view_.Visible(model_[p], model_[q], parts);
      if (found == 0) return 1;
      if (through) {
        const Point3 from = Lerp(model_[p], model_[q], parts[0].from);
        const Point3 to = Lerp(model_[p], model_[q], parts[0].to);
        Point3 pFrom, pTo;
        if (!view_.Map(from, pFrom) || !view_.Map(to, pTo)) return 2;
        return std::max(2, view_.PiecesNeeded(from, to, pFrom, pTo));
      }
      const Interval& part = mapped_[p] ? parts[0] : parts[found - 1];
      const Point3 from = Lerp(model_[p], model_[q], part.from);
      const Point3 to = Lerp(model_[p], model_[q], part.to);
      Point3 pFrom, pTo;
      if (!view_.Map(from, pFrom) || !view_.Map(to, pTo)) return 1;
      return view_.PiecesNeeded(from, to, pFrom, pTo);
    };
    // The picture's border lies between a point with a picture and one
    // without: the cut closes in on it, however small the cells get, until
    // the rounds end; but where the border is the cylinders' reach, whose
    // cut each cell takes exactly (ClipCell), the lines ask only for the
    // part within it.
    const bool closeIn = !view_.hasCurvedBound();
    u_.border.assign(nu - 1, 0);
    v_.border.assign(nv - 1, 0);
    // What passed in the round before, on a line and an interval both of
    // that round, passes again.
    for (std::size_t j = 0; j < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        if (closeIn && mapped_[j * nu + i] != mapped_[j * nu + i + 1]) u_.border[i] = 1;
        if (v_.oldLine[j] >= 0 && u_.oldInterval[i] >= 0) continue;
        u_.needs[i] = std::max(u_.needs[i], need(j * nu + i, j * nu + i + 1));
      }
    }
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i < nu; ++i) {
        if (closeIn && mapped_[j * nu + i] != mapped_[(j + 1) * nu + i]) v_.border[j] = 1;
        if (u_.oldLine[i] >= 0 && v_.oldInterval[j] >= 0) continue;
        v_.needs[j] = std::max(v_.needs[j], need(j * nu + i, (j + 1) * nu + i));
      }
    }
    // A cell whose corners have a picture but whose centre has none (the
    // cylinder kinds' cone passes through it) is cut both ways.
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        if (u_.oldInterval[i] >= 0 && v_.oldInterval[j] >= 0) continue;
        if (u_.needs[i] > 1 && v_.needs[j] > 1) continue;
        const std::size_t c00 = j * nu + i, c10 = c00 + 1, c01 = c00 + nu, c11 = c01 + 1;
        if (!mapped_[c00] || !mapped_[c10] || !mapped_[c01] || !mapped_[c11]) continue;
        const Real um = (u_.at[i] + u_.at[i + 1]) / 2;
        const Real vm = (v_.at[j] + v_.at[j + 1]) / 2;
        Point3 centre;
        if (!view_.Map(PieceAt(piece, um, vm), centre)) {
          u_.needs[i] = std::max(u_.needs[i], 2);
          v_.needs[j] = std::max(v_.needs[j], 2);
          continue;
        }
      }
    }
    // No cell smaller than the tolerance: an interval is cut into no more
    // pieces than its longest picture across the grid holds tolerances.
    const Real tolerance = view_.tolerance();
    const auto longest = [&](Lines& lines, std::size_t intervals, std::size_t across, std::size_t step,
                             std::size_t stride) {
      for (std::size_t k = 0; k < intervals; ++k) {
        if (lines.border[k] != 0) {
          lines.needs[k] = std::max(lines.needs[k], 2);
          continue;
        }
        if (lines.needs[k] <= 1) continue;
        Real most2 = 0;
        for (std::size_t l = 0; l < across; ++l) {
          const std::size_t p = l * stride + k * step, q = p + step;
          if (!mapped_[p] || !mapped_[q]) continue;
          const Real dx = picture_points_[q].x - picture_points_[p].x;
          const Real dy = picture_points_[q].y - picture_points_[p].y;
          most2 = std::max(most2, dx * dx + dy * dy);
        }
        const Real most = std::floor(std::sqrt(most2) / tolerance);
        if (most < lines.needs[k]) lines.needs[k] = std::max(1, static_cast<int>(most));
      }
    };
    longest(u_, nu - 1, nv, 1, nu);
    longest(v_, nv - 1, nu, nu, 1);
    const bool columns = u_.Refine(kMostLines);
    const bool rows = v_.Refine(kMostLines);
    if (!columns && !rows) break;
    oldModel_.swap(model_);
    oldPicture_.swap(picture_points_);
    oldMapped_.swap(mapped_);
    oldNu = nu;
  }

  const std::size_t nu = u_.at.size();
  const std::size_t nv = v_.at.size();
  for (std::size_t j = 0; j + 1 < nv; ++j) {
    for (std::size_t i = 0; i + 1 < nu; ++i) {
      const std::size_t c00 = j * nu + i, c10 = c00 + 1, c01 = c00 + nu, c11 = c01 + 1;
      const auto outer = [&](bool onBorder, int edge) -> std::uint8_t {
        return onBorder ? (piece.invisible & Bit(edge)) : Bit(edge);
      };
      const auto invisible = static_cast<std::uint8_t>(outer(j == 0, 0) | outer(i + 2 == nu, 1) |
                                                       outer(j + 2 == nv, 2) | outer(i == 0, 3));
      if (!mapped_[c00] || !mapped_[c10] || !mapped_[c01] || !mapped_[c11]) {
        if (view_.hasCurvedBound()) ClipCell({model_[c00], model_[c10], model_[c11], model_[c01]}, invisible);
        continue;
      }
      Face cell;
      cell.corners = {picture_points_[c00], picture_points_[c10], picture_points_[c11], picture_points_[c01]};
      cell.invisible = invisible;
      cells_.push_back(cell);
    }
  }
}

// The part of a cell (its model corners, edge i from corner i to i + 1)
// within the cylinders' reach or the field's cone: each edge cut exactly
// where it leaves it (view_.Visible), the cut joining the points where the
// cell's outline leaves and enters again (invisible; along the cone it
// follows the cone's curve), and the polygon left written as a fan of
// quadrilaterals and a triangle whose inner edges are invisible.
void FaceGrid::ClipCell(const std::array<Point3, 4>& corners, std::uint8_t invisible) {
  // At most two parts of each edge, each giving a start and an end.
  Corner polygon[16];
  int count = 0;
  const auto add = [&](const Point3& p, bool hidden, bool cut) {
    if (count > 0 && polygon[count - 1].point == p) {
      polygon[count - 1].invisible = hidden;
      polygon[count - 1].cut = cut;
      return;
    }
    polygon[count++] = {p, hidden, cut};
  };
  for (int edge = 0; edge < 4; ++edge) {
    const Point3& p = corners[static_cast<std::size_t>(edge)];
    const Point3& q = corners[static_cast<std::size_t>((edge + 1) % 4)];
    const bool hidden = (invisible & Bit(edge)) != 0;
    std::array<Interval, 2> parts;
    const std::size_t found = view_.Visible(p, q, parts);
    for (std::size_t k = 0; k < found; ++k) {
      add(Lerp(p, q, parts[k].from), hidden, false);
      // Where the edge leaves the reach the cut runs on to where the
      // outline comes back.
      if (parts[k].to < 1) add(Lerp(p, q, parts[k].to), true, true);
    }
  }
  if (count > 1 && polygon[count - 1].point == polygon[0].point) --count;
  if (count < 3 && !(view_.hasCone() && count == 2)) return;
  std::vector<Point3>& points = along_;
  std::vector<char>& hiddenAfter = alongHidden_;
  std::vector<Point3>& mapped = alongMapped_;
  points.clear();
  hiddenAfter.clear();
  if (view_.hasCone()) {
    // The cone's curve between the cuts, on the cell's plane.
    const Point3 normal = Cross(Minus(corners[1], corners[0]), Minus(corners[3], corners[0]));
    const Point3 other = Cross(Minus(corners[2], corners[1]), Minus(corners[0], corners[1]));
    const Point3 n = Length(normal) >= Length(other) ? normal : other;
    for (int k = 0; k < count; ++k) {
      points.push_back(polygon[k].point);
      hiddenAfter.push_back(polygon[k].invisible ? 1 : 0);
      if (!polygon[k].cut) continue;
      FollowCone(polygon[k].point, polygon[(k + 1) % count].point, n, 0, points);
      hiddenAfter.resize(points.size(), 1);
    }
  } else {
    for (int k = 0; k < count; ++k) {
      points.push_back(polygon[k].point);
      hiddenAfter.push_back(polygon[k].invisible ? 1 : 0);
    }
  }
  const int total = static_cast<int>(points.size());
  if (total < 3) return;
  mapped.resize(points.size());
  for (int k = 0; k < total; ++k) {
    if (!view_.Map(points[static_cast<std::size_t>(k)], mapped[static_cast<std::size_t>(k)])) return;
  }
  const auto hidden = [&](int k) { return hiddenAfter[static_cast<std::size_t>(k)] != 0; };
  for (int first = 1; first + 1 < total; first += 2) {
    Face cell;
    const int second = first + 1;
    const int third = std::min(first + 2, total - 1);
    const bool triangle = third == second;
    cell.corners = {mapped[0], mapped[static_cast<std::size_t>(first)], mapped[static_cast<std::size_t>(second)],
                    mapped[static_cast<std::size_t>(third)]};
    const bool opening = first == 1 ? hidden(0) : true;
    const bool closing = third == total - 1 ? hidden(third) : true;
    cell.invisible = static_cast<std::uint8_t>((opening ? 1 : 0) | (hidden(first) ? 2 : 0) |
                                               (triangle || hidden(second) ? 4 : 0) | (closing ? 8 : 0));
    cells_.push_back(cell);
  }
}

void FaceGrid::FollowCone(const Point3& from, const Point3& to, const Point3& normal, int depth,
                          std::vector<Point3>& out) {
  // The deepest halving of a cut, and the most points a cell's outline
  // takes.
  constexpr int kDeepestCut = 8;
  constexpr std::size_t kMostOutline = 256;
  if (depth >= kDeepestCut || out.size() >= kMostOutline) return;
  // From the chord's middle outwards, on the cell's plane: the outline runs
  // with the field on its left, so the cone's curve lies to the right.
  const Point3 middle = Lerp(from, to, 0.5L);
  const Point3 w = Cross(Minus(to, from), normal);
  const Quadratic q = view_.ConeAlong(middle, w);
  if (!(q.c >= 0) || !(q.a < 0)) return;
  // q falls from q.c >= 0 at the middle to below 0: the positive root.
  const Real root = std::sqrt(std::max(Real{0}, q.b * q.b - 4 * q.a * q.c));
  const Real m = q.b >= 0 ? -(q.b + root) / 2 : -(q.b - root) / 2;
  Real t = m != 0 ? std::max(m / q.a, q.c / m) : Real{0};
  if (!(t > 0) || !std::isfinite(t)) return;
  const Point3 on = Plus(middle, Times(w, t));
  Point3 pFrom, pTo, pOn;
  if (!view_.Map(from, pFrom) || !view_.Map(to, pTo) || !view_.Map(on, pOn)) return;
  if (PictureDistance(pOn, pFrom, pTo) <= ViewMap::kAcceptShare * view_.tolerance()) return;
  FollowCone(from, on, normal, depth + 1, out);
  out.push_back(on);
  FollowCone(on, to, normal, depth + 1, out);
}

}  // namespace quilmora::curves
