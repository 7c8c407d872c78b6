// The display list of small output models: what is drawn, in which colour
// and layer, and what is left out.

#include "picture/picture_builder.h"

#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace quilmora::picture {
namespace {

using V = std::vector<std::pair<double, double>>;

// In a DXF layer table a negative colour turns the layer off and flag bit 1 freezes it, so SPENTO
// and CONGELATO must yield no pieces. VERO carries both index 5 and a true colour; the cases
// expect 0x336699 from it, so the true colour has to win. Colour 7 on layer "0" is expected as
// black.
const std::vector<ModelLayer> kLayers = {
    {"MURI", 1}, {"SPENTO", -2}, {"CONGELATO", 3, 1}, {"VERO", 5, 0, 0x336699}, {"0", 7}};

// One row of the table: the text of an ENTITIES section and the pieces it must give.
struct ModelCase {
  // Becomes the suffix of the test's name, so it has to be unique in the table and hold only
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  std::string entities;
  // Colour, layer name and vertices of each piece, in drawing order. An empty list means that
  // nothing may be drawn.
  std::vector<SeenPiece> expected;
};

class PictureBuilderTest : public ::testing::TestWithParam<ModelCase> {};

// Builds a whole model round the case's entities, always with the layers of kLayers, and compares
// the outcome as ordered vectors: a piece in another place, or one running the other way, fails
// just as a missing one does.
TEST_P(PictureBuilderTest, DisplayList) {
  const DisplayList list = ListOf(Model(GetParam().entities, kLayers));
  EXPECT_EQ(Seen(list), GetParam().expected);
  // A thinned list could lack pieces because of its budget; this keeps the comparison about the
  // builder's own choices.
  EXPECT_FALSE(list.thinned());
}

// A 3DFACE on a 4 by 3 rectangle, corners in order round it. Bit i of `flags` hides the edge
// leaving corner i, counted from 0: 1 hides (0,0)-(4,0), and 2 | 8 hides the two upright sides. A
// negative value writes no group 70 at all, which is how a file says that every edge shows.
std::string Face(const std::string& layer, int flags, const std::string& extra = "") {
  return Pairs({{0, "3DFACE"}, {8, layer}}) + extra + Point(10, 0, 0) + Point(11, 4, 0) + Point(12, 4, 3) +
         Point(13, 0, 3) + (flags >= 0 ? Pairs({{70, std::to_string(flags)}}) : "");
}

// Five vertices for four corners: a closed outline repeats its first vertex at the end. Faces,
// solids and closed polylines that start at the origin share this expectation.
const V kSquare = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};

// One VERTEX record, always on layer MURI, so a polyline whose head names another layer shows
// which of the two counts. For a polyface face record, `corners` go out as groups 71, 72 and on:
// indices from 1 into the positions, negative where the edge leaving that corner is hidden. The
// record's own x and y are then mere filler.
std::string Vertex(double x, double y, int flags = 0, std::vector<int> corners = {}) {
  std::string text = Pairs({{0, "VERTEX"}, {8, "MURI"}}) + Point(10, x, y) + Pairs({{70, std::to_string(flags)}});
  for (std::size_t i = 0; i < corners.size(); ++i) text += Pairs({{71 + static_cast<int>(i), std::to_string(corners[i])}});
  return text;
}

