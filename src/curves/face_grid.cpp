#include "curves/face_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace quilmora::curves {
namespace {

// A polygon corner and whether the edge from it to the next is invisible.
struct Corner {
  Point3 point;
  bool invisible = false;
};


std::uint8_t Bit(int edge) { return static_cast<std::uint8_t>(1u << edge); }

// The bilinear point of a piece: u along edge 0, v from edge 0 to edge 2.
Point3 PieceAt(const Face& piece, Real u, Real v) {
  const auto& c = piece.corners;
  const Point3 low = Lerp(c[0], c[1], u);
  const Point3 high = c[3] == c[2] ? c[2] : Lerp(c[3], c[2], u);
  return Lerp(low, high, v);
}

}  // namespace

FaceGrid::FaceGrid(const ViewMap& view) : view_(view) {
  constexpr std::size_t kPoints = kMostLines * kMostLines;
  for (std::vector<Point3>* room : {&model_, &picture_points_, &oldModel_, &oldPicture_}) room->resize(kPoints);
  mapped_.resize(kPoints);
  oldMapped_.resize(kPoints);
  cells_.resize((kMostLines - 1) * (kMostLines - 1));
  cells_.clear();
}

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
  std::array<Corner, 8> polygon;
  int corners = 0;
  bool clipped = false;
  const Real clipY = view_.clipY();
  for (int i = 0; i < count; ++i) {
    const Point3& p = face.corners[static_cast<std::size_t>(i)];
    const Point3& q = face.corners[static_cast<std::size_t>((i + 1) % count)];
    // A triangle's third edge is the face's fourth.
    const bool invisible = (face.invisible & Bit(triangle && i == 2 ? 3 : i)) != 0;
    const bool pIn = p.y >= clipY;
    const bool qIn = q.y >= clipY;
    if (pIn) polygon[static_cast<std::size_t>(corners++)] = {p, invisible};
    if (pIn != qIn) {
      clipped = true;
      const Point3 cut = Lerp(p, q, (clipY - p.y) / (q.y - p.y));
      // Leaving the front half the cut runs along the plane: invisible.
      polygon[static_cast<std::size_t>(corners++)] = {cut, pIn ? true : invisible};
    }
    if (!pIn) clipped = true;
  }
  if (corners < 3) return;

  if (!clipped) {
    CutPiece(face);
    whole_ = cells_.size() == 1;
    return;
  }
  // A fan from the first corner: quadrilaterals, and a triangle when the
  // count of corners is odd; the diagonals between pieces invisible, the
  // polygon's own edges as they were.
  const auto at = [&](int i) -> const Corner& { return polygon[static_cast<std::size_t>(i)]; };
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
      // A line leaving the reach: its part within, as far as the cut.
      if (!view_.hasReach() || mapped_[p] == mapped_[q]) return 1;
      std::array<Interval, 2> parts;
      const std::size_t found = view_.Visible(model_[p], model_[q], parts);
      if (found == 0) return 1;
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
    const bool closeIn = !view_.hasReach();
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
        if (view_.hasReach()) ClipCell({model_[c00], model_[c10], model_[c11], model_[c01]}, invisible);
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
// within the cylinders' reach: each edge cut exactly where it leaves the
// reach (view_.Visible), the cut joining the points where the cell's
// outline leaves and enters again (invisible), and the polygon left written
// as a fan of quadrilaterals and a triangle whose inner edges are invisible.
void FaceGrid::ClipCell(const std::array<Point3, 4>& corners, std::uint8_t invisible) {
  // At most two parts of each edge, each giving a start and an end.
  Corner polygon[16];
  int count = 0;
  const auto add = [&](const Point3& p, bool hidden) {
    if (count > 0 && polygon[count - 1].point == p) {
      polygon[count - 1].invisible = hidden;
      return;
    }
    polygon[count++] = {p, hidden};
  };
  for (int edge = 0; edge < 4; ++edge) {
    const Point3& p = corners[static_cast<std::size_t>(edge)];
    const Point3& q = corners[static_cast<std::size_t>((edge + 1) % 4)];
    const bool hidden = (invisible & Bit(edge)) != 0;
    std::array<Interval, 2> parts;
    const std::size_t found = view_.Visible(p, q, parts);
    for (std::size_t k = 0; k < found; ++k) {
      add(Lerp(p, q, parts[k].from), hidden);
      // Where the edge leaves the reach the cut runs on to where the
      // outline comes back.
      if (parts[k].to < 1) add(Lerp(p, q, parts[k].to), true);
    }
  }
  if (count > 1 && polygon[count - 1].point == polygon[0].point) --count;
  if (count < 3) return;
  Point3 mapped[16];
  for (int k = 0; k < count; ++k) {
    if (!view_.Map(polygon[k].point, mapped[k])) return;
  }
  for (int first = 1; first + 1 < count; first += 2) {
    Face cell;
    const int second = first + 1;
    const int third = std::min(first + 2, count - 1);
    const bool triangle = third == second;
    cell.corners = {mapped[0], mapped[first], mapped[second], mapped[third]};
    const bool opening = first == 1 ? polygon[0].invisible : true;
    const bool closing = third == count - 1 ? polygon[third].invisible : true;
    cell.invisible = static_cast<std::uint8_t>((opening ? 1 : 0) | (polygon[first].invisible ? 2 : 0) |
                                               (triangle || polygon[second].invisible ? 4 : 0) |
                                               (closing ? 8 : 0));
    cells_.push_back(cell);
  }
}

}  // namespace quilmora::curves
