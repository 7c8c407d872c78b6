// The display list's bound: thinning to what can be seen, and saying so.

#include "picture/display_list.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace quilmora::picture {
namespace {

// The cells of a grid over [0, 100] that the list's segments pass through,
// sampled along each (a coarse view of what is drawn).
std::set<std::pair<int, int>> CellsSeen(const DisplayList& list, int grid) {
  std::set<std::pair<int, int>> cells;
  const auto add = [&](double x, double y) {
    cells.emplace(std::min(grid - 1, static_cast<int>(x / 100 * grid)), std::min(grid - 1, static_cast<int>(y / 100 * grid)));
  };
  for (const Piece& piece : list.pieces()) {
    for (std::uint32_t i = 0; i + 1 < piece.count; ++i) {
      const Vertex& a = list.vertices()[piece.first + i];
      const Vertex& b = list.vertices()[piece.first + i + 1];
      for (int step = 0; step <= 256; ++step) {
        const double t = step / 256.0;
        add(a.x + (b.x - a.x) * t + list.originX(), a.y + (b.y - a.y) * t + list.originY());
      }
    }
  }
  return cells;
}

TEST(DisplayList, APictureWithinItsBudgetIsKeptWhole) {
  DisplayList list(1000);
  const double xy[] = {0, 0, 100, 100, 0, 100};
  for (int i = 0; i < 100; ++i) list.AddPolyline(xy, 3, i % 2 == 0, 0x112233, list.LayerIndex("A"));
  EXPECT_FALSE(list.thinned());
  EXPECT_EQ(list.pieces().size(), 100u);
  EXPECT_EQ(list.segmentsMet(), 50 * 3 + 50 * 2);
}

// Many segments drawn over each other and a cloud of short ones: the list
// stays within its budget, says how much it left out, and still covers
// every place the drawing reached.
TEST(DisplayList, AnOvergrownPictureIsThinnedToWhatCanBeSeen) {
  const std::size_t budget = 4000;
  DisplayList list(budget);
  DisplayList whole(std::size_t{1} << 24);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> place(0, 100);
  std::size_t largest = 0;
  for (int i = 0; i < 20000; ++i) {
    double xy[4];
    if (i % 2 == 0) {
      const double x = place(random), y = place(random);
      xy[0] = x; xy[1] = y; xy[2] = x + 0.01; xy[3] = y + 0.01;
    } else {
      xy[0] = 0; xy[1] = 0; xy[2] = 100; xy[3] = 100;  // the same diagonal again and again
    }
    list.AddPolyline(xy, 2, false, 0, list.LayerIndex("A"));
    whole.AddPolyline(xy, 2, false, 0, whole.LayerIndex("A"));
    largest = std::max(largest, list.vertices().size());
  }
  EXPECT_LE(largest, budget + DisplayList::kLongestPolyline + 1);
  EXPECT_TRUE(list.thinned());
  EXPECT_EQ(list.segmentsMet(), 20000);
  EXPECT_GE(list.segmentsLeftOut(), 9999) << "the diagonal is drawn once";
  EXPECT_LT(list.thinningGrid(), DisplayList::kFirstGrid) << "a grid fine enough kept too much";
  EXPECT_EQ(list.bounds().minX, whole.bounds().minX);
  EXPECT_EQ(list.bounds().maxY, whole.bounds().maxY);
  // What a picture 10 cells across shows is unchanged.
  EXPECT_EQ(CellsSeen(list, 10), CellsSeen(whole, 10));
}

TEST(DisplayList, CoordinatesFarFromZeroKeepTheirDetail) {
  DisplayList list;
  const double xy[] = {5e6 + 0.25, 4e6, 5e6 + 0.5, 4e6 + 0.125};
  list.AddPolyline(xy, 2, false, 0, list.LayerIndex("A"));
  const Vertex& second = list.vertices()[1];
  EXPECT_EQ(second.x + list.originX(), 5e6 + 0.5);
  EXPECT_EQ(second.y + list.originY(), 4e6 + 0.125);
}

TEST(DisplayList, APieceWithAnUnboundedCoordinateIsLeftOut) {
  DisplayList list;
  const double bad[] = {0, 0, HUGE_VAL, 1};
  const double nan[] = {0, 0, std::nan(""), 1};
  list.AddPolyline(bad, 2, false, 0, 0);
  list.AddPolyline(nan, 2, false, 0, 0);
  EXPECT_TRUE(list.pieces().empty());
  EXPECT_TRUE(list.bounds().empty);
}

}  // namespace
}  // namespace quilmora::picture
