#pragma once

// The picture of a chain of straight edges (a LINE, a polyline's segments)
// as runs of output points: each visible part of an edge cut adaptively
// until every chord lies within the tolerance of the view, consecutive
// parts joined where they meet. A run never repeats a point it has just
// written; a closed chain seen whole is one closed run.

#include <cstddef>
#include <vector>

#include "curves/param_curve.h"
#include "curves/view_map.h"
#include "curves/placement.h"

namespace quilmora::curves {

// What is told of every straight edge a chain takes, in the world the view
// map sees (after the placement), before it is clipped.
class EdgeSink {
 public:
  virtual ~EdgeSink() = default;
  virtual void OnEdge(const Point3& a, const Point3& b) = 0;
};

class EdgeChain {
 public:
  // How deep a piece is cut again, and how many pieces one edge may make:
  // the bounds of the work on any edge.
  static constexpr int kDeepest = 10;
  static constexpr long kMostPiecesPerEdge = 1L << 14;

  explicit EdgeChain(const ViewMap& view) : view_(view) {}

  // Where the edges' points go before their picture is taken (an inserted
  // block's map); the identity unless set.
  void SetPlacement(const Placement& placement) { placement_ = placement; }
  // Told of every edge Add takes; none unless set.
  void SetEdgeSink(EdgeSink* sink) { sink_ = sink; }
  void Begin();
  // The next edge; it begins where the one before ended.
  void Add(const Point3& a, const Point3& b);
  // The edges between consecutive points, and from the last back to the
  // first when `closed`.
  void AddPath(const std::vector<Point3>& points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Add(points[i], points[i + 1]);
    if (closed && points.size() >= 2) Add(points.back(), points.front());
  }
  // The next piece along a curve of the model, from its from() to its to();
  // it begins where the one before ended. Its parts in front of the eye's
  // plane and within the bound are found along its parameter, each cut
  // adaptively like an edge.
  void AddCurve(const ParamCurve& curve);
  // Ends the chain; `closed` when its last edge returns to its first point.
  void End(bool closed);

  std::size_t runCount() const { return runCount_; }
  const std::vector<Point3>& run(std::size_t i) const { return runs_[i]; }
  // The chain was closed and is seen whole: its one run returns to its first
  // point, which is not repeated at its end.
  bool closedWhole() const { return closedWhole_; }
  // Some piece was cut: a run has points besides its edges' ends.
  bool cut() const { return cut_; }

 private:
  std::vector<Point3>& StartRun();
  // The run a visible part from `pFrom` goes into: the last one when the part
  // begins its edge (`atStart`) and the chain was open there, else a new
  // one beginning at `pFrom`.
  std::vector<Point3>& RunFor(bool atStart, const Point3& pFrom);
  void RefineCurve(const ParamCurve& curve, Real ta, Real tb, const Point3& pa, const Point3& pb, int depth,
                   std::vector<Point3>& out);
  // The shares [ta, tb] of the curve cut into `pieces` equal ones, each
  // refined at `depth`.
  void CutCurve(const ParamCurve& curve, Real ta, Real tb, const Point3& pa, const Point3& pb, int pieces, int depth,
                std::vector<Point3>& out);
  void Refine(const Point3& a, const Point3& b, const Point3& pa, const Point3& pb, int depth,
              std::vector<Point3>& out);

  const ViewMap& view_;
  Placement placement_;
  EdgeSink* sink_ = nullptr;
  std::vector<std::vector<Point3>> runs_;  // kept between chains, for their room
  std::size_t runCount_ = 0;
  bool open_ = false;           // the last run reaches the end of the last edge
  bool startsAtStart_ = false;  // the first run begins at the chain's first point
  bool firstEdge_ = true;
  bool closedWhole_ = false;
  bool cut_ = false;
  long budget_ = 0;
};

}  // namespace quilmora::curves
