#include "app/desktop_picture.h"

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/display_list_picture.h"
#include "app/parameter_dialogs.h"
#include "picture/picture_builder.h"
#include "picture/picture_render.h"
#include "platform/alerts.h"
#include "job/projection_job.h"
#include "run/preview_run.h"
#include "run/run_pipeline.h"
#include "textio/stop.h"

namespace quilmora {
namespace {

constexpr const char* kExportCaption = "Esporta immagine";

bool SameParams(const ProjectionParams& a, const ProjectionParams& b) {
  return a.kind == b.kind && a.radius == b.radius && a.centre.x == b.centre.x && a.centre.y == b.centre.y &&
         a.centre.z == b.centre.z;
}

bool SameCurves(const CurveSettings& a, const CurveSettings& b) {
  const FieldOfView& u = a.fieldOfView;
  const FieldOfView& v = b.fieldOfView;
  return a.on == b.on && (!a.on || (a.tolerance == b.tolerance && a.flat == b.flat && a.faces == b.faces &&
                                    a.hidden == b.hidden &&
                                    u.on == v.on && (!u.on || (u.horizontal == v.horizontal &&
                                                               u.vertical == v.vertical)) &&
                                    a.guides == b.guides && a.guideStep == b.guideStep));
}


// The window's size when it has none yet (not shown): a full screen's.
constexpr int kUnknownWidth = 1920;
constexpr int kUnknownHeight = 1080;

}  // namespace

std::string PictureNote(const picture::DisplayList& list, bool preview, const ProjectionParams& params,
                        bool curveMode) {
  std::string note;
  if (preview) note = "Anteprima: " + std::string(ProjectionKindName(params.kind));
  if (preview && curveMode) note += " (modo curve)";
  if (list.thinned()) {
    note += note.empty() ? "Immagine sfoltita: " : " (sfoltita: ";
    note += picture::ThinningText(list);
    if (preview) note += ")";
  }
  return note;
}

std::string PartialPreviewNote(const ProjectionParams& params) {
  return "Anteprima parziale: " + std::string(ProjectionKindName(params.kind)) + " (modo curve), in calcolo...";
}

std::string UnreadablePreviewNote(const Failure& failure) {
  std::string where = failure.detail.lineNumber > 0 ? "riga " + std::to_string(failure.detail.lineNumber) : "";
  const std::string reason = StopReason(failure.failureNumber, failure.detail);
  if (!reason.empty()) where += (where.empty() ? "" : ": ") + reason;
  return "Anteprima non disponibile: il modello non si legge" + (where.empty() ? "" : " (" + where + ")");
}

namespace {

// Thrown by the preview's sink when its request was superseded: the curve
// run ends between two entities.
struct PreviewStopped {};

// The picture builder behind the curve run, looking at the stop flag before
// each entity and handing over a copy of the list so far now and then.
class PreviewSink final : public dxf::EntityHandler {
 public:
  using Part = std::function<void(std::shared_ptr<const picture::DisplayList>)>;
  PreviewSink(picture::PictureBuilder& builder, const picture::DisplayList& list,
              const std::optional<picture::KindFrame>& frame, const std::atomic<bool>& stop,
              std::chrono::milliseconds partEvery, Part part)
      : builder_(builder), list_(list), frame_(frame), stop_(stop), partEvery_(partEvery), part_(std::move(part)),
        nextPart_(std::chrono::steady_clock::now() + partEvery) {}

  void OnTag(const dxf::Tag& tag, dxf::Part part) override { builder_.OnTag(tag, part); }
  void OnEntityStart(const dxf::Tag& tag) override {
    if (stop_.load(std::memory_order_relaxed)) throw PreviewStopped{};
    builder_.OnEntityStart(tag);
  }
  void OnCoordinate(const dxf::CoordinateGroup& group) override { builder_.OnCoordinate(group); }
  void OnEntityEnd() override {
    builder_.OnEntityEnd();
    if (++entities_ < DesktopPicture::kPartAfterEntities || entities_ % 64 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPart_) return;
    auto part = std::make_shared<picture::DisplayList>(list_);
    part->SetFrame(frame_);
    part_(std::move(part));
    // The copy and its drawing in the window take their time too.
    nextPart_ = std::chrono::steady_clock::now() + partEvery_;
  }

