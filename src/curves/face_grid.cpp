#include "curves/face_grid.h"

#include <algorithm>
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

// Inserts the cuts that `needs` asks for between the values of `lines`.
bool Refined(const std::vector<Real>& lines, const std::vector<int>& needs, std::vector<Real>& next) {
  next.clear();
  next.push_back(lines[0]);
  bool changed = false;
  std::size_t total = lines.size();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const int pieces = needs[i];
    if (pieces > 1 && total + static_cast<std::size_t>(pieces - 1) <= FaceGrid::kMostLines) {
      total += static_cast<std::size_t>(pieces - 1);
      changed = true;
      for (int k = 1; k < pieces; ++k) {
        next.push_back(lines[i] + (lines[i + 1] - lines[i]) * static_cast<Real>(k) / pieces);
      }
    }
    next.push_back(lines[i + 1]);
  }
  return changed;
}

}  // namespace

void FaceGrid::Cut(const Face& face) {
  cells_.clear();
  whole_ = false;
  const bool triangle = Same(face.corners[2], face.corners[3]);
  const int count = triangle ? 3 : 4;

  // The polygon in front of the clipping plane.
  Corner polygon[5];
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
    if (pIn) polygon[corners++] = {p, invisible};
    if (pIn != qIn) {
      clipped = true;
      const Point3 cut = Lerp(p, q, (clipY - p.y) / (q.y - p.y));
      // Leaving the front half the cut runs along the plane: invisible.
      polygon[corners++] = {cut, pIn ? true : invisible};
    }
    if (!pIn) clipped = true;
  }
  if (corners < 3) return;

  if (!clipped) {
    CutPiece(face);
    whole_ = cells_.size() == 1;
    return;
  }
  // Convex: a fan of at most a quadrilateral and a triangle, the diagonal
  // invisible.
  const auto piece = [&](int a, int b, int c, int d, bool closingInvisible) {
    Face f;
    f.corners = {polygon[a].point, polygon[b].point, polygon[c].point, polygon[d].point};
    const bool tri = c == d;
    f.invisible = static_cast<std::uint8_t>((polygon[a].invisible ? 1 : 0) | (polygon[b].invisible ? 2 : 0) |
                                            (!tri && polygon[c].invisible ? 4 : 0) |
                                            (tri ? 4 : 0) | (closingInvisible ? 8 : 0));
    CutPiece(f);
  };
  if (corners == 3) piece(0, 1, 2, 2, polygon[2].invisible);
  if (corners == 4) piece(0, 1, 2, 3, polygon[3].invisible);
  if (corners == 5) {
    piece(0, 1, 2, 3, true);
    Face f;
    f.corners = {polygon[0].point, polygon[3].point, polygon[4].point, polygon[4].point};
    f.invisible = static_cast<std::uint8_t>(1 | (polygon[3].invisible ? 2 : 0) | 4 | (polygon[4].invisible ? 8 : 0));
    CutPiece(f);
  }
}

void FaceGrid::CutPiece(const Face& piece) {
  us_.assign({0, 1});
  vs_.assign({0, 1});
  const Real accepted = Picture::kAcceptShare * picture_.tolerance();
  for (int round = 0;; ++round) {
    const std::size_t nu = us_.size();
    const std::size_t nv = vs_.size();
    model_.resize(nu * nv);
    picture_points_.resize(nu * nv);
    mapped_.resize(nu * nv);
    for (std::size_t j = 0; j < nv; ++j) {
      for (std::size_t i = 0; i < nu; ++i) {
        const std::size_t at = j * nu + i;
        model_[at] = PieceAt(piece, us_[i], vs_[j]);
        mapped_[at] = picture_.InBound(model_[at]) && picture_.Map(model_[at], picture_points_[at]);
      }
    }
    if (round == kMostRounds) break;

    columnNeeds_.assign(nu - 1, 1);
    rowNeeds_.assign(nv - 1, 1);
    const auto need = [&](std::size_t p, std::size_t q) {
      if (!mapped_[p] || !mapped_[q]) return 1;
      return picture_.PiecesNeeded(model_[p], model_[q], picture_points_[p], picture_points_[q]);
    };
    for (std::size_t j = 0; j < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        columnNeeds_[i] = std::max(columnNeeds_[i], need(j * nu + i, j * nu + i + 1));
      }
    }
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i < nu; ++i) {
        rowNeeds_[j] = std::max(rowNeeds_[j], need(j * nu + i, (j + 1) * nu + i));
      }
    }
    // The cell's centre against its two diagonals.
    for (std::size_t j = 0; j + 1 < nv; ++j) {
      for (std::size_t i = 0; i + 1 < nu; ++i) {
        const std::size_t c00 = j * nu + i, c10 = c00 + 1, c01 = c00 + nu, c11 = c01 + 1;
        if (!mapped_[c00] || !mapped_[c10] || !mapped_[c01] || !mapped_[c11]) continue;
        if (columnNeeds_[i] > 1 && rowNeeds_[j] > 1) continue;
        Point3 centre;
        const bool lost = !picture_.Map(PieceAt(piece, (us_[i] + us_[i + 1]) / 2, (vs_[j] + vs_[j + 1]) / 2), centre);
        if (lost || std::min(PictureDistance(centre, picture_points_[c00], picture_points_[c11]),
                             PictureDistance(centre, picture_points_[c10], picture_points_[c01])) > accepted) {
          columnNeeds_[i] = std::max(columnNeeds_[i], 2);
          rowNeeds_[j] = std::max(rowNeeds_[j], 2);
        }
      }
    }
    const bool columns = Refined(us_, columnNeeds_, nextUs_);
    const bool rows = Refined(vs_, rowNeeds_, nextVs_);
    if (!columns && !rows) break;
    us_.swap(nextUs_);
    vs_.swap(nextVs_);
  }

  const std::size_t nu = us_.size();
  const std::size_t nv = vs_.size();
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