// Where an edge is hidden or has no length, the expected outline starts just after it, so that
// visible edges stay joined across the closing corner. With flags 2 | 8 the walk begins past the
// second edge, giving (4,3)-(0,3) and then (0,0)-(4,0). In the triangle the third edge has no
// length, so the piece starts at the fourth corner, (4,3). The polyface index -2 hides (4,0)-(4,3)
// and likewise leaves one piece from (4,3). SOLID stores its last two corners crosswise, so they
// are swapped to go round the same rectangle.
INSTANTIATE_TEST_SUITE_P(
    Models, PictureBuilderTest,
    ::testing::Values(
        ModelCase{"LineByLayer", Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, 1, 2, 9) + Point(11, 5, 6, 9),
                  {{0xFF0000, "MURI", V{{1, 2}, {5, 6}}}}},
        ModelCase{"LineOwnColourAndLayerTrueColour",
                  Pairs({{0, "LINE"}, {8, "MURI"}, {62, "3"}}) + Point(10, 0, 0) + Point(11, 1, 0) +
                      Pairs({{0, "LINE"}, {8, "VERO"}}) + Point(10, 0, 1) + Point(11, 1, 1),
                  {{0x00FF00, "MURI", V{{0, 0}, {1, 0}}}, {0x336699, "VERO", V{{0, 1}, {1, 1}}}}},
        ModelCase{"NoLayerIsLayerZeroColourSevenBlack", Pairs({{0, "LINE"}}) + Point(10, 0, 0) + Point(11, 1, 0),
                  {{0x000000, "0", V{{0, 0}, {1, 0}}}}},
        ModelCase{"UnknownLayerIsColourSeven", Pairs({{0, "LINE"}, {8, "NUOVO"}}) + Point(10, 0, 0) + Point(11, 1, 0),
                  {{0x000000, "NUOVO", V{{0, 0}, {1, 0}}}}},
        ModelCase{"LayerMatchedWhateverItsCase", Pairs({{0, "LINE"}, {8, "muri"}}) + Point(10, 0, 0) + Point(11, 1, 0),
                  {{0xFF0000, "MURI", V{{0, 0}, {1, 0}}}}},
        ModelCase{"LayersOffAndFrozenLeftOut",
                  Pairs({{0, "LINE"}, {8, "SPENTO"}}) + Point(10, 0, 0) + Point(11, 1, 0) +
                      Pairs({{0, "LINE"}, {8, "CONGELATO"}}) + Point(10, 0, 0) + Point(11, 1, 0),
                  {}},
        ModelCase{"InvisibleEntityLeftOut",
                  Pairs({{0, "LINE"}, {8, "MURI"}, {60, "1"}}) + Point(10, 0, 0) + Point(11, 1, 0), {}},
        ModelCase{"PaperSpaceLeftOut",
                  Pairs({{0, "LINE"}, {8, "MURI"}}) + Point(10, 0, 0) + Point(11, 10, 0) +
                      Pairs({{0, "LINE"}, {8, "MURI"}, {67, "1"}}) + Point(10, 0, 0) + Point(11, 420, 297) +
                      Pairs({{0, "POLYLINE"}, {8, "MURI"}, {67, "1"}, {66, "1"}}) + Point(10, 0, 0) +
                      Vertex(0, 0) + Vertex(420, 0) + Vertex(420, 297) + Pairs({{0, "SEQEND"}, {8, "MURI"}}) +
                      Pairs({{0, "LINE"}, {8, "MURI"}, {67, "0"}}) + Point(10, 0, 1) + Point(11, 10, 1),
                  {{0xFF0000, "MURI", V{{0, 0}, {10, 0}}}, {0xFF0000, "MURI", V{{0, 1}, {10, 1}}}}},
        ModelCase{"FaceAllEdgesClosed", Face("MURI", -1), {{0xFF0000, "MURI", kSquare}}},
        ModelCase{"FaceFirstEdgeHidden", Face("MURI", 1), {{0xFF0000, "MURI", V{{4, 0}, {4, 3}, {0, 3}, {0, 0}}}}},
        ModelCase{"FaceSecondAndFourthHidden", Face("MURI", 2 | 8),
                  {{0xFF0000, "MURI", V{{4, 3}, {0, 3}}}, {0xFF0000, "MURI", V{{0, 0}, {4, 0}}}}},
        ModelCase{"FaceAllEdgesHidden", Face("MURI", 15), {}},
        ModelCase{"TriangleFaceHasNoZeroEdge",
                  Pairs({{0, "3DFACE"}, {8, "MURI"}}) + Point(10, 0, 0) + Point(11, 4, 0) + Point(12, 4, 3) +
                      Point(13, 4, 3),
                  {{0xFF0000, "MURI", V{{4, 3}, {0, 0}, {4, 0}, {4, 3}}}}},
        ModelCase{"SolidGoesRoundItsCorners",
                  Pairs({{0, "SOLID"}, {8, "MURI"}}) + Point(10, 0, 0) + Point(11, 4, 0) + Point(12, 0, 3) +
                      Point(13, 4, 3),
                  {{0xFF0000, "MURI", kSquare}}},
        ModelCase{"ClosedPolyline",
                  Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0) + Pairs({{70, "9"}}) +
                      Vertex(0, 0, 32) + Vertex(4, 0, 32) + Vertex(4, 3, 32) + Vertex(0, 3, 32) +
                      Pairs({{0, "SEQEND"}, {8, "MURI"}}),
                  {{0xFF0000, "MURI", kSquare}}},
        ModelCase{"PolylineTakesItsHeadsLayerAndEndsWithoutSeqend",
                  Pairs({{0, "POLYLINE"}, {8, "VERO"}, {66, "1"}}) + Point(10, 0, 0) + Vertex(0, 0) +
                      Vertex(2, 2) + Pairs({{0, "POINT"}, {8, "MURI"}}) + Point(10, 7, 7),
                  {{0x336699, "VERO", V{{0, 0}, {2, 2}}}, {0xFF0000, "MURI", V{{7, 7}}}}},
        ModelCase{"PolyfaceMeshHidesNegativeEdges",
                  Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0) +
                      Pairs({{70, "64"}, {71, "4"}, {72, "1"}}) + Vertex(0, 0, 192) + Vertex(4, 0, 192) +
                      Vertex(4, 3, 192) + Vertex(0, 3, 192) + Vertex(0, 0, 128, {1, -2, 3, 4}) +
                      Pairs({{0, "SEQEND"}}),
                  {{0xFF0000, "MURI", V{{4, 3}, {0, 3}, {0, 0}, {4, 0}}}}},
        // The polyface rule the curve stage keeps too (entities/polyface.h):
        // a face of two corners is none; a vertex neither a position (64)
        // nor a face record (128) is passed over, so the indices count the
        // positions alone.
        ModelCase{"PolyfaceFaceOfTwoCornersIsNone",
                  Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0) +
                      Pairs({{70, "64"}, {71, "3"}, {72, "2"}}) + Vertex(0, 0, 192) + Vertex(4, 0, 192) +
                      Vertex(4, 3, 192) + Vertex(0, 0, 128, {1, 2}) + Vertex(0, 0, 128, {1, 2, 3}) +
                      Pairs({{0, "SEQEND"}}),
                  {{0xFF0000, "MURI", V{{0, 0}, {4, 0}, {4, 3}, {0, 0}}}}},
        ModelCase{"PolyfaceVertexWithoutRoleIsNoPosition",
                  Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0) +
                      Pairs({{70, "64"}, {71, "3"}, {72, "1"}}) + Vertex(9, 9, 0) + Vertex(0, 0, 192) +
                      Vertex(4, 0, 192) + Vertex(4, 3, 192) + Vertex(0, 0, 128, {1, 2, 3}) + Pairs({{0, "SEQEND"}}),
                  {{0xFF0000, "MURI", V{{0, 0}, {4, 0}, {4, 3}, {0, 0}}}}},
        ModelCase{"PolygonMeshRowsAndColumns",
                  Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}}) + Point(10, 0, 0) +
                      Pairs({{70, "16"}, {71, "2"}, {72, "2"}}) + Vertex(0, 0, 64) + Vertex(1, 0, 64) +
                      Vertex(0, 1, 64) + Vertex(1, 1, 64) + Pairs({{0, "SEQEND"}}),
                  {{0xFF0000, "MURI", V{{0, 0}, {1, 0}}},
                   {0xFF0000, "MURI", V{{0, 1}, {1, 1}}},
                   {0xFF0000, "MURI", V{{0, 0}, {0, 1}}},
                   {0xFF0000, "MURI", V{{1, 0}, {1, 1}}}}},
        ModelCase{"LightPolylineClosed",
                  Pairs({{0, "LWPOLYLINE"}, {8, "MURI"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "2"},
                         {20, "0"}, {10, "2"}, {20, "2"}}),
                  {{0xFF0000, "MURI", V{{0, 0}, {2, 0}, {2, 2}, {0, 0}}}}},
        ModelCase{"OtherEntitiesAndLayerOfSeqendIgnored",
                  Pairs({{0, "CIRCLE"}, {8, "MURI"}}) + Point(10, 0, 0) + Pairs({{40, "3"}, {0, "TEXT"}}) +
                      Point(10, 0, 0) + Pairs({{1, "testo"}}),
                  {}}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST(PictureBuilder, LayerNamesInUtf8FromTheCodePage) {
  // The version matters along with the code page: an AC1015 file keeps its text in the code page
  // that the header names, not in UTF-8.
  const std::string head = Pairs({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}});
  const DisplayList list = ListOf(Model(Pairs({{0, "LINE"}, {8, "\xCF\xCB\xC0\xCD"}}) + Point(10, 0, 0) +
                                            Point(11, 1, 1),
                                        {{"\xCF\xCB\xC0\xCD", 4}}, head));
  // Stops here on failure, since the checks below index the first piece.
  ASSERT_EQ(list.pieces().size(), 1u);
  // In code page 1251 the bytes CF CB C0 CD are the letters U+041F, U+041B, U+0410 and U+041D.
  EXPECT_EQ(list.layers()[list.pieces()[0].layer].name, "\u041F\u041B\u0410\u041D");
  // The layer's colour 4, cyan, shows that the entity's name still matched its table entry after
  // conversion; an unmatched layer would fall back to colour 7, black.
  EXPECT_EQ(list.pieces()[0].colour, 0x00FFFFu);
}

