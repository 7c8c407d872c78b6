#pragma once

// A Qt dialog built from a DialogTemplate: every control of the template in
// creation order, placed in dialog units converted with the dialog font's
// metrics, and the exchange of values with a transfer record.

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QSize>
#include <QString>

#include <vector>

#include "platform/platform.h"

class QAbstractButton;
class QKeyEvent;
class QPaintEvent;
class QRadioButton;

namespace quilmora::platform {

// The dynamic property holding a control's template id (also its objectName,
// as decimal text, when the id is not -1).
inline constexpr const char* kControlIdProperty = "controlId";

// Pixels per dialog unit of a font, as the average character width (a
// quarter of it is one horizontal unit) and the character height (an eighth
// is one vertical unit).
struct DialogBaseUnits {
  double charWidth = 1;
  int charHeight = 1;
  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The window hints of a modal dialog: a title bar with the close box, never
// a minimize or maximize box; `resizable` false also marks it fixed in size.
void SetModalDialogHints(QWidget& dialog, bool resizable);

class TemplateDialog : public QDialog {
 public:
  // `icon` is what icon controls show: the program's icon.
  TemplateDialog(const DialogTemplate& dialog, const QIcon& icon, QWidget* parent);

  // The controls that exchange values with a transfer record: radio buttons
  // and edit fields, in creation order.
  const std::vector<QWidget*>& transferControls() const { return transferControls_; }
  // Whether `record` has one value of the right type for each of them.
  bool Matches(const TransferRecord& record) const;
  // Shows the record's values; the record must match.
  void Fill(const TransferRecord& record);
  // The values the controls hold now, one for each transfer control.
  TransferRecord Read() const;

  // The first control with template id `id`, or null.
  QWidget* Control(int id) const;
  // Every control in creation order (frame titles not included).
  const std::vector<QWidget*>& controls() const { return controls_; }
  // The units the dialog is laid out in: its font's, widened across when an
  // edit field or the caption needs more room than the template gives.
  const DialogBaseUnits& baseUnits() const { return units_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateControl(const ControlTemplate& control, const QIcon& icon);
  // Widens the units across until every edit field shows its characters and
  // the caption fits its title bar.
  void WidenUnits(const DialogTemplate& dialog);
  void OnButton(int id);
  // The keyboard's choice in the radio group: true when `key` chose.
  bool ChooseByKey(const QKeyEvent& key);
  void Choose(std::size_t index);

  DialogBaseUnits units_;
  bool frameless_ = false;
  std::vector<QWidget*> controls_;
  std::vector<QWidget*> transferControls_;
  std::vector<QRadioButton*> radios_;
  QWidget* initialFocus_ = nullptr;
  QString typedNumber_;  // the digits typed so far for a button's number
  QElapsedTimer sinceDigit_;
};

}  // namespace quilmora::platform
