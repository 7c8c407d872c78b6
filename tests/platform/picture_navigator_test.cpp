// Fitting, zooming and panning a picture, and lining up an image drawn with
// an earlier view.

#include <gtest/gtest.h>

#include "platform/picture_navigator.h"

#include <algorithm>
#include <utility>

namespace quilmora::platform {
namespace {

// A picture of the box from (100, 50) to (300, 150), in units relative to
// its corner (100, 50), as a display list keeps them; it fits itself
// centred within the margin and paints nothing.
class BoxPicture final : public PictureSource {
 public:
  static constexpr double kOriginX = 100, kOriginY = 50, kWidth = 200, kHeight = 100;
  PictureView FitView(double width, double height, double margin) const override {
    PictureView view;
    view.scale = std::min((width - 2 * margin) / kWidth, (height - 2 * margin) / kHeight);
    view.offsetX = width / 2 - kWidth / 2 * view.scale;
    view.offsetY = height / 2 + kHeight / 2 * view.scale;
    return view;
  }
  void Paint(unsigned char*, int, int, int, const PictureView&, double) const override {}
};

// Where the point (x, y) of the box falls on the window.
std::pair<double, double> OnWindow(const PictureView& view, double x, double y) {
  return {(x - BoxPicture::kOriginX) * view.scale + view.offsetX, view.offsetY - (y - BoxPicture::kOriginY) * view.scale};
}

class PictureNavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    navigator_.Resize(440, 240);
    navigator_.SetSource(&box_);
  }
  BoxPicture box_;
  PictureNavigator navigator_;
};

TEST_F(PictureNavigatorTest, AFittedPictureFillsTheWindowWithinItsMargin) {
  EXPECT_TRUE(navigator_.fitted());
  EXPECT_DOUBLE_EQ(navigator_.view().scale, 2);  // 400 / 200 across, 200 / 100 down
  EXPECT_EQ(OnWindow(navigator_.view(), 100, 150), (std::pair<double, double>{20, 20}));
  EXPECT_EQ(OnWindow(navigator_.view(), 300, 50), (std::pair<double, double>{420, 220}));
  EXPECT_DOUBLE_EQ(navigator_.zoom(), 1);
}

TEST_F(PictureNavigatorTest, ZoomKeepsThePointUnderTheMouseAndStaysWithinItsLimits) {
  struct Case {
    double factor;
    double expectedZoom;
  };
  for (const Case c : {Case{1.25, 1.25}, Case{1e9, PictureNavigator::kMostZoomIn}, Case{1e-9, PictureNavigator::kMostZoomOut}}) {
    navigator_.Fit();
    navigator_.ZoomAt(c.factor, 120, 70);  // over the model point (150, 125)
    EXPECT_DOUBLE_EQ(navigator_.zoom(), c.expectedZoom) << c.factor;
    const auto [x, y] = OnWindow(navigator_.view(), 150, 125);
    EXPECT_NEAR(x, 120, 1e-6) << c.factor;
    EXPECT_NEAR(y, 70, 1e-6) << c.factor;
    EXPECT_FALSE(navigator_.fitted());
  }
  // A zoom past the limit moves nothing.
  const PictureView limit = navigator_.view();
  navigator_.ZoomAt(0.5, 10, 10);
  EXPECT_EQ(navigator_.view().offsetX, limit.offsetX);
}

TEST_F(PictureNavigatorTest, PanMovesAndFitOrANewPictureFitsAgain) {
  navigator_.Pan(30, -10);
  EXPECT_EQ(OnWindow(navigator_.view(), 100, 150), (std::pair<double, double>{50, 10}));
  EXPECT_FALSE(navigator_.fitted());
  navigator_.Fit();
  EXPECT_EQ(OnWindow(navigator_.view(), 100, 150), (std::pair<double, double>{20, 20}));
  navigator_.Pan(30, -10);
  navigator_.SetSource(&box_);
  EXPECT_TRUE(navigator_.fitted());
}

TEST_F(PictureNavigatorTest, AResizedWindowRefitsAFittedPictureAndKeepsAZoomedOneCentred) {
  navigator_.Resize(840, 240);  // the height still bounds the scale
  EXPECT_EQ(OnWindow(navigator_.view(), 200, 100), (std::pair<double, double>{420, 120}));
  navigator_.ZoomAt(2, 420, 120);
  navigator_.Resize(440, 440);
  EXPECT_EQ(OnWindow(navigator_.view(), 200, 100), (std::pair<double, double>{220, 220}));
  EXPECT_DOUBLE_EQ(navigator_.zoom(), 2);
}

TEST_F(PictureNavigatorTest, AnImageDrawnWithAnEarlierViewLinesUpWithTheNewOne) {
  const PictureView before = navigator_.view();
  navigator_.ZoomAt(3, 100, 40);
  navigator_.Pan(-25, 60);
  const ImageShift shift = ShiftBetween(before, navigator_.view());
  for (const auto& [x, y] : {std::pair<double, double>{100, 50}, {300, 150}, {170, 90}}) {
    const auto [oldX, oldY] = OnWindow(before, x, y);
    const auto [newX, newY] = OnWindow(navigator_.view(), x, y);
    EXPECT_NEAR(oldX * shift.scale + shift.dx, newX, 1e-9);
    EXPECT_NEAR(oldY * shift.scale + shift.dy, newY, 1e-9);
  }
}

}  // namespace
}  // namespace quilmora::platform
