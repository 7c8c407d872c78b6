// Colours as CAD programs resolve them, and the palette's defined entries.

#include "picture/colour.h"

#include <gtest/gtest.h>

namespace quilmora::picture {
namespace {

struct PaletteRow {
  int number;
  Rgb rgb;
};

class PaletteTest : public ::testing::TestWithParam<PaletteRow> {};

// This is the plain palette lookup: 7 gives white here, and its change to black is checked only
// through ResolveColour below.
TEST_P(PaletteTest, StandardColour) { EXPECT_EQ(StandardColour(GetParam().number), GetParam().rgb) << GetParam().number; }

// The rows from 10 to 249 fit a hue step of 15 degrees for every ten numbers, with fractions cut
// and not rounded. For 20, at 15 degrees, green is 255 * 15 / 60 = 63.75, cut to 63 or 3F. The odd
// number after it lies halfway to white: 21 has green (255 + 63.75) / 2 = 159.375, cut to 159 or
// 9F.
INSTANTIATE_TEST_SUITE_P(
    Rows, PaletteTest,
    ::testing::Values(PaletteRow{1, 0xFF0000}, PaletteRow{2, 0xFFFF00}, PaletteRow{3, 0x00FF00},
                      PaletteRow{4, 0x00FFFF}, PaletteRow{5, 0x0000FF}, PaletteRow{6, 0xFF00FF},
                      PaletteRow{7, 0xFFFFFF}, PaletteRow{8, 0x808080}, PaletteRow{9, 0xC0C0C0},
                      // the hue circle: pure, pale, then darker shades
                      PaletteRow{10, 0xFF0000}, PaletteRow{11, 0xFF7F7F}, PaletteRow{12, 0xA50000},
                      PaletteRow{13, 0xA55252}, PaletteRow{18, 0x260000}, PaletteRow{19, 0x261313},
                      PaletteRow{20, 0xFF3F00}, PaletteRow{21, 0xFF9F7F}, PaletteRow{30, 0xFF7F00},
                      PaletteRow{40, 0xFFBF00}, PaletteRow{50, 0xFFFF00}, PaletteRow{60, 0xBFFF00},
                      PaletteRow{90, 0x00FF00}, PaletteRow{130, 0x00FFFF}, PaletteRow{150, 0x007FFF},
                      PaletteRow{170, 0x0000FF}, PaletteRow{210, 0xFF00FF}, PaletteRow{240, 0xFF003F},
                      PaletteRow{248, 0x260009}, PaletteRow{249, 0x261317},
                      // the greys
                      PaletteRow{250, 0x333333}, PaletteRow{251, 0x505050}, PaletteRow{254, 0xBEBEBE},
                      PaletteRow{255, 0xFFFFFF},
                      // outside the palette: colour 7
                      PaletteRow{0, 0xFFFFFF}, PaletteRow{256, 0xFFFFFF}, PaletteRow{-3, 0xFFFFFF}));

// An entity's own colour beside its layer's; kNoTrueColour marks a side that has only its number.
// The text in what is shown only when the check fails.
struct ResolveRow {
  const char* what;
  std::int32_t number;
  std::int32_t trueColour;
  LayerColour layer;
  Rgb drawn;
};

class ResolveTest : public ::testing::TestWithParam<ResolveRow> {};

TEST_P(ResolveTest, DrawnColour) {
  const ResolveRow& row = GetParam();
  EXPECT_EQ(ResolveColour(row.number, row.trueColour, row.layer), row.drawn) << row.what;
}

// An entity's own true colour wins; BYLAYER without one asks the layer, whose true colour again
// comes before its number. A true colour keeps its low 24 bits, and a layer's number counts
// without its sign, so -3 draws as 3, green. Black replaces white by number and not by RGB: 7, and
// what falls back to 7 such as 300 or BYBLOCK, draws black, while 255 has the same palette value
// FFFFFF and stays white.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolveTest,
    ::testing::Values(ResolveRow{"own number", 1, kNoTrueColour, {5, kNoTrueColour}, 0xFF0000},
                      ResolveRow{"BYLAYER takes the layer's number", kByLayer, kNoTrueColour, {5, kNoTrueColour},
                                 0x0000FF},
                      ResolveRow{"BYLAYER takes the layer's true colour", kByLayer, kNoTrueColour, {5, 0x123456},
                                 0x123456},
                      ResolveRow{"own true colour over its number", 1, 0x00A0B0, {5, kNoTrueColour}, 0x00A0B0},
                      ResolveRow{"own true colour over the layer's", kByLayer, 0x010203, {5, 0x123456}, 0x010203},
                      ResolveRow{"true colour's high byte ignored", 3, 0x7F112233, {5, kNoTrueColour}, 0x112233},
                      ResolveRow{"colour 7 is black on white", 7, kNoTrueColour, {5, kNoTrueColour}, 0x000000},
                      ResolveRow{"layer of colour 7 draws black", kByLayer, kNoTrueColour, {7, kNoTrueColour},
                                 0x000000},
                      ResolveRow{"white 255 stays white", 255, kNoTrueColour, {7, kNoTrueColour}, 0xFFFFFF},
                      ResolveRow{"BYBLOCK outside a block is colour 7", kByBlock, kNoTrueColour, {1, kNoTrueColour},
                                 0x000000},
                      ResolveRow{"a layer that is off keeps its colour", kByLayer, kNoTrueColour,
                                 {-3, kNoTrueColour}, 0x00FF00},
                      ResolveRow{"a number past 256 is colour 7", 300, kNoTrueColour, {1, kNoTrueColour}, 0x000000}));

}  // namespace
}  // namespace quilmora::picture
