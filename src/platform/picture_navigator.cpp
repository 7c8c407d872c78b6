/*
 * Keeps one view, a scale and offsets, which a fit takes from the source and zooming and panning
 * edit in place. The fitted flag decides whether a resize refits or only shifts the offsets. Zoom
 * limits follow the last fit's scale.
 */
#include "platform/picture_navigator.h"

#include <algorithm>

namespace quilmora::platform {

ImageShift ShiftBetween(const PictureView& from, const PictureView& to) {
  // A picture's point at u lies at u * s + o in each view.
  ImageShift shift;
  shift.scale = from.scale > 0 ? to.scale / from.scale : 1;
  // From scale 2, offset 10 to scale 4, offset 30: dx is 10, and pixel 14 (u = 2) goes to 38.
  shift.dx = to.offsetX - from.offsetX * shift.scale;
  shift.dy = to.offsetY - from.offsetY * shift.scale;
  return shift;
}

void PictureNavigator::SetSource(const PictureSource* source) {
  source_ = source;
  Fit();
}

void PictureNavigator::Fit() {
  fitted_ = true;
  if (source_ == nullptr) {
    view_ = PictureView{};
    fitScale_ = 1;
    return;
  }
  view_ = source_->FitView(width_, height_, kMargin);
  fitScale_ = view_.scale;
}

void PictureNavigator::Resize(double width, double height) {
  if (fitted_) {
    width_ = width;
    height_ = height;
    Fit();
    return;
  }
  view_.offsetX += (width - width_) / 2;
  view_.offsetY += (height - height_) / 2;
  width_ = width;
  height_ = height;
}

void PictureNavigator::ZoomAt(double factor, double x, double y) {
  // Negated so that NaN is refused too.
  if (!(factor > 0)) return;
  const double scale = std::clamp(view_.scale * factor, fitScale_ * kMostZoomOut, fitScale_ * kMostZoomIn);
  // The offsets need the ratio left after clamping; with `factor` the point under (x, y) would
  // drift at a limit.
  const double applied = scale / view_.scale;
  if (applied == 1) return;
  view_.offsetX = x - (x - view_.offsetX) * applied;
  view_.offsetY = y - (y - view_.offsetY) * applied;
  view_.scale = scale;
  fitted_ = false;
}

void PictureNavigator::Pan(double dx, double dy) {
  if (dx == 0 && dy == 0) return;
  view_.offsetX += dx;
  view_.offsetY += dy;
  fitted_ = false;
}

}  // namespace quilmora::platform
