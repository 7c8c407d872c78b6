// Pictures drawn by several threads, in bands of rows, against the same
// picture drawn by one: the window's pixels and the PNG's bytes the same for
// every count of threads and every height of band, on dense pictures of
// every kind of layer (guides beneath, dashed hidden lines, points, long
// polylines across many bands, pieces cut far outside the window), every
// frame and widths of line; SVG and PDF the same bytes too.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "picture/guide_layers.h"
#include "picture/picture_builder.h"
#include "picture/kind_frame.h"
#include "picture/picture_render.h"
#include "support/scratch.h"

namespace quilmora::picture {
namespace {

// About `pieces` pieces over a 1000 by 700 drawing: faces in random order
// (and so strokes whose pieces lie all over the picture), long polylines
// across it, single points, on a layer of many colours, a guide's layer of
// light colours beneath, and two dashed layers of hidden lines.
DisplayList DensePicture(int pieces, std::optional<KindFrame> frame, unsigned seed = 5) {
  DisplayList list;
  const std::uint32_t walls = list.LayerIndex("MURI");
  const std::uint32_t guides = list.LayerIndex(std::string(kGuideLayerNames[3]));
  const std::uint32_t hidden = list.LayerIndex("MURI-NASCOSTE", true);
  const std::uint32_t hiddenRoofs = list.LayerIndex("TETTI-NASCOSTE", true);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(0, 1000), y(0, 700), size(0.2, 40), unit(0, 1);
  const Rgb colours[] = {0x000000, 0xFF0000, 0x0000FF, 0x00A000, 0x808000};
  for (int i = 0; i < pieces; ++i) {
    const double x0 = x(random), y0 = y(random);
    const Rgb colour = colours[random() % 5];
    switch (random() % 10) {
      case 0: {  // a long polyline across the picture
        std::vector<double> xy;
        const int n = 2 + static_cast<int>(random() % 40);
        for (int k = 0; k < n; ++k) {
          xy.push_back(x(random));
          xy.push_back(y0 + (unit(random) - 0.5) * 300);
        }
        list.AddPolyline(xy.data(), n, random() % 2 == 0, colour, random() % 2 ? walls : hidden);
        break;
      }
      case 1: {  // a point
        const double xy[] = {x0, y0};
        list.AddPolyline(xy, 1, false, colour, walls);
        break;
      }
      case 2: {  // a guide's line
        const double xy[] = {x0, 0, x0 + (unit(random) - 0.5) * 200, 700};
        list.AddPolyline(xy, 2, false, LightColour(colour), guides);
        break;
      }
      default: {  // a face, hidden or seen
        const double w = size(random), h = size(random);
        const double xy[] = {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h};
        const int layer = static_cast<int>(random() % 4);
        list.AddPolyline(xy, 4, true, colour, layer == 0 ? hidden : layer == 1 ? hiddenRoofs : walls);
        break;
      }
    }
  }
  list.SetFrame(frame);
  return list;
}

KindFrame Frame(FrameShape shape, double reach, double reachUp = 0) {
  KindFrame frame;
  frame.shape = shape;
  frame.centreX = 500;
  frame.centreY = 350;
  frame.reach = reach;
  frame.reachUp = reachUp;
  return frame;
}

// How the picture is seen: fitted, or zoomed `zoom` times about a point
// of the drawing.
struct Sight {
  const char* name;
  std::optional<KindFrame> frame;
  double zoom;
  double lineWidth;
  int pieces = 4000;
  double cover = 0.05;  // the least share of the window drawn on
  double atX = 430, atY = 310;  // the point zoomed about
};

const Sight kSights[] = {
    {"Disc", Frame(FrameShape::Disc, 600), 1, 1},
    {"SquareWide", Frame(FrameShape::Square, 500, 380), 1, 2.5},
    {"VerticalBand", Frame(FrameShape::VerticalBand, 450), 1, 1},
    {"HorizontalBand", Frame(FrameShape::HorizontalBand, 300), 1, 1.5},
    {"NoFrameZoomed", std::nullopt, 7, 1},
    // Far enough in that the frame and the long pieces are cut to the safe
    // box about the window.
    {"DiscZoomedFarIn", Frame(FrameShape::Disc, 600), 1e4, 2, 800, 0.002, 1099.99, 350},
};

// The counts of threads and the bands' heights: a couple of bands a thread
// by the drawing's weight (0), and heights that do not divide the window's.
struct Banding {
  int threads;
  int bandRows;
};

const Banding kBandings[] = {{2, 0}, {3, 0}, {8, 0}, {8, 1}, {8, 2}, {3, 7}, {8, 13}, {8, 50}, {3, 202}, {3, 201}, {8, 400}};

constexpr int kWidth = 301, kHeight = 203;
// Rows longer than the pixels' (as an image of another's memory may have).
constexpr int kStride = kWidth * 4 + 16;

std::vector<std::uint32_t> Draw(const DisplayList& list, const Sight& sight, const DrawingThreads& threads) {
  std::vector<std::uint32_t> pixels(std::size_t{kStride / 4} * kHeight, 0xDEADBEEF);
  View view = FitView(list, list.ExtentWithFrame(), kWidth, kHeight, 6);
  if (sight.zoom != 1) {
    view.scale *= sight.zoom;
    view.offsetX = kWidth / 2.0 - (sight.atX - list.originX()) * view.scale;
    view.offsetY = kHeight / 2.0 + (sight.atY - list.originY()) * view.scale;
  }
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), kWidth, kHeight, kStride, list, view,
                      sight.lineWidth, threads);
  return pixels;
}

