// Picture files read back: the SVG's groups and paths and the PDF's page
// by python3, the PNG's pixels by Cairo.

#include "picture/picture_render.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "picture_fixture.h"
#include "support/unprivileged.h"

namespace quilmora::picture {
namespace {

// A red square on layer MURI (10 by 10 at the origin), a blue line on
// "Città & co" across it, and a black line on layer 0 above it.
DisplayList Sample() {
  const std::vector<ModelLayer> layers = {{"MURI", 1}, {"Citt\xE0 & co", 5}};
  return ListOf(Model(Pairs({{0, "3DFACE"}, {8, "MURI"}}) + Point(10, 0, 0) + Point(11, 10, 0) + Point(12, 10, 10) +
                      Point(13, 0, 10) + Pairs({{0, "LINE"}, {8, "Citt\xE0 & co"}}) + Point(10, 0, 5) +
                      Point(11, 10, 5) + Pairs({{0, "LINE"}, {8, "0"}}) + Point(10, 0, 20) + Point(11, 10, 20),
                      layers));
}

std::string Python(const std::string& script, const std::string& file) {
  testing::ScratchDirectory dir("quilmora-python");
  const std::string scriptFile = dir.Put("read.py", script);
  const std::string command = "python3 " + scriptFile + " '" + file + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

class PictureFileTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir_{"quilmora-picture-file"};
};

TEST_F(PictureFileTest, SvgHasOneGroupPerLayerNamedAfterIt) {
  const std::string file = dir_.PathOf("immagine.svg");
  ASSERT_TRUE(WritePictureFile(Sample(), file, PictureFormat::Svg, PictureSize{}));
  const std::string out = Python(R"(
import sys, xml.etree.ElementTree as ET
ns = {'s': 'http://www.w3.org/2000/svg'}
root = ET.parse(sys.argv[1]).getroot()
print(root.get('width'), root.get('height'))
for g in root.iter('{http://www.w3.org/2000/svg}g'):
    title = g.find('s:title', ns)
    if title is None: continue
    paths = g.findall('s:path', ns)
    print(g.get('id'), '|', title.text, '|', len(paths), '|', paths[0].get('style').split('stroke:')[1].split(';')[0])
)", file);
  EXPECT_EQ(out,
            "841.889764pt 595.275591pt\n"
            "MURI | MURI | 1 | rgb(100%,0%,0%)\n"
            "Citt\u00E0___co | Citt\u00E0 & co | 1 | rgb(0%,0%,100%)\n"
            "_0 | 0 | 1 | rgb(0%,0%,0%)\n");
}

TEST_F(PictureFileTest, PdfHasOnePageOfTheChosenSize) {
  const std::string file = dir_.PathOf("immagine.pdf");
  PictureSize size;
  ASSERT_TRUE(ReadPictureSize("100x50", PictureFormat::Pdf, size));
  ASSERT_TRUE(WritePictureFile(Sample(), file, PictureFormat::Pdf, size));
  const std::string out = Python(R"(
import re, sys
data = open(sys.argv[1], 'rb').read()
print(data[:5].decode(), len(re.findall(rb'/Type\s*/Page\b', data)),
      [round(float(v), 2) for v in re.search(rb'/MediaBox\s*\[([^\]]*)\]', data).group(1).split()])
)", file);
  EXPECT_EQ(out, "%PDF- 1 [0.0, 0.0, 283.46, 141.73]\n");
}

TEST_F(PictureFileTest, PngPixelsAtKnownPlaces) {
  const std::string file = dir_.PathOf("immagine.png");
  PictureSize size;
  ASSERT_TRUE(ReadPictureSize("500", PictureFormat::Png, size));
  const DisplayList list = Sample();
  ASSERT_TRUE(WritePictureFile(list, file, PictureFormat::Png, size));
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, PngHeight(list, 500));
  // The drawing is 10 wide and 20 high, fitted with a margin of 10 pixels.
  EXPECT_EQ(height, 480 * 2 + 20);
  const auto pixel = [&](double x, double y) {
    const View view = FitView(list, list.ExtentWithFrame(), width, height, width / 50.0);
    const int px = static_cast<int>(std::lround((x - list.originX()) * view.scale + view.offsetX));
    const int py = static_cast<int>(std::lround(view.offsetY - (y - list.originY()) * view.scale));
    cairo_surface_flush(png);
    const auto* row = cairo_image_surface_get_data(png) + py * cairo_image_surface_get_stride(png);
    return reinterpret_cast<const std::uint32_t*>(row)[px] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(0, 2.5), 0xFF0000u) << "the square's left side";
  EXPECT_EQ(pixel(7.5, 5), 0x0000FFu) << "the blue line across it";
  EXPECT_EQ(pixel(5, 20), 0x000000u) << "colour 7 drawn black";
  EXPECT_EQ(pixel(5, 2.5), 0xFFFFFFu) << "white inside the square";
  EXPECT_EQ(pixel(5, 15), 0xFFFFFFu) << "white between the drawings";
  cairo_surface_destroy(png);
}

TEST_F(PictureFileTest, TheFrameIsDrawnGreyBeneath) {
  DisplayList list = Sample();
  ProjectionParams params;
  params.kind = 9;
  params.centre = {5, 0, 10};
  params.radius = 20;
  list.SetFrame(FrameOfKind(params));
  const Bounds extent = list.ExtentWithFrame();
  EXPECT_EQ(extent.minX, -15);
  EXPECT_EQ(extent.maxY, 30);
  const std::string file = dir_.PathOf("cornice.png");
  ASSERT_TRUE(WritePictureFile(list, file, PictureFormat::Png, PictureSize{500}));
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  const auto* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // The square's left side is at pixel 10 (the margin), its top at row 10.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + 200 * stride)[10] & 0xFFFFFF, 0x999999u);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + 10 * stride)[200] & 0xFFFFFF, 0x999999u);
  cairo_surface_destroy(png);
}

// A field of view narrower up the picture than across it makes the
// circles' square a rectangle: the view and the grey frame follow it.
TEST_F(PictureFileTest, TheFrameOfAFieldOfViewIsItsRectangle) {
  DisplayList list;
  const double line[] = {5, 10, 6, 10};
  list.AddPolyline(line, 2, false, Rgb{}, list.LayerIndex("0"));
  ProjectionParams params;
  params.kind = 9;
  params.centre = {5, 0, 10};
  params.radius = 20;
  list.SetFrame(FrameOfKind(params, 180, 60));  // 20 across, 20 sin 30 = 10 up
  const Bounds extent = list.ExtentWithFrame();
  EXPECT_NEAR(extent.minX, -15, 1e-12);
  EXPECT_NEAR(extent.maxX, 25, 1e-12);
  EXPECT_NEAR(extent.minY, 0, 1e-12);
  EXPECT_NEAR(extent.maxY, 20, 1e-12);
  const std::string file = dir_.PathOf("campo.png");
  ASSERT_TRUE(WritePictureFile(list, file, PictureFormat::Png, PictureSize{500}));
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  const auto* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  EXPECT_EQ(cairo_image_surface_get_height(png), 260);
  // The rectangle's left side at pixel 10 (the margin), its top at row 10.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + 130 * stride)[10] & 0xFFFFFF, 0x999999u);
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + 10 * stride)[100] & 0xFFFFFF, 0x999999u);
  cairo_surface_destroy(png);
}

