#include "cli/batch_command.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/progress_bar.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "params/working_state.h"
#include "run/dxf_transformer.h"

namespace quilmora::cli {
namespace {

namespace fs = std::filesystem;

// The command has no window: the run's status lines and cursors go nowhere,
// and its results are printed instead.
class NoCanvas : public platform::StatusCanvas {
 public:
  platform::ClientSize GetClientSize(platform::WindowId) override { return {}; }
  void DrawText(platform::WindowId, int, int, std::string_view) override {}
  void DrawStatusLine(platform::WindowId, int, int, std::string_view, std::string_view) override {}
  void FillWhite(platform::WindowId, const platform::Rect&) override {}
  platform::CursorHandle LoadCursor(platform::CursorKind) override { return 0; }
  void SetCursor(platform::CursorHandle) override {}
};

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void PrintResult(std::string_view label, std::string_view value) {
  std::printf("%.*s%.*s\n", static_cast<int>(label.size()), label.data(), static_cast<int>(value.size()),
              value.data());
}

std::string Shown(const WorkingName& name) { return std::string(name.fileName()); }

int NoSuchFile(const WorkingName& name) {
  PrintError("NON ESISTE il file: " + Shown(name));
  return kExitNoInput;
}

// A name that exists in any form, a dangling symbolic link included: the
// command replaces nothing without --force.
bool Exists(const WorkingName& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(fs::path(name.fileName()), error));
}

}  // namespace

int RunBatchCommand(const BatchRequest& request) {
  WorkingState state;

  // As the menu load command: the chosen parameter file first.
  if (request.parameterFile) {
    state.parameterName = DeriveWorkingName(*request.parameterFile, "prp");
    if (!CanOpenForReading(state.parameterName.text())) return NoSuchFile(state.parameterName);
    state.parametersLoaded = true;
    RestoreParameterFile(state);
  }

  state.inputDxfName = DeriveWorkingName(request.input, "dxf");
  state.historyName = DeriveWorkingName(request.input, "hst");
  if (!CanOpenForReading(state.inputDxfName.text())) return NoSuchFile(state.inputDxfName);

  state.outputDxfName = DeriveWorkingName(request.output, "dxf");
  state.parameterName = DeriveWorkingName(request.output, "prp");
  state.listingName = DeriveWorkingName(request.output, "cdr");
  // Also another path to the same file: projecting a model onto itself would
  // empty it before it is read.
  if (state.outputDxfName == state.inputDxfName ||
      NameTheSameFile(state.outputDxfName.text(), state.inputDxfName.text())) {
    PrintError("Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando.");
    return kExitCannotCreate;
  }
  if (!request.force && Exists(state.outputDxfName)) {
    PrintError("Un file DXF con questo nome esiste già: " + Shown(state.outputDxfName) +
               ". Usare --force per sostituirlo.");
    return kExitCannotCreate;
  }

  // The parameters: those saved beside the output unless a file was loaded,
  // then the options. All are checked before any file is changed.
  if (!state.parametersLoaded && CanOpenForReading(state.parameterName.text())) RestoreParameterFile(state);
  if (request.kind) state.params.kind = *request.kind;
  if (request.centre) state.params.centre = *request.centre;
  if (request.radius) state.params.radius = *request.radius;
  if (!(state.params.radius > 0)) {
    PrintError("Il raggio deve essere positivo e maggiore di zero");
    return kExitUsage;
  }

  if (!CanCreate(state.outputDxfName.text())) {
    PrintError("Non ho creato il file DXF di uscita.");
    return kExitCannotCreate;
  }
  SaveParameterFile(state);

  state.pointListing = request.listing;
  std::error_code sizeError;
  const std::uintmax_t size = fs::file_size(fs::path(state.inputDxfName.fileName()), sizeError);
  ProgressBar progress(sizeError ? 0 : size);
  NoCanvas canvas;
  const DxfRunSummary summary = TransformDxf(state, canvas, platform::kNoWindow, 5, 0,
                                             progress.shown() ? &progress : nullptr);
  progress.Finish();

  PrintResult("File modello 3D di ingresso: ", Shown(state.inputDxfName));
  PrintResult("File modello 3D di uscita: ", Shown(state.outputDxfName));
  PrintResult("File storico: ", Shown(state.historyName));
  PrintResult("File parametri: ", Shown(state.parameterName));
  if (state.pointListing) PrintResult("File punti: ", Shown(state.listingName));
  PrintResult("Tipo proiezione: ", ProjectionKindName(state.params.kind));
  PrintResult("Punti elaborati: ", std::to_string(summary.pointCount));
  if (summary.someNotTransformed) {
    PrintResult("Punti non trasformati: ", std::to_string(summary.notTransformed));
  }
  PrintResult("", "F I N E     E L A B O R A Z I O N E");
  if (summary.someNotTransformed) PrintResult("", "ALCUNI PUNTI NON SONO STATI TRASFORMATI");
  return 0;
}

}  // namespace quilmora::cli
