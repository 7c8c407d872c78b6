#include "picture/picture_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace quilmora::picture {
namespace {

constexpr double kFrameGrey = 0.6;
constexpr std::uint32_t kSegmentsPerStroke = 64;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kPageMarginMm = 10;

void SetColour(cairo_t* cairo, Rgb colour) {
  cairo_set_source_rgb(cairo, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       (colour & 0xFF) / 255.0);
}

bool OnPixels(cairo_t* cairo) { return cairo_surface_get_type(cairo_get_target(cairo)) == CAIRO_SURFACE_TYPE_IMAGE; }

int DrawFrame(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth) {
  if (!list.frame()) return 0;
  const KindFrame& f = *list.frame();
  const double half = OnPixels(cairo) ? 0.5 : 0;
  const double cx = (f.centreX - list.originX()) * view.scale + view.offsetX + half;
  const double cy = view.offsetY + half - (f.centreY - list.originY()) * view.scale;
  const double reach = f.reach * view.scale;
  double left, top, right, bottom;
  cairo_clip_extents(cairo, &left, &top, &right, &bottom);
  switch (f.shape) {
    case FrameShape::Disc:
      cairo_new_sub_path(cairo);
      cairo_arc(cairo, cx, cy, reach, 0, 2 * std::numbers::pi);
      break;
    case FrameShape::Square:
      cairo_rectangle(cairo, cx - reach, cy - reach, 2 * reach, 2 * reach);
      break;
    case FrameShape::VerticalBand:
      for (const double x : {cx - reach, cx + reach}) {
        cairo_move_to(cairo, x, top);
        cairo_line_to(cairo, x, bottom);
      }
      break;
    case FrameShape::HorizontalBand:
      for (const double y : {cy - reach, cy + reach}) {
        cairo_move_to(cairo, left, y);
        cairo_line_to(cairo, right, y);
      }
      break;
  }
  cairo_set_source_rgb(cairo, kFrameGrey, kFrameGrey, kFrameGrey);
  cairo_set_line_width(cairo, lineWidth);
  cairo_stroke(cairo);
  return 1;
}

}  // namespace

View FitView(const DisplayList& list, const Bounds& extent, double width, double height, double margin) {
  View view;
  if (extent.empty) {
    view.offsetX = width / 2;
    view.offsetY = height / 2;
    return view;
  }
  const double innerWidth = std::max(width - 2 * margin, 1.0), innerHeight = std::max(height - 2 * margin, 1.0);
  const double scaleX = extent.width() > 0 ? innerWidth / extent.width() : HUGE_VAL;
  const double scaleY = extent.height() > 0 ? innerHeight / extent.height() : HUGE_VAL;
  view.scale = std::min(scaleX, scaleY);
  if (!std::isfinite(view.scale)) view.scale = 1;  // a single point
  const double centreX = (extent.minX + extent.maxX) / 2 - list.originX();
  const double centreY = (extent.minY + extent.maxY) / 2 - list.originY();
  view.offsetX = width / 2 - centreX * view.scale;
  view.offsetY = height / 2 + centreY * view.scale;
  return view;
}

