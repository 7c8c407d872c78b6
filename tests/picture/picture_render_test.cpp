// The drawing on pixels: strokes wholly outside the window are left out,
// and the window shows what a larger one shows there, pixel for pixel.

#include "picture/picture_render.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picture/display_list.h"

namespace quilmora::picture {
namespace {

TEST(DrawPictureOnPixels, AZoomedWindowShowsWhatALargerOneShowsThere) {
  // Faces and lines in two colours over a 100 by 100 drawing, a few long
  // lines across the whole of it (ends outside the window, middles inside).
  DisplayList list;
  const std::uint32_t layer = list.LayerIndex("MURI");
  std::mt19937 random(5);
  std::uniform_real_distribution<double> place(0, 100), size(0.2, 6);
  for (int i = 0; i < 3000; ++i) {
    const double x = place(random), y = place(random), w = size(random), h = size(random);
    const double face[] = {x, y, x + w, y, x + w, y + h, x, y + h};
    list.AddPolyline(face, 4, true, i % 3 == 0 ? 0xFF0000 : 0x0000FF, layer);
  }
  for (int i = 0; i < 20; ++i) {
    const double line[] = {-50.0, place(random), 150.0, place(random)};
    list.AddPolyline(line, 2, false, 0x00AA00, list.LayerIndex("STRADE"));
  }
  const double point[] = {50, 50};
  list.AddPolyline(point, 1, false, 0, layer);

  constexpr int kWidth = 320, kHeight = 200, kMargin = 40;
  View view = FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 0);
  view.scale *= 6;  // about the drawing's middle
  view.offsetX = kWidth / 2.0 - (50 - list.originX()) * view.scale;
  view.offsetY = kHeight / 2.0 + (50 - list.originY()) * view.scale;
  std::vector<std::uint32_t> window(kWidth * kHeight), larger((kWidth + 2 * kMargin) * (kHeight + 2 * kMargin));
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(window.data()), kWidth, kHeight, kWidth * 4, list, view, 1);
  View moved = view;
  moved.offsetX += kMargin;
  moved.offsetY += kMargin;
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(larger.data()), kWidth + 2 * kMargin, kHeight + 2 * kMargin,
                      (kWidth + 2 * kMargin) * 4, list, moved, 1);
  // On the window's edge Cairo draws what lies just outside it.
  int differing = 0, drawn = 0;
  for (int y = 2; y < kHeight - 2; ++y) {
    for (int x = 2; x < kWidth - 2; ++x) {
      const std::uint32_t shown = window[y * kWidth + x] & 0xFFFFFF;
      differing += shown != (larger[(y + kMargin) * (kWidth + 2 * kMargin) + x + kMargin] & 0xFFFFFF);
      drawn += shown != 0xFFFFFF;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, kWidth * kHeight / 20) << "the window shows a part of the drawing";
}

// Far beyond the window (a view zoomed far in, a drawing far outside a
// band) a line is still drawn where it crosses the window, and nothing
// else: Cairo's own coordinates would wrap round there and draw it anywhere.
TEST(DrawPictureOnPixels, LinesAndFramesFarBeyondTheWindowAreDrawnWhereTheyCrossIt) {
  for (const double far : {1e6, 9e6, 1e9, 1e12}) {
    SCOPED_TRACE(far);
    constexpr int kSize = 200;
    DisplayList list;
    const double across[] = {-10, 0, far, 0};   // along row 100
    const double down[] = {50, far, 50, 50};    // column 50, from far above down to row 50
    const double diagonal[] = {-far, -far, -far / 2, -far / 2};  // wholly beyond, below left
    list.AddPolyline(across, 2, false, 0x000000, list.LayerIndex("0"));
    list.AddPolyline(down, 2, false, 0x000000, list.LayerIndex("0"));
    list.AddPolyline(diagonal, 2, false, 0x000000, list.LayerIndex("0"));
    // A disc whose edge is column 150 on the window, its centre far to the left.
    list.SetFrame(KindFrame{FrameShape::Disc, 150 - far, 100, far});
    View view;  // model X and Y are the window's x and 100 - y
    view.offsetX = -10;
    view.offsetY = 100;
    std::vector<std::uint32_t> pixels(kSize * kSize);
    DrawPictureOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), kSize, kSize, kSize * 4, list, view, 1);
    int wrong = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const std::uint32_t shown = pixels[y * kSize + x] & 0xFFFFFF;
        std::uint32_t expected = 0xFFFFFF;
        if (x == 150) expected = 0x999999;
        if (y == 100 || (x == 50 && y < 50)) expected = 0;  // the butt end at row 50's centre
        wrong += shown != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace quilmora::picture
