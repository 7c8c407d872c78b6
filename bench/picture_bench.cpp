// The picture of a drawing: a display list of one million segments (city
// blocks of faces, as the generated model's) built, and drawn whole into
// a screen-sized image, zoomed in and fitted.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "picture/display_list.h"
#include "picture/picture_builder.h"
#include "picture/picture_render.h"
#include "picture/preview_model.h"
#include "run/preview_run.h"
#include "run/run_pipeline.h"

namespace quilmora::picture {
namespace {

constexpr int kFaces = 250000;  // four segments each

// Face outlines of buildings over a 1000 by 60 picture, as a projected
// model gives them.
std::vector<double> FaceCorners() {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> x(0, 1000), y(0, 60), size(0.5, 8);
  std::vector<double> corners;
  corners.reserve(kFaces * 8);
  for (int i = 0; i < kFaces; ++i) {
    const double x0 = x(random), y0 = y(random), w = size(random), h = size(random);
    for (const double v : {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h}) corners.push_back(v);
  }
  return corners;
}

void FillList(DisplayList& list, const std::vector<double>& corners) {
  const std::uint32_t layer = list.LayerIndex("MURI");
  for (int i = 0; i < kFaces; ++i) list.AddPolyline(&corners[8 * i], 4, true, i % 7 == 0 ? 0xFF0000 : 0, layer);
}

void BuildMillionSegments(benchmark::State& state) {
  const std::vector<double> corners = FaceCorners();
  for (auto _ : state) {
    DisplayList list;
    FillList(list, corners);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.SetItemsProcessed(state.iterations() * kFaces * 4);
}
BENCHMARK(BuildMillionSegments)->Unit(benchmark::kMillisecond);

// arg 0: the whole picture fitted; arg 1: zoomed in eight times.
void DrawMillionSegments(benchmark::State& state) {
  const std::vector<double> corners = FaceCorners();
  DisplayList list;
  FillList(list, corners);
  constexpr int kWidth = 1920, kHeight = 1080;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cairo = cairo_create(surface);
  View view = FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 20);
  if (state.range(0) == 1) {
    view.scale *= 8;
    view.offsetX = kWidth / 2.0 - (500 - list.originX()) * view.scale;
    view.offsetY = kHeight / 2.0 + (30 - list.originY()) * view.scale;
  }
  for (auto _ : state) {
    DrawPicture(cairo, list, view, 1);
    cairo_surface_flush(surface);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.vertices().size()));
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}
BENCHMARK(DrawMillionSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A town of a million segments drawn street by street, as a model's
// entities come (each stroke's faces side by side): 400 streets of 625
// houses over 1600 by 900, fitting the window.
void FillTown(DisplayList& list) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.1, 0.9);
  const std::uint32_t layer = list.LayerIndex("MURI");
  for (int street = 0; street < 400; ++street) {
    for (int house = 0; house < 625; ++house) {
      const double x0 = house * 2.56 + unit(random), y0 = street * 2.25 + unit(random);
      const double w = unit(random) * 1.5, h = unit(random) * 1.2;
      const double xy[] = {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h};
      list.AddPolyline(xy, 4, true, (street / 10) % 3 == 0 ? 0xFF0000 : (house / 50) % 2 ? 0x0000FF : 0, layer);
    }
  }
}