Strokes DrawPicture(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth) {
  Strokes strokes;
  cairo_save(cairo);
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
  // On pixels the lines are drawn without antialiasing, as CAD programs
  // draw them: twice as quick, and every line as dark as its colour.
  if (OnPixels(cairo)) {
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  }
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  strokes.frame = DrawFrame(cairo, list, view, lineWidth);
  cairo_set_line_width(cairo, lineWidth);

  // The pieces layer by layer, each layer's in the order they came.
  const std::vector<Piece>& pieces = list.pieces();
  std::vector<std::uint32_t> starts(list.layers().size() + 1, 0);
  for (const Piece& piece : pieces) ++starts[piece.layer + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  std::vector<std::uint32_t> order(pieces.size());
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::uint32_t i = 0; i < pieces.size(); ++i) order[next[pieces[i].layer]++] = i;
  }

  const Vertex* vertices = list.vertices().data();
  // On pixels a line one pixel wide runs along the pixels' centres, or one
  // on a pixel's edge would fall between two rows.
  const double half = OnPixels(cairo) ? 0.5 : 0;
  const double s = view.scale, ox = view.offsetX + half, oy = view.offsetY + half;
  const double dot = lineWidth / 2;
  for (std::uint32_t layer = 0; layer + 1 < starts.size(); ++layer) {
    if (starts[layer] == starts[layer + 1]) continue;
    int layerStrokes = 0;
    std::uint32_t segments = 0;
    bool pathOpen = false;
    Rgb colour = 0;
    for (std::uint32_t k = starts[layer]; k < starts[layer + 1]; ++k) {
      const Piece& piece = pieces[order[k]];
      // Cairo fills a stroke as one polygon: a few hundred segments a
      // stroke keep that quick, where one of a whole layer would not be.
      if (pathOpen && (piece.colour != colour || segments >= kSegmentsPerStroke)) {
        cairo_stroke(cairo);
        ++layerStrokes;
        pathOpen = false;
        segments = 0;
      }
      if (!pathOpen) {
        colour = piece.colour;
        SetColour(cairo, colour);
        pathOpen = true;
      }
      segments += piece.count;
      const Vertex* v = vertices + piece.first;
      const double x0 = v[0].x * s + ox, y0 = oy - v[0].y * s;
      if (piece.count == 1) {
        // A point: a square dot as wide as a line.
        cairo_move_to(cairo, x0 - dot, y0);
        cairo_line_to(cairo, x0 + dot, y0);
        continue;
      }
      cairo_move_to(cairo, x0, y0);
      for (std::uint32_t i = 1; i < piece.count; ++i) cairo_line_to(cairo, v[i].x * s + ox, oy - v[i].y * s);
    }
    if (pathOpen) {
      cairo_stroke(cairo);
      ++layerStrokes;
    }
    strokes.layers.emplace_back(layer, layerStrokes);
  }
  cairo_restore(cairo);
  return strokes;
}

void DrawPictureOnPixels(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                         const View& view, double lineWidth) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
  cairo_t* cairo = cairo_create(surface);
  DrawPicture(cairo, list, view, lineWidth);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

std::optional<PictureFormat> PictureFormatOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension;
  for (char c : fileName.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "svg") return PictureFormat::Svg;
  if (extension == "pdf") return PictureFormat::Pdf;
  if (extension == "png") return PictureFormat::Png;
  return std::nullopt;
}

namespace {

bool ReadWhole(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

bool ReadPictureSize(std::string_view text, PictureFormat format, PictureSize& size) {
  if (format == PictureFormat::Png) {
    int pixels = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pixels);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    if (pixels < kMinPixels || pixels > kMaxPixels) return false;
    size.pixels = pixels;
    return true;
  }
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (upper == "A4" || upper == "A3") {
    size.pageWidthMm = upper == "A4" ? 297 : 420;
    size.pageHeightMm = upper == "A4" ? 210 : 297;
    return true;
  }
  const std::size_t x = upper.find('X');
  double width = 0, height = 0;
  if (x == std::string::npos || !ReadWhole(std::string_view(upper).substr(0, x), width) ||
      !ReadWhole(std::string_view(upper).substr(x + 1), height)) {
    return false;
  }
  if (!(width >= 10 && width <= 5000 && height >= 10 && height <= 5000)) return false;
  size.pageWidthMm = width;
  size.pageHeightMm = height;
  return true;
}

int PngHeight(const DisplayList& list, int width) {
  const Bounds extent = list.ExtentWithFrame();
  const double margin = width / 50.0;
  if (extent.empty || extent.width() <= 0) return extent.empty || extent.height() <= 0 ? width : kMaxPixels;
  const double height = (width - 2 * margin) * extent.height() / extent.width() + 2 * margin;
  return std::clamp(static_cast<int>(std::lround(height)), kMinPixels, kMaxPixels);
}

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        break;
    }
  }
  return out;
}

