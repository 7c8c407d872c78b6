/*
 * Bridges the picture library's display lists and the window's picture interface, converting views
 * field by field so that fitting and painting share one scale and offset. PictureOf wraps a list
 * and DisplayListOf recovers it.
 */
#include "app/display_list_picture.h"

#include "picture/picture_render.h"

namespace quilmora {
namespace {

// The picture's units are the list's, relative to its origin, in both views.
platform::PictureView ToPlatform(const picture::View& view) { return {view.scale, view.offsetX, view.offsetY}; }
picture::View ToPicture(const platform::PictureView& view) { return {view.scale, view.offsetX, view.offsetY}; }

}  // namespace

platform::PictureView DisplayListPicture::FitView(double width, double height, double margin) const {
  return ToPlatform(picture::FitView(*list_, list_->ExtentWithFrame(), width, height, margin));
}

void DisplayListPicture::Paint(unsigned char* pixels, int width, int height, int stride,
                               const platform::PictureView& view, double lineWidth) const {
  picture::DrawPictureOnPixels(pixels, width, height, stride, *list_, ToPicture(view), lineWidth, {threads_});
}

// Null is passed on as null because FitView and Paint dereference the list without a check.
std::shared_ptr<const platform::PictureSource> PictureOf(std::shared_ptr<const picture::DisplayList> list) {
  if (list == nullptr) return nullptr;
  return std::make_shared<const DisplayListPicture>(std::move(list));
}

std::shared_ptr<const picture::DisplayList> DisplayListOf(
    const std::shared_ptr<const platform::PictureSource>& source) {
  const auto* picture = dynamic_cast<const DisplayListPicture*>(source.get());
  // The result shares ownership of the list, so it stays valid after the source is gone.
  return picture != nullptr ? picture->list() : nullptr;
}

}  // namespace quilmora