// Near a cylinder's axis the picture runs off along the band: the view
// takes it only as far as curve mode draws along the axis (75 degrees from
// the band's middle: tan 75 degrees radii, twice at the band's edges for
// the stereographic kinds) on either side of the centre.
TEST_F(PictureFileTest, ABandsViewReachesAlongItAsFarAsCurveModeDraws) {
  for (const int kind : {3, 4, 6, 7}) {
    SCOPED_TRACE(kind);
    ProjectionParams params;
    params.kind = kind;
    params.centre = {0, 0, 0};
    params.radius = 10;
    DisplayList list;
    const double far[] = {-3, -2, 5000, 4000};  // a line running far off along both axes
    list.AddPolyline(far, 2, false, Rgb{}, list.LayerIndex("0"));
    list.SetFrame(FrameOfKind(params));
    const Bounds extent = list.ExtentWithFrame();
    const double reach = FrameOfKind(params)->reach;
    const double along = FrameOfKind(params)->along;
    const bool stereographic = kind == 4 || kind == 7;
    EXPECT_NEAR(along, (stereographic ? 2 : 1) * 10 * 3.7320508075688772, 1e-12);
    if (kind < 6) {
      EXPECT_EQ(extent.minX, -reach);
      EXPECT_EQ(extent.maxX, reach);
      EXPECT_EQ(extent.minY, -2) << "the drawing's own end, inside the reach";
      EXPECT_EQ(extent.maxY, along);
    } else {
      EXPECT_EQ(extent.minX, -3);
      EXPECT_EQ(extent.maxX, along);
      EXPECT_EQ(extent.minY, -reach);
      EXPECT_EQ(extent.maxY, reach);
    }
  }
}

