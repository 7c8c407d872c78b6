// The lines the eye cannot see, in the pictures: a run's hidden layers
// (<layer>-NASCOSTE, linetype HIDDEN) drawn in dashes scaled to the
// picture, in PNG and SVG alike, and every other layer drawn as it always
// was.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "picture/picture_builder.h"
#include "picture/picture_render.h"
#include "picture_fixture.h"
#include "run/projection_run.h"
#include "run/run_events.h"

namespace quilmora::picture {
namespace {

struct LayerCase {
  const char* name;
  const char* lineType;
  bool dashed;
};

TEST(IsHiddenLineLayer, ARunsHiddenLayerAloneIsDashed) {
  const LayerCase cases[] = {
      {"MURI-NASCOSTE", "HIDDEN", true},
      {"muri-nascoste", "hidden", true},
      {"MURI-NASCOSTE", "", true},  // a file without a linetype table
      {"MURI-NASCOSTE", "CONTINUOUS", false},
      {"MURI-NASCOSTE", "DASHED", false},
      {"MURI", "HIDDEN", false},
      {"NASCOSTE", "HIDDEN", false},
      {"-NASCOSTE", "HIDDEN", false},
      {"MURI-NASCOSTE-2", "HIDDEN", false},
  };
  for (const LayerCase& c : cases) {
    dxf::Layer layer;
    layer.name = c.name;
    layer.lineType = c.lineType;
    EXPECT_EQ(IsHiddenLineLayer(layer), c.dashed) << c.name << " " << c.lineType;
  }
}

// A model whose layers carry a linetype each.
struct TypedLayer {
  std::string name;
  std::string lineType;
};

std::string TypedModel(const std::string& entities, const std::vector<TypedLayer>& layers) {
  std::string text = Pairs({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},
                            {2, "LAYER"}});
  for (const TypedLayer& layer : layers) {
    text += Pairs({{0, "LAYER"}, {2, layer.name}, {70, "0"}, {62, "1"}});
    if (!layer.lineType.empty()) text += Pairs({{6, layer.lineType}});
  }
  text += Pairs({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  return text + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string Line(const std::string& layer, double x0, double y0, double x1, double y1) {
  return Pairs({{0, "LINE"}, {8, layer}}) + Point(10, x0, y0) + Point(11, x1, y1);
}

class HiddenPictureTest : public ::testing::Test {
 protected:
  std::string Write(const DisplayList& list, const std::string& name, const PictureSize& size = {}) {
    const std::string file = dir_.PathOf(name);
    const PictureWriteResult written = WritePictureFile(list, file, *PictureFormatOf(name), size);
    EXPECT_TRUE(written) << DescribePictureFailure(written.failure);
    return testing::ReadWholeFile(file);
  }

  // The rows of a PNG's pixels, 0xRRGGBB each.
  std::vector<std::vector<std::uint32_t>> Pixels(const std::string& name) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(dir_.PathOf(name).c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(png);
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(cairo_image_surface_get_height(png)));
    const int stride = cairo_image_surface_get_stride(png);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png) +
                                                               static_cast<int>(y) * stride);
      for (int x = 0; x < cairo_image_surface_get_width(png); ++x) rows[y].push_back(row[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(png);
    return rows;
  }

  testing::ScratchDirectory dir_{"quilmora-hidden-picture"};
};

// The paths of the SVG group named `id`, as text.
std::string GroupOf(const std::string& svg, const std::string& id) {
  const std::size_t start = svg.find("<g id=\"" + id + "\">");
  if (start == std::string::npos) return {};
  return svg.substr(start, svg.find("</g>", start) - start);
}

// The dashes of every path of `group`: "5.613333,2.806667", or "" for none.
std::vector<std::string> DashesOf(const std::string& group) {
  std::vector<std::string> dashes;
  for (std::size_t path = group.find("<path"); path != std::string::npos; path = group.find("<path", path + 1)) {
    const std::string element = group.substr(path, group.find("/>", path) - path);
    constexpr std::string_view kKey = "stroke-dasharray:";
    const std::size_t key = element.find(kKey);
    dashes.push_back(key == std::string::npos ? ""
                                              : element.substr(key + kKey.size(),
                                                               element.find(';', key) - key - kKey.size()));
  }
  return dashes;
}

// A visible line above a hidden one, on the layer of each.
const std::vector<TypedLayer> kHiddenLayers = {{"MURI", "CONTINUOUS"}, {"MURI-NASCOSTE", "HIDDEN"}};
const std::string kTwoLines = Line("MURI", 0, 10, 100, 10) + Line("MURI-NASCOSTE", 0, 0, 100, 0);

TEST_F(HiddenPictureTest, SvgDashesTheHiddenLayersGroupScaledToThePage) {
  const DisplayList list = ListOf(TypedModel(kTwoLines, kHiddenLayers));
  ASSERT_EQ(list.layers().size(), 2u);
  EXPECT_FALSE(list.layers()[0].dashed);
  EXPECT_TRUE(list.layers()[1].dashed);
  // A4 and A3 across: 297 and 420 mm, a dash a 150th of it and a gap half
  // a dash, in points.
  for (const auto& [size, across] : {std::pair("A4", 297.0), std::pair("A3", 420.0)}) {
    PictureSize page;
    ASSERT_TRUE(ReadPictureSize(size, PictureFormat::Svg, page));
    const std::string svg = Write(list, "immagine.svg", page);
    const std::vector<std::string> hidden = DashesOf(GroupOf(svg, "MURI-NASCOSTE"));
    ASSERT_FALSE(hidden.empty()) << size;
    const double dash = across * 72 / 25.4 / 150;
    for (const std::string& dashes : hidden) {
      double on = 0, off = 0;
      ASSERT_EQ(std::sscanf(dashes.c_str(), "%lf,%lf", &on, &off), 2) << dashes;
      // Cairo writes a few digits.
      EXPECT_NEAR(on, dash, 1e-2) << size;
      EXPECT_NEAR(off, dash / 2, 1e-2) << size;
    }
    for (const std::string& dashes : DashesOf(GroupOf(svg, "MURI"))) EXPECT_EQ(dashes, "") << size;
  }
}

// Along the hidden line the pixels alternate: dashes of 4 pixels (600 / 150)
// and gaps of 2; the visible line above it is whole.
TEST_F(HiddenPictureTest, PngAlternatesAlongTheHiddenLineAlone) {
  const DisplayList list = ListOf(TypedModel(kTwoLines, kHiddenLayers));
  Write(list, "immagine.png", PictureSize{600});
  const auto rows = Pixels("immagine.png");
  const auto runs = [](const std::vector<std::uint32_t>& row) {
    // The lengths of the runs of red and of white between the first red
    // pixel and the last.
    std::vector<std::pair<bool, int>> found;
    std::size_t first = row.size(), last = 0;
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (row[x] == 0xFF0000u) {
        first = std::min(first, x);
        last = x;
      }
    }
    for (std::size_t x = first; x <= last && first < row.size(); ++x) {
      const bool red = row[x] == 0xFF0000u;
      if (found.empty() || found.back().first != red) found.emplace_back(red, 0);
      ++found.back().second;
    }
    return found;
  };
  int hiddenRow = -1, shownRow = -1;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const auto found = runs(rows[y]);
    if (found.size() == 1 && found[0].second > 500) shownRow = static_cast<int>(y);
    if (found.size() > 100) hiddenRow = static_cast<int>(y);
  }
  ASSERT_GE(shownRow, 0) << "the visible line is drawn whole";
  ASSERT_GT(hiddenRow, shownRow) << "the hidden line is drawn in dashes below it";
  const auto found = runs(rows[static_cast<std::size_t>(hiddenRow)]);
  for (std::size_t i = 1; i + 1 < found.size(); ++i) {
    EXPECT_NEAR(found[i].second, found[i].first ? 4 : 2, 1) << "run " << i;
  }
}

// Two faces share an edge: its hidden pieces come once each way. Drawn as
// they come, each would fill the other's gaps and the edge would look
// whole; they lay the same dashes.
TEST_F(HiddenPictureTest, AnEdgeDrawnBothWaysKeepsItsGaps) {
  const std::string oneWay = Line("MURI-NASCOSTE", 0, 0, 100, 30);
  const std::string back = Line("MURI-NASCOSTE", 100, 30, 0, 0);
  Write(ListOf(TypedModel(oneWay + oneWay, kHiddenLayers)), "una.png", PictureSize{600});
  Write(ListOf(TypedModel(oneWay + back, kHiddenLayers)), "due.png", PictureSize{600});
  EXPECT_EQ(testing::ReadWholeFile(dir_.PathOf("due.png")), testing::ReadWholeFile(dir_.PathOf("una.png")));
  const std::string upward = Line("MURI-NASCOSTE", 50, 0, 50, 30);
  const std::string downward = Line("MURI-NASCOSTE", 50, 30, 50, 0);
  Write(ListOf(TypedModel(upward + upward, kHiddenLayers)), "su.png", PictureSize{600});
  Write(ListOf(TypedModel(upward + downward, kHiddenLayers)), "giu.png", PictureSize{600});
  EXPECT_EQ(testing::ReadWholeFile(dir_.PathOf("giu.png")), testing::ReadWholeFile(dir_.PathOf("su.png")));
}

// A layer drawn HIDDEN by the model itself, and one named like a hidden
// layer but continuous, are drawn as always: the same bytes as the model
// with every layer continuous, and no dashes in the SVG.
TEST_F(HiddenPictureTest, OtherLayersAreDrawnAsAlways) {
  const std::string lines = Line("TRATTEGGIO", 0, 0, 100, 0) + Line("X-NASCOSTE", 0, 10, 100, 30) +
                            Line("TRATTEGGIO", 100, 30, 0, 10);
  const DisplayList asIs = ListOf(TypedModel(lines, {{"TRATTEGGIO", "HIDDEN"}, {"X-NASCOSTE", "CONTINUOUS"}}));
  const DisplayList plain =
      ListOf(TypedModel(lines, {{"TRATTEGGIO", "CONTINUOUS"}, {"X-NASCOSTE", "CONTINUOUS"}}));
  // Cairo numbers its SVG surfaces across the process.
  const auto unnumbered = [](std::string svg) {
    return std::regex_replace(svg, std::regex("id=\"surface[0-9]+\""), "id=\"surface\"");
  };
  for (const char* name : {"immagine.png", "immagine.svg"}) {
    const std::string drawn = Write(asIs, name);
    EXPECT_EQ(unnumbered(drawn), unnumbered(Write(plain, name))) << name;
    EXPECT_EQ(drawn.find("dasharray"), std::string::npos) << name;
  }
}

// A run in curve mode: with the hidden lines on layers the picture (built as
// the run writes, and read back from the file) dashes those layers alone;
// with them removed there are none. The house has no linetype table, the
// room has one.
TEST_F(HiddenPictureTest, ARunsPictureDashesItsHiddenLayersAlone) {
  struct RunCase {
    const char* model;
    Point3 centre;
    Real radius;
    HiddenLines hidden;
  };
  const RunCase cases[] = {
      {"examples/casa.dxf", {5, -2, 1.6L}, 10, HiddenLines::OnLayers},
      {"examples/stanza.dxf", {0, 0, 1.6L}, 3, HiddenLines::OnLayers},
      {"examples/casa.dxf", {5, -2, 1.6L}, 10, HiddenLines::Removed},
  };
  for (const RunCase& c : cases) {
    WorkingState state;
    const std::string input = std::string(QUILMORA_SOURCE_DIR) + "/" + c.model;
    state.inputDxfName = DeriveWorkingName(input, "dxf");
    state.historyName = DeriveWorkingName(dir_.PathOf("uscita.dxf"), "hst");
    state.outputDxfName = DeriveWorkingName(dir_.PathOf("uscita.dxf"), "dxf");
    state.parameterName = DeriveWorkingName(dir_.PathOf("uscita.dxf"), "prp");
    state.params = {c.centre, c.radius, 5};
    state.curves.on = true;
    state.curves.hidden = c.hidden;
    DisplayList ofRun;
    PictureBuilder builder(ofRun);
    SilentRunEvents events;
    TransformDxf(state, events, &builder);
    builder.Finish();
    DisplayList readBack;
    PictureOfModel(dir_.PathOf("uscita.dxf"), readBack);
    for (const DisplayList* list : {&ofRun, &readBack}) {
      std::vector<bool> drawnOn(list->layers().size(), false);
      for (const Piece& piece : list->pieces()) drawnOn[piece.layer] = true;
      int hiddenDrawn = 0;
      for (std::size_t i = 0; i < list->layers().size(); ++i) {
        const PictureLayer& layer = list->layers()[i];
        const bool hiddenLayer = layer.name.ends_with("-NASCOSTE");
        EXPECT_EQ(layer.dashed, hiddenLayer) << c.model << " " << layer.name;
        if (hiddenLayer && drawnOn[i]) ++hiddenDrawn;
      }
      if (c.hidden == HiddenLines::OnLayers) EXPECT_GT(hiddenDrawn, 0) << c.model;
      else EXPECT_EQ(hiddenDrawn, 0) << c.model;
    }
  }
}

}  // namespace
}  // namespace quilmora::picture
