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

}  // namespace
}  // namespace quilmora::picture
