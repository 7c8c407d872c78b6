/*
 * Runs one projection from the main window. ProjectionCommand gives RunDesktopJob an object that
 * answers its questions with dialogs and alerts, and a status area to report in; with a picture, a
 * builder also collects the output model in a display list. The way the job ended then decides
 * whether that list is shown, the preview is ended, or the outcome is simply returned.
 */
#include "app/projection_command.h"

#include "app/file_folders.h"
#include "app/parameter_dialogs.h"
#include "app/status_area.h"
#include "picture/picture_builder.h"
#include "platform/alerts.h"
#include "job/projection_job.h"

namespace quilmora {
namespace {

constexpr const char* kDxfFilter = "*.dxf";

// The projection job's questions and messages in the main window: the
// prompts in the status area, the file dialogs through the main window's
// name buffer, the alerts and the parameter dialogs.
class DesktopDialogs final : public DesktopJobDialogs {
 public:
  DesktopDialogs(const WorkingState& state, platform::Platform& platform, platform::WindowId mainWindow,
                 StatusArea& area, std::string& fileName, DesktopPicture* picture,
                 const std::function<void(WorkingState&)>& overRestored)
      : state_(state), platform_(platform), mainWindow_(mainWindow), area_(area), fileName_(fileName),
        picture_(picture), overRestored_(overRestored) {}

  // Whether the parameter dialogs ended with OK: the run follows.
  bool parametersAccepted() const { return accepted_; }

  bool ChooseInput(std::string& chosen) override {
    area_.PromptInputFile();
    // In the folder of the input chosen last.
    if (!FileDialog(FolderOf(state_.inputDxfName.fileName()), chosen)) {
      // A cancel removes the prompt here; after a choice it is left for the later steps to replace
      // or clear.
      area_.Clear();
      return false;
    }
    return true;
  }
  void InputMissing(const WorkingState& state) override {
    platform::ShowAlertWithName(platform_, OutcomeText(JobEnd::InputMissing), state.inputDxfName.text(),
                                "File modello 3D", 3);
  }
  void InputNotAFile(const std::string& message) override {
    platform::ShowAlert(platform_, message, "File modello 3D", 3);
  }
  void InputNotText(const WorkingState& state, dxf::ModelFormat format) override {
    platform::ShowAlert(platform_, RefusedInputMessage(state, format), "File modello 3D", 3);
  }
  void PromptOutput() override { area_.PromptOutputFile(); }
  // In the folder of the output chosen last; the first time, in the input's.
  bool ChooseOutput(std::string& chosen) override {
    const WorkingName& last = state_.outputDxfName.empty() ? state_.inputDxfName : state_.outputDxfName;
    return FileDialog(FolderOf(last.fileName()), chosen);
  }
  void OutputIsInput() override {
    platform::ShowAlert(platform_, OutcomeText(JobEnd::OutputIsInput), "File uscita DXF", 3);
  }
  void RunFileIsInput(bool history, const std::string& message) override {
    platform::ShowAlert(platform_, message, history ? "File modello 3D" : "File uscita DXF", 3);
  }
  bool ConfirmOutput(bool exists) override {
    // Starting from Yes accepts a new name without a question; only an existing file makes the
    // user confirm, with No as the default button.
    int answer = platform::kButtonYes;
    if (exists) {
      answer = platform_.MessageBox(
          platform_.ActiveWindow(),
          "Un file DXF con questo nome esiste già. Si vogliono veramente cancellare i vecchi dati?",
          "Proiezione file DXF", platform::MessageIcon::Question, platform::MessageButtons::YesNoDefaultNo);
    }
    area_.Clear();
    return answer == platform::kButtonYes;
  }
  void OutputNotCreated(const std::optional<Failure>& why) override { ReportOutputNotCreated(platform_, area_, why); }
  void PromptParameters() override { area_.PromptParameters(); }
  void ChooseKind(WorkingState& state) override {
    // Applied before anything reads the kind, so the preview and the preselected button both show
    // the resulting state.
    if (overRestored_) overRestored_(state);
    if (picture_ == nullptr) return ChooseProjectionKind(state, platform_, mainWindow_);
    const std::string input(state.inputDxfName.fileName());
    picture_->Preview(input, state.params, state.curves, state.aim);
    // Passed as the dialog's observer, so it has to live until ChooseProjectionKind returns.
    ParameterPreview preview(*picture_, input, state.params, ParameterPreview::OfKind, state.curves, state.aim);
    ChooseProjectionKind(state, platform_, mainWindow_, &preview);
  }
  bool EditCentreAndRadius(WorkingState& state) override {
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    if (picture_ == nullptr) return accepted_ = quilmora::EditCentreAndRadius(state, platform_, mainWindow_);
    const std::string input(state.inputDxfName.fileName());
    // The chosen kind, and a refused value's preview redrawn as it stands.
    picture_->Preview(input, state.params, state.curves, state.aim);
    ParameterPreview preview(*picture_, input, state.params, ParameterPreview::OfCentreAndRadius, state.curves,
                             state.aim);
    accepted_ = quilmora::EditCentreAndRadius(state, platform_, mainWindow_, &preview);
    return accepted_;
  }
  void ParametersDone() override { area_.Clear(); }