TEST_F(PictureFileTest, AFileThatCannotBeWrittenLeavesNothing) {
  const std::string file = dir_.PathOf("manca/immagine.svg");
  for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Png}) {
    const PictureWriteResult written = WritePictureFile(Sample(), file, format, PictureSize{});
    EXPECT_FALSE(written);
    EXPECT_EQ(DescribePictureFailure(written.failure), "creazione: il file o la cartella non esiste");
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// The layers' groups of an SVG whose frame leaves some strokes wholly off
// the page (Cairo may write no path for those): a band across the page, one
// layer inside it, one far beyond it on either side, one inside again.
TEST_F(PictureFileTest, SvgGroupsTheLayersWhateverLiesOffThePage) {
  for (const int kind : {0, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(kind);
    DisplayList list;
    const double inside[] = {-1, -1, 1, 1}, across[] = {-1, 1, 1, -1};
    const double beyond[] = {-400, -400, -300, -300}, farther[] = {400, 400, 300, 300};
    list.AddPolyline(inside, 2, false, 0xFF0000, list.LayerIndex("DENTRO"));
    list.AddPolyline(beyond, 2, false, 0x00FF00, list.LayerIndex("FUORI"));
    list.AddPolyline(farther, 2, false, 0x00FF00, list.LayerIndex("FUORI"));
    list.AddPolyline(across, 2, false, 0x0000FF, list.LayerIndex("ANCORA"));
    if (kind != 0) {
      ProjectionParams params;
      params.kind = kind;
      params.radius = 2;
      list.SetFrame(FrameOfKind(params));
    }
    const std::string file = dir_.PathOf("fascia.svg");
    const PictureWriteResult written = WritePictureFile(list, file, PictureFormat::Svg, PictureSize{});
    ASSERT_TRUE(written) << DescribePictureFailure(written.failure);
    // Each group with its paths' colours; the frame's path outside them.
    std::string out = Python(R"(
import sys, re, xml.etree.ElementTree as ET
s = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
print(sorted(set(re.findall(r'stroke-miterlimit:([^;]*);', open(sys.argv[1]).read()))))
top = root.find(s + 'g')
print('outside', [p.get('style').split('stroke:')[1].split(';')[0] for p in top.findall(s + 'path')])
for g in top.findall(s + 'g'):
    print(g.get('id'), [p.get('style').split('stroke:')[1].split(';')[0] for p in g.findall(s + 'path')])
)", file);
    // Far off the page the layer's paths may be left out.
    if (kind != 0) {
      for (const char* offPage : {"FUORI ['rgb(0%,100%,0%)']\n", "FUORI []\n"})
        if (const std::size_t at = out.find(offPage); at != std::string::npos) out.erase(at, std::strlen(offPage));
    }
    const std::string frame = kind == 0 ? "[]" : "['rgb(60%,60%,60%)']";
    const std::string offPage = kind == 0 ? "FUORI ['rgb(0%,100%,0%)']\n" : "";  // without a frame it is on the page
    EXPECT_EQ(out, "['10']\noutside " + frame + "\nDENTRO ['rgb(100%,0%,0%)']\n" + offPage +
                       "ANCORA ['rgb(0%,0%,100%)']\n");
  }
}

// Everything in the folder but `kept`: what a failed or finished picture
// must not leave behind.
std::vector<std::string> OtherFiles(const std::string& folder, const std::string& kept) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != kept) others.push_back(entry.path().filename().string());
  return others;
}

TEST_F(PictureFileTest, APictureReplacedKeepsItsPermissionsAndLeavesNothingElse) {
  const std::string file = dir_.Put("vista.svg", "vecchia");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(WritePictureFile(Sample(), file, PictureFormat::Svg, PictureSize{}));
  EXPECT_TRUE(dir_.Contents("vista.svg").starts_with("<?xml"));
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(OtherFiles(dir_.PathOf(""), "vista.svg").empty());
}

// Failures injected in a child process (unprivileged, so that a read-only
// folder binds): each is told with its operation and reason, the picture
// that had the name is as it was, and nothing else is left in the folder.
struct FailureCase {
  const char* name;
  enum { ReadOnlyFolder, FileSizeLimit, MemoryLimit } injected;
  PictureFormat format;
  const char* expected;  // DescribePictureFailure
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PictureFailureTest : public PictureFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureFailureTest, SaysWhyAndLeavesTheOldPictureAsItWas) {
  const FailureCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.injected == FailureCase::MemoryLimit) GTEST_SKIP() << "AddressSanitizer cannot run within an address space limit";
