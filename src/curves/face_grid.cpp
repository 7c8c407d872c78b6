#include "curves/face_grid.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quilmora::curves {
namespace {

// A polygon corner and whether the edge from it to the next is invisible.
struct Corner {
  Point3 point;
  bool invisible = false;
};

bool Same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::uint8_t Bit(int edge) { return static_cast<std::uint8_t>(1u << edge); }

// The bilinear point of a piece: u along edge 0, v from edge 0 to edge 2.
Point3 PieceAt(const Face& piece, Real u, Real v) {
  const auto& c = piece.corners;
  const Point3 low = Lerp(c[0], c[1], u);
  const Point3 high = Same(c[3], c[2]) ? c[2] : Lerp(c[3], c[2], u);
  return Lerp(low, high, v);
}

}  // namespace

FaceGrid::FaceGrid(const PictureMap& picture) : picture_(picture) {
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
  const bool triangle = Same(face.corners[2], face.corners[3]);
  const int count = triangle ? 3 : 4;

  // The polygon in front of the clipping plane: each of the face's corners
  // in front, and a corner where an edge crosses the plane; at most the four
  // corners and a cut on each edge (six for a warped face whose corners
  // alternate in front of and behind the plane).
  std::array<Corner, 8> polygon;
  int corners = 0;
  bool clipped = false;
  const Real clipY = picture_.clipY();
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
  const Real accepted = PictureMap::kAcceptShare * picture_.tolerance();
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
        mapped_[at] = picture_.InBound(model_[at]) && picture_.Map(model_[at], picture_points_[at]);
      }
    }
    if (round == kMostRounds) break;

    u_.needs.assign(nu - 1, 1);
    v_.needs.assign(nv - 1, 1);
    const auto need = [&](std::size_t p, std::size_t q) {
      if (!mapped_[p] || !mapped_[q]) return 1;
      return picture_.PiecesNeeded(model_[p], model_[q], picture_points_[p], picture_points_[q]);
    };
    // What passed in the round before, on a line and an interval both of
    // that round, passes again.
    for (std::size_t j = 0; j < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        if (v_.oldLine[j] >= 0 && u_.oldInterval[i] >= 0) continue;
        u_.needs[i] = std::max(u_.needs[i], need(j * nu + i, j * nu + i + 1));
      }
    }
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i < nu; ++i) {
        if (u_.oldLine[i] >= 0 && v_.oldInterval[j] >= 0) continue;
        v_.needs[j] = std::max(v_.needs[j], need(j * nu + i, (j + 1) * nu + i));
      }
    }
    // The cell's centre against its two diagonals.
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        if (u_.oldInterval[i] >= 0 && v_.oldInterval[j] >= 0) continue;
        if (u_.needs[i] > 1 && v_.needs[j] > 1) continue;
        const std::size_t c00 = j * nu + i, c10 = c00 + 1, c01 = c00 + nu, c11 = c01 + 1;
        if (!mapped_[c00] || !mapped_[c10] || !mapped_[c01] || !mapped_[c11]) continue;
        Point3 centre;
        const Point3 middle = PieceAt(piece, (u_.at[i] + u_.at[i + 1]) / 2, (v_.at[j] + v_.at[j + 1]) / 2);
        const bool lost = !picture_.Map(middle, centre);
        if (lost || std::min(PictureDistance2(centre, picture_points_[c00], picture_points_[c11]),
                             PictureDistance2(centre, picture_points_[c10], picture_points_[c01])) >
                        accepted * accepted) {
          u_.needs[i] = std::max(u_.needs[i], 2);
          v_.needs[j] = std::max(v_.needs[j], 2);
        }
      }
    }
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
      if (!mapped_[c00] || !mapped_[c10] || !mapped_[c01] || !mapped_[c11]) continue;
      Face cell;
      cell.corners = {picture_points_[c00], picture_points_[c10], picture_points_[c11], picture_points_[c01]};
      const auto outer = [&](bool onBorder, int edge) -> std::uint8_t {
        return onBorder ? (piece.invisible & Bit(edge)) : Bit(edge);
      };
      cell.invisible = static_cast<std::uint8_t>(outer(j == 0, 0) | outer(i + 2 == nu, 1) | outer(j + 2 == nv, 2) |
                                                 outer(i == 0, 3));
      cells_.push_back(cell);
    }
  }
}

}  // namespace quilmora::curves
