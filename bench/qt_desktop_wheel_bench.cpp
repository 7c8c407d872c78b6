// The desktop's first reaction on the real Qt widgets: a wheel step over
// the picture of a run in the main window's client area, and a keystroke in
// the radius field of the centre dialog while a preview is computed, on the
// model named by QUILMORA_BENCH_MODEL (offscreen unless QT_QPA_PLATFORM
// names another platform).
//
// "handled": the event sent and back (sendEvent returns); "reaction": that
// and the widgets it changed painted (repaint, which runs the paint event
// at once); "settled": until the full drawing (the wheel) or the new
// preview (the keystroke) is on the event loop and painted; "longest
// block": the longest the event loop was kept from an event meanwhile
// (the lateness of a timer due every 2 ms), the most that an event coming
// at the worst moment would wait.
//
//   QUILMORA_BENCH_MODEL=/tmp/model-200.dxf build/bin/quilmora_qt_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_picture.h"
#include "app/parameter_dialogs.h"
#include "app/shell_window.h"
#include "app/status_area.h"
#include "params/working_name.h"
#include "picture/picture_builder.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_platform.h"
#include "run/projection_run.h"
#include "textio/stop.h"

namespace quilmora {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The client area's size, as on a window of a 1600 x 1000 screen's worth.
constexpr int kAreaWidth = 1600, kAreaHeight = 1000;

// The generated model's town: the centre and radius of scripts/perf.sh.
ProjectionParams TownParams() { return {{500, -200, 20}, 100, SphereOrthographic}; }

// One main window for every benchmark, and each mode's run of the model
// made once.
struct Desk {
  std::unique_ptr<QTemporaryDir> outputs;
  std::unique_ptr<platform::QtPlatform> platform;
  WorkingState state;
  std::unique_ptr<ShellWindow> shell;
  std::unique_ptr<DesktopPicture> picture;
  std::map<bool, std::shared_ptr<picture::DisplayList>> runs;

