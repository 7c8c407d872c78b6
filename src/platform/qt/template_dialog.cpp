#include "platform/qt/template_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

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

}  // namespace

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

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, const QIcon& icon, QWidget* parent)
    : QDialog(parent), frameless_(!dialog.titleBar) {
  setObjectName(ToQString(dialog.name));
  if (frameless_) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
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
  units_ = BaseUnitsOf(dialogFont);
  setFixedSize(units_.ToPixelsX(dialog.width), units_.ToPixelsY(dialog.height));

  std::vector<QWidget*> tabStops;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = CreateControl(control, icon);
    widget->setProperty(kControlIdProperty, control.id);
    if (control.id != -1) widget->setObjectName(QString::number(control.id));
    controls_.push_back(widget);
    if (TakesValue(control.kind)) transferControls_.push_back(widget);
    if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
      if (control.tabStop) tabStops.push_back(widget);
    }
  }
  for (std::size_t i = 1; i < tabStops.size(); ++i) setTabOrder(tabStops[i - 1], tabStops[i]);
  // The first control with a tab stop has the focus when the dialog opens.
  if (!tabStops.empty()) tabStops.front()->setFocus();
}

QWidget* TemplateDialog::CreateControl(const ControlTemplate& control, const QIcon& icon) {
  const QRect area(units_.ToPixelsX(control.x), units_.ToPixelsY(control.y), units_.ToPixelsX(control.width),
                   units_.ToPixelsY(control.height));
  // Texts keep their template box unless the font needs more room than the
  // template allowed; they never reach past the dialog's right edge.
  auto fitText = [&](QWidget* widget) {
    QRect box = area;
    const int room = std::max(area.width(), width() - area.left());
    box.setWidth(std::clamp(widget->sizeHint().width(), area.width(), room));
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
      connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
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
      auto* edit = new QLineEdit(this);
      if (control.capacity > 0) edit->setMaxLength(control.capacity - 1);
      edit->setGeometry(area);
      return edit;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(ToQString(control.text), this);
      label->setTextFormat(Qt::PlainText);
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
      if (const auto* text = std::get_if<std::string>(&record[i])) edit->setText(ToQString(*text));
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

void TemplateDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!frameless_) return;
  // A dialog without a title bar keeps a thin border.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quilmora::platform