 private:
  bool FileDialog(const std::string& folder, std::string& chosen) {
    fileName_ = FileDialogBuffer(folder, kDxfFilter);
    if (!platform_.FileOpenDialog(area_.window(), fileName_)) return false;
    chosen = fileName_;
    return true;
  }

  // Read-only here, for the folders of earlier choices; the dialogs that change the state receive
  // it as an argument.
  const WorkingState& state_;
  platform::Platform& platform_;
  platform::WindowId mainWindow_;
  StatusArea& area_;
  std::string& fileName_;
  DesktopPicture* picture_;
  // Held by reference, so the function must outlive this object; in ProjectionCommand the object
  // ends with the call.
  const std::function<void(WorkingState&)>& overRestored_;
  // Stays false when the job ends before the centre and radius are accepted, which tells
  // ProjectionCommand that there is no run to show.
  bool accepted_ = false;
};

}  // namespace

JobOutcome ProjectionCommand(WorkingState& state, const ShellCursors& cursors, platform::Platform& platform,
                             platform::WindowId mainWindow, std::string& fileName, DesktopPicture* picture,
                             const std::function<void(WorkingState&)>& overRestored) {
  StatusArea area(platform, cursors, mainWindow);
  area.Clear();
  DesktopDialogs dialogs(state, platform, mainWindow, area, fileName, picture, overRestored);
  if (picture == nullptr) {
    const JobOutcome outcome = RunDesktopJob(state, dialogs, area);
    if (StoppedByUser(outcome)) area.ShowStoppedByUser(outcome.failure.filesLeft);
    return outcome;
  }
  // The builder is given the list itself, not a share in it, so `list` must keep it alive until
  // Finish and may be moved into ShowRun only after that.
  std::shared_ptr<picture::DisplayList> list = picture->NewRunPicture();
  picture::PictureBuilder builder(*list);
  const JobOutcome outcome = RunDesktopJob(state, dialogs, area, &builder);
  if (StoppedByUser(outcome)) {
    // The run's picture is not whole: the picture shown before stays.
    area.ShowStoppedByUser(outcome.failure.filesLeft);
    // Ending the preview discards what the parameter dialogs drew; the partly filled list is
    // released on return.
    picture->EndPreview();
    return outcome;
  }
  if (outcome.end == JobEnd::Stopped) return outcome;
  // No run followed the dialogs, so the new list is dropped and only the preview has to be ended.
  if (!dialogs.parametersAccepted()) {
    picture->EndPreview();
    return outcome;
  }
  builder.Finish();
  picture->ShowRun(std::move(list), state.params, state.curves);
  return outcome;
}

}  // namespace quilmora
