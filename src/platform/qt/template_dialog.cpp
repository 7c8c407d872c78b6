#include "platform/qt/template_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QMoveEvent>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/qt/main_window.h"

namespace quilmora::platform {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// An OK or Cancel button whose template gives no text shows the usual words.
QString ButtonText(const ControlTemplate& control) {
  if (!control.text.empty()) return ToQString(control.text);
  if (control.id == kButtonOk || control.kind == ControlKind::DefaultButton) return QStringLiteral("OK");
  if (control.id == kButtonCancel) return QStringLiteral("Annulla");
  return {};
}

// A radio button answers a click anywhere in its box, not only on its
// indicator and text.
class TemplateRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

bool TakesValue(ControlKind kind) { return kind == ControlKind::RadioButton || kind == ControlKind::EditField; }

// The characters a number is written with: at most two signs (of the
// number and of its power of ten), and digits, points and exponent letters;
// with those a user types by mistake into a number field.
constexpr const char* kSignCharacters = "+-";
constexpr const char* kOtherNumberCharacters = "0123456789.Ee, ";
constexpr int kMostSigns = 2;
// A line edit keeps this many pixels between its contents rectangle and its
// text on either side; the cursor after the last character takes one more.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursorWidth = 1;

// A title bar: its height beyond the text's, and the room it takes beside
// the caption, in buttons as wide as the bar is high (the window's icon,
// minimize, maximize, close, and the margins).
constexpr int kTitleBarPadding = 8;
constexpr int kTitleBarButtons = 6;

// An edit field that knows the width it needs.
class TemplateLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  // The width that shows `characters` characters of a number whole in the
  // field's font and style: the widest number text of that length, with the
  // field's frame, margins and cursor.
  int WidthFor(int characters) const {
    const QFontMetricsF metrics(font());
    auto widest = [&metrics](const char* among) {
      qreal width = 0;
      for (const QChar c : QString::fromLatin1(among)) width = std::max(width, metrics.horizontalAdvance(c));
      return width;
    };
    const int signs = std::min(characters, kMostSigns);
    const qreal widestText =
        signs * widest(kSignCharacters) + (characters - signs) * widest(kOtherNumberCharacters);
    const QMargins margins = textMargins() + contentsMargins();
    // Rounded up, with a pixel to spare for the rounding of fractional
    // metrics.
    const int text = static_cast<int>(std::ceil(widestText)) + 1;
    const QSize contents(text + 2 * kLineEditTextMargin + kCursorWidth + margins.left() + margins.right(),
                         fontMetrics().height());
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).width();
  }
};

}  // namespace

QMargins EstimatedDialogFrame() {
  QFont title = QApplication::font();
  title.setBold(true);
  const int bar = QFontMetrics(title).height() + kTitleBarPadding;
  constexpr int kBorder = 4;
  return {kBorder, bar + kBorder, kBorder, kBorder};
}

QRect FreeScreenArea(const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void PlaceOnScreen(QWidget& dialog, const QWidget* owner) {
  const QRect free = FreeScreenArea(owner);
  if (free.isEmpty()) return;
  const QSize outer = dialog.size().grownBy(EstimatedDialogFrame());
  const QRect over = owner != nullptr ? owner->window()->frameGeometry() : free;
  QPoint at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
  at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
  dialog.move(at);
}

void SetModalDialogHints(QWidget& dialog, bool resizable) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (!resizable) flags |= Qt::MSWindowsFixedSizeDialogHint;
  dialog.setWindowFlags(flags);
}

int DialogBaseUnits::ToPixelsX(int units) const {
  return static_cast<int>(std::lround(static_cast<double>(units) * charWidth / 4.0));
}

int DialogBaseUnits::ToPixelsY(int units) const {
  return static_cast<int>(std::lround(static_cast<double>(units) * charHeight / 8.0));
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  // The average width over the 52 letters, rounded as dialog templates have
  // always been measured.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  units.charWidth = std::max(1, (letters / 26 + 1) / 2);
  units.charHeight = std::max(1, metrics.height());
  return units;
}

