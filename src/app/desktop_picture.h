#pragma once

// The picture in the main window: the output model of the last run beneath
// the status lines, the input model projected with the parameters as they
// stand while the parameter dialogs are open (a preview), and the menu
// command that saves the picture as a file.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "geometry/projection.h"
#include "params/working_state.h"
#include "picture/display_list.h"
#include "picture/preview_model.h"
#include "platform/platform.h"
#include "textio/stop.h"

namespace quilmora {

// The note drawn in the picture's corner: for a preview "Anteprima: " and
// the kind's name, " (modo curve)" behind it for a preview of curve mode;
// for a thinned picture what the thinning left out.
std::string PictureNote(const picture::DisplayList& list, bool preview, const ProjectionParams& params,
                        bool curveMode = false);

// The note while a preview is computed, the last picture staying beneath it.
inline constexpr const char* kPreviewComputingNote = "Anteprima in calcolo...";
// The note of a part of curve mode's preview, shown while the rest is
// computed: "Anteprima parziale: " and the kind's name, then
// " (modo curve), in calcolo...".
std::string PartialPreviewNote(const ProjectionParams& params);

// Curve mode's preview shows the hidden lines as the run will (removed, or
// dashed on their layers) only for an input model of at most this many
// bytes, whose first pass and visibility queries keep the preview within
// its time; a larger one is previewed with every line shown, and the note
// says so, kPreviewWithoutHiddenLines behind it.
inline constexpr std::uintmax_t kHiddenLinesPreviewBytes = std::uintmax_t{1} << 20;
inline constexpr const char* kPreviewWithoutHiddenLines = ", senza linee nascoste: modello grande";

// The note of a preview whose model cannot be read: why, and where when the
// line is known ("Anteprima non disponibile: il modello non si legge (riga
// 12: formato numerico non valido)").
std::string UnreadablePreviewNote(const Failure& failure);


// Previews are computed off the event loop (Platform::RunInBackground),
// one at a time: a request made while one is computed waits in its place,
// the newest replacing any older one, and the one computed is told to stop
// (PreviewModel::Draw and the curve run look between entities); a result
// whose request was superseded is dropped. Until the new picture is ready
// the last one stays on screen with kPreviewComputingNote; curve mode's
// shows its parts as the run goes, at most every kPartEveryMs.
class DesktopPicture {
 public:
  // Curve mode's preview shows its part so far at most this often, and
  // only after kPartAfterEntities entities.
  static constexpr int kPartEveryMs = 250;
  static constexpr std::int64_t kPartAfterEntities = 1000;

  explicit DesktopPicture(platform::Platform& platform);
  ~DesktopPicture();
  DesktopPicture(const DesktopPicture&) = delete;
  DesktopPicture& operator=(const DesktopPicture&) = delete;
  void SetWindow(platform::WindowId window) { window_ = window; }
  // Another pace for curve mode's parts (tests: zero shows one every
  // kPartAfterEntities entities and more).
  void SetPartEvery(std::chrono::milliseconds every) { partEvery_ = every; }

  // The list a run fills as its output sink.
  std::shared_ptr<picture::DisplayList> NewRunPicture() const;
  // The run's list, complete: shown with the kind's frame and kept for the
  // export. A preview still computed is dropped.
  void ShowRun(std::shared_ptr<picture::DisplayList> list, const ProjectionParams& params,
               const CurveSettings& curves = {});

  // Shows the model at `input` projected with `params` (a list of at most
  // picture::kPreviewVertexBudget vertices), unless the preview
  // shows (or is computing) just that already. The model is read once, at
  // its first preview, and kept in its preview form until the preview ends.
  // Nothing is written; a model that cannot be read shows no preview, only
  // the note of why (UnreadablePreviewNote). Returns at once; the picture
  // follows.
  //
  // With `curves` on, the preview is the run's own pipeline into the
  // picture with no file behind it (run/preview_run.h): the curves, cuts
  // and clipping the run will write, at picture::PreviewTolerance for the
  // window;
  // the model is read again at each change.
  // `aim`: the direction of view the model is seen in.
  void Preview(const std::string& input, const ProjectionParams& params, const CurveSettings& curves = {},
               const ViewAim& aim = {});
  // The preview ends: the last run's picture again, if any; a preview
  // still computed is dropped.
  void EndPreview();

