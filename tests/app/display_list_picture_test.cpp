// The desktop's pictures as the window asks for them: fitted with the kind's
// frame as the picture files are, painted as the files' drawing paints them.

#include "app/display_list_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "picture/kind_frame.h"
#include "picture/picture_render.h"

namespace quilmora {
namespace {

// A drawing off the origin, with a disc frame far wider than the drawing, so
// that a fit without the frame shows.
std::shared_ptr<picture::DisplayList> FramedDrawing() {
  auto list = std::make_shared<picture::DisplayList>();
  const double red[] = {1000, 2000, 1040, 2000, 1040, 2010};
  const double blue[] = {1000, 2010, 1020, 2030};
  list->AddPolyline(red, 3, false, 0xFF0000, list->LayerIndex("0"));
  list->AddPolyline(blue, 2, true, 0x0000FF, list->LayerIndex("MURI"));
  ProjectionParams params;
  params.centre = {1020, 0, 2015};
  params.radius = 30;
  list->SetFrame(picture::FrameOfKind(params));
  return list;
}

TEST(DisplayListPicture, FitsWithTheFrameAndPaintsWhatTheFilesDrawingPaints) {
  const std::shared_ptr<picture::DisplayList> list = FramedDrawing();
  const std::shared_ptr<const platform::PictureSource> source = PictureOf(list);
  ASSERT_NE(source, nullptr);

  constexpr int kWidth = 300, kHeight = 200;
  const picture::View fitted = picture::FitView(*list, list->ExtentWithFrame(), kWidth, kHeight, 20);
  const platform::PictureView view = source->FitView(kWidth, kHeight, 20);
  EXPECT_EQ(view.scale, fitted.scale);
  EXPECT_EQ(view.offsetX, fitted.offsetX);
  EXPECT_EQ(view.offsetY, fitted.offsetY);

  // Zoomed and moved, with lines two pixels wide: the same pixels (by every
  // core, as one thread draws them).
  const platform::PictureView moved{view.scale * 3, view.offsetX - 170, view.offsetY + 40};
  std::vector<std::uint32_t> painted(kWidth * kHeight, 0x123456), drawn(kWidth * kHeight, 0x654321);
  source->Paint(reinterpret_cast<unsigned char*>(painted.data()), kWidth, kHeight, kWidth * 4, moved, 2);
  picture::DrawPictureOnPixels(reinterpret_cast<unsigned char*>(drawn.data()), kWidth, kHeight, kWidth * 4, *list,
                               picture::View{moved.scale, moved.offsetX, moved.offsetY}, 2, {1});
  int differing = 0, coloured = 0;
  for (std::size_t i = 0; i < painted.size(); ++i) {
    differing += (painted[i] & 0xFFFFFF) != (drawn[i] & 0xFFFFFF);
    coloured += (painted[i] & 0xFFFFFF) != 0xFFFFFF;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(coloured, 100) << "the view shows the drawing";
}

// Only the desktop's own pictures have a list behind them.
TEST(DisplayListPicture, TheListBehindAPicture) {
  class OtherPicture final : public platform::PictureSource {
   public:
    platform::PictureView FitView(double, double, double) const override { return {}; }
    void Paint(unsigned char*, int, int, int, const platform::PictureView&, double) const override {}
  };
  const std::shared_ptr<picture::DisplayList> list = FramedDrawing();
  EXPECT_EQ(DisplayListOf(PictureOf(list)), list);
  EXPECT_EQ(PictureOf(nullptr), nullptr);
  EXPECT_EQ(DisplayListOf(nullptr), nullptr);
  EXPECT_EQ(DisplayListOf(std::make_shared<OtherPicture>()), nullptr);
}

}  // namespace
}  // namespace quilmora