namespace {

// The main window's client area when `parent` is the main window.
ClientArea* AreaOf(QWidget* parent) {
  auto* owner = dynamic_cast<ShellMainWindow*>(parent);
  return owner != nullptr ? owner->statusArea() : nullptr;
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, const QIcon& icon, QWidget* parent, bool besidePicture)
    : QDialog(parent), frameless_(!dialog.titleBar) {
  const ClientArea* area = AreaOf(parent);
  besidePicture_ = area != nullptr && (besidePicture || area->picture() != nullptr);
  setObjectName(ToQString(dialog.name));
  if (frameless_) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  else SetModalDialogHints(*this, false);
  setWindowTitle(ToQString(dialog.caption));
  // A system-modal template blocks the whole program, which is what an
  // application-modal dialog does here; exec() makes every dialog so.
  setWindowModality(Qt::ApplicationModal);

  QFont dialogFont = font();
  if (!dialog.fontName.empty()) {
    dialogFont.setFamily(ToQString(dialog.fontName));
    dialogFont.setStyleHint(QFont::SansSerif);
  }
  if (dialog.fontPoints > 0) dialogFont.setPointSize(dialog.fontPoints);
  setFont(dialogFont);
  // The caption widens the dialog to no more than half the screen's width,
  // so that a picture keeps room beside it; on a screen too small for the
  // dialog the caption gives way wholly, then the font, half a point at a
  // time.
  const QRect free = FreeScreenArea(parent);
  units_ = BaseUnitsOf(dialogFont);
  WidenUnits(dialog, free.isEmpty() ? std::numeric_limits<int>::max() : free.width() / 2);
  const QMargins frame = frameless_ ? QMargins() : EstimatedDialogFrame();
  const QSize room(free.width() - frame.left() - frame.right(), free.height() - frame.top() - frame.bottom());
  auto fits = [&] {
    if (free.isEmpty()) return true;
    const int width = units_.ToPixelsX(dialog.width);
    const int height = units_.ToPixelsY(dialog.height);
    if (width > room.width() || height > room.height()) return false;
    return !besidePicture_ || width <= kMostShareBesidePicture * free.width() ||
           height <= kMostShareBesidePicture * free.height();
  };
  if (!fits()) {
    // The caption is left to the title bar to shorten.
    units_ = BaseUnitsOf(dialogFont);
    WidenUnits(dialog, 0);
    while (!fits() && dialogFont.pointSizeF() - 0.5 >= kLeastPoints) {
      dialogFont.setPointSizeF(dialogFont.pointSizeF() - 0.5);
      setFont(dialogFont);
      units_ = BaseUnitsOf(dialogFont);
      WidenUnits(dialog, 0);
      shrunkToPoints_ = dialogFont.pointSizeF();
    }
  }
  setFixedSize(units_.ToPixelsX(dialog.width), units_.ToPixelsY(dialog.height));

  std::vector<QWidget*> tabStops;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = CreateControl(control, icon);
    widget->setProperty(kControlIdProperty, control.id);
    if (control.id != -1) widget->setObjectName(QString::number(control.id));
    controls_.push_back(widget);
    if (TakesValue(control.kind)) transferControls_.push_back(widget);
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) radios_.push_back(radio);
    if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      if (control.tabStop) tabStops.push_back(widget);
    }
    if (control.id == dialog.focusId && dialog.focusId != -1 && initialFocus_ == nullptr) initialFocus_ = widget;
  }
  for (std::size_t i = 1; i < tabStops.size(); ++i) setTabOrder(tabStops[i - 1], tabStops[i]);
  // The focus is where the template says, else on the first control with a
  // tab stop, when the dialog opens.
  if (initialFocus_ == nullptr && !tabStops.empty()) initialFocus_ = tabStops.front();
  if (initialFocus_ != nullptr) initialFocus_->setFocus();
  // The radio group answers the keyboard wherever the focus is, outside an
  // edit field.
  if (!radios_.empty()) {
    for (QWidget* widget : controls_)
      if (qobject_cast<QAbstractButton*>(widget) != nullptr) widget->installEventFilter(this);
  }
}

