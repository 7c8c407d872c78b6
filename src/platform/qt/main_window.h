#pragma once

// The main window on Qt: the menu from a MenuTemplate, the status area as its
// central widget, and every close passing one gate.

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QRegion>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/picture_navigator.h"
#include "platform/picture_source.h"
#include "platform/platform.h"

class QAction;
class QCloseEvent;
class QFontMetrics;
class QFrame;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QProgressBar;
class QResizeEvent;
class QWheelEvent;

namespace quilmora::platform {

// `path` as it fits in `room` pixels of `metrics`' font: whole when it fits;
// else the middle of its folders gives way to "…" and its file name (from
// the last '/') stays whole; a file name too long even for that is itself
// shortened in its middle. Empty when not even "…" fits.
QString ElidePath(const QFontMetrics& metrics, const QString& path, int room);
// A status line, `prefix` and then `path`, as it fits in `room` pixels: the
// path shortened with ElidePath; a prefix too long even alone is cut short
// with "…" after its trailing blanks go, and its path with it.
QString FitStatusLine(const QFontMetrics& metrics, const QString& prefix, const QString& path, int room);

// The client area. It keeps what was drawn on it (a window system gives no
// reliable drawing outside a paint event), so a repaint shows the drawing
// again; where nothing was drawn the system's window colour shows.
//
// With a picture shown the area has two parts: the picture above, fitted to
// its part, and the status band below it, where the status text drawn on
// the area shows as lines in the order of their places (top to bottom,
// then left to right), each shortened to the band's width; the picture is
// never beneath the text. Without a picture the text lies where it was
// drawn. A dialog beside the picture (SetCoveredRoom) takes its room from
// the picture's part, which is fitted to what stays visible. The mouse
// wheel and the keys + and - zoom, dragging pans, Home and a double click
// fit it again; while the user moves it the last drawing moves at once and
// the full drawing follows a moment after.
class ClientArea : public QWidget {
 public:
  // How long after the last move the full drawing follows.
  static constexpr int kRedrawDelayMs = 40;

  explicit ClientArea(QWidget* parent = nullptr);
  ~ClientArea() override;

  // The lines the status band holds at least, so that the picture keeps
  // its size while a command's lines come and go.
  static constexpr int kBandLines = 6;

  // Null shows no picture; `note` goes in its top left corner. The source
  // paints the picture whenever the view changes.
  void ShowPicture(std::shared_ptr<const PictureSource> source, const QString& note);
  const std::shared_ptr<const PictureSource>& picture() const { return source_; }
  const QString& pictureNote() const { return note_; }
  // Only the note changes; the picture stays as drawn.
  void ShowNote(const QString& note);
  const PictureNavigator& navigator() const { return navigator_; }
  // Whether the full drawing has yet to follow a move (it is drawn off the
  // event loop, a drawing overtaken by another move dropped); RedrawPicture
  // draws it at once.
  bool redrawPending() const { return redrawTimer_.isActive() || redrawsInFlight_ > 0; }
  void RedrawPicture();
  // The keys + - and Home; false for any other key.
  bool PictureKey(const QKeyEvent& event);
  // Dragging over the picture with the right button, or with the left while
  // Ctrl is held, turns the direction of view instead of panning: each move
  // is told to `turn`, in pixels right and up since the last (none: such a
  // drag does nothing).
  void SetAimDrag(std::function<void(int dx, int dy)> turn) { aimDrag_ = std::move(turn); }
  bool aimDragging() const { return aiming_; }

  // The picture's part of the area and the status band (empty without a
  // picture), in the area's coordinates.
  QRect PictureRect() const { return PictureRectBeside(covered_); }
  // The picture's part were `room` covered.
  QRect PictureRectBeside(const QRect& room) const;
  QRect BandRect() const;
  // The status text as the band shows it, line by line in its order.
  QStringList BandLines() const;
  // The part of the area a window beside the picture covers (empty: none):
  // the picture keeps to the largest part of its own that stays visible,
  // and the band's lines are shortened to end before it.
  void SetCoveredRoom(const QRect& room);
  const QRect& coveredRoom() const { return covered_; }