  // The last run's picture, null before the first run.
  const std::shared_ptr<const picture::DisplayList>& picture() const { return run_; }
  const std::shared_ptr<const picture::DisplayList>& preview() const { return preview_; }
  // Whether a preview is being computed (or its result has yet to come
  // back to the event loop).
  bool previewPending() const { return busy_; }
  // The previews begun so far, each request computed or not.
  std::uint64_t previewsBegun() const { return previewsBegun_; }

 private:
  struct Request {
    std::string input;
    ProjectionParams params;
    CurveSettings curves;
    platform::ClientSize size;
    ViewAim aim;
  };
  struct Outcome;
  // What the computations hold of their picture: null once it is gone.
  struct Link {
    DesktopPicture* owner = nullptr;
  };

  void ForgetPreview();
  void Start(const Request& request);
  void Finished(std::uint64_t generation, const std::shared_ptr<Outcome>& outcome);
  void ShowPart(std::uint64_t generation, std::shared_ptr<const picture::DisplayList> part);

  platform::Platform& platform_;
  platform::WindowId window_ = platform::kNoWindow;
  std::shared_ptr<Link> link_;
  std::shared_ptr<const picture::DisplayList> run_;
  std::string runNote_;
  std::shared_ptr<const picture::DisplayList> preview_;
  // The request last made, computed or not.
  std::optional<ProjectionParams> previewParams_;
  CurveSettings previewCurves_;
  ViewAim previewAim_;
  std::string previewInput_;
  // The input model read for the preview, null when it could not be read.
  std::shared_ptr<picture::PreviewModel> previewModel_;
  std::optional<Failure> previewFailure_;  // why it could not be read
  std::optional<std::string> previewModelInput_;
  // Each request, and each end of the preview, a new generation: a result
  // of an older one is dropped. A model read in an older epoch is too.
  std::uint64_t generation_ = 0;
  std::uint64_t modelEpoch_ = 0;
  bool busy_ = false;
  std::optional<Request> pending_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::uint64_t previewsBegun_ = 0;
  std::chrono::milliseconds partEvery_{kPartEveryMs};
};

// The preview from a parameter dialog: each change the dialog reports is
// read into the parameters it gives (the kind dialog's buttons, the
// centre-and-radius dialog's fields) on `base`, and shown; a change that
// gives none (a field that is not a number, an invalid radius) leaves the
// preview as it was.
class ParameterPreview final : public platform::DialogObserver {
 public:
  using Reading = std::optional<ProjectionParams> (*)(const ProjectionParams& base,
                                                      const platform::TransferRecord& record);
  // The readings of the two dialogs.
  static std::optional<ProjectionParams> OfKind(const ProjectionParams& base, const platform::TransferRecord& record);
  static std::optional<ProjectionParams> OfCentreAndRadius(const ProjectionParams& base,
                                                           const platform::TransferRecord& record);

  ParameterPreview(DesktopPicture& picture, std::string input, const ProjectionParams& base, Reading reading,
                   const CurveSettings& curves = {}, const ViewAim& aim = {})
      : picture_(picture), input_(std::move(input)), base_(base), reading_(reading), curves_(curves), aim_(aim) {}
  void OnDialogChanged(const platform::TransferRecord& record) override;

 private:
  DesktopPicture& picture_;
  std::string input_;
  ProjectionParams base_;
  Reading reading_;
  CurveSettings curves_;
  ViewAim aim_;
};

// The menu command "&Esporta immagine...": the last run's picture saved as
// SVG, PDF or PNG (by the extension the user gives or the filter chosen),
// drawn from the same display list as the window. The dialog proposes
// `proposed` (a path; empty for none). Returns the file written, none when
// nothing was.
std::optional<std::string> ExportPictureCommand(platform::Platform& platform, platform::WindowId window,
                                                const DesktopPicture& picture, std::string proposed = {});

}  // namespace quilmora
