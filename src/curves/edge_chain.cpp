/*
 * Turns a chain of edges into runs of picture points. Add places an edge, takes its visible parts
 * from the view and maps their ends; Refine then appends the points after each start. Begin resets
 * the state before a chain and End joins a closed one, while open_ tells the next edge whether it
 * may continue the last run.
 */
#include "curves/edge_chain.h"

#include <algorithm>
#include <array>

namespace quilmora::curves {

void EdgeChain::Begin() {
  runCount_ = 0;
  open_ = false;
  startsAtStart_ = false;
  firstEdge_ = true;
  closedWhole_ = false;
  cut_ = false;
}

std::vector<Point3>& EdgeChain::StartRun() {
  // Growing runs_ may move the runs, so a reference from an earlier call must not be used after
  // this.
  if (runCount_ == runs_.size()) runs_.emplace_back();
  std::vector<Point3>& run = runs_[runCount_++];
  run.clear();
  return run;
}

std::vector<Point3>& EdgeChain::RunFor(bool atStart, const Point3& pFrom) {
  if (atStart && open_ && runCount_ > 0) return runs_[runCount_ - 1];
  std::vector<Point3>& run = StartRun();
  run.push_back(pFrom);
  if (firstEdge_ && atStart && runCount_ == 1) startsAtStart_ = true;
  return run;
}

void EdgeChain::Add(const Point3& from, const Point3& to) {
  const Point3 a = placement_.Apply(from);
  const Point3 b = placement_.Apply(to);
  if (sink_ != nullptr) sink_->OnEdge(a, b);
  std::array<Interval, 2> parts;
  const std::size_t count = view_.Visible(a, b, parts);
  bool reachesEnd = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Point3 from = Lerp(a, b, parts[i].from);
    const Point3 to = Lerp(a, b, parts[i].to);
    Point3 pFrom, pTo;
    if (!view_.Map(from, pFrom) || !view_.Map(to, pTo)) continue;
    std::vector<Point3>& run = RunFor(parts[i].from == 0, pFrom);
    budget_ = kMostPiecesPerEdge;
    Refine(from, to, pFrom, pTo, 0, run);
    reachesEnd = parts[i].to == 1;
    open_ = reachesEnd;
  }
  // An edge unseen at its end breaks the chain: the next one starts a new run.
  if (!reachesEnd) open_ = false;
  firstEdge_ = false;
}

void EdgeChain::Refine(const Point3& a, const Point3& b, const Point3& pa, const Point3& pb, int depth,
                       std::vector<Point3>& out) {
  // At the depth limit or with the budget spent, the piece stays one chord whatever its deviation.
  const int pieces = depth < kDeepest && budget_ > 0 ? view_.PiecesNeeded(a, b, pa, pb) : 1;
  if (pieces == 1) {
    out.push_back(pb);
    return;
  }
  cut_ = true;
  budget_ -= pieces;
  Point3 from = a;
  Point3 pFrom = pa;
  for (int i = 1; i <= pieces; ++i) {
    const Point3 to = i == pieces ? b : view_.AlongAngle(a, b, static_cast<Real>(i) / pieces);
    Point3 pTo = pb;
    // A point inside a visible part whose picture is lost joins its piece
    // to the next.
    if (i < pieces && !view_.Map(to, pTo)) continue;
    Refine(from, to, pFrom, pTo, depth + 1, out);
    from = to;
    pFrom = pTo;
  }
}

void EdgeChain::End(bool closed) {
  if (!closed || !open_ || !startsAtStart_ || runCount_ == 0) return;
  if (runCount_ == 1) {
    // Seen whole: its end is its first point again.
    std::vector<Point3>& run = runs_[0];
    // A, B, C, A becomes A, B, C; a run of two points is left as it is.
    if (run.size() > 2) {
      run.pop_back();
      closedWhole_ = true;
    }
    return;
  }
  // The last run goes on into the first: one run from the last one's start.
  std::vector<Point3>& last = runs_[runCount_ - 1];
  std::vector<Point3>& first = runs_[0];
  // The shared point is skipped: P, A and A, B give P, A, B.
  last.insert(last.end(), first.begin() + 1, first.end());
  // The joined run moves to slot 0, and the old first run falls in the slot dropped below.
  std::swap(first, last);
  --runCount_;
}

}  // namespace quilmora::curves
