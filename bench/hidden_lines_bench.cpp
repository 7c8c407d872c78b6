// Curve mode with and without --hidden-lines remove on a city of 20,000
// buildings seen from among them: 100,000 faces (each building's four
// walls and roof, 3DFACEs) and 200,000 edges (LINEs: its four corners,
// four bands just in front of its walls, two across its roof), the whole
// run from file to file, on 1, 2, 4 and 8 threads; and the first pass alone, with the
// occluder scene's bytes per triangle; and a scene of a million triangles.
// The model is written once, to quilmora-hidden-bench.dxf in the temporary
// folder, and kept there for a look at the batch command's peak memory
// (/usr/bin/time -v).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "params/working_name.h"
#include "curves/view_map.h"
#include "run/hidden_lines.h"
#include "run/projection_run.h"

namespace quilmora {
namespace {

constexpr int kColumns = 200, kRows = 100;  // 20,000 buildings

const std::string& ModelPath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "quilmora-hidden-bench.dxf").string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const auto pair = [&](int code, const std::string& value) { std::fprintf(out, "%3d\r\n%s\r\n", code, value.c_str()); };
    const auto number = [](double v) {
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", v);
      return std::string(text);
    };
    const auto point = [&](int code, double x, double y, double z) {
      pair(code, number(x));
      pair(code + 10, number(y));
      pair(code + 20, number(z));
    };
    const auto face = [&](const double (*c)[3]) {
      pair(0, "3DFACE");
      pair(8, "EDIFICI");
      for (int k = 0; k < 4; ++k) point(10 + k, c[k][0], c[k][1], c[k][2]);
    };
    const auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
      pair(0, "LINE");
      pair(8, "SPIGOLI");
      point(10, x0, y0, z0);
      point(11, x1, y1, z1);
    };
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    for (int i = 0; i < kColumns; ++i) {
      for (int j = 0; j < kRows; ++j) {
        // 6 by 6 m on a 10 m grid, 8 to 20 m high.
        const double x = i * 10.0 - kColumns * 5.0, y = j * 10.0 - kRows * 5.0, h = 8 + (i * 7 + j * 13) % 13;
        const double a = x + 2, b = x + 8, c = y + 2, d = y + 8;
        const double walls[5][4][3] = {{{a, c, 0}, {b, c, 0}, {b, c, h}, {a, c, h}},
                                       {{b, c, 0}, {b, d, 0}, {b, d, h}, {b, c, h}},
                                       {{b, d, 0}, {a, d, 0}, {a, d, h}, {b, d, h}},
                                       {{a, d, 0}, {a, c, 0}, {a, c, h}, {a, d, h}},
                                       {{a, c, h}, {b, c, h}, {b, d, h}, {a, d, h}}};
        for (const auto& wall : walls) face(wall);
        for (const auto& [px, py] : {std::pair{a, c}, {b, c}, {b, d}, {a, d}}) line(px, py, 0, px, py, h);
        const double m = h / 2, e = 0.05;
        line(a, c - e, m, b, c - e, m);
        line(b + e, c, m, b + e, d, m);
        line(b, d + e, m, a, d + e, m);
        line(a - e, d, m, a - e, c, m);
        line(a, c, h, b, d, h);
        line(b, c, h, a, d, h);
      }
    }
    pair(0, "ENDSEC");
    pair(0, "EOF");
    std::fclose(out);
    return file;
  }();
  return path;
}

class NoEvents : public RunEvents {
 public:
  void OnStarted(const WorkingState&) override {}
  void OnReading(const WorkingState&) override {}
  void OnProgress(std::uint64_t) override {}
  void OnFinished(const DxfRunSummary&) override {}
};

WorkingState State(HiddenLines hidden) {
  WorkingState state;
  state.params = {{1.5L, 1.5L, 1.6L}, 100, 9};
  state.curves.on = true;
  state.curves.hidden = hidden;
  const std::string output = (std::filesystem::temp_directory_path() / "quilmora-hidden-bench-out.dxf").string();
  state.inputDxfName = DeriveWorkingName(ModelPath(), "dxf");
  state.historyName = DeriveWorkingName(output + ".hst", "hst");
  state.outputDxfName = DeriveWorkingName(output, "dxf");
  state.parameterName = DeriveWorkingName(output + ".prp", "prp");
  state.listingName = DeriveWorkingName(output + ".cdr", "cdr");
  return state;
}

void BM_CurveRun(benchmark::State& bench) {
  const HiddenLines hidden = bench.range(0) != 0 ? HiddenLines::Removed : HiddenLines::Shown;
  WorkingState state = State(hidden);
  state.threads = static_cast<unsigned>(bench.range(1));
  DxfRunSummary summary;
  for (auto _ : bench) {
    NoEvents events;
    summary = TransformDxf(state, events, nullptr);
  }
  bench.counters["entities_written"] = static_cast<double>(summary.entitiesWritten);
}
BENCHMARK(BM_CurveRun)
    ->ArgNames({"hidden", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_GatherOccluders(benchmark::State& bench) {
  const WorkingState state = State(HiddenLines::Removed);
  std::size_t triangles = 0;
  double bytes = 0;
  for (auto _ : bench) {
    const HiddenLinePlan plan = GatherOccluders(state.params, curves::ViewMap::DefaultTolerance(state.params.radius), ModelPath());
    triangles = plan.scene->triangleCount();
    bytes = static_cast<double>(plan.scene->builtBytes()) +
            static_cast<double>(triangles * visibility::OccluderScene::kStoredBytesPerTriangle);
  }
  bench.counters["triangles"] = static_cast<double>(triangles);
  bench.counters["bytes_per_triangle"] = bytes / static_cast<double>(triangles);
}
BENCHMARK(BM_GatherOccluders)->Unit(benchmark::kMillisecond)->Iterations(2);

// A scene of a million triangles (a terrain of 500 by 1000 cells seen from
// above its middle) built, then a thousand segments split across it: the
// scene's bytes per triangle at that size, and the time of each.
void BM_MillionTriangles(benchmark::State& bench) {
  constexpr int kWide = 500, kLong = 1000;
  const auto height = [](int i, int j) { return 0.3L * std::sin(i * 0.21L) * std::cos(j * 0.13L); };
  std::size_t triangles = 0;
  double bytes = 0;
  std::uint64_t rays = 0;
  for (auto _ : bench) {
    visibility::OccluderScene scene({0, 0, 2});
    for (int i = 0; i < kWide; ++i) {
      for (int j = 0; j < kLong; ++j) {
        const Real x = i - kWide / 2, y = j - kLong / 2;
        scene.AddQuad({x, y, height(i, j)}, {x + 1, y, height(i + 1, j)}, {x + 1, y + 1, height(i + 1, j + 1)},
                      {x, y + 1, height(i, j + 1)});
      }
    }
    scene.Build();
    std::vector<visibility::Span> spans;
    for (int k = 0; k < 1000; ++k) {
      const Real x = (k % 40) * 10 - 200, y = (k / 40) * 30 - 300;
      scene.Split({x, y, 0.5L}, {x + 50, y + 80, 0.2L}, 0.004L, 0.001L, spans);
    }
    triangles = scene.triangleCount();
    bytes = static_cast<double>(scene.builtBytes()) +
            static_cast<double>(triangles * visibility::OccluderScene::kStoredBytesPerTriangle);
    rays = scene.rays();
  }
  bench.counters["triangles"] = static_cast<double>(triangles);
  bench.counters["bytes_per_triangle"] = bytes / static_cast<double>(triangles);
  bench.counters["rays"] = static_cast<double>(rays);
}
BENCHMARK(BM_MillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quilmora