// The first pixel that differs, "none" when none does.
std::string FirstDifference(const std::vector<std::uint32_t>& one, const std::vector<std::uint32_t>& other) {
  for (std::size_t i = 0; i < one.size(); ++i) {
    if (one[i] != other[i]) {
      std::ostringstream out;
      out << "(" << i % (kStride / 4) << ", " << i / (kStride / 4) << "): " << std::hex << one[i] << " against "
          << other[i];
      return out.str();
    }
  }
  return "none";
}

class BandedPixels : public ::testing::TestWithParam<std::tuple<Sight, Banding>> {};

TEST_P(BandedPixels, AreThoseOfOneSurface) {
  const auto& [sight, banding] = GetParam();
  const DisplayList list = DensePicture(sight.pieces, sight.frame);
  const std::vector<std::uint32_t> one = Draw(list, sight, {1});
  int coloured = 0;
  for (const std::uint32_t pixel : one) coloured += pixel != 0xDEADBEEF && (pixel & 0xFFFFFF) != 0xFFFFFF;
  ASSERT_GT(coloured, kWidth * kHeight * sight.cover) << "the drawing covers the window";
  EXPECT_EQ(FirstDifference(Draw(list, sight, {banding.threads, banding.bandRows}), one), "none");
}

INSTANTIATE_TEST_SUITE_P(Pictures, BandedPixels, ::testing::Combine(::testing::ValuesIn(kSights), ::testing::ValuesIn(kBandings)),
                         [](const auto& info) {
                           const Banding& banding = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(banding.threads) + "Threads_" +
                                  (banding.bandRows == 0 ? std::string("Weighed")
                                                         : std::to_string(banding.bandRows) + "Rows");
                         });

// A town of faces drawn street by street, as a model's entities come: each
// stroke's faces side by side, so that bands pay.
DisplayList Town(int streets, int houses) {
  DisplayList list;
  const std::uint32_t walls = list.LayerIndex("MURI");
  const std::uint32_t hidden = list.LayerIndex("MURI-NASCOSTE", true);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.1, 0.9);
  for (int street = 0; street < streets; ++street) {
    for (int house = 0; house < houses; ++house) {
      const double x0 = house * 2.5 + unit(random), y0 = street * 2.2 + unit(random);
      const double w = unit(random) * 1.5, h = unit(random) * 1.2;
      const double xy[] = {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h};
      list.AddPolyline(xy, 4, true, (street / 7) % 3 == 0 ? 0xFF0000 : (house / 40) % 2 ? 0x0000FF : 0,
                       house % 9 == 0 ? hidden : walls);
    }
  }
  return list;
}

