#include "app/desktop_picture.h"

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
  return a.on == b.on && (!a.on || (a.tolerance == b.tolerance && a.flat == b.flat && a.faces == b.faces));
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

std::shared_ptr<picture::DisplayList> DesktopPicture::NewRunPicture() const {
  return std::make_shared<picture::DisplayList>();
}

void DesktopPicture::ShowRun(std::shared_ptr<picture::DisplayList> list, const ProjectionParams& params) {
  list->SetFrame(picture::FrameOfKind(params));
  runNote_ = PictureNote(*list, false, params);
  run_ = std::move(list);
  ForgetPreview();
  platform_.ShowPicture(window_, PictureOf(run_), runNote_);
}

std::shared_ptr<picture::DisplayList> DesktopPicture::CurvePreview(const std::string& input,
                                                                   const ProjectionParams& params,
                                                                   const CurveSettings& curves) {
  WorkingState state;
  state.params = params;
  state.curves = curves;
  platform::ClientSize size = platform_.GetClientSize(window_);
  if (size.width <= 0 || size.height <= 0) size = {kUnknownWidth, kUnknownHeight};
  const Real tolerance = picture::PreviewTolerance(params, CurveTolerance(state), size.width, size.height);
  auto list = std::make_shared<picture::DisplayList>(picture::kPreviewVertexBudget);
  picture::PictureBuilder builder(*list);
  // A model that cannot be read shows nothing; the program goes on.
  if (CatchFailure([&] {
        RunWithoutFile(state, tolerance, input, builder);
        builder.Finish();
      })) {
    return nullptr;
  }
  list->SetFrame(picture::FrameOfKind(params));
  return list;
}

void DesktopPicture::Preview(const std::string& input, const ProjectionParams& params, const CurveSettings& curves) {
  if (previewParams_ && SameParams(*previewParams_, params) && previewInput_ == input &&
      SameCurves(previewCurves_, curves)) {
    return;
  }
  // A radius the run would refuse projects nothing worth seeing.
  if (!RadiusIsValid(params)) return;
  if (curves.on) {
    previewParams_ = params;
    previewInput_ = input;
    previewCurves_ = curves;
    preview_ = CurvePreview(input, params, curves);
    platform_.ShowPicture(window_, PictureOf(preview_),
                          preview_ == nullptr ? std::string() : PictureNote(*preview_, true, params, true));
    return;
  }
  if (previewModelInput_ != input) {
    previewModel_ = std::make_unique<picture::PreviewModel>();
    // A model that cannot be read shows nothing; the program goes on.
    if (CatchFailure([&] { picture::ReadPreviewModel(input, *previewModel_); })) previewModel_.reset();
    previewModelInput_ = input;
  }
  previewParams_ = params;
  previewInput_ = input;
  previewCurves_ = curves;
  if (previewModel_ == nullptr) {
    preview_.reset();
    platform_.ShowPicture(window_, nullptr, {});
    return;
  }
  auto list = std::make_shared<picture::DisplayList>(picture::kPreviewVertexBudget);
  previewModel_->Draw(params, *list);
  preview_ = std::move(list);
  platform_.ShowPicture(window_, PictureOf(preview_), PictureNote(*preview_, true, params));
}

void DesktopPicture::EndPreview() {
  if (!previewParams_) return;
  ForgetPreview();
  platform_.ShowPicture(window_, PictureOf(run_), runNote_);
}

void DesktopPicture::ForgetPreview() {
  preview_.reset();
  previewParams_.reset();
  previewInput_.clear();
  previewModel_.reset();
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
    picture_.Preview(input_, *params, curves_);
  }
}

void ExportPictureCommand(platform::Platform& platform, platform::WindowId window, const DesktopPicture& picture) {
  if (picture.picture() == nullptr) {
    platform::ShowAlert(platform, "Non c'è ancora un'immagine da esportare: eseguire prima una proiezione.",
                        kExportCaption, 2);
    return;
  }
  std::string path;
  if (!platform.FileSaveDialog(window, kExportCaption,
                               {"Immagine PNG (*.png)", "Disegno SVG (*.svg)", "Documento PDF (*.pdf)"}, path)) {
    return;
  }
  const std::optional<picture::PictureFormat> format = picture::PictureFormatOf(path);
  if (!format) {
    platform::ShowAlert(platform, "Il nome del file immagine deve finire con .svg, .pdf o .png.", kExportCaption, 2);
    return;
  }
  // What failed is said below the name, as the stop alert says it.
  if (const picture::PictureWriteResult written =
          picture::WritePictureFile(*picture.picture(), path, *format, picture::PictureSize{});
      !written) {
    platform::ShowAlertWithName(platform, "Non ho scritto il file immagine: ", path, kExportCaption, 3,
                                "\nOperazione: " + written.failure.operation + "\nCausa: " + written.failure.reason);
  }
}

}  // namespace quilmora