 private:
  picture::PictureBuilder& builder_;
  const picture::DisplayList& list_;
  const std::optional<picture::KindFrame>& frame_;
  const std::atomic<bool>& stop_;
  std::chrono::milliseconds partEvery_;
  Part part_;
  std::int64_t entities_ = 0;
  std::chrono::steady_clock::time_point nextPart_;
};

}  // namespace

// What a computation hands back to the event loop.
struct DesktopPicture::Outcome {
  // The picture, null when the model cannot be read (`failure` says why).
  std::shared_ptr<picture::DisplayList> list;
  std::optional<Failure> failure;
  // Stopped before its end: nothing to show.
  bool stopped = false;
  // The default mode's preview model, when this computation read it (null
  // when it could not be read), for the epoch it was asked in.
  bool modelRead = false;
  std::shared_ptr<picture::PreviewModel> model;
  std::string modelInput;
  std::uint64_t modelEpoch = 0;
  // Curve mode's hidden lines left out of the preview: the model is large.
  bool withoutHiddenLines = false;
};

DesktopPicture::DesktopPicture(platform::Platform& platform)
    : platform_(platform), link_(std::make_shared<Link>(Link{this})) {}

DesktopPicture::~DesktopPicture() {
  link_->owner = nullptr;
  if (stop_ != nullptr) stop_->store(true);
}

std::shared_ptr<picture::DisplayList> DesktopPicture::NewRunPicture() const {
  return std::make_shared<picture::DisplayList>();
}

void DesktopPicture::ShowRun(std::shared_ptr<picture::DisplayList> list, const ProjectionParams& params,
                             const CurveSettings& curves) {
  list->SetFrame(picture::FrameOfRun(params, curves));
  runNote_ = PictureNote(*list, false, params);
  run_ = std::move(list);
  ForgetPreview();
  platform_.ShowPicture(window_, PictureOf(run_), runNote_);
}

void DesktopPicture::Preview(const std::string& input, const ProjectionParams& params, const CurveSettings& curves,
                             const ViewAim& aim) {
  if (previewParams_ && SameParams(*previewParams_, params) && previewInput_ == input &&
      SameCurves(previewCurves_, curves) && previewAim_ == aim) {
    return;
  }
  // A radius the run would refuse projects nothing worth seeing.
  if (!RadiusIsValid(params)) return;
  previewParams_ = params;
  previewInput_ = input;
  previewCurves_ = curves;
  previewAim_ = aim;
  ++generation_;
  platform::ClientSize size = platform_.GetClientSize(window_);
  if (size.width <= 0 || size.height <= 0) size = {kUnknownWidth, kUnknownHeight};
  Request request{input, params, curves, size, aim};
  if (busy_) {
    // The newest request waits in the place of any older one; the one
    // computed is of no more use.
    pending_ = std::move(request);
    if (stop_ != nullptr) stop_->store(true);
    return;
  }
  Start(request);
}

void DesktopPicture::Start(const Request& request) {
  if (!request.curves.on && previewModelInput_ == request.input && previewModel_ == nullptr) {
    // Known not to be readable: nothing to compute, only why.
    preview_.reset();
    platform_.ShowPicture(window_, nullptr, previewFailure_ ? UnreadablePreviewNote(*previewFailure_) : "");
    return;
  }
  busy_ = true;
  ++previewsBegun_;
  stop_ = std::make_shared<std::atomic<bool>>(false);
  platform_.ShowPictureNote(window_, kPreviewComputingNote);

  const bool readModel = !request.curves.on && previewModelInput_ != request.input;
  std::shared_ptr<picture::PreviewModel> model = readModel ? nullptr : previewModel_;
  // Curve mode's run: the request's parameters and settings, at the
  // preview's tolerance.
  WorkingState state;
  state.params = request.params;
  state.curves = request.curves;
  state.aim = request.aim;
  bool withoutHiddenLines = false;
  if (request.curves.on && request.curves.hidden != HiddenLines::Shown) {
    // A model whose size cannot be told is left to the read, which says why.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(request.input, error);
    withoutHiddenLines = !error && bytes > kHiddenLinesPreviewBytes;
    if (withoutHiddenLines) state.curves.hidden = HiddenLines::Shown;
  }
  const Real tolerance = request.curves.on ? picture::PreviewTolerance(request.params, CurveTolerance(state),
                                                                       request.size.width, request.size.height)
                                           : 0;
  // Everything the computation needs goes with it by value: it may end
  // after this picture has gone (the link then says so).
  platform::Platform* platform = &platform_;
  const std::uint64_t generation = generation_;
  const std::uint64_t epoch = modelEpoch_;
  // Nothing of this object is touched below: with a platform that runs the
  // work at once, Finished may have run before RunInBackground returns.
  platform_.RunInBackground([platform, link = link_, stop = stop_, request, state, model, readModel, tolerance,
                             generation, epoch, partEvery = partEvery_, withoutHiddenLines]() mutable {
    auto outcome = std::make_shared<Outcome>();
    outcome->withoutHiddenLines = withoutHiddenLines;
    const std::optional<picture::KindFrame> frame = picture::FrameOfRun(request.params, request.curves);
    try {
      if (request.curves.on) {
        auto list = std::make_shared<picture::DisplayList>(picture::kPreviewVertexBudget);
        picture::PictureBuilder builder(*list);
        PreviewSink sink(builder, *list, frame, *stop, partEvery, [platform, link, generation](auto part) {
          platform->PostToEventLoop([link, generation, part = std::move(part)] {
            if (link->owner != nullptr) link->owner->ShowPart(generation, part);
          });
        });
        // A model that cannot be read shows only why; the program goes on.
        outcome->failure = CatchFailure([&] {
          RunWithoutFile(state, tolerance, request.input, sink);
          builder.Finish();
        });
        if (!outcome->failure) {
          list->SetFrame(frame);
          outcome->list = std::move(list);
        }
      } else {
        if (readModel) {
          model = std::make_shared<picture::PreviewModel>();
          outcome->failure = CatchFailure([&] { picture::ReadPreviewModel(request.input, *model); });
          if (outcome->failure) model.reset();
          outcome->modelRead = true;
          outcome->model = model;
          outcome->modelInput = request.input;
          outcome->modelEpoch = epoch;
        }
        if (model != nullptr) {
          auto list = std::make_shared<picture::DisplayList>(picture::kPreviewVertexBudget);
          bool drawn = false;
          // Memory exhausted while drawing shows nothing, as an unreadable
          // model does; nothing may escape the worker.
          if (!CatchFailure([&] { drawn = model->Draw(request.params, *list, stop.get(), request.aim); })) {
            if (drawn) outcome->list = std::move(list);
            else outcome->stopped = true;
          }
        }
      }
    } catch (const PreviewStopped&) {
      outcome->stopped = true;
      outcome->list.reset();
    }
    platform->PostToEventLoop([link, generation, outcome] {
      if (link->owner != nullptr) link->owner->Finished(generation, outcome);
    });
  });
}

void DesktopPicture::Finished(std::uint64_t generation, const std::shared_ptr<Outcome>& outcome) {
  busy_ = false;
  stop_.reset();
  if (outcome->modelRead && outcome->modelEpoch == modelEpoch_) {
    previewModel_ = outcome->model;
    previewFailure_ = outcome->failure;
    previewModelInput_ = outcome->modelInput;
  }
  if (pending_) {
    const Request next = std::move(*pending_);
    pending_.reset();
    Start(next);
    return;
  }
  if (generation != generation_ || outcome->stopped) return;
  preview_ = outcome->list;
  std::string note;
  if (preview_ != nullptr) note = PictureNote(*preview_, true, *previewParams_, previewCurves_.on);
  if (preview_ != nullptr && outcome->withoutHiddenLines) note += kPreviewWithoutHiddenLines;
  else if (outcome->failure) note = UnreadablePreviewNote(*outcome->failure);
  platform_.ShowPicture(window_, PictureOf(preview_), note);
}

void DesktopPicture::ShowPart(std::uint64_t generation, std::shared_ptr<const picture::DisplayList> part) {
  if (generation != generation_ || pending_) return;
  preview_ = std::move(part);
  platform_.ShowPicture(window_, PictureOf(preview_), PartialPreviewNote(*previewParams_));
}

void DesktopPicture::EndPreview() {
  if (!previewParams_) return;
  ForgetPreview();
  platform_.ShowPicture(window_, PictureOf(run_), runNote_);
}

void DesktopPicture::ForgetPreview() {
  ++generation_;
  ++modelEpoch_;
  pending_.reset();
  if (stop_ != nullptr) stop_->store(true);
  preview_.reset();
  previewParams_.reset();
  previewInput_.clear();
  previewModel_.reset();
  previewFailure_.reset();
  previewModelInput_.reset();
}

std::optional<ProjectionParams> ParameterPreview::OfKind(const ProjectionParams& base,
                                                         const platform::TransferRecord& record) {
  ProjectionParams params = base;
  params.kind = KindOfStates(KindStatesOf(record));
  return params;
}

std::optional<ProjectionParams> ParameterPreview::OfCentreAndRadius(const ProjectionParams& base,
                                                                    const platform::TransferRecord& record) {
  return ValidCentreAndRadius(base, CentreRadiusTextsOf(record));
}

void ParameterPreview::OnDialogChanged(const platform::TransferRecord& record) {
  if (const std::optional<ProjectionParams> params = reading_(base_, record)) {
    picture_.Preview(input_, *params, curves_, aim_);
  }
}

std::optional<std::string> ExportPictureCommand(platform::Platform& platform, platform::WindowId window,
                                                const DesktopPicture& picture, std::string proposed) {
  if (picture.picture() == nullptr) {
    platform::ShowAlert(platform, "Non c'è ancora un'immagine da esportare: eseguire prima una proiezione.",
                        kExportCaption, 2);
    return std::nullopt;
  }
  std::string path = std::move(proposed);
  if (!platform.FileSaveDialog(window, kExportCaption,
                               {"Immagine PNG (*.png)", "Disegno SVG (*.svg)", "Documento PDF (*.pdf)"}, path)) {
    return std::nullopt;
  }
  const std::optional<picture::PictureFormat> format = picture::PictureFormatOf(path);
  if (!format) {
    platform::ShowAlert(platform, "Il nome del file immagine deve finire con .svg, .pdf o .png.", kExportCaption, 2);
    return std::nullopt;
  }
  // What failed is said below the name, as the stop alert says it.
  if (const picture::PictureWriteResult written =
          picture::WritePictureFile(*picture.picture(), path, *format, picture::PictureSize{});
      !written) {
    platform::ShowAlertWithName(platform, "Non ho scritto il file immagine: ", path, kExportCaption, 3,
                                "\nOperazione: " + written.failure.operation + "\nCausa: " + written.failure.reason);
    return std::nullopt;
  }
  return path;
}

}  // namespace quilmora