  platform::ClientArea* Area() const { return platform->mainWindow()->statusArea(); }
};

// Made at the first benchmark, gone before the application.
std::unique_ptr<Desk> theDesk;

Desk& TheDesk() {
  if (theDesk == nullptr) {
    theDesk = std::make_unique<Desk>();
    Desk& made = *theDesk;
    made.outputs = std::make_unique<QTemporaryDir>();
    made.platform = std::make_unique<platform::QtPlatform>();
    made.shell = std::make_unique<ShellWindow>(made.state, *made.platform);
    made.shell->Create();
    made.picture = std::make_unique<DesktopPicture>(*made.platform);
    made.picture->SetWindow(made.shell->window());
    // Out of its maximized state, sized so that its client area is 1600 x
    // 1000.
    platform::ShellMainWindow* main = made.platform->mainWindow();
    main->showNormal();
    for (int i = 0; i < 5 && made.Area()->size() != QSize(kAreaWidth, kAreaHeight); ++i) {
      main->resize(main->size() + QSize(kAreaWidth, kAreaHeight) - made.Area()->size());
      QElapsedTimer settle;
      settle.start();
      while (settle.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  return *theDesk;
}

const char* BenchModel(benchmark::State& state) {
  const char* model = std::getenv("QUILMORA_BENCH_MODEL");
  if (model == nullptr) state.SkipWithError("QUILMORA_BENCH_MODEL names no model");
  return model;
}

// Turns the event loop until `done` holds; returns the longest the loop
// was kept from an event meanwhile: the largest lateness of a timer due
// every kProbeMs (the wait for work off the loop is not counted: the loop
// sleeps, and the timer wakes it).
constexpr int kProbeMs = 2;
template <typename Done>
double TurnUntil(const Done& done) {
  double longest = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(kProbeMs);
  auto last = Clock::now();
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    longest = std::max(longest, Ms(now - last) - kProbeMs);
    last = now;
  });
  probe.start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  longest = std::max(longest, Ms(Clock::now() - last) - kProbeMs);
  return std::max(0.0, longest);
}
void TurnFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// The run of the model in the mode asked for, as the projection command
// makes it, its picture shown fitted in the area (the milliseconds of
// showing it, which draws it whole on the event loop, in `shownMs`); false
// (and the state skipped) when it cannot be made.
bool ShowRunOfModel(benchmark::State& state, bool curves, double& shownMs) {
  const char* model = BenchModel(state);
  if (model == nullptr) return false;
  Desk& desk = TheDesk();
  if (desk.Area()->size() != QSize(kAreaWidth, kAreaHeight)) {
    state.SkipWithError("the client area could not be sized to 1600 x 1000");
    return false;
  }
  WorkingState& run = desk.state;
  run.params = TownParams();
  run.params.kind = static_cast<ProjectionKind>(9);
  run.curves.on = curves;
  if (desk.runs.count(curves) == 0) {
    const std::string output = QDir(desk.outputs->path()).filePath(QStringLiteral("uscita")).toStdString();
    run.inputDxfName = DeriveWorkingName(model, "dxf");
    run.historyName = DeriveWorkingName(model, "hst");
    run.outputDxfName = DeriveWorkingName(output, "dxf");
    run.parameterName = DeriveWorkingName(output, "prp");
    run.listingName = DeriveWorkingName(output, "cdr");
    std::shared_ptr<picture::DisplayList> list = desk.picture->NewRunPicture();
    picture::PictureBuilder builder(*list);
    StatusArea lines(*desk.platform, desk.shell->cursors(), desk.shell->window());
    if (const std::optional<Failure> failure = CatchFailure([&] { TransformDxf(run, lines, &builder); })) {
      state.SkipWithError(("the run stopped with failure " + std::to_string(failure->failureNumber)).c_str());
      return false;
    }
    builder.Finish();
    // The output itself is of no more use, only its picture.
    std::error_code ignored;
    std::filesystem::remove(output + ".dxf", ignored);
    desk.runs[curves] = std::move(list);
  }
  const auto start = Clock::now();
  desk.picture->ShowRun(desk.runs[curves], run.params, run.curves);
  shownMs = Ms(Clock::now() - start);
  TurnUntil([&] { return !desk.Area()->redrawPending(); });
  return true;
}

// A wheel step of one notch (in or out) over the middle of the picture.
void SendWheelStep(platform::ClientArea& area, bool in) {
  const QPointF at = QRectF(area.PictureRect()).center();
  QWheelEvent event(at, area.mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&area, &event);
}

// Each round a wheel step, in and out by turns; with `secondStep`, a second
// step kRedrawDelayMs + 10 ms after the first, while the full drawing for
// the first is made in the background (the figures are the second's; the
// rounds where the drawing had already ended are counted apart).
void WheelStep(benchmark::State& state, bool curves, bool secondStep) {
  double shown = 0;
  if (!ShowRunOfModel(state, curves, shown)) return;
  platform::ClientArea& area = *TheDesk().Area();
  double handled = 0, reaction = 0, worst = 0, settled = 0, longest = 0;
  int rounds = 0, overtaken = 0;
  bool in = true;
  for (auto _ : state) {
    if (secondStep) {
      SendWheelStep(area, in);
      area.repaint();
      in = !in;
      TurnFor(platform::ClientArea::kRedrawDelayMs + 10);
      if (area.redrawPending()) ++overtaken;
    }
    const auto start = Clock::now();
    SendWheelStep(area, in);
    const auto taken = Clock::now();
    area.repaint();
    const auto painted = Clock::now();
    in = !in;
    longest = std::max(longest, TurnUntil([&] { return !area.redrawPending(); }));
    area.repaint();
    const auto drawn = Clock::now();
    handled += Ms(taken - start);
    reaction += Ms(painted - start);
    worst = std::max(worst, Ms(painted - start));
    settled += Ms(drawn - start);
    ++rounds;
  }
  if (rounds == 0) return;
  state.counters["handled_ms"] = handled / rounds;
  state.counters["reaction_ms"] = reaction / rounds;
  state.counters["worst_reaction_ms"] = worst;
  state.counters["settled_ms"] = settled / rounds;
  state.counters["longest_block_ms"] = longest;
  state.counters["picture_shown_ms"] = shown;
  if (secondStep) state.counters["during_redraw"] = overtaken;
}

void WheelStepOnRun(benchmark::State& state) { WheelStep(state, false, false); }
void WheelStepOnCurveRun(benchmark::State& state) { WheelStep(state, true, false); }
void WheelStepDuringRedrawOnRun(benchmark::State& state) { WheelStep(state, false, true); }
void WheelStepDuringRedrawOnCurveRun(benchmark::State& state) { WheelStep(state, true, true); }
BENCHMARK(WheelStepOnRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(WheelStepOnCurveRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(WheelStepDuringRedrawOnRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(WheelStepDuringRedrawOnCurveRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void SendKey(QWidget& widget, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &release);
}

// The centre dialog open with its preview, as the projection command opens
// it after the kind dialog; the radius field holds "1". Each round a digit
// typed behind it (its preview begins) and, while that preview is
// computed, Backspace: the figures of both keystrokes, the settled ones
// from the second (its preview waits for the first to stop, then is
// computed and shown).
void KeystrokeInCentreDialog(benchmark::State& state, bool curves) {
  const char* model = BenchModel(state);
  if (model == nullptr) return;
  Desk& desk = TheDesk();
  platform::ClientArea& area = *desk.Area();
  WorkingState edited;
  edited.params = TownParams();
  CurveSettings curveSettings;
  curveSettings.on = curves;
  ParameterPreview observer(*desk.picture, model, edited.params, ParameterPreview::OfCentreAndRadius, curveSettings);
  double first = 0, worstFirst = 0, second = 0, worstSecond = 0, settled = 0, longest = 0;
  int rounds = 0, pendingAtSecond = 0;
  bool found = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || found) return;
    found = true;
    poll.stop();
    auto* radius = dialog->findChild<QLineEdit*>(QStringLiteral("1553"));
    if (radius == nullptr) {
      state.SkipWithError("the centre dialog has no radius field");
      dialog->reject();
      return;
    }
    radius->setFocus();
    radius->setText(QStringLiteral("1"));
    radius->end(false);
    TurnUntil([&] { return !desk.picture->previewPending(); });
    int digit = 0;
    for (auto _ : state) {
      const QString typed = QString::number(1 + digit++ % 9);
      auto start = Clock::now();
      SendKey(*radius, static_cast<Qt::Key>(Qt::Key_0 + typed.toInt()), typed);
      radius->repaint();
      area.repaint();
      const double one = Ms(Clock::now() - start);
      if (desk.picture->previewPending()) ++pendingAtSecond;
      start = Clock::now();
      SendKey(*radius, Qt::Key_Backspace, QString());
      radius->repaint();
      area.repaint();
      const double two = Ms(Clock::now() - start);
      longest = std::max(longest, TurnUntil([&] { return !desk.picture->previewPending(); }));
      area.repaint();
      settled += Ms(Clock::now() - start);
      first += one;
      worstFirst = std::max(worstFirst, one);
      second += two;
      worstSecond = std::max(worstSecond, two);
      ++rounds;
    }
    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("2"))) cancel->click();
    else dialog->reject();
  });
  poll.start();
  EditCentreAndRadius(edited, *desk.platform, desk.shell->window(), &observer);
  desk.picture->EndPreview();
  TurnUntil([&] { return !area.redrawPending(); });
  if (!found) state.SkipWithError("the centre dialog never opened");
  if (rounds == 0) return;
  state.counters["first_key_reaction_ms"] = first / rounds;
  state.counters["worst_first_key_ms"] = worstFirst;
  state.counters["pending_key_reaction_ms"] = second / rounds;
  state.counters["worst_pending_key_ms"] = worstSecond;
  state.counters["settled_ms"] = settled / rounds;
  state.counters["longest_block_ms"] = longest;
  state.counters["pending_at_second_key"] = pendingAtSecond;
}
void KeystrokeInCentreDialogPreview(benchmark::State& state) { KeystrokeInCentreDialog(state, false); }
void KeystrokeInCentreDialogCurvePreview(benchmark::State& state) { KeystrokeInCentreDialog(state, true); }
BENCHMARK(KeystrokeInCentreDialogPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(KeystrokeInCentreDialogCurvePreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace quilmora

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What Qt keeps between runs (the window's settings) goes to a home of
  // the benchmark's own.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    const QString place = QDir(home.path()).filePath(QString::fromLatin1(variable).toLower());
    QDir().mkpath(place);
    qputenv(variable, QFile::encodeName(place));
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quilmora::theDesk.reset();
  return 0;
}
