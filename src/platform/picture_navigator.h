#pragma once

// Where a picture lies on a window: fitted to it with a margin, then zoomed
// about a point and panned by the user. No toolkit here: the desktop's window
// feeds it its size and the mouse, and paints the picture with view().

#include "platform/picture_source.h"

namespace quilmora::platform {

// How an image painted with the view `from` is scaled and moved to line up
// with the view `to`: a pixel at (x, y) goes to (x * scale + dx, y * scale + dy).
struct ImageShift {
  double scale = 1;
  double dx = 0;
  double dy = 0;
};
ImageShift ShiftBetween(const PictureView& from, const PictureView& to);

class PictureNavigator {
 public:
  // Pixels kept clear on every side of a fitted picture.
  static constexpr double kMargin = 20;
  // How far the user may zoom, against the fitted scale.
  static constexpr double kMostZoomIn = 10000;
  static constexpr double kMostZoomOut = 0.01;
  // One step of the keys + and -, one notch of the wheel.
  static constexpr double kStep = 1.25;

  // A new picture (or none) is shown fitted.
  void SetSource(const PictureSource* source);
  // The window's new size: a fitted picture is fitted again, a zoomed or
  // panned one keeps the point at the window's centre where it was.
  void Resize(double width, double height);
  void Fit();
  // Scales by `factor` (kept within the limits) about the window point (x, y),
  // which keeps the picture's point under it.
  void ZoomAt(double factor, double x, double y);
  void Pan(double dx, double dy);

  const PictureView& view() const { return view_; }
  // True until the user zooms or pans.
  bool fitted() const { return fitted_; }
  // The view's scale against the fitted one.
  double zoom() const { return fitScale_ > 0 ? view_.scale / fitScale_ : 1; }

 private:
  const PictureSource* source_ = nullptr;
  double width_ = 0, height_ = 0;
  PictureView view_;
  double fitScale_ = 1;
  bool fitted_ = true;
};

}  // namespace quilmora::platform
