/*
 * Loads a parameter file chosen by the user into the working state and reports the values in the
 * status area. A cancelled dialog, a name that is not a file and a file that cannot be opened each
 * end the command with an alert, before any parameter is read.
 */
#include "app/parameter_load_command.h"

#include "app/file_folders.h"
#include "app/parameter_dialogs.h"
#include "app/status_area.h"
#include "job/projection_job.h"
#include "params/parameter_file.h"
#include "params/working_name.h"
#include "platform/alerts.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

constexpr const char* kCaption = "File parametri";

}  // namespace

std::string LoadedValuesText(const ProjectionParams& params) {
  std::string text = "Centro X " + FieldText(params.centre.x) + ", Y " + FieldText(params.centre.y) + ", Z " +
                     FieldText(params.centre.z) + "; raggio " + FieldText(params.radius) + "; tipo " +
                     std::to_string(params.kind);
  // A file can bring a kind that the table does not have; then only its number is shown, with no
  // name behind it.
  if (FindProjectionKind(params.kind) != nullptr)
    text += ": " + std::string(ProjectionKindName(params.kind));
  return text;
}

void ParameterLoadCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                          std::string& fileName, std::string& folder) {
  fileName = FileDialogBuffer(folder, "*.prp");
  if (!platform.FileOpenDialog(mainWindow, fileName)) {
    platform::ShowAlert(platform, "NON HO CARICATO I PARAMETRI DI TRASFORMAZIONE", kCaption, 3);
    return;
  }
  // Remembered before the checks, so the next dialog opens in this folder even when the chosen
  // file is refused.
  folder = FolderOf(fileName);
  // The checks and messages below use this derived name, not the dialog's raw text.
  state.parameterName = DeriveWorkingName(fileName, "prp");
  // A folder, a FIFO or a device is told as what it is; a FIFO is never opened.
  if (const NotAFile what = WhatTheNameIs(state.parameterName.fileName()); what != NotAFile::None) {
    platform::ShowAlert(platform, OutcomeMessage(Refused(JobEnd::ParameterFileNotAFile, what), state), kCaption, 3);
    return;
  }
  if (!CanOpenForReading(state.parameterName.fileName())) {
    platform::ShowAlertWithName(platform, "NON ESISTE il file: ", state.parameterName.text(), kCaption, 3);
    return;
  }
  state.parametersLoaded = true;
  RestoreParameterFile(state);
  StatusArea area(platform, ShellCursors{}, mainWindow);
  area.ShowDone("Parametri caricati dal file: ", state.parameterName.fileName(), LoadedValuesText(state.params));
}

}  // namespace quilmora
