#pragma once

// A picture as the windowing platform sees it: something that fits itself to
// a window and paints itself into the window's pixels. The desktop program
// implements it on its display lists; the platform knows nothing of how a
// picture is made or drawn.

namespace quilmora::platform {

// Where a picture lies on a window: its point (x, y), in the picture's own
// units, falls on the pixel (x * scale + offsetX, offsetY - y * scale) (Y up).
struct PictureView {
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The view that shows the whole picture centred in width x height pixels,
  // `margin` pixels kept clear on every side.
  virtual PictureView FitView(double width, double height, double margin) const = 0;
  // Paints all of width x height pixels (32 bits a pixel, the top byte
  // unused and red, green, blue below it in the machine's own order, as Qt's
  // RGB32; `stride` bytes a row) with the picture seen through `view`, on
  // white, its lines `lineWidth` pixels wide.
  virtual void Paint(unsigned char* pixels, int width, int height, int stride, const PictureView& view,
                     double lineWidth) const = 0;
};

}  // namespace quilmora::platform
