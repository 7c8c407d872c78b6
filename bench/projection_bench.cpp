// ProjectPoint for each of the twelve kinds, on points of a city block seen
// from a centre in front of it, as the DXF run calls it.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "geometry/projection.h"

namespace quilmora {
namespace {

constexpr std::size_t kPointCount = 4096;

const std::vector<Point3>& BlockPoints() {
  static const std::vector<Point3> points = [] {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> across(0.0, 1000.0);
    std::uniform_real_distribution<double> height(0.0, 60.0);
    std::vector<Point3> block(kPointCount);
    for (Point3& point : block) point = {across(random), across(random), height(random)};
    return block;
  }();
  return points;
}

void BM_ProjectPoint(benchmark::State& state) {
  ProjectionParams params;
  params.centre = {500, -200, 20};
  params.radius = 100;
  params.kind = static_cast<ProjectionKind>(state.range(0));
  state.SetLabel(std::string(ProjectionKindName(params.kind)));
  const std::vector<Point3>& points = BlockPoints();
  Point3 result;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ProjectPoint(params, points[i], result));
    benchmark::DoNotOptimize(result);
    i = (i + 1) % kPointCount;
  }
}
BENCHMARK(BM_ProjectPoint)->DenseRange(kFirstKind, kLastKind)->ArgName("kind");

}  // namespace
}  // namespace quilmora
