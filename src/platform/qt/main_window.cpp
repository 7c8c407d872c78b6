#include "platform/qt/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWindow>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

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

QString FitStatusLine(const QFontMetrics& metrics, const QString& prefix, const QString& path, int room) {
  const int prefixWidth = metrics.horizontalAdvance(prefix);
  if (path.isEmpty() && prefixWidth <= room) return prefix;
  if (!path.isEmpty() && prefixWidth < room) {
    const QString shortened = ElidePath(metrics, path, room - prefixWidth);
    if (!shortened.isEmpty()) return prefix + shortened;
  }
  QString text = prefix;
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  if (metrics.horizontalAdvance(text) <= room) return text;
  return metrics.elidedText(text, Qt::ElideRight, std::max(0, room));
}

namespace {

// Pixels between the band's edge and its text, and between its lines.
constexpr int kBandPadding = 6;
constexpr int kBandLeading = 2;
// The least the picture keeps of the area's height beside the band.
constexpr int kLeastPictureHeight = 60;

}  // namespace

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
  // The system's window colour: the background of a document window, which
  // Qt calls the base colour.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(kRedrawDelayMs);
  connect(&redrawTimer_, &QTimer::timeout, this, [this] { RedrawInBackground(); });
  redrawPool_.setMaxThreadCount(1);

  progress_ = new QFrame(this);
  progress_->setObjectName(QStringLiteral("runProgress"));
  progress_->setFrameShape(QFrame::Box);
  progress_->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(progress_);
  bar_ = new QProgressBar(progress_);
  bar_->setRange(0, 1000);
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(240);
  bytes_ = new QLabel(progress_);
  stopButton_ = new QPushButton(QStringLiteral("Interrompi"), progress_);
  stopButton_->setObjectName(QStringLiteral("stopRun"));
  stopButton_->setFocusPolicy(Qt::NoFocus);
  connect(stopButton_, &QPushButton::clicked, this, [this] {
    if (onStop_) onStop_();
  });
  layout->addWidget(bar_);
  layout->addWidget(bytes_);
  layout->addWidget(stopButton_);
  progress_->hide();
}

ClientArea::~ClientArea() = default;

void ClientArea::ShowPicture(std::shared_ptr<const PictureSource> source, const QString& note) {
  // The navigator lets go of the old picture before it may be freed: its
  // resize fits the picture it holds.
  navigator_.SetSource(nullptr);
  source_ = std::move(source);
  note_ = note;
  // The navigator first takes the new picture: the old one may be gone.
  navigator_.SetSource(source_.get());
  laidOut_ = PictureRect();
  navigator_.Resize(laidOut_.width(), laidOut_.height());
  redrawTimer_.stop();
  // The first picture is drawn at once. A picture that takes the place of
  // another is drawn off the event loop, which goes on handling input (a
  // large one takes a good part of a second); the last drawing stays where
  // it was until the new one is ready.
  if (drawing_.isNull() || source_ == nullptr) {
    drawing_ = QImage();
    RedrawPicture();
    return;
  }
  drawnView_ = navigator_.view();
  RedrawInBackground();
}

void ClientArea::ShowNote(const QString& note) {
  note_ = note;
  update();
}

void ClientArea::RedrawPicture() {
  redrawTimer_.stop();
  ++redrawGeneration_;
  const QRect part = PictureRect();
  if (source_ == nullptr || part.width() <= 0 || part.height() <= 0) {
    drawing_ = QImage();
    update();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  QImage image(part.size() * ratio, QImage::Format_RGB32);
  PictureView view = navigator_.view();
  view.scale *= ratio;
  view.offsetX *= ratio;
  view.offsetY *= ratio;
  source_->Paint(image.bits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()), view, ratio);
  image.setDevicePixelRatio(ratio);
  drawing_ = std::move(image);
  drawnView_ = navigator_.view();
  update();
}

void ClientArea::Moved() {
  ++redrawGeneration_;
  update();
  redrawTimer_.start();
}

