#include "platform/qt/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quilmora::platform {

QString ElidePath(const QFontMetrics& metrics, const QString& path, int room) {
  auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
  if (fits(path)) return path;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString name = path.mid(slash);
    const QString folders =
        metrics.elidedText(path.left(slash), Qt::ElideMiddle, room - metrics.horizontalAdvance(name));
    if (!folders.isEmpty() && fits(folders + name)) return folders + name;
  }
  // Qt gives the ellipsis alone when not even that fits.
  const QString shortened = metrics.elidedText(path, Qt::ElideMiddle, std::max(0, room));
  return fits(shortened) ? shortened : QString();
}

StatusArea::StatusArea(QWidget* parent) : QWidget(parent) {
  // The system's window colour: the background of a document window, which
  // Qt calls the base colour.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void StatusArea::EnsureCanvas() {
  const qreal ratio = devicePixelRatioF();
  const QSize wanted = size() * ratio;
  if (canvas_.devicePixelRatio() == ratio && canvas_.width() >= wanted.width() &&
      canvas_.height() >= wanted.height()) {
    return;
  }
  // The canvas only grows: what was drawn survives the window shrinking and
  // growing again.
  const QSizeF old = canvas_.isNull() ? QSizeF() : QSizeF(canvas_.size()) / canvas_.devicePixelRatio();
  const QSize logical(std::max(width(), static_cast<int>(std::ceil(old.width()))),
                      std::max(height(), static_cast<int>(std::ceil(old.height()))));
  QImage grown(logical * ratio, QImage::Format_ARGB32_Premultiplied);
  grown.setDevicePixelRatio(ratio);
  grown.fill(Qt::transparent);
  if (!canvas_.isNull()) {
    QPainter painter(&grown);
    painter.drawImage(QRectF(QPointF(0, 0), old), canvas_);
  }
  canvas_ = std::move(grown);
}

void StatusArea::DrawText(int x, int y, const QString& text) {
  const QFontMetrics metrics(font());
  Paint(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), x, y, text);
}

void StatusArea::DrawStatusLine(int x, int y, const QString& prefix, const QString& path) {
  const QFontMetrics metrics(font());
  const QString shown = prefix + ElidePath(metrics, path, width() - x - metrics.horizontalAdvance(prefix));
  EnsureCanvas();
  {
    // Also where the window does not reach now: what was drawn there while
    // it was wider would show again when it grows.
    QPainter painter(&canvas_);
    const int canvasWidth = static_cast<int>(std::ceil(canvas_.width() / canvas_.devicePixelRatio()));
    painter.fillRect(QRect(x, y, std::max(0, canvasWidth - x), metrics.height()), Qt::white);
  }
  Paint(QRect(x, y, std::max(0, width() - x), metrics.height()), x, y, shown);
}

void StatusArea::Paint(const QRect& box, int x, int y, const QString& text) {
  EnsureCanvas();
  const QFontMetrics metrics(font());
  {
    QPainter painter(&canvas_);
    painter.setClipRect(rect());  // the window clips what falls outside it
    painter.setFont(font());
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
  }
  ShowNow(box);
}

void StatusArea::FillWhite(const QRect& rect) {
  EnsureCanvas();
  {
    QPainter painter(&canvas_);
    painter.setClipRect(this->rect());
    painter.fillRect(rect, Qt::white);
  }
  ShowNow(rect);
}

void StatusArea::ShowNow(const QRect& rect) {
  const QRect visible = rect.intersected(this->rect());
  if (visible.isEmpty()) return;
  // A run takes no events until it ends: paint now rather than when the
  // event loop would get to it.
  if (isVisible()) repaint(visible);
  else update(visible);
}

void StatusArea::paintEvent(QPaintEvent*) {
  if (canvas_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), canvas_);
}

void StatusArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureCanvas();
}

ShellMainWindow::ShellMainWindow(const MenuTemplate& menu, std::function<bool()> closeGate,
                                 std::function<void(int)> command)
    : closeGate_(std::move(closeGate)), command_(std::move(command)) {
  setObjectName(QStringLiteral("menu%1").arg(menu.id));
  for (const MenuPopup& popup : menu.popups) {
    QMenu* popupMenu = menuBar()->addMenu(QString::fromStdString(popup.text));
    for (const MenuItem& item : popup.items) {
      if (item.separator()) {
        popupMenu->addSeparator();
        continue;
      }
      // Mnemonics only: the menu has no keyboard accelerators.
      QAction* action = popupMenu->addAction(QString::fromStdString(item.text));
      action->setData(item.commandId);
      const int commandId = item.commandId;
      connect(action, &QAction::triggered, this, [this, action, commandId] { OnTriggered(action, commandId); });
      actions_[commandId] = action;
    }
  }
  statusArea_ = new StatusArea(this);
  setCentralWidget(statusArea_);
}

QAction* ShellMainWindow::MenuAction(int commandId) const {
  auto it = actions_.find(commandId);
  return it == actions_.end() ? nullptr : it->second;
}

void ShellMainWindow::SetMenuCheck(int commandId, bool checked) {
  QAction* action = MenuAction(commandId);
  if (action == nullptr) return;
  checks_[commandId] = checked;
  action->setCheckable(true);
  action->setChecked(checked);
}

void ShellMainWindow::OnTriggered(QAction* action, int commandId) {
  // A checkable item flips itself when chosen; only SetMenuCheck may change
  // the mark, so it goes back to what the program last set.
  if (action->isCheckable()) action->setChecked(checks_[commandId]);
  if (command_) command_(commandId);
}

void ShellMainWindow::closeEvent(QCloseEvent* event) {
  if (closeGate_ && closeGate_()) event->accept();
  else event->ignore();
}

}  // namespace quilmora::platform