// A name XML takes as an id: letters, digits, '-', '_' and '.' (and every
// character beyond ASCII) kept, anything else '_', never a digit first.
std::string GroupId(std::string_view name) {
  std::string id;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool kept = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    id += kept ? c : '_';
  }
  if (id.empty() || !(static_cast<unsigned char>(id[0]) >= 0x80 || std::isalpha(static_cast<unsigned char>(id[0])) ||
                      id[0] == '_')) {
    id = "_" + id;
  }
  return id;
}

// Cairo's SVG with each layer's paths inside a group named after it.
bool GroupLayers(std::string& svg, const DisplayList& list, const Strokes& strokes) {
  std::vector<std::string> used;
  std::string out;
  out.reserve(svg.size() + strokes.layers.size() * 64);
  std::size_t at = 0;
  const auto copyPaths = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::size_t path = svg.find("<path", at);
      if (path == std::string::npos) return false;
      const std::size_t end = svg.find("/>", path);
      if (end == std::string::npos) return false;
      out.append(svg, at, end + 2 - at);
      at = end + 2;
    }
    return true;
  };
  if (!copyPaths(strokes.frame)) return false;
  for (const auto& [layer, count] : strokes.layers) {
    const std::string& name = list.layers()[layer].name;
    std::string id = GroupId(name);
    const std::string base = id;
    for (int n = 2; std::find(used.begin(), used.end(), id) != used.end(); ++n) id = base + "-" + std::to_string(n);
    used.push_back(id);
    const std::size_t next = svg.find("<path", at);
    if (next == std::string::npos) return false;
    out.append(svg, at, next - at);
    at = next;
    out += "<g id=\"" + XmlEscaped(id) + "\"><title>" + XmlEscaped(name) + "</title>\n";
    if (!copyPaths(count)) return false;
    out += "\n</g>\n";
  }
  out.append(svg, at, std::string::npos);
  svg = std::move(out);
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Draws the list fitted into the surface; false when Cairo failed.
bool DrawFitted(cairo_surface_t* surface, const DisplayList& list, double width, double height, double margin,
                double lineWidth, Strokes* strokes) {
  cairo_t* cairo = cairo_create(surface);
  const Strokes drawn = DrawPicture(cairo, list, FitView(list, list.ExtentWithFrame(), width, height, margin), lineWidth);
  if (strokes != nullptr) *strokes = drawn;
  const bool ok = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cairo);
  return ok;
}

}  // namespace

bool WritePictureFile(const DisplayList& list, const std::string& path, PictureFormat format,
                      const PictureSize& size) {
  bool ok = false;
  const double pageWidth = size.pageWidthMm * kPointsPerMm, pageHeight = size.pageHeightMm * kPointsPerMm;
  const double pageMargin = kPageMarginMm * kPointsPerMm;
  const double pageLine = 0.25 * kPointsPerMm;
  switch (format) {
    case PictureFormat::Png: {
      const int width = size.pixels, height = PngHeight(list, width);
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
      ok = DrawFitted(surface, list, width, height, width / 50.0, 1, nullptr) &&
           cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      break;
    }
    case PictureFormat::Pdf: {
      cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pageWidth, pageHeight);
      ok = DrawFitted(surface, list, pageWidth, pageHeight, pageMargin, pageLine, nullptr);
      cairo_surface_finish(surface);
      ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      break;
    }
    case PictureFormat::Svg: {
      std::string svg;
      cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendToString, &svg, pageWidth, pageHeight);
      Strokes strokes;
      ok = DrawFitted(surface, list, pageWidth, pageHeight, pageMargin, pageLine, &strokes);
      cairo_surface_finish(surface);
      ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && GroupLayers(svg, list, strokes) &&
           WriteBytes(path, svg);
      cairo_surface_destroy(surface);
      break;
    }
  }
  // What was begun is no picture: nothing of it stays.
  std::error_code ignored;
  if (!ok && std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return ok;
}

}  // namespace quilmora::picture
