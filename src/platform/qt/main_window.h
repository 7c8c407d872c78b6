#pragma once

// The main window on Qt: the menu from a MenuTemplate, the status area as its
// central widget, and every close passing one gate.

#include <QImage>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>

#include "platform/platform.h"

class QAction;
class QCloseEvent;
class QFontMetrics;
class QPaintEvent;
class QResizeEvent;

namespace quilmora::platform {

// `path` as it fits in `room` pixels of `metrics`' font: whole when it fits;
// else the middle of its folders gives way to "…" and its file name (from
// the last '/') stays whole; a file name too long even for that is itself
// shortened in its middle. Empty when not even "…" fits.
QString ElidePath(const QFontMetrics& metrics, const QString& path, int room);

// The client area. It keeps what was drawn on it (a window system gives no
// reliable drawing outside a paint event), so a repaint shows the drawing
// again; where nothing was drawn the system's window colour shows.
class StatusArea : public QWidget {
 public:
  explicit StatusArea(QWidget* parent = nullptr);

  // The default font, black on opaque white; (x, y) is the text's top left
  // corner. Shown at once.
  void DrawText(int x, int y, const QString& text);
  // `prefix` and then `path`, shortened with ElidePath to the room left
  // before the right edge, after the line from x to the right edge has been
  // filled white.
  void DrawStatusLine(int x, int y, const QString& prefix, const QString& path);
  void FillWhite(const QRect& rect);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void EnsureCanvas();
  void ShowNow(const QRect& rect);
  // Fills `box` white and draws `text` in it, black, at (x, y).
  void Paint(const QRect& box, int x, int y, const QString& text);

  QImage canvas_;  // transparent where nothing was drawn
};

class ShellMainWindow : public QMainWindow {
 public:
  // `closeGate` decides every close; `command` receives the menu's command ids.
  ShellMainWindow(const MenuTemplate& menu, std::function<bool()> closeGate, std::function<void(int)> command);

  StatusArea* statusArea() const { return statusArea_; }
  // The menu item of a command id, or null.
  QAction* MenuAction(int commandId) const;
  void SetMenuCheck(int commandId, bool checked);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnTriggered(QAction* action, int commandId);

  StatusArea* statusArea_ = nullptr;
  std::function<bool()> closeGate_;
  std::function<void(int)> command_;
  std::map<int, QAction*> actions_;
  std::map<int, bool> checks_;
};

}  // namespace quilmora::platform