void TemplateDialog::WidenUnits(const DialogTemplate& dialog, int captionRoom) {
  auto atLeast = [this](int pixels, int units) {
    if (units > 0) units_.charWidth = std::max(units_.charWidth, 4.0 * pixels / units);
  };
  // Every edit field shows its characters whole.
  TemplateLineEdit probe(this);
  probe.hide();
  for (const ControlTemplate& control : dialog.controls) {
    if (control.kind == ControlKind::EditField && control.capacity >= 2)
      atLeast(probe.WidthFor(control.capacity - 1), control.width);
  }
  // The caption shows whole in a title bar, beside the window's icon and
  // the buttons a window manager puts there (as many as four, each about
  // as wide as the bar is high), in the bold face titles are mostly set in.
  if (!frameless_ && !dialog.caption.empty()) {
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    const int bar = metrics.height() + kTitleBarPadding;
    atLeast(std::min(captionRoom, metrics.horizontalAdvance(ToQString(dialog.caption)) + kTitleBarButtons * bar),
            dialog.width);
  }
}

QWidget* TemplateDialog::CreateControl(const ControlTemplate& control, const QIcon& icon) {
  const QRect area(units_.ToPixelsX(control.x), units_.ToPixelsY(control.y), units_.ToPixelsX(control.width),
                   units_.ToPixelsY(control.height));
  // Texts keep their template box unless the font needs more room than the
  // template allowed; they never reach past the dialog's right edge.
  // A centred text grows to both sides alike, as far as the dialog's edges.
  auto fitText = [&](QWidget* widget) {
    QRect box = area;
    const int wanted = widget->sizeHint().width();
    if (control.centred) {
      if (wanted > area.width()) {
        const int grown = std::min(wanted, width());
        box.setLeft(std::clamp(area.center().x() - grown / 2, 0, width() - grown));
        box.setWidth(grown);
      }
    } else {
      const int room = std::max(area.width(), width() - area.left());
      box.setWidth(std::clamp(wanted, area.width(), room));
    }
    box.setHeight(std::max(area.height(), widget->sizeHint().height()));
    widget->setGeometry(box);
  };

  switch (control.kind) {
    case ControlKind::RecessedFrame: {
      auto* frame = new QFrame(this);
      frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      frame->setGeometry(area);
      if (!control.text.empty()) {
        auto* title = new QLabel(ToQString(control.text), frame);
        title->setTextFormat(Qt::PlainText);
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        title->setFont(small);
        title->move(units_.ToPixelsX(3), units_.ToPixelsY(1));
        title->adjustSize();
      }
      return frame;
    }
    case ControlKind::DividingLine: {
      auto* line = new QFrame(this);
      line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      line->setGeometry(area.left(), area.top(), area.width(), std::max(2, area.height()));
      return line;
    }
    case ControlKind::DefaultButton:
    case ControlKind::Button: {
      auto* button = new QPushButton(ButtonText(control), this);
      button->setGeometry(area);
      if (control.kind == ControlKind::DefaultButton) button->setDefault(true);
      const int id = control.id;
      if (control.fills.empty()) {
        connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
      } else {
        connect(button, &QPushButton::clicked, this, [this, fills = control.fills] { FillControls(fills); });
      }
      return button;
    }
    case ControlKind::RadioButton: {
      // Siblings with autoExclusive form the dialog's one group.
      auto* radio = new TemplateRadioButton(ToQString(control.text), this);
      radio->setAutoExclusive(true);
      fitText(radio);
      return radio;
    }
    case ControlKind::EditField: {
      auto* edit = new TemplateLineEdit(this);
      if (control.capacity > 0) edit->setMaxLength(control.capacity - 1);
      // The units were widened for the characters; the height is the
      // field's own need when the template's is less.
      edit->setGeometry(area.left(), area.top(), area.width(),
                        std::max(area.height(), edit->minimumSizeHint().height()));
      return edit;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(ToQString(control.text), this);
      label->setTextFormat(Qt::PlainText);
      if (control.centred) label->setAlignment(Qt::AlignCenter);
      label->setFocusPolicy(Qt::NoFocus);
      fitText(label);
      return label;
    }
    case ControlKind::Icon: {
      auto* label = new QLabel(this);
      const int side = std::max(32, std::min(area.width(), area.height()));
      label->setGeometry(area.left(), area.top(), side, side);
      label->setPixmap(icon.pixmap(QSize(side, side)));
      label->setFocusPolicy(Qt::NoFocus);
      return label;
    }
  }
  auto* empty = new QWidget(this);
  empty->setGeometry(area);
  return empty;
}

