#pragma once

// How an entity's geometry becomes paths: pieces in the world, one after
// the other, each beginning where the one before ended: straight edges and
// curves along their own parameter (circles, arcs, ellipses, bulges,
// splines), open or closed. The curve stage cuts each piece within the
// tolerance of its image (curves/edge_chain.h); faces go as curves::Face.

#include <memory>
#include <utility>
#include <vector>

#include "curves/param_curve.h"
#include "geometry/projection.h"

namespace quilmora::entities {

class Path {
 public:
  struct Piece {
    Point3 a, b;                                // a straight edge from a to b, or
    const curves::ParamCurve* curve = nullptr;  // a curve, which the path owns
  };

  void Clear() {
    pieces_.clear();
    curves_.clear();
    closed_ = false;
  }
  void AddEdge(const Point3& a, const Point3& b) { pieces_.push_back({a, b, nullptr}); }
  // The edges between consecutive points, and from the last back to the
  // first when `closed`.
  void AddPoints(const std::vector<Point3>& points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) AddEdge(points[i], points[i + 1]);
    if (closed && points.size() >= 2) AddEdge(points.back(), points.front());
  }
  void AddCurve(std::unique_ptr<curves::ParamCurve> curve) {
    pieces_.push_back({{}, {}, curve.get()});
    curves_.push_back(std::move(curve));
  }
  // The path's last piece returns to its first point.
  void SetClosed(bool closed) { closed_ = closed; }

  bool closed() const { return closed_; }
  bool empty() const { return pieces_.empty(); }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<curves::ParamCurve>> curves_;
  bool closed_ = false;
};

}  // namespace quilmora::entities
