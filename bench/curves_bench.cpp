// Curve mode's geometry on the edges and faces of a city block seen from an
// eye among its buildings (the end-to-end benchmark's curve-mode scene):
// one edge cut into its runs, one face cut into its grid, for a far and a
// near one, with kind 9 at the default tolerance.

#include <benchmark/benchmark.h>

#include "curves/edge_chain.h"
#include "curves/face_grid.h"

namespace quilmora {
namespace {

const ProjectionParams kParams{{500, 500, 20}, 100, 9};

// A wall 30 m wide and 20 m high, `distance` metres ahead of the eye.
curves::Face Wall(Real distance) {
  const Real y = 500 + distance;
  return {{{{485, y, 0}, {515, y, 0}, {515, y, 20}, {485, y, 20}}}, 0};
}

void BM_EdgeChain(benchmark::State& state) {
  const curves::ViewMap view(kParams, curves::ViewMap::DefaultTolerance(kParams.radius));
  curves::EdgeChain chain(view);
  const Real y = 500 + static_cast<Real>(state.range(0));
  std::size_t vertices = 0;
  for (auto _ : state) {
    chain.Begin();
    chain.Add({485, y, 0}, {515, y, 10});
    chain.End(false);
    vertices = chain.run(0).size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_EdgeChain)->Arg(500)->Arg(50)->Arg(5);

void BM_FaceGrid(benchmark::State& state) {
  const curves::ViewMap view(kParams, curves::ViewMap::DefaultTolerance(kParams.radius));
  curves::FaceGrid grid(view);
  const curves::Face wall = Wall(static_cast<Real>(state.range(0)));
  std::size_t cells = 0;
  for (auto _ : state) {
    grid.Cut(wall);
    cells = grid.cells().size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_FaceGrid)->Arg(2000)->Arg(500)->Arg(50)->Arg(5);

}  // namespace
}  // namespace quilmora