  // A run's progress: a bar and the bytes read of `total`, drawn at once.
  void ShowProgress(quint64 done, quint64 total);
  void EndProgress();
  QFrame* progressPanel() const { return progress_; }

  // The default font, black on opaque white; (x, y) is the text's top left
  // corner. Shown at once.
  void DrawText(int x, int y, const QString& text);
  // `prefix` and then `path`, shortened with ElidePath to the room left
  // before the right edge (a prefix too long for it is itself cut short
  // with "…"), after the line from x to the right edge has been filled
  // white.
  void DrawStatusLine(int x, int y, const QString& prefix, const QString& path);
  void FillWhite(const QRect& rect);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The view changed: the last drawing moves now, the full one follows.
  void Moved();
  // The drag that turns the direction of view: true when the event was its.
  bool StartAimDrag(const QMouseEvent& event);
  bool MoveAimDrag(const QMouseEvent& event);
  bool EndAimDrag(const QMouseEvent& event);
  // The full drawing for the view as it is now, made on redrawPool_.
  void RedrawInBackground();
  void EnsureCanvas();
  void ShowNow(const QRect& rect);
  // Fills `box` white and draws `text` in it, black, at (x, y).
  void Paint(const QRect& box, int x, int y, const QString& text);
  // The status text's lines: those under `box` are gone, a new one is kept.
  void ForgetLines(const QRect& box);
  void KeepLine(const QRect& box, const QString& prefix, const QString& path);
  // The picture's part changed size or place: the picture is fitted to it.
  void Relayout();
  int BandHeight() const;
  // A point of the area in the picture's part's coordinates.
  QPointF InPicture(const QPointF& point) const;
  void PaintBand(QPainter& painter);
  void PaintNote(QPainter& painter);
  // The progress panel where it goes now.
  void ShowProgressPanel();

  QImage canvas_;  // transparent where nothing was drawn
  QRegion white_;  // filled white, shown where there is no picture

  // One line of status text: where it was drawn and what.
  struct StatusLine {
    QRect box;
    QString prefix;
    QString path;
  };
  std::vector<StatusLine> lines_;
  QRect covered_;
  QRect laidOut_;  // the picture's part the navigator was last sized to

  std::shared_ptr<const PictureSource> source_;
  QString note_;
  PictureNavigator navigator_;
  QImage drawing_;           // the picture as last drawn whole
  PictureView drawnView_;    // the view it was drawn with
  QTimer redrawTimer_;
  // Each move and each drawing a new generation: a drawing from the
  // background for an older one is dropped.
  std::uint64_t redrawGeneration_ = 0;
  int redrawsInFlight_ = 0;
  bool dragging_ = false;
  QPoint lastDrag_;
  std::function<void(int, int)> aimDrag_;
  bool aiming_ = false;
  Qt::MouseButton aimButton_ = Qt::NoButton;
  QPoint lastAim_;

  QFrame* progress_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* bytes_ = nullptr;
  // Last: its end waits for the drawings still made, before anything else
  // of the area goes.
  QThreadPool redrawPool_;
};

class ShellMainWindow : public QMainWindow {
 public:
  // `closeGate` decides every close; `command` receives the menu's command ids.
  ShellMainWindow(const MenuTemplate& menu, std::function<bool()> closeGate, std::function<void(int)> command);

  // The client area, where the status area of the shell is drawn.
  ClientArea* statusArea() const { return statusArea_; }
  // The menu item of a command id, or null.
  QAction* MenuAction(int commandId) const;
  void SetMenuCheck(int commandId, bool checked);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keys no other widget took: the picture's.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnTriggered(QAction* action, int commandId);

  ClientArea* statusArea_ = nullptr;
  std::function<bool()> closeGate_;
  std::function<void(int)> command_;
  std::map<int, QAction*> actions_;
  std::map<int, bool> checks_;
};

}  // namespace quilmora::platform