void ClientArea::RedrawInBackground() {
  const QRect part = PictureRect();
  if (source_ == nullptr || part.width() <= 0 || part.height() <= 0) {
    RedrawPicture();
    return;
  }
  const std::uint64_t generation = ++redrawGeneration_;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = part.size() * ratio;
  const PictureView shown = navigator_.view();
  ++redrawsInFlight_;
  redrawPool_.start([this, source = source_, generation, ratio, pixels, shown] {
    QImage image(pixels, QImage::Format_RGB32);
    PictureView view = shown;
    view.scale *= ratio;
    view.offsetX *= ratio;
    view.offsetY *= ratio;
    source->Paint(image.bits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()), view, ratio);
    image.setDevicePixelRatio(ratio);
    // Queued to the area: dropped if it goes first (its end waits for this).
    QMetaObject::invokeMethod(
        this,
        [this, generation, shown, image = std::move(image)]() mutable {
          --redrawsInFlight_;
          if (generation != redrawGeneration_) return;
          drawing_ = std::move(image);
          drawnView_ = shown;
          update();
        },
        Qt::QueuedConnection);
  });
}

QRect ClientArea::PictureRectBeside(const QRect& covered) const {
  QRect part(0, 0, width(), height() - BandHeight());
  const QRect room = covered.intersected(part);
  if (room.isEmpty()) return part;
  // The largest of what lies left of, right of, above and below the room.
  const QRect candidates[] = {
      QRect(QPoint(part.left(), part.top()), QPoint(room.left() - 1, part.bottom())),
      QRect(QPoint(room.right() + 1, part.top()), QPoint(part.right(), part.bottom())),
      QRect(QPoint(part.left(), part.top()), QPoint(part.right(), room.top() - 1)),
      QRect(QPoint(part.left(), room.bottom() + 1), QPoint(part.right(), part.bottom())),
  };
  QRect best;
  for (const QRect& candidate : candidates) {
    if (candidate.isValid() &&
        (!best.isValid() || qint64(candidate.width()) * candidate.height() > qint64(best.width()) * best.height()))
      best = candidate;
  }
  return best.isValid() ? best : QRect(part.topLeft(), QSize(0, 0));
}

int ClientArea::BandHeight() const {
  if (source_ == nullptr) return 0;
  const QFontMetrics metrics(font());
  const int lines = std::max<int>(kBandLines, static_cast<int>(lines_.size()));
  const int wanted = 2 * kBandPadding + lines * (metrics.height() + kBandLeading);
  return std::clamp(wanted, 0, std::max(0, height() - kLeastPictureHeight));
}

QRect ClientArea::BandRect() const {
  const int band = BandHeight();
  return band == 0 ? QRect() : QRect(0, height() - band, width(), band);
}

QStringList ClientArea::BandLines() const {
  std::vector<const StatusLine*> ordered;
  for (const StatusLine& line : lines_) ordered.push_back(&line);
  std::stable_sort(ordered.begin(), ordered.end(), [](const StatusLine* a, const StatusLine* b) {
    return a->box.top() != b->box.top() ? a->box.top() < b->box.top() : a->box.left() < b->box.left();
  });
  // Each from the band's left, without the blanks that placed it on the
  // area; the band ends where a window beside the picture begins.
  const QFontMetrics metrics(font());
  const QRect band = BandRect().isEmpty() ? rect() : BandRect();
  int right = band.right();
  if (const QRect over = covered_.intersected(band); !over.isEmpty() && over.left() > band.left())
    right = over.left() - 1;
  const int room = right - kBandPadding - (band.left() + kBandPadding);
  QStringList shown;
  for (const StatusLine* line : ordered) {
    QString prefix = line->path.isEmpty() ? line->prefix.trimmed() : line->prefix;
    while (!prefix.isEmpty() && prefix.front().isSpace()) prefix.remove(0, 1);
    shown << FitStatusLine(metrics, prefix, line->path, room);
  }
  return shown;
}

