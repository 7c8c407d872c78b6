#include "app/parameter_load_command.h"

#include "params/parameter_file.h"
#include "params/working_name.h"
#include "platform/alerts.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

constexpr const char* kCaption = "File parametri";

}  // namespace

void ParameterLoadCommand(WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                          std::string& fileName) {
  fileName = "*.prp";
  if (!platform.FileOpenDialog(mainWindow, fileName)) {
    platform::ShowAlert(platform, "NON HO CARICATO I PARAMETRI DI TRASFORMAZIONE", kCaption, 3);
    return;
  }
  state.parameterName = DeriveWorkingName(fileName, "prp");
  if (!CanOpenForReading(state.parameterName.fileName())) {
    platform::ShowAlertWithName(platform, "NON ESISTE il file: ", state.parameterName.text(), kCaption, 3);
    return;
  }
  state.parametersLoaded = true;
  RestoreParameterFile(state);
}

}  // namespace quilmora
