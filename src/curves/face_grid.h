#pragma once

// The picture of a face (a 3DFACE, a SOLID's or a mesh's cell) as a grid of
// smaller faces: the face is first clipped to its part in front of the
// eye's plane (the edge made by the cut is invisible), the polygon left is
// cut into quadrilaterals and triangles (the cuts invisible), and each is
// cut along its own parameters u and v until every grid line's picture lies
// within the tolerance of its chords. Each direction is cut only as its own
// lines ask: a face whose picture is straight along v is cut along u alone.
// The picture a face covers is the region its border's picture bounds, so
// the cells' centres are tested only for having a picture at all. No
// interval is cut into pieces shorter than the tolerance in the picture on
// the grid line where it is longest, but for an interval with a picture at
// one end only, which is halved towards the border of what has a picture
// until the rounds end. The grid's inner edges are invisible; its outer
// edges keep the visibility of the edge they lie on. A cell with a corner
// beyond the cylinder kinds' reach is clipped exactly at the reach's cone
// (the edge made by the cut is invisible); one with a corner that has no
// picture otherwise is left out.
//
// A field of view's planes clip the face as the eye's plane does, before
// the grid. Its cone (the sphere's kinds) clips cell by cell as the reach
// does, the cut following the cone's curve within the tolerance; a face
// about the view's axis whose corners lie outside the cone is first cut
// into triangles about the point where the axis meets it, so that the grid
// finds the field inside it.

#include <array>
#include <cstdint>
#include <vector>

#include "curves/view_map.h"
#include "curves/placement.h"

namespace quilmora::curves {

// Edge i runs from corner i to corner i + 1 (edge 3 back to corner 0); the
// bits of `invisible` are a 3DFACE's: 1 for edge 0, 2, 4, 8 for edge 3. A
// triangle has its last two corners equal.
struct Face {
  std::array<Point3, 4> corners;
  std::uint8_t invisible = 0;
};

class FaceGrid {
 public:
  // The finest grid: cuts along each parameter, and rounds of refinement.
  static constexpr std::size_t kMostLines = 129;
  static constexpr int kMostRounds = 12;

  // The working room is made once for the finest grid, so that the memory a
  // run takes does not depend on which faces its model holds.
  explicit FaceGrid(const ViewMap& view);

  // Where the faces' corners go before their picture is taken (an inserted
  // block's map); the identity unless set.
  void SetPlacement(const Placement& placement) { placement_ = placement; }
  // The cells of `face`'s view, in output coordinates, replacing those of
  // the face before.
  void Cut(const Face& face);
  const std::vector<Face>& cells() const { return cells_; }
  // The face came out as itself: one cell, neither clipped nor cut.
  bool whole() const { return whole_; }

 private:
  // A polygon corner and whether the edge from it to the next is invisible;
  // `cut` when that edge is a cut along the field's cone.
  struct Corner {
    Point3 point;
    bool invisible = false;
    bool cut = false;
  };

  void CutPiece(const Face& piece);
  void ClipCell(const std::array<Point3, 4>& corners, std::uint8_t invisible);
  // The polygon cut to the field's planes; true when any part was cut away.
  bool ClipToPlanes();
  // The point where the view's axis meets the polygon, when it does and
  // some corner lies outside the field's cone.
  bool AxisPoint(Point3& at) const;
  // Points on the field's cone between the cuts `from` and `to` of a cell
  // whose plane has the normal `normal`, appended to `out` (not `to`) until
  // the picture of each chord lies within the tolerance of the cone's.
  void FollowCone(const Point3& from, const Point3& to, const Point3& normal, int depth, std::vector<Point3>& out);

  const ViewMap& view_;
  Placement placement_;
  std::vector<Face> cells_;
  bool whole_ = false;
  // One parameter's grid lines, and for each line and each interval between
  // two lines what it was in the round before: its index there, or -1 for a
  // new one (a line inserted, an interval cut).
  struct Lines {
    std::vector<Real> at;
    std::vector<int> oldLine;
    std::vector<int> oldInterval;
    std::vector<int> needs;    // pieces each interval asks for
    std::vector<char> border;  // the interval has a picture at one end only
    void Reset();
    bool Refine(std::size_t most);

   private:
    std::vector<Real> nextAt_;
    std::vector<int> nextLine_, nextInterval_;
  };
  // Working room kept between faces.
  Lines u_, v_;
  std::vector<Point3> model_, picture_points_, oldModel_, oldPicture_;
  std::vector<char> mapped_, oldMapped_;
  std::vector<Corner> polygon_, clipped_;
  std::vector<Point3> along_, alongMapped_;
  std::vector<char> alongHidden_;
};

}  // namespace quilmora::curves
