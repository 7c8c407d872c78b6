// The desktop's preview as the window meets it: the answer to a change
// (the request taken, the note shown) and the settled preview (computed off
// the event loop, back on it, drawn into the window's pixels), on the model
// named by QUILMORA_BENCH_MODEL.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/desktop_picture.h"
#include "picture/picture_render.h"

namespace quilmora {
namespace {

// A platform with a real worker thread and an event loop that the
// benchmark turns by hand; only the picture is of interest.
class BenchPlatform final : public platform::Platform {
 public:
  // One worker kept for all the work, as the Qt platform's pool keeps its
  // threads.
  BenchPlatform()
      : worker_([this] {
          for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return ending_ || !work_.empty(); });
            if (work_.empty()) return;
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            lock.unlock();
            work();
          }
        }) {}
  ~BenchPlatform() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    ready_.notify_all();
    worker_.join();
  }
  // Runs what is posted until `until` holds.
  void Turn(const std::function<bool()>& until) {
    while (!until()) {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&] { return !posted_.empty(); });
      std::function<void()> task = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      task();
    }
  }
  std::shared_ptr<const platform::PictureSource> shown;
  std::string note;
  int pictures = 0;
  int parts = 0;

  void RunInBackground(std::function<void()> work) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    work_.push_back(std::move(work));
    ready_.notify_all();
  }
  void PostToEventLoop(std::function<void()> task) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(task));
    ready_.notify_all();
  }
  void ShowPicture(platform::WindowId, std::shared_ptr<const platform::PictureSource> source,
                   std::string_view text) override {
    shown = std::move(source);
    note = std::string(text);
    ++pictures;
    if (note.starts_with("Anteprima parziale")) ++parts;
  }
  void ShowPictureNote(platform::WindowId, std::string_view text) override { note = std::string(text); }

  platform::ClientSize GetClientSize(platform::WindowId) override { return {1920, 1080}; }
  void DrawText(platform::WindowId, int, int, std::string_view) override {}
  void DrawStatusLine(platform::WindowId, int, int, std::string_view, std::string_view) override {}
  void FillWhite(platform::WindowId, const platform::Rect&) override {}
  platform::CursorHandle LoadCursor(platform::CursorKind) override { return 1; }
  void SetCursor(platform::CursorHandle) override {}
  int MessageBox(platform::WindowId, std::string_view, std::string_view, platform::MessageIcon,
                 platform::MessageButtons) override {
    return platform::kButtonOk;
  }
  void AlertBeep(platform::AlertKind) override {}
  platform::WindowId ActiveWindow() override { return 1; }
  bool FileOpenDialog(platform::WindowId, std::string&) override { return false; }
  int RunModalDialog(const platform::DialogTemplate&, platform::WindowId, platform::TransferRecord&) override {
    return platform::kButtonCancel;
  }
  platform::WindowId CreateMainWindow(std::string_view, std::string_view, const platform::MenuTemplate&,
                                      platform::MainWindowEvents&) override {
    return 1;
  }
  void ShowMaximized(platform::WindowId) override {}
  void SetMenuCheck(platform::WindowId, int, bool) override {}
  void RequestClose(platform::WindowId) override {}
  int RunEventLoop() override { return 0; }
  void OpenHelpIndex(platform::WindowId, std::string_view) override {}

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> posted_;
  std::deque<std::function<void()>> work_;
  bool ending_ = false;
  std::thread worker_;
};

const char* BenchModel(benchmark::State& state) {
  const char* model = std::getenv("QUILMORA_BENCH_MODEL");
  if (model == nullptr) state.SkipWithError("QUILMORA_BENCH_MODEL names no model");
  return model;
}

// The window's pixels, painted as the main window paints the picture shown.
void Paint(const platform::PictureSource& source, std::vector<std::uint32_t>& pixels) {
  constexpr int kWidth = 1920, kHeight = 1080;
  pixels.resize(std::size_t{kWidth} * kHeight);
  source.Paint(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4,
               source.FitView(kWidth, kHeight, 20), 1);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One change of kind a round, the centre and radius of the generated
// model's town. "reaction": Preview's return (the request taken, the note
// shown: the event loop is free again); "settled": the new picture back on
// the event loop and painted; "first part" (curve mode): the first part
// shown. The model's first read (default mode) is before the rounds.
void DesktopPreview(benchmark::State& state, bool curves, bool parts = true) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  BenchPlatform platform;
  std::vector<std::uint32_t> pixels;
  double reaction = 0, settled = 0, firstPart = 0, worstReaction = 0;
  int parted = 0;
  {
    DesktopPicture picture(platform);
    picture.SetWindow(1);
    if (!parts) picture.SetPartEvery(std::chrono::hours(1));
    CurveSettings curveSettings;
    curveSettings.on = curves;
    ProjectionParams params{{500, -200, 10}, 100, SphereOrthographic};
    picture.Preview(model, params, curveSettings);
    platform.Turn([&] { return !picture.previewPending(); });
    int kind = 1;
    for (auto _ : state) {
      params.kind = static_cast<ProjectionKind>(1 + kind++ % 12);
      const int parts = platform.parts;
      const auto start = std::chrono::steady_clock::now();
      picture.Preview(model, params, curveSettings);
      const double took = Seconds(std::chrono::steady_clock::now() - start);
      reaction += took;
      worstReaction = std::max(worstReaction, took);
      bool partSeen = false;
      platform.Turn([&] {
        if (!partSeen && platform.parts > parts) {
          partSeen = true;
          firstPart += Seconds(std::chrono::steady_clock::now() - start);
          ++parted;
        }
        return !picture.previewPending();
      });
      if (platform.shown != nullptr) Paint(*platform.shown, pixels);
      settled += Seconds(std::chrono::steady_clock::now() - start);
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["reaction_ms"] = 1000 * reaction / rounds;
  state.counters["worst_reaction_ms"] = 1000 * worstReaction;
  state.counters["settled_ms"] = 1000 * settled / rounds;
  if (parted > 0) state.counters["first_part_ms"] = 1000 * firstPart / parted;
}
void DesktopPreviewOfModel(benchmark::State& state) { DesktopPreview(state, false); }
BENCHMARK(DesktopPreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();
void DesktopCurvePreviewOfModel(benchmark::State& state) { DesktopPreview(state, true); }
BENCHMARK(DesktopCurvePreviewOfModel)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same without parts: what showing them costs.
void DesktopCurvePreviewWithoutParts(benchmark::State& state) { DesktopPreview(state, true, false); }
BENCHMARK(DesktopCurvePreviewWithoutParts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quilmora
