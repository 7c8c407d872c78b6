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

// Paints the whole clip white, then the frame and the drawing, lines
// `lineWidth` wide in the surface's units. On pixels, pieces wholly
// outside the clip are left out. Whatever the view, what lies further than
// a million units outside the clip is cut off (Cairo's coordinates wrap
// round beyond about 8 million), so a view zoomed far in or a drawing far
// outside a frame's band draws what a larger surface would show there.
void DrawPicture(cairo_t* cairo, const DisplayList& list, const View& view, double lineWidth);

// How a picture on pixels is drawn: by `threads` threads at once (0: as
// many as the machine has cores; 1: on one surface by the caller's thread,
// as ever), each drawing bands of rows of it, `bandRows` rows each (0: as
// many bands as pay, at most two a thread, each of about as much of the
// drawing and at least 16 rows; none, one surface, when none pay). Each
// band is drawn on a surface of its own rows and a margin about them, with
// the same strokes at the same points moved by whole rows, and its rows
// copied in, so the pixels are those of one surface, whatever the threads
// and the bands.
struct DrawingThreads {
  int threads = 0;
  int bandRows = 0;
};

// The bands a picture on pixels is drawn in: their first rows, then the
// height; none when it is drawn on one surface (one thread, or bands that
// would not pay: a drawing whose strokes each span much of its height).
std::vector<int> PixelBands(const DisplayList& list, const View& view, int width, int height, double lineWidth,
                            const DrawingThreads& threads);

// Draws into pixels the caller owns: 32 bits a pixel, the top byte unused
// and red, green, blue below it in the machine's own order (Cairo's RGB24,
// which is also Qt's RGB32), `stride` bytes a row.
void DrawPictureOnPixels(unsigned char* pixels, int width, int height, int stride, const DisplayList& list,
                         const View& view, double lineWidth, const DrawingThreads& threads = {});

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

// Why a picture file was not written, in Italian: the operation
// ("creazione", "disegno", "scrittura", "chiusura", "sostituzione") and its
// reason ("permesso negato", "il disco è pieno", "memoria esaurita", ...).
struct PictureFailure {
  std::string operation;
  std::string reason;
};

// "scrittura: il disco è pieno".
std::string DescribePictureFailure(const PictureFailure& failure);

struct PictureWriteResult {
  bool written = false;
  PictureFailure failure;  // when not written
  explicit operator bool() const { return written; }
};

// The list in the file `path`. The picture is made in a new file beside it
// (in the same folder, under a name of its own) and takes the name only
// once it is whole and on the disk: on any failure that file is removed,
// and a picture that had the name before is left as it was. A link is
// followed; a picture replaced keeps its permissions. A folder that takes
// no new file refuses it. A PNG is drawn by `threads`; SVG and PDF are
// written in their order by the caller's thread.
PictureWriteResult WritePictureFile(const DisplayList& list, const std::string& path, PictureFormat format,
                                    const PictureSize& size, const DrawingThreads& threads = {});

// The PNG's height for a width, from the drawing's shape.
int PngHeight(const DisplayList& list, int width);

}  // namespace quilmora::picture
