// The desktop's preview over an arbitrary input model, built as
// DesktopPicture::Preview builds it (src/app/desktop_picture.cpp: the model
// read once into a PreviewModel, then drawn with each projection the user
// tries, into a list of kPreviewVertexBudget vertices; keep this harness
// calling whatever that function calls), then drawn on a window's pixels
// fitted, zoomed far in and panned, as the window draws it (the desktop's
// picture source, src/app/display_list_picture.cpp). The first byte
// chooses the model's budget (the real one, or small ones that make it thin
// what it reads) and the three projections; the rest is the model. The
// read ends normally or through a stop with a known number; every list
// stays within its bounds and holds finite vertices only.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/display_list_picture.h"
#include "fuzz_support.h"
#include "picture/display_list.h"
#include "picture/preview_model.h"
#include "platform/picture_navigator.h"
#include "textio/stop.h"

namespace {

using namespace quilmora;

constexpr std::size_t kModelBudgets[] = {picture::kPreviewVertexBudget, 64, 1024, 16};

void CheckList(const picture::DisplayList& list, std::size_t budget) {
  const auto& vertices = list.vertices();
  if (vertices.size() > budget + picture::DisplayList::kLongestPolyline + 1) std::abort();
  for (const picture::Piece& piece : list.pieces()) {
    if (piece.count == 0 || piece.first > vertices.size() || piece.count > vertices.size() - piece.first) std::abort();
    if (piece.layer >= list.layers().size()) std::abort();
  }
  for (const picture::Vertex& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string& scratch = fuzz::ScratchDirectory();
  const std::string_view model(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string input = scratch + "/modello.dxf";
  fuzz::WriteWholeFile(input, model);

  const std::size_t modelBudget = kModelBudgets[data[0] % 4];
  picture::PreviewModel preview(modelBudget);
  try {
    picture::ReadPreviewModel(input, preview);
  } catch (const fuzz::Stopped& stop) {
    if (stop.failureNumber != kFailureInvalidNumber && stop.failureNumber != kFailureOverflow &&
        stop.failureNumber != kFailureInvalidOperation)
      std::abort();
    return 0;
  }
  if (preview.points() > modelBudget + modelBudget / 4 || preview.shapes() > modelBudget + modelBudget / 4)
    std::abort();
  if (fuzz::ReadWholeFile(input) != model) std::abort();

  constexpr int kWidth = 64, kHeight = 48;
  std::vector<std::uint32_t> pixels(kWidth * kHeight);
  for (int i = 0; i < 3; ++i) {
    ProjectionParams params;
    params.kind = static_cast<ProjectionKind>((data[0] / 4 + i * 5) % 12 + 1);
    params.centre = i == 1 ? Point3{0, 0, 1.6L} : Point3{0, -10, 0};
    params.radius = i == 2 ? 0.001L : 5;
    const std::size_t listBudget = i == 0 ? picture::kPreviewVertexBudget : 256;
    auto list = std::make_shared<picture::DisplayList>(listBudget);
    preview.Draw(params, *list);
    CheckList(*list, listBudget);
    // The window: fitted, then zoomed in as far as it goes about its
    // middle, then panned far off, the desktop's picture painting itself.
    const DisplayListPicture source(list);
    platform::PictureNavigator navigator;
    navigator.Resize(kWidth, kHeight);
    navigator.SetSource(&source);
    for (int step = 0; step < 3; ++step) {
      if (step == 1) navigator.ZoomAt(platform::PictureNavigator::kMostZoomIn, kWidth / 2.0, kHeight / 2.0);
      if (step == 2) navigator.Pan(1e7, -1e7);
      source.Paint(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4, navigator.view(), 1);
    }
  }
  return 0;
}