void TemplateDialog::FillControls(const std::vector<std::pair<int, TransferValue>>& fills) {
  for (const auto& [id, value] : fills) {
    QWidget* control = Control(id);
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      if (const auto* state = std::get_if<std::int16_t>(&value); state != nullptr && *state != 0) radio->setChecked(true);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      if (const auto* text = std::get_if<std::string>(&value)) edit->setText(ToQString(*text));
    }
  }
}

void TemplateDialog::OnButton(int id) {
  if (id == kButtonOk) accept();
  else if (id == kButtonCancel) reject();
}

bool TemplateDialog::Matches(const TransferRecord& record) const {
  if (record.size() != transferControls_.size()) return false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const bool isRadio = qobject_cast<QRadioButton*>(transferControls_[i]) != nullptr;
    if (isRadio != std::holds_alternative<std::int16_t>(record[i])) return false;
  }
  return true;
}

void TemplateDialog::Fill(const TransferRecord& record) {
  for (std::size_t i = 0; i < record.size() && i < transferControls_.size(); ++i) {
    if (auto* radio = qobject_cast<QRadioButton*>(transferControls_[i])) {
      // Only a selection is shown: an automatic group cannot unselect its
      // selected button, and a fresh dialog has none selected.
      if (const auto* state = std::get_if<std::int16_t>(&record[i]); state != nullptr && *state != 0) {
        radio->setChecked(true);
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(transferControls_[i])) {
      const auto* text = std::get_if<std::string>(&record[i]);
      if (text == nullptr) continue;
      edit->setText(ToQString(*text));
      // Shown from its start; the field with the first focus has its text
      // selected, ready to be typed over.
      const int length = static_cast<int>(edit->text().size());
      if (edit == initialFocus_) edit->setSelection(length, -length);
      else edit->setCursorPosition(0);
    }
  }
}

TransferRecord TemplateDialog::Read() const {
  TransferRecord record;
  record.reserve(transferControls_.size());
  for (QWidget* control : transferControls_) {
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      record.emplace_back(static_cast<std::int16_t>(radio->isChecked() ? 1 : 0));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      record.emplace_back(edit->text().toStdString());
    }
  }
  return record;
}

