#pragma once

// A display list drawn with Cairo: on any Cairo surface (the desktop's
// screen image, a PNG, an SVG or PDF page), black and the resolved colours
// on white, the kind's frame in grey beneath the drawing, layer by layer in
// the order the layers were met.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture/display_list.h"

namespace quilmora::picture {

// From the model's X and Y to the surface's units: x' = (x - originX) *
// scale + offsetX, y' = offsetY - (y - originY) * scale (Y up).
struct View {
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;
};

// The view that fits `extent` (model units, relative to the list's
// origin) into width x height with `margin` on every side, centred.
View FitView(const DisplayList& list, const Bounds& extent, double width, double height, double margin);

// How many strokes the drawing took, in their order: the frame's, then each
// layer's that has pieces. An SVG surface writes one path for each stroke,
// which is how the SVG's layers become groups.
struct Strokes {
  int frame = 0;
  std::vector<std::pair<std::uint32_t, int>> layers;  // layer index, strokes
};

// Paints the whole clip white, then the frame and the drawing, lines
// `lineWidth` wide in the surface's units.
Strokes DrawPicture(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth);

// Draws into pixels the caller owns: 32 bits a pixel, the top byte unused
// and red, green, blue below it in the machine's own order (Cairo's RGB24,
// which is also Qt's RGB32), `stride` bytes a row.
void DrawPictureOnPixels(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                         const View& view, double lineWidth);

// ---- picture files ----

enum class PictureFormat { Svg, Pdf, Png };

// By the extension, in any case; none for any other.
std::optional<PictureFormat> PictureFormatOf(std::string_view fileName);

struct PictureSize {
  // PNG: the width in pixels (the height follows the drawing's shape).
  int pixels = 2000;
  // SVG and PDF: the page in millimetres.
  double pageWidthMm = 297;
  double pageHeightMm = 210;
};

inline constexpr int kMinPixels = 16;
inline constexpr int kMaxPixels = 16384;

// SIZE for `format`: for PNG a width in pixels, kMinPixels to kMaxPixels;
// for SVG and PDF A4 or A3 (landscape) or WIDTHxHEIGHT in millimetres
// (each 10 to 5000). False when SIZE does not fit the format.
bool ReadPictureSize(std::string_view text, PictureFormat format, PictureSize& size);

// The list in the file `path`; false, with the file removed, when it
// cannot be written.
bool WritePictureFile(const DisplayList& list, const std::string& path, PictureFormat format,
                      const PictureSize& size);

// The PNG's height for a width, from the drawing's shape.
int PngHeight(const DisplayList& list, int width);

}  // namespace quilmora::picture