#endif
  const std::string folder = dir_.PathOf("immagini");
  std::filesystem::create_directory(folder);
  testing::OpenToEveryone(folder);
  const std::string file = folder + "/vista";
  const std::string before(3000, 'x');
  testing::WriteWholeFile(file, before);
  std::filesystem::permissions(file, std::filesystem::perms::all);
  if (c.injected == FailureCase::ReadOnlyFolder) testing::MakeReadOnly(folder);
  // A tall drawing: the widest PNG is as tall, a gigabyte of pixels.
  DisplayList list = Sample();
  const double tall[] = {0, 0, 0, 100};
  list.AddPolyline(tall, 2, false, 0, 0);
  const std::string reasonFile = dir_.PathOf("causa");
  testing::OpenToEveryone(dir_.PathOf(""));
  const int status = testing::RunUnprivileged([&] {
    if (c.injected == FailureCase::FileSizeLimit) {
      const rlimit limit{200, 200};
      if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    }
    if (c.injected == FailureCase::MemoryLimit) {
      const rlimit limit{rlim_t{512} << 20, rlim_t{512} << 20};
      if (setrlimit(RLIMIT_AS, &limit) != 0) return 1;
    }
    PictureSize size;
    size.pixels = kMaxPixels;
    const PictureWriteResult written = WritePictureFile(list, file, c.format, size);
    // The reason goes out through a pipe-like file the child may write.
    if (std::FILE* out = std::fopen(reasonFile.c_str(), "w")) {
      std::fputs(DescribePictureFailure(written.failure).c_str(), out);
      std::fclose(out);
    }
    return written ? 0 : 2;
  });
  ASSERT_NE(status, testing::kPrivilegesKept) << "privileges could not be dropped";
  EXPECT_EQ(status, 2);
  EXPECT_EQ(testing::ReadWholeFile(reasonFile), c.expected);
  EXPECT_EQ(testing::ReadWholeFile(file), before);
  EXPECT_TRUE(OtherFiles(folder, "vista").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureFailureTest,
    ::testing::Values(
        FailureCase{"ReadOnlyFolderSvg", FailureCase::ReadOnlyFolder, PictureFormat::Svg, "creazione: permesso negato"},
        FailureCase{"ReadOnlyFolderPng", FailureCase::ReadOnlyFolder, PictureFormat::Png, "creazione: permesso negato"},
        FailureCase{"FullSvg", FailureCase::FileSizeLimit, PictureFormat::Svg, "scrittura: il file è troppo grande"},
        FailureCase{"FullPdf", FailureCase::FileSizeLimit, PictureFormat::Pdf, "scrittura: il file è troppo grande"},
        FailureCase{"FullPng", FailureCase::FileSizeLimit, PictureFormat::Png, "scrittura: il file è troppo grande"},
        FailureCase{"NoMemoryForThePixels", FailureCase::MemoryLimit, PictureFormat::Png,
                    "disegno: memoria esaurita"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeRow {
  const char* text;
  PictureFormat format;
  bool valid;
  PictureSize size;
};

class PictureSizeTest : public ::testing::TestWithParam<SizeRow> {};

TEST_P(PictureSizeTest, ReadPictureSize) {
  const SizeRow& row = GetParam();
  PictureSize size;
  EXPECT_EQ(ReadPictureSize(row.text, row.format, size), row.valid) << row.text;
  if (!row.valid) return;
  EXPECT_EQ(size.pixels, row.size.pixels) << row.text;
  EXPECT_EQ(size.pageWidthMm, row.size.pageWidthMm) << row.text;
  EXPECT_EQ(size.pageHeightMm, row.size.pageHeightMm) << row.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PictureSizeTest,
    ::testing::Values(SizeRow{"800", PictureFormat::Png, true, {800, 297, 210}},
                      SizeRow{"16", PictureFormat::Png, true, {16, 297, 210}},
                      SizeRow{"15", PictureFormat::Png, false, {}}, SizeRow{"16385", PictureFormat::Png, false, {}},
                      SizeRow{"A4", PictureFormat::Png, false, {}}, SizeRow{"800px", PictureFormat::Png, false, {}},
                      SizeRow{"", PictureFormat::Png, false, {}},
                      SizeRow{"A4", PictureFormat::Svg, true, {2000, 297, 210}},
                      SizeRow{"a3", PictureFormat::Pdf, true, {2000, 420, 297}},
                      SizeRow{"210x297", PictureFormat::Pdf, true, {2000, 210, 297}},
                      SizeRow{"100.5X50", PictureFormat::Svg, true, {2000, 100.5, 50}},
                      SizeRow{"800", PictureFormat::Svg, false, {}}, SizeRow{"5x50", PictureFormat::Svg, false, {}},
                      SizeRow{"100x", PictureFormat::Pdf, false, {}}, SizeRow{"A5", PictureFormat::Pdf, false, {}}));

TEST(PictureFormat, ByTheExtensionInAnyCase) {
  EXPECT_EQ(PictureFormatOf("a.SVG"), PictureFormat::Svg);
  EXPECT_EQ(PictureFormatOf("dir.v/a.pdf"), PictureFormat::Pdf);
  EXPECT_EQ(PictureFormatOf("a.Png"), PictureFormat::Png);
  EXPECT_FALSE(PictureFormatOf("a.jpg"));
  EXPECT_FALSE(PictureFormatOf("png"));
  EXPECT_FALSE(PictureFormatOf("dir.png/a"));
}

}  // namespace
}  // namespace quilmora::picture