// A window-sized redraw of many segments by every core, in bands weighed by
// the drawing.
TEST(BandedPixels, AWindowOfATownIsThatOfOneSurface) {
  const DisplayList list = Town(180, 300);
  constexpr int kW = 1024, kH = 640;
  const View view = FitView(list, list.ExtentWithFrame(), kW, kH, 10);
  EXPECT_GE(PixelBands(list, view, kW, kH, 1, {8}).size(), 5u) << "the town is drawn in bands";
  std::vector<std::uint32_t> one(std::size_t{kW} * kH), every(std::size_t{kW} * kH);
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(one.data()), kW, kH, kW * 4, list, view, 1, {1});
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(every.data()), kW, kH, kW * 4, list, view, 1, {8});
  EXPECT_TRUE(one == every);
}

// Under a lower limit on the library's threads (a narrowed CPU set, or
// another limit held beside), the bands ask for no more than it allows:
// nothing is said on standard error, and the pixels are the same.
TEST(BandedPixels, ALowerThreadLimitIsKeptQuietly) {
  const DisplayList list = Town(60, 100);
  constexpr int kW = 512, kH = 320;
  const View view = FitView(list, list.ExtentWithFrame(), kW, kH, 10);
  std::vector<std::uint32_t> one(std::size_t{kW} * kH), limited(std::size_t{kW} * kH);
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(one.data()), kW, kH, kW * 4, list, view, 1, {1});
  const tbb::global_control lower(tbb::global_control::max_allowed_parallelism, 2);
  ::testing::internal::CaptureStderr();
  DrawPictureOnPixels(reinterpret_cast<unsigned char*>(limited.data()), kW, kH, kW * 4, list, view, 1, {8, 40});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(one == limited);
}

// Bands pay when a stroke spans a little of the drawing's height; when
// every stroke spans most of it, each band would stroke nearly all of them
// again, and the picture is drawn on one surface.
TEST(BandedPixels, AreDrawnOnlyWhereTheyPay) {
  constexpr int kW = 1024, kH = 640;
  const DisplayList town = Town(180, 300);
  const View fitted = FitView(town, town.ExtentWithFrame(), kW, kH, 10);
  EXPECT_TRUE(PixelBands(town, fitted, kW, kH, 1, {1}).empty()) << "one thread";
  const std::vector<int> tops = PixelBands(town, fitted, kW, kH, 1, {4});
  ASSERT_GE(tops.size(), 3u);
  EXPECT_EQ(tops.front(), 0);
  EXPECT_EQ(tops.back(), kH);
  for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i] - tops[i - 1], 16) << i;
  // Faces in no order over a thin strip across the window.
  DisplayList strip;
  const std::uint32_t layer = strip.LayerIndex("MURI");
  std::mt19937 random(3);
  std::uniform_real_distribution<double> x(0, 1000), y(0, 60), size(0.5, 8);
  for (int i = 0; i < 20000; ++i) {
    const double x0 = x(random), y0 = y(random), w = size(random), h = size(random);
    const double xy[] = {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h};
    strip.AddPolyline(xy, 4, true, i % 7 == 0 ? 0xFF0000 : 0, layer);
  }
  EXPECT_TRUE(PixelBands(strip, FitView(strip, strip.ExtentWithFrame(), kW, kH, 10), kW, kH, 1, {8}).empty());
}

// The example models projected as the gallery shows them, in their kind's
// frame, by bands of a few rows (bands forced, as such small models pay
// for none) and in PNG files drawn by every core.
class BandedExamples : public ::testing::TestWithParam<int> {};