// The desktop's full redraw of a million segments into the window's pixels
// (1920 by 1080, as the client area paints them) by arg 0 threads (1: one
// surface, as ever), of arg 1: 0 the town fitted, 1 the faces in no order
// over a thin strip (FaceCorners) fitted, 2 the strip zoomed in eight
// times. The strip's strokes each span most of its height: bands do not
// pay there, and it is drawn on one surface whatever the threads (a
// couple of bands at 8 threads for the zoomed strip).
void RedrawMillionSegments(benchmark::State& state) {
  DisplayList list;
  if (state.range(1) == 0) {
    FillTown(list);
  } else {
    FillList(list, FaceCorners());
  }
  constexpr int kWidth = 1920, kHeight = 1080;
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  View view = FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 20);
  if (state.range(1) == 2) {
    view.scale *= 8;
    view.offsetX = kWidth / 2.0 - (500 - list.originX()) * view.scale;
    view.offsetY = kHeight / 2.0 + (30 - list.originY()) * view.scale;
  }
  const DrawingThreads threads{static_cast<int>(state.range(0))};
  for (auto _ : state) {
    DrawPictureOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4, list, view, 1,
                        threads);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["bands"] =
      static_cast<double>(std::max<std::size_t>(PixelBands(list, view, kWidth, kHeight, 1, threads).size(), 2) - 1);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.vertices().size()));
}
BENCHMARK(RedrawMillionSegments)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1, 2}})
    ->ArgNames({"threads", "picture"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A PNG of the town 4000 pixels wide, written by arg 0 threads: the
// drawing in bands, the file's compression on one.
void PngOfMillionSegments(benchmark::State& state) {
  DisplayList list;
  FillTown(list);
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/quilmora-bench-" + std::to_string(::getpid()) + ".png";
  for (auto _ : state) {
    if (!WritePictureFile(list, path, PictureFormat::Png, PictureSize{4000}, {static_cast<int>(state.range(0))})) {
      state.SkipWithError("the PNG was not written");
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(PngOfMillionSegments)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same as an SVG and a PDF (arg 0: 0 SVG, 1 PDF): vector streams
// written in their order on one thread.
void PageOfMillionSegments(benchmark::State& state) {
  DisplayList list;
  FillTown(list);
  const bool pdf = state.range(0) == 1;
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/quilmora-bench-" + std::to_string(::getpid()) + (pdf ? ".pdf" : ".svg");
  for (auto _ : state) {
    if (!WritePictureFile(list, path, pdf ? PictureFormat::Pdf : PictureFormat::Svg, PictureSize{})) {
      state.SkipWithError("the page was not written");
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(PageOfMillionSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quilmora::picture

namespace quilmora::picture {
namespace {

// The desktop's preview: the model named by QUILMORA_BENCH_MODEL (the
// generated model of scripts/perf.sh) read once, then at each change of
// kind projected with the next kind and drawn into a screen-sized image, as
// the desktop program redraws it.
const char* BenchModel(benchmark::State& state) {
  const char* model = std::getenv("QUILMORA_BENCH_MODEL");
  if (model == nullptr) state.SkipWithError("QUILMORA_BENCH_MODEL names no model");
  return model;
}

void PreviewOfModel(benchmark::State& state) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  PreviewModel preview;
  ReadPreviewModel(model, preview);
  // The window's pixels, drawn as the main window draws them.
  constexpr int kWidth = 1920, kHeight = 1080;
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  ProjectionParams params{{0, 0, 0}, 1, SphereOrthographic};
  // The generated model's town lies ahead of a centre at its middle.
  params.centre = {500, -200, 10};
  params.radius = 100;
  int kind = 0;
  for (auto _ : state) {
    params.kind = static_cast<ProjectionKind>(1 + kind++ % 12);
    DisplayList list(kPreviewVertexBudget);
    preview.Draw(params, list);
    DrawPictureOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4, list,
                        FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 20), 1);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(PreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list alone, without the drawing: the projection and the shapes.
void PreviewListOfModel(benchmark::State& state) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  PreviewModel preview;
  ReadPreviewModel(model, preview);
  ProjectionParams params{{500, -200, 10}, 100, SphereOrthographic};
  int kind = 0;
  for (auto _ : state) {
    params.kind = static_cast<ProjectionKind>(1 + kind++ % 12);
    DisplayList list(kPreviewVertexBudget);
    preview.Draw(params, list);
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
    state.counters["segments"] = static_cast<double>(list.segmentsMet());
  }
}
BENCHMARK(PreviewListOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Curve mode's preview: at each change of kind, the run's pipeline without
// a file into the picture, at the tolerance for the window's pixels, and
// drawn into the window as PreviewOfModel draws.
void PipelinePreviewOfModel(benchmark::State& state, bool curves) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  constexpr int kWidth = 1920, kHeight = 1080;
  std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
  WorkingState run;
  run.curves.on = curves;
  run.params = {{500, -200, 10}, 100, SphereOrthographic};
  int kind = 0;
  std::size_t vertices = 0;
  for (auto _ : state) {
    run.params.kind = static_cast<ProjectionKind>(1 + kind++ % 12);
    DisplayList list(kPreviewVertexBudget);
    PictureBuilder builder(list);
    RunWithoutFile(run, PreviewTolerance(run.params, CurveTolerance(run), kWidth, kHeight), model, builder);
    builder.Finish();
    list.SetFrame(FrameOfKind(run.params));
    DrawPictureOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4, list,
                        FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 20), 1);
    benchmark::DoNotOptimize(pixels.data());
    vertices = list.vertices().size();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
void CurvePreviewOfModel(benchmark::State& state) { PipelinePreviewOfModel(state, true); }
BENCHMARK(CurvePreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();
// The default mode's run without a file into the picture, for comparison
// with the preview model's PreviewOfModel.
void PointStagePreviewOfModel(benchmark::State& state) { PipelinePreviewOfModel(state, false); }
BENCHMARK(PointStagePreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read of the model into its preview form: once per input model, when
// the kind dialog first opens.
void ReadPreviewOfModel(benchmark::State& state) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  std::size_t points = 0, shapes = 0;
  for (auto _ : state) {
    PreviewModel preview;
    ReadPreviewModel(model, preview);
    points = preview.points();
    shapes = preview.shapes();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(ReadPreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quilmora::picture