void ClientArea::SetCoveredRoom(const QRect& room) {
  if (room == covered_) return;
  covered_ = room;
  Relayout();
  update();
}

void ClientArea::Relayout() {
  if (progress_->isVisible()) ShowProgressPanel();
  const QRect part = PictureRect();
  if (part == laidOut_) return;
  laidOut_ = part;
  navigator_.Resize(part.width(), part.height());
  if (source_ != nullptr) Moved();
}

QPointF ClientArea::InPicture(const QPointF& point) const { return point - QPointF(PictureRect().topLeft()); }

bool ClientArea::PictureKey(const QKeyEvent& event) {
  if (source_ == nullptr) return false;
  const QRect part = PictureRect();
  const QPointF centre(part.width() / 2.0, part.height() / 2.0);
  switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // + without the shift on many keyboards
      navigator_.ZoomAt(PictureNavigator::kStep, centre.x(), centre.y());
      break;
    case Qt::Key_Minus:
      navigator_.ZoomAt(1 / PictureNavigator::kStep, centre.x(), centre.y());
      break;
    case Qt::Key_Home: navigator_.Fit(); break;
    default: return false;
  }
  Moved();
  return true;
}

void ClientArea::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (source_ == nullptr || notches == 0) {
    event->ignore();
    return;
  }
  const QPointF at = InPicture(event->position());
  navigator_.ZoomAt(std::pow(PictureNavigator::kStep, notches), at.x(), at.y());
  Moved();
  event->accept();
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
  if (StartAimDrag(*event)) return;
  if (source_ == nullptr || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  lastDrag_ = event->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
  if (MoveAimDrag(*event)) return;
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const QPoint now = event->position().toPoint();
  navigator_.Pan(now.x() - lastDrag_.x(), now.y() - lastDrag_.y());
  lastDrag_ = now;
  Moved();
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
  if (EndAimDrag(*event)) return;
  if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  unsetCursor();
}

bool ClientArea::StartAimDrag(const QMouseEvent& event) {
  if (source_ == nullptr || !aimDrag_ || dragging_ || aiming_) return false;
  const bool right = event.button() == Qt::RightButton;
  const bool controlLeft = event.button() == Qt::LeftButton && (event.modifiers() & Qt::ControlModifier);
  if (!right && !controlLeft) return false;
  if (!PictureRect().contains(event.position().toPoint())) return false;
  aiming_ = true;
  aimButton_ = event.button();
  lastAim_ = event.position().toPoint();
  setCursor(Qt::SizeAllCursor);
  return true;
}

bool ClientArea::MoveAimDrag(const QMouseEvent& event) {
  if (!aiming_) return false;
  const QPoint now = event.position().toPoint();
  const QPoint moved = now - lastAim_;
  lastAim_ = now;
  // Pixels up are positive, as the pitch is.
  if (!moved.isNull()) aimDrag_(moved.x(), -moved.y());
  return true;
}

