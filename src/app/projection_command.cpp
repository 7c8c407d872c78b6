#include "app/projection_command.h"

#include "app/parameter_dialogs.h"
#include "app/status_display.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "platform/alerts.h"
#include "run/dxf_transformer.h"

namespace quilmora {
namespace {

constexpr const char* kDxfFilter = "*.dxf";

// Asks until an existing input is chosen; false when the user cancels.
bool ChooseInput(WorkingState& state, platform::Platform& platform, const StatusArea& area,
                 std::string& fileName) {
  for (;;) {
    PromptInputFile(platform, area);
    fileName = kDxfFilter;
    if (!platform.FileOpenDialog(area.window, fileName)) {
      ClearStatusArea(platform, area);
      return false;
    }
    state.inputDxfName = DeriveWorkingName(fileName, "dxf");
    state.historyName = DeriveWorkingName(fileName, "hst");
    if (CanOpenForReading(state.inputDxfName.fileName())) return true;
    platform::ShowAlertWithName(platform, "NON ESISTE il file: ", state.inputDxfName.text(), "File modello 3D", 3);
  }
}

// Asks until an output is settled and created empty; false when the command
// ends (the message has been shown).
bool ChooseOutput(WorkingState& state, platform::Platform& platform, const StatusArea& area,
                  std::string& fileName) {
  PromptOutputFile(platform, area);
  for (;;) {
    fileName = kDxfFilter;
    if (!platform.FileOpenDialog(area.window, fileName)) {
      ReportOutputNotCreated(platform, area);
      return false;
    }
    state.outputDxfName = DeriveWorkingName(fileName, "dxf");
    state.parameterName = DeriveWorkingName(fileName, "prp");
    state.listingName = DeriveWorkingName(fileName, "cdr");
    if (state.outputDxfName == state.inputDxfName ||
        NameTheSameFile(state.inputDxfName.text(), state.outputDxfName.text())) {
      platform::ShowAlert(platform, "Il nome del file di ingresso è uguale a quello di uscita. Annullo il comando.",
                          "File uscita DXF", 3);
      continue;
    }
    int answer = platform::kButtonYes;
    if (CanOpenForReading(state.outputDxfName.fileName())) {
      answer = platform.MessageBox(
          platform.ActiveWindow(),
          "Un file DXF con questo nome esiste già. Si vogliono veramente cancellare i vecchi dati?",
          "Proiezione file DXF", platform::MessageIcon::Question, platform::MessageButtons::YesNoDefaultNo);
    }
    ClearStatusArea(platform, area);
    if (answer != platform::kButtonYes) continue;
    if (CanCreate(state.outputDxfName.fileName())) return true;
    ReportOutputNotCreated(platform, area);
    return false;
  }
}

}  // namespace

void ProjectionCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                       std::string& fileName) {
  const StatusArea area = MeasureStatusArea(platform, mainWindow);
  ClearStatusArea(platform, area);
  if (!ChooseInput(state, platform, area, fileName)) return;
  if (!ChooseOutput(state, platform, area, fileName)) return;

  // Once parameters were loaded from the menu they stay in effect; before
  // that, each output starts from the parameters saved beside it.
  if (!state.parametersLoaded && CanOpenForReading(state.parameterName.fileName())) RestoreParameterFile(state);
  PromptParameters(platform, area);
  ChooseProjectionKind(state, platform, mainWindow);
  const bool ok = EditCentreAndRadius(state, platform, mainWindow);
  ClearStatusArea(platform, area);
  if (!ok) return;
  TransformDxf(state, platform, mainWindow, area.statusLeft, area.statusBase);
}

}  // namespace quilmora
