/*
 * Draws a projection command's prompts and the lines of its run on a canvas, using free functions
 * that take the measured area as a plain value. MeasureStatusArea comes first, and its result is
 * handed to the prompts and to the clearing, so they agree on one geometry until someone measures
 * again. RunStatusLines follows the run from OnStarted to OnFinished and places its lines relative
 * to base_ and left_. OnReading has to precede OnProgress, since it sets the total and starts the
 * pacer that limits how often progress is drawn.
 */
#include "app/status_display.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>

#include "platform/alerts.h"

namespace quilmora {
namespace {

constexpr std::int16_t kPromptX = 10;
constexpr int kLineSpacing = 20;

// Values outside the 16-bit range stop at its ends: -40000 becomes -32768 instead of wrapping to
// 25536.
std::int16_t ToPixels(int value) {
  return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

// Clearing first removes the previous prompt, which may have had more lines than this one. The y
// position grows as an int and is clamped only when a line is drawn.
void DrawPrompt(platform::StatusCanvas& canvas, const StatusArea& area, std::initializer_list<std::string_view> lines) {
  ClearStatusArea(canvas, area);
  int y = area.statusBase;
  for (std::string_view line : lines) {
    DrawTextAt(canvas, area.window, kPromptX, ToPixels(y), line);
    y += kLineSpacing;
  }
}

}  // namespace

ShellCursors LoadShellCursors(platform::StatusCanvas& canvas) {
  return {canvas.LoadCursor(platform::CursorKind::Wait), canvas.LoadCursor(platform::CursorKind::Arrow)};
}

// Width and height are clamped before the positions are derived, so the later subtractions work on
// small numbers. A client area of 800 by 600 gives a base of 430 and a left edge of 400 - 180 =
// 220; below a width of 370 the left edge stays at 5.
StatusArea MeasureStatusArea(platform::StatusCanvas& canvas, platform::WindowId window) {
  const platform::ClientSize size = canvas.GetClientSize(window);
  StatusArea area;
  area.window = window;
  area.width = ToPixels(size.width);
  area.height = ToPixels(size.height);
  area.statusBase = ToPixels(area.height - 170);
  area.statusLeft = ToPixels(std::max(area.width / 2 - 180, 5));
  return area;
}

void DrawTextAt(platform::StatusCanvas& canvas, platform::WindowId window, std::int16_t x, std::int16_t y,
                std::string_view text) {
  canvas.DrawText(window, x, y, text);
}

// Fills the size stored in the area, not the window's current one, so after an enlargement the
// added strip is left untouched.
void ClearStatusArea(platform::StatusCanvas& canvas, const StatusArea& area) {
  canvas.FillWhite(area.window, platform::Rect{0, 0, area.width, area.height});
}

void PromptInputFile(platform::StatusCanvas& canvas, const StatusArea& area) {
  DrawPrompt(canvas, area,
             {"INSERIRE IL NOME DEL FILE DXF CONTENENTE LE ENTITA' DEL MODELLO 3D DI PARTENZA.",
              "Inserire il nome del file di tipo DXF contenente entità 3D, definite dai codici",
              "DXF: 10, 11, 12, 13, 14, 15, 16 (rette, 3Dfacce, 3Dpoly, punti, mesh, ecc.)."});
}

void PromptOutputFile(platform::StatusCanvas& canvas, const StatusArea& area) {
  DrawPrompt(canvas, area,
             {"INSERIRE IL NOME DEL FILE DXF DA CREARE, CONTENENTE LE ENTITA' DEL MODELLO 3D DI ARRIVO."});
}

void PromptParameters(platform::StatusCanvas& canvas, const StatusArea& area) {
  DrawPrompt(canvas, area,
             {"INSERIRE X, Y, Z DEL CENTRO DI PROIEZIONE, IL RAGGIO E IL TIPO DI PROIEZIONE.",
              "IL PUNTO DIREZIONE E' FISSATO LUNGO LA DIREZIONE POSITIVA DELL'ASSE Y.",
              "IL PIANO FINALE DI RAPPRESENTAZIONE E' PARALLELO AL PIANO XZ."});
}

// The area is cleared after ShowAlert returns, so a prompt drawn earlier is not wiped before the
// alert is raised.
void ReportOutputNotCreated(platform::Platform& platform, const StatusArea& area) {
  platform::ShowAlert(platform, "Non ho creato il file DXF di uscita.", "Proiezione file DXF", 3);
  ClearStatusArea(platform, area);
}

// The first drawing waits for the moment set by Start, and each granted one pushes the next at
// least kInterval away: granted at 12.34, it refuses until 12.44. A refusal changes nothing, so it
// may be asked as often as data arrives.
bool ProgressPacer::Due(double now) {
  if (now < next_) return false;
  next_ = now + kInterval;
  shown_ = true;
  return true;
}

namespace {

// Counts from the steady clock's own starting point, so the value serves for measuring intervals
// and not as a time of day.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The two file names take the base line and the one 20 pixels below; the lines drawn later all lie
// above them and leave them readable.
void RunStatusLines::OnStarted(const WorkingState& state) {
  canvas_.SetCursor(cursors_.wait);
  canvas_.DrawStatusLine(window_, 10, base_, "File modello 3D di ingresso: ", state.inputDxfName.fileName());
  canvas_.DrawStatusLine(window_, 10, base_ + 20, "File modello 3D di uscita: ", state.outputDxfName.fileName());
}

void RunStatusLines::OnReading(const WorkingState& state) {
  canvas_.DrawStatusLine(window_, left_, base_ - 80, "Leggo il file: ", state.inputDxfName.fileName());
  std::error_code error;
  // The overload with an error code reports a missing or unreadable file without throwing, so a
  // failed size query does not break off the run.
  const std::uintmax_t size = std::filesystem::file_size(std::string(state.inputDxfName.fileName()), error);
  // On error file_size returns the largest possible value, which would make progress look stuck at
  // nothing. Zero is stored instead, and OnProgress then uses the bytes consumed as the total.
  total_ = error ? 0 : size;
  // A clock that was set replaces the steady one. OnProgress makes the same choice, so both
  // readings come from one source and can be compared.
  pacer_.Start(clock_ ? clock_() : SteadySeconds());
}

// Events that come too early are dropped, not queued: the next one granted carries the newer byte
// count. With a total of 0 and 500 bytes consumed, 500 of 500 is shown.
void RunStatusLines::OnProgress(std::uint64_t bytesConsumed) {
  if (pacer_.Due(clock_ ? clock_() : SteadySeconds()))
    canvas_.ShowProgress(window_, bytesConsumed, std::max<std::uint64_t>(total_, bytesConsumed));
}

// The end, and whether some point was left as it was or the model held no
// entities.
void RunStatusLines::OnFinished(const DxfRunSummary& summary) {
  // The pacer remembers whether progress was ever drawn, so EndProgress is paired with at least
  // one ShowProgress.
  if (pacer_.shown()) canvas_.EndProgress(window_);
  canvas_.DrawStatusLine(window_, left_, base_ - 110,
                         std::string(24, ' ') + "F I N E     E L A B O R A Z I O N E" + std::string(32, ' '), {});
  if (summary.curveMode) {
    // What curve mode read and wrote, over the "Leggo il file" line, and
    // what it left out behind the eye.
    canvas_.DrawStatusLine(window_, left_, base_ - 80,
                           "  Entità lette: " + std::to_string(summary.entities) + ", scritte: " +
                               std::to_string(summary.entitiesWritten) + ", vertici scritti: " +
                               std::to_string(summary.verticesWritten) + std::string(40, ' '),
                           {});
    std::string leftOut;
    for (const auto& [type, count] : summary.leftOut) {
      leftOut += (leftOut.empty() ? " " : ", ") + type + " " + std::to_string(count);
    }
    canvas_.DrawStatusLine(window_, left_, base_ - 60,
                           (leftOut.empty() ? "  Nessuna entità tralasciata dietro l'occhio"
                                            : "  Tralasciate dietro l'occhio:" + leftOut) +
                               std::string(60, ' '),
                           {});
    // What it copied as it was, below: the types it cannot project, the
    // references to undefined blocks, the hatches drawn without their fill.
    std::string copied;
    for (const auto& [type, count] : summary.copied) {
      copied += (copied.empty() ? " " : ", ") + type + " " + std::to_string(count);
    }
    // The count of undefined blocks is appended as one more item, and a count of zero is not
    // mentioned.
    if (summary.undefinedBlocks > 0) {
      copied += (copied.empty() ? " " : ", ") + std::string("blocchi non definiti ") +
                std::to_string(summary.undefinedBlocks);
    }
    // The heading appears only when something was copied. If there are only hatches, their text
    // opens the line with two blanks; otherwise it follows after a semicolon, as in "  Copiate
    // senza proiezione: TEXT 2; tratteggi senza riempimento: 1".
    std::string line = copied.empty() ? std::string() : "  Copiate senza proiezione:" + copied;
    if (summary.hatches > 0) {
      line += (line.empty() ? "  " : "; ") + std::string("tratteggi senza riempimento: ") +
              std::to_string(summary.hatches);
    }
    // An empty line is drawn as well, to cover what an earlier run may have put here.
    canvas_.DrawStatusLine(window_, left_, base_ - 40, line, {});
  } else if (summary.someNotTransformed) {
    // This case is tested before the one for a model without entities, so when both hold only the
    // unchanged points are told.
    canvas_.DrawStatusLine(window_, left_, base_ - 80,
                           "  ALCUNI PUNTI NON SONO STATI TRASFORMATI" + std::string(50, ' '), {});
  } else if (const std::string_view note = NoEntitiesNote(summary); !note.empty()) {
    canvas_.DrawStatusLine(window_, left_, base_ - 80, "  " + std::string(note), {});
  } else {
    // The blanks take the place of the reading line when there is nothing to tell.
    canvas_.DrawStatusLine(window_, left_, base_ - 80, std::string(98, ' '), {});
  }
  // The arrow returns last, after the closing lines have been passed to the canvas.
  canvas_.SetCursor(cursors_.arrow);
}

}  // namespace quilmora