bool ClientArea::EndAimDrag(const QMouseEvent& event) {
  if (!aiming_ || event.button() != aimButton_) return aiming_;
  aiming_ = false;
  aimButton_ = Qt::NoButton;
  unsetCursor();
  return true;
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (source_ == nullptr || event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  navigator_.Fit();
  Moved();
}

void ClientArea::ShowProgress(quint64 done, quint64 total) {
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  bar_->setValue(total == 0 ? 0 : static_cast<int>(std::min<quint64>(done, total) * 1000 / total));
  bytes_->setText(QStringLiteral("Letti %1 di %2")
                      .arg(italian.formattedDataSize(static_cast<qint64>(done), 1, QLocale::DataSizeSIFormat),
                           italian.formattedDataSize(static_cast<qint64>(total), 1, QLocale::DataSizeSIFormat)));
  progress_->adjustSize();
  ShowProgressPanel();
  if (!progress_->isVisible()) progress_->show();
  // The run takes no events: drawn now.
  if (isVisible()) progress_->repaint();
}

void ClientArea::ShowProgressPanel() {
  // In the band's top right corner beside a picture, else at the top.
  const QRect band = BandRect();
  if (band.isEmpty()) progress_->move((width() - progress_->width()) / 2, 20);
  else progress_->move(std::max(0, band.right() - kBandPadding - progress_->width()), band.top() + kBandPadding);
}

void ClientArea::EndProgress() {
  if (!progress_->isVisible()) return;
  progress_->hide();
  if (isVisible()) repaint(progress_->geometry());
}

void ClientArea::EnsureCanvas() {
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

void ClientArea::DrawText(int x, int y, const QString& text) {
  const QFontMetrics metrics(font());
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  ForgetLines(box);
  KeepLine(box, text, {});
  Paint(box, x, y, text);
}

void ClientArea::ForgetLines(const QRect& box) {
  const auto gone = std::remove_if(lines_.begin(), lines_.end(),
                                   [&box](const StatusLine& line) { return line.box.intersects(box); });
  if (gone == lines_.end()) return;
  lines_.erase(gone, lines_.end());
  Relayout();
  if (source_ != nullptr) update(BandRect());
}

void ClientArea::KeepLine(const QRect& box, const QString& prefix, const QString& path) {
  if (prefix.trimmed().isEmpty() && path.trimmed().isEmpty()) return;
  lines_.push_back({box, prefix, path});
  Relayout();
  if (source_ != nullptr) ShowNow(BandRect());
}

void ClientArea::DrawStatusLine(int x, int y, const QString& prefix, const QString& path) {
  const QFontMetrics metrics(font());
  const QString shown = FitStatusLine(metrics, prefix, path, width() - x);
  // The line's place as far right as a line may ever reach.
  const QRect strip(x, y, std::numeric_limits<int>::max() / 2, metrics.height());
  ForgetLines(strip);
  KeepLine(strip, prefix, path);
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

void ClientArea::Paint(const QRect& box, int x, int y, const QString& text) {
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

void ClientArea::FillWhite(const QRect& rect) {
  ForgetLines(rect);
  EnsureCanvas();
  {
    // The overlay cleared: white where there is no picture, the picture
    // where there is one.
    QPainter painter(&canvas_);
    painter.setClipRect(this->rect());
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(rect, Qt::transparent);
  }
  white_ += rect.intersected(this->rect());
  ShowNow(rect);
}

void ClientArea::ShowNow(const QRect& rect) {
  const QRect visible = rect.intersected(this->rect());
  if (visible.isEmpty()) return;
  // A run takes no events until it ends: paint now rather than when the
  // event loop would get to it.
  if (isVisible()) repaint(visible);
  else update(visible);
}

void ClientArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (source_ == nullptr) {
    for (const QRect& filled : white_) painter.fillRect(filled, Qt::white);
    // The note alone, when the picture could not be made.
    PaintNote(painter);
    if (!canvas_.isNull()) painter.drawImage(QPoint(0, 0), canvas_);
    return;
  }
  painter.fillRect(rect(), Qt::white);
  const QRect part = PictureRect();
  painter.save();
  painter.setClipRect(part);
  painter.translate(part.topLeft());
  if (!drawing_.isNull()) {
    // The last drawing, moved and scaled to the view as it is now.
    const ImageShift shift = ShiftBetween(drawnView_, navigator_.view());
    const QSizeF drawn = QSizeF(drawing_.size()) / drawing_.devicePixelRatio();
    painter.drawImage(QRectF(shift.dx, shift.dy, drawn.width() * shift.scale, drawn.height() * shift.scale),
                      drawing_);
  }
  PaintNote(painter);
  painter.restore();
  PaintBand(painter);
}

// The note over the picture's corner: its box lets the lines behind it show
// through, so the frame is never cut.
void ClientArea::PaintNote(QPainter& painter) {
  if (note_.isEmpty()) return;
  const QFontMetrics metrics(font());
  const QRect box(5, 5, metrics.horizontalAdvance(note_) + 10, metrics.height() + 4);
  painter.fillRect(box, QColor(255, 255, 255, 170));
  painter.setPen(Qt::darkGray);
  painter.drawText(box, Qt::AlignCenter, note_);
}

void ClientArea::PaintBand(QPainter& painter) {
  const QRect band = BandRect();
  if (band.isEmpty()) return;
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(band.topLeft(), band.topRight());
  painter.setPen(Qt::black);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  int y = band.top() + kBandPadding;
  for (const QString& line : BandLines()) {
    painter.drawText(QPoint(band.left() + kBandPadding, y + metrics.ascent()), line);
    y += metrics.height() + kBandLeading;
  }
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  EnsureCanvas();
  laidOut_ = PictureRect();
  navigator_.Resize(laidOut_.width(), laidOut_.height());
  if (progress_->isVisible()) ShowProgressPanel();
  if (source_ != nullptr) Moved();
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
      // Mnemonics, and a key of the window where the item names one.
      QAction* action = popupMenu->addAction(QString::fromStdString(item.text));
      for (const auto& [command, key] : menu.shortcuts)
        if (command == item.commandId) action->setShortcut(QKeySequence(QString::fromStdString(key)));
      action->setData(item.commandId);
      const int commandId = item.commandId;
      connect(action, &QAction::triggered, this, [this, action, commandId] { OnTriggered(action, commandId); });
      actions_[commandId] = action;
    }
  }
  statusArea_ = new ClientArea(this);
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

void ShellMainWindow::keyPressEvent(QKeyEvent* event) {
  if (statusArea_->PictureKey(*event)) event->accept();
  else QMainWindow::keyPressEvent(event);
}

namespace {

// The input a stoppable run lets through: the stop button's clicks and the
// Esc key, which asks for the stop itself. Events to a window of the system
// (before Qt hands them to its widgets) pass, so that the button gets its
// clicks; any other input to a widget, and every close, is dropped.
class StopFilter final : public QObject {
 public:
  StopFilter(QWidget* stopButton, QWidget* mainWindow, std::function<void()> onStop)
      : stopButton_(stopButton), mainWindow_(mainWindow), onStop_(std::move(onStop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) onStop_();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        if (watched->isWindowType() || watched == stopButton_) return false;
        return true;
      case QEvent::Close:
        if (watched != mainWindow_ && !(watched->isWindowType() && mainWindow_->windowHandle() == watched)) {
          return false;
        }
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget* stopButton_;
  QWidget* mainWindow_;
  std::function<void()> onStop_;
};

}  // namespace

void ShellMainWindow::BeginStoppableWork() {
  stopAsked_ = false;
  const auto ask = [this] { stopAsked_ = true; };
  statusArea_->SetStopHandler(ask);
  stopFilter_ = std::make_unique<StopFilter>(statusArea_->stopButton(), this, ask);
  QCoreApplication::instance()->installEventFilter(stopFilter_.get());
  menuBar()->setEnabled(false);
  sincePoll_.invalidate();
}

bool ShellMainWindow::StopAsked() {
  if (stopFilter_ == nullptr) return false;
  if (!sincePoll_.isValid() || sincePoll_.elapsed() >= kStopPollMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePoll_.start();
  }
  return stopAsked_;
}

void ShellMainWindow::EndStoppableWork() {
  if (stopFilter_ == nullptr) return;
  QCoreApplication::instance()->removeEventFilter(stopFilter_.get());
  stopFilter_.reset();
  statusArea_->SetStopHandler(nullptr);
  menuBar()->setEnabled(true);
}

void ShellMainWindow::closeEvent(QCloseEvent* event) {
  if (closeGate_ && closeGate_()) event->accept();
  else event->ignore();
}

}  // namespace quilmora::platform