// A polyline longer than the list takes at once goes over in parts that
// join: every vertex drawn once, the parts meeting end to start.
TEST(PictureBuilder, LongPolylineInPartsThatJoin) {
  std::string entities = Pairs({{0, "POLYLINE"}, {8, "MURI"}, {66, "1"}, {70, "1"}});
  // Closing the polyline adds a vertex, so the path is a little over twice the limit: two parts
  // cannot hold it, and a short third one is needed.
  const int n = static_cast<int>(DisplayList::kLongestPolyline) * 2 + 7;
  // x grows by one each time, so a vertex lost, repeated or out of order shows up as a wrong
  // number; y zigzags so that no three neighbours lie on a line.
  for (int i = 0; i < n; ++i) entities += Vertex(i, i % 2);
  entities += Pairs({{0, "SEQEND"}});
  const std::vector<SeenPiece> seen = Seen(ListOf(Model(entities, kLayers)));
  ASSERT_EQ(seen.size(), 3u);
  // The path put together again, with each vertex shared by two parts kept once.
  V joined;
  for (const SeenPiece& piece : seen) {
    if (!joined.empty()) {
      EXPECT_EQ(piece.vertices.front(), joined.back());
      // The next part begins with this same vertex, so it is dropped before that part is appended.
      joined.pop_back();
    }
    joined.insert(joined.end(), piece.vertices.begin(), piece.vertices.end());
  }
  // One more than n for the return to the start. It must hold before the loop below indexes the
  // vertices.
  ASSERT_EQ(joined.size(), static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(joined[static_cast<std::size_t>(i)], std::make_pair(double(i), double(i % 2)));
  // The loop stops at index n - 1, so the closing vertex is checked here.
  EXPECT_EQ(joined.back(), joined.front()) << "closed back to its first vertex";
}

}  // namespace
}  // namespace quilmora::picture