QWidget* TemplateDialog::Control(int id) const {
  for (QWidget* control : controls_) {
    if (control->property(kControlIdProperty).toInt() == id) return control;
  }
  return nullptr;
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && ChooseByKey(*static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

bool TemplateDialog::ChooseByKey(const QKeyEvent& key) {
  if (radios_.empty() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  const auto selected = std::find_if(radios_.begin(), radios_.end(), [](QRadioButton* r) { return r->isChecked(); });
  const std::size_t count = radios_.size();
  const bool none = selected == radios_.end();
  const std::size_t at = none ? 0 : static_cast<std::size_t>(selected - radios_.begin());
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      typedNumber_.clear();
      Choose(none ? count - 1 : (at + count - 1) % count);
      return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
      typedNumber_.clear();
      Choose(none ? 0 : (at + 1) % count);
      return true;
    default: break;
  }
  if (key.key() < Qt::Key_0 || key.key() > Qt::Key_9) return false;
  // Digits typed in quick succession make one number: 1 and then 2 choose
  // the twelfth button. A number no button has starts again from its last
  // digit; an arrow key starts a new number.
  const QChar digit = QLatin1Char(static_cast<char>('0' + (key.key() - Qt::Key_0)));
  if (!sinceDigit_.isValid() || sinceDigit_.elapsed() > QApplication::keyboardInputInterval()) typedNumber_.clear();
  sinceDigit_.start();
  typedNumber_ += digit;
  int number = typedNumber_.toInt();
  if (number < 1 || number > static_cast<int>(count)) {
    typedNumber_ = digit;
    number = typedNumber_.toInt();
  }
  if (number >= 1 && number <= static_cast<int>(count)) Choose(static_cast<std::size_t>(number - 1));
  return true;
}

void TemplateDialog::Choose(std::size_t index) { radios_[index]->setChecked(true); }

void TemplateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) PlaceBesidePicture();
}

void TemplateDialog::hideEvent(QHideEvent* event) {
  if (auto* area = static_cast<ClientArea*>(besideOf_.data())) area->SetCoveredRoom({});
  besideOf_ = nullptr;
  QDialog::hideEvent(event);
}

void TemplateDialog::PlaceBesidePicture() {
  ClientArea* area = AreaOf(parentWidget());
  if (area == nullptr || !area->window()->isVisible()) return;
  if (area->picture() == nullptr && !besidePicture_) return;
  // The frame as the window manager has it, else as it will likely be.
  QMargins frame = frameless_ ? QMargins() : EstimatedDialogFrame();
  const QRect known = frameGeometry();
  if (known != geometry()) {
    frame = QMargins(geometry().left() - known.left(), geometry().top() - known.top(),
                     known.right() - geometry().right(), known.bottom() - geometry().bottom());
  }
  const QSize outer = size().grownBy(frame);
  const QRect free = FreeScreenArea(area);
  const QRect areaOnScreen(area->mapToGlobal(QPoint(0, 0)), area->size());
  // At the area's right edge, at its top or at its bottom, on the screen:
  // where the picture keeps the larger part.
  const auto onScreen = [&](QPoint at) {
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
    return at;
  };
  const int right = std::min(areaOnScreen.right(), free.right()) + 1 - outer.width();
  const QPoint top = onScreen(QPoint(right, areaOnScreen.top()));
  const QPoint bottom = onScreen(QPoint(right, std::min(areaOnScreen.bottom(), free.bottom()) + 1 - outer.height()));
  const auto kept = [&](QPoint at) {
    const QRect part = area->PictureRectBeside(QRect(area->mapFromGlobal(at), outer));
    return qint64(part.width()) * part.height();
  };
  const QPoint at = kept(bottom) > kept(top) ? bottom : top;
  placedAt_ = at;
  sincePlaced_.start();
  movedBack_ = 0;
  move(at);
  besideOf_ = area;
  area->SetCoveredRoom(QRect(area->mapFromGlobal(at), outer));
}

void TemplateDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  auto* area = static_cast<ClientArea*>(besideOf_.data());
  if (area == nullptr || !isVisible()) return;
  // A window manager may place a new window its own way, just after it is
  // shown: it goes back where it was put. Later the user moves it, and the
  // picture keeps clear of it where it goes.
  const QRect frame = frameGeometry();
  const bool framed = frame != geometry();
  if (framed && frame.topLeft() != placedAt_ && sincePlaced_.isValid() && sincePlaced_.elapsed() < kSettleMs &&
      movedBack_ < kMostMovesBack) {
    ++movedBack_;
    move(placedAt_);
    return;
  }
  if (framed) area->SetCoveredRoom(QRect(area->mapFromGlobal(frame.topLeft()), frame.size()));
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!frameless_) return;
  // A dialog without a title bar keeps a thin border.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quilmora::platform