TEST_P(BandedExamples, AreThoseOfOneSurface) {
  for (const char* model : {"stanza.dxf", "casa.dxf"}) {
    ProjectionParams params;
    params.kind = GetParam();
    params.centre = {0, 0, 1.6};
    params.radius = 3;
    DisplayList list;
    PictureOfProjection(std::string(QUILMORA_SOURCE_DIR) + "/examples/" + model, params, list);
    list.SetFrame(FrameOfKind(params));
    ASSERT_GT(list.pieces().size(), 10u) << model;
    constexpr int kW = 640, kH = 451;
    const View view = FitView(list, list.ExtentWithFrame(), kW, kH, 12);
    std::vector<std::uint32_t> one(std::size_t{kW} * kH), banded(std::size_t{kW} * kH);
    DrawPictureOnPixels(reinterpret_cast<unsigned char*>(one.data()), kW, kH, kW * 4, list, view, 1, {1});
    for (const int rows : {5, 33, 100}) {
      DrawPictureOnPixels(reinterpret_cast<unsigned char*>(banded.data()), kW, kH, kW * 4, list, view, 1, {8, rows});
      EXPECT_TRUE(one == banded) << model << ", bands of " << rows << " rows";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BandedExamples, ::testing::Range(1, 13));

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class BandedFiles : public ::testing::Test {
 protected:
  std::string Write(const DisplayList& list, const std::string& name, const PictureSize& size,
                    const DrawingThreads& threads) {
    const std::string path = dir_.PathOf(name);
    const PictureWriteResult written = WritePictureFile(list, path, *PictureFormatOf(name), size, threads);
    EXPECT_TRUE(written) << DescribePictureFailure(written.failure);
    return Contents(path);
  }
  testing::ScratchDirectory dir_{"quilmora-picture-threads"};
};

TEST_F(BandedFiles, APngIsTheSameBytesWhateverTheThreads) {
  const DisplayList list = DensePicture(6000, Frame(FrameShape::Square, 520));
  const PictureSize size{417};
  const std::string one = Write(list, "uno.png", size, {1});
  ASSERT_GT(one.size(), 1000u);
  for (const Banding banding : {Banding{2, 0}, Banding{3, 0}, Banding{8, 0}, Banding{8, 9}, Banding{3, 100}}) {
    EXPECT_TRUE(Write(list, "molti.png", size, {banding.threads, banding.bandRows}) == one)
        << banding.threads << " threads, bands of " << banding.bandRows << " rows";
  }
}

// The PDF's creation date is the moment it is written: the same for both
// files once it is left out.
std::string WithoutCreationDate(const std::string& pdf) {
  return std::regex_replace(pdf, std::regex("/CreationDate \\(D:[^)]*\\)"), "/CreationDate ()");
}

// Cairo names an SVG's drawing after its surface, by a count of the
// surfaces the program made before it: left out.
std::string WithoutSurfaceName(const std::string& svg) {
  return std::regex_replace(svg, std::regex("id=\"surface[0-9]+\""), "id=\"surface\"");
}

TEST_F(BandedFiles, SvgAndPdfAreTheSameBytesWhateverTheThreads) {
  const DisplayList list = DensePicture(3000, Frame(FrameShape::Disc, 600));
  const std::string svg = WithoutSurfaceName(Write(list, "uno.svg", PictureSize{}, {1}));
  ASSERT_NE(svg.find("id=\"surface\""), std::string::npos) << "the name is found and left out";
  EXPECT_TRUE(WithoutSurfaceName(Write(list, "otto.svg", PictureSize{}, {8})) == svg);
  const std::string pdf = WithoutCreationDate(Write(list, "uno.pdf", PictureSize{}, {1}));
  ASSERT_NE(pdf.find("/CreationDate ()"), std::string::npos) << "the date is found and left out";
  EXPECT_TRUE(WithoutCreationDate(Write(list, "otto.pdf", PictureSize{}, {8})) == pdf);
}

}  // namespace
}  // namespace quilmora::picture
