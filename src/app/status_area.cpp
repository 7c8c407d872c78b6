/*
 * Draws the texts of a projection command straight onto the window's client area: the prompts, the
 * lines of a run and the closing report. The constructor measures the client area once, and the
 * later positions are offsets from statusBase_ and statusLeft_. During a run the events arrive as
 * OnStarted, OnReading, OnProgress and OnFinished; the first two store the view text, the input
 * size and the pacer's start time that the later ones rely on. The pacer decides which progress
 * events reach the canvas.
 */
#include "app/status_area.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <limits>
#include <string>

#include "platform/alerts.h"
#include "job/projection_job.h"
#include "params/parameter_values.h"
#include "run/record_lines.h"

namespace quilmora {
namespace {

constexpr std::int16_t kPromptX = 10;
constexpr int kLineSpacing = 20;

// Clamps instead of letting the cast wrap: 40000 becomes 32767, where a bare cast would give
// -25536 and put the text off the other side.
std::int16_t ToPixels(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

ShellCursors LoadShellCursors(platform::StatusCanvas& canvas) {
  return {canvas.LoadCursor(platform::CursorKind::Wait), canvas.LoadCursor(platform::CursorKind::Arrow)};
}

// A client area of 1000 by 700 gives a base of 530 and a left edge of 500 - 180 = 320. At a width
// of 300 the left edge would be -30, so 5 is used. A height of 100 gives a base of -70, which is
// kept as it is.
StatusArea::StatusArea(platform::StatusCanvas& canvas, const ShellCursors& cursors, platform::WindowId window)
    : canvas_(canvas), cursors_(cursors), window_(window) {
  const platform::ClientSize size = canvas.GetClientSize(window);
  width_ = ToPixels(size.width);
  height_ = ToPixels(size.height);
  statusBase_ = ToPixels(height_ - 170);
  statusLeft_ = ToPixels(std::max(width_ / 2 - 180, 5));
}

void StatusArea::DrawTextAt(std::int16_t x, std::int16_t y, std::string_view text) {
  canvas_.DrawText(window_, x, y, text);
}

void StatusArea::Clear() { canvas_.FillWhite(window_, platform::Rect{0, 0, width_, height_}); }

// With a base of 530 three lines land at 530, 550 and 570. The sum is kept in an int and narrowed
// for each line, so it cannot overflow the 16-bit coordinate.
void StatusArea::DrawPrompt(std::initializer_list<std::string_view> lines) {
  Clear();
  int y = statusBase_;
  for (std::string_view line : lines) {
    DrawTextAt(kPromptX, ToPixels(y), line);
    y += kLineSpacing;
  }
}

void StatusArea::PromptInputFile() {
  DrawPrompt({"INSERIRE IL NOME DEL FILE DXF CONTENENTE LE ENTITA' DEL MODELLO 3D DI PARTENZA.",
              "Inserire il nome del file di tipo DXF contenente entità 3D, definite dai codici",
              "DXF: 10, 11, 12, 13, 14, 15, 16 (rette, 3Dfacce, 3Dpoly, punti, mesh, ecc.)."});
}

void StatusArea::PromptOutputFile() {
  DrawPrompt({"INSERIRE IL NOME DEL FILE DXF DA CREARE, CONTENENTE LE ENTITA' DEL MODELLO 3D DI ARRIVO."});
}

void StatusArea::PromptParameters() {
  DrawPrompt({"INSERIRE X, Y, Z DEL CENTRO DI PROIEZIONE, IL RAGGIO E IL TIPO DI PROIEZIONE.",
              "IL PUNTO DIREZIONE E' FISSATO LUNGO LA DIREZIONE POSITIVA DELL'ASSE Y.",
              "IL PIANO FINALE DI RAPPRESENTAZIONE E' PARALLELO AL PIANO XZ."});
}

// The first line sits on the base and the detail 20 pixels lower, the same places as the first two
// lines of a prompt.
void StatusArea::ShowDone(std::string_view prefix, std::string_view path, std::string_view detail) {
  Clear();
  canvas_.DrawStatusLine(window_, kPromptX, statusBase_, prefix, path);
  if (!detail.empty()) canvas_.DrawStatusLine(window_, kPromptX, ToPixels(statusBase_ + kLineSpacing), detail, {});
}

// The alert comes before the clearing, so the area is wiped only after ShowAlert has returned. The
// reason, when there is one, follows the outcome text on a new line.
void ReportOutputNotCreated(platform::Platform& platform, StatusArea& area, const std::optional<Failure>& why) {
  std::string text(OutcomeText(JobEnd::OutputNotCreated));
  if (why) text += "\n" + DescribeFileFailure(*why);
  platform::ShowAlert(platform, text, "Proiezione file DXF", 3);
  area.Clear();
}

// Started at 50.0, it refuses until 51.0. A call at 51.2 is granted and moves the next moment to
// 51.3. That moment is counted from the call and not from the missed deadline, so a long pause is
// not followed by a burst of drawings.
bool ProgressPacer::Due(double now) {
  if (now < next_) return false;
  next_ = now + kInterval;
  shown_ = true;
  return true;
}

namespace {

// A steady clock does not jump when the system time is changed. Only differences between two
// readings have a meaning.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void StatusArea::OnStarted(const WorkingState& state) {
  // OnFinished receives only the summary, so what it needs from the working state is stored now.
  curveFlat_ = state.curves.flat;
  viewText_ = ViewSummaryText(state);
  canvas_.SetCursor(cursors_.wait);
  canvas_.DrawStatusLine(window_, 10, statusBase_, kInputModelLabel, state.inputDxfName.fileName());
  canvas_.DrawStatusLine(window_, 10, statusBase_ + 20, kOutputModelLabel, state.outputDxfName.fileName());
}

void StatusArea::OnReading(const WorkingState& state) {
  canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 80, "Leggo il file: ", state.inputDxfName.fileName());
  total_ = InputBytes(state);
  // The delay counts from the start of reading, not from OnStarted. Starting also clears the shown
  // mark, so progress drawn in an earlier run is not ended again in this one.
  pacer_.Start(clock_ ? clock_() : SteadySeconds());
}

// The total passed on is at least the bytes consumed, so the share cannot exceed the whole: 1200
// bytes read of a measured 1000 are shown as 1200 of 1200.
void StatusArea::OnProgress(std::uint64_t bytesConsumed) {
  if (pacer_.Due(clock_ ? clock_() : SteadySeconds()))
    canvas_.ShowProgress(window_, bytesConsumed, std::max<std::uint64_t>(total_, bytesConsumed));
}

// The end, and whether some point was left as it was or the model held no
// entities.
void StatusArea::OnFinished(const DxfRunSummary& summary) {
  // Progress is closed only if it was drawn; a run shorter than the pacer's delay has nothing to
  // end. With a base of 530 the closing lines then run from the warning at 390 through the end
  // text at 420 down to 510, just above the file names at 530 and 550.
  if (pacer_.shown()) canvas_.EndProgress(window_);
  canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 110,
                         std::string(24, ' ') + kEndText + std::string(32, ' '), {});
  // A model cut short says so above the end's line.
  if (const std::string warning = CutShortWarning(summary); !warning.empty())
    canvas_.DrawStatusLine(window_, kPromptX, statusBase_ - 140, warning, {});
  if (summary.curveMode) {
    // What curve mode read and wrote, over the "Leggo il file" line, and
    // what it left out behind the eye.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 80,
                           "  Entità lette: " + std::to_string(summary.entities) + ", scritte: " +
                               std::to_string(summary.entitiesWritten) + ", vertici scritti: " +
                               std::to_string(summary.verticesWritten) + std::string(40, ' '),
                           {});
    std::string leftOut;
    for (const auto& [type, count] : summary.leftOut) {
      leftOut += (leftOut.empty() ? " " : ", ") + type + " " + std::to_string(count);
    }
    // Those left out as malformed or cut short, apart.
    std::string malformed;
    for (const auto& [type, count] : summary.malformed) {
      malformed += (malformed.empty() ? " " : ", ") + type + " " + std::to_string(count);
    }
    // The list already starts with a blank, so the label needs only its colon. When nothing was
    // malformed the string stays empty and adds nothing to the line.
    if (!malformed.empty()) malformed = "; " + std::string(kMalformedLabel) + ":" + malformed;
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 60,
                           (leftOut.empty() ? "  Nessuna entità tralasciata dietro l'occhio"
                                            : "  Tralasciate dietro l'occhio:" + leftOut) +
                               malformed + std::string(60, ' '),
                           {});
    // What it copied as it was, below: the types it cannot project, the
    // references to undefined blocks, the hatches drawn without their fill.
    std::string copied;
    for (const auto& [type, count] : summary.copied) {
      copied += (copied.empty() ? " " : ", ") + type + " " + std::to_string(count);
    }
    // Undefined blocks join the same list, with the separator chosen by whether a type was listed
    // before them.
    if (summary.undefinedBlocks > 0) {
      copied += (copied.empty() ? " " : ", ") + std::string("blocchi non definiti ") +
                std::to_string(summary.undefinedBlocks);
    }
    // A line that is not empty starts with two blanks, whichever part came first; the step that
    // puts the note in front counts on this. Its substr(1) drops one of them, leaving a single
    // blank after the semicolon.
    std::string line = copied.empty() ? std::string() : "  Copiate senza proiezione:" + copied;
    if (summary.hatches > 0) {
      line += (line.empty() ? "  " : "; ") + std::string("tratteggi senza riempimento: ") +
              std::to_string(summary.hatches);
    }
    // A model without entities says so first, as the batch command does.
    if (const std::string_view note = NoEntitiesNote(summary); !note.empty())
      line = "  " + std::string(note) + (line.empty() ? "" : ";" + line.substr(1));
    // Drawn even when empty, so that text from an earlier run does not remain at this height.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 40, line, {});
    // The tolerance used, and whether the picture was written flat.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 20,
                           "  " + std::string(kCurveToleranceLabel) + ToleranceText(summary.tolerance) +
                               (curveFlat_ ? ". " + std::string(kFlatPictureText) : std::string()) +
                               (viewText_.empty() ? std::string() : ". " + viewText_),
                           {});
  } else if (SomeNotTransformedShown(summary)) {
    // Outside curve mode one line replaces "Leggo il file", and points left unchanged take
    // precedence over the note on a model without entities.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 80,
                           "  " + std::string(kSomeNotTransformedText) + std::string(50, ' '), {});
  } else if (const std::string_view note = NoEntitiesNote(summary); !note.empty()) {
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 80, "  " + std::string(note), {});
  } else {
    // With nothing to report, blanks still go over the reading line, which would otherwise suggest
    // that the file is being read.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 80, std::string(98, ' '), {});
  }
  // Where the eye looked, when not straight along +Y: a saved aim comes back
  // on the next run from the same parameter file.
  if (!summary.curveMode && !viewText_.empty()) {
    // In curve mode the view text is part of the tolerance line, so it gets a line of its own only
    // here.
    canvas_.DrawStatusLine(window_, statusLeft_, statusBase_ - 60, "  " + viewText_ + std::string(60, ' '), {});
  }
  // The wait cursor set in OnStarted lasts until the closing lines are drawn.
  canvas_.SetCursor(cursors_.arrow);
}

}  // namespace quilmora
