#pragma once

// A Qt dialog built from a DialogTemplate: every control of the template in
// creation order, placed in dialog units converted with the dialog font's
// metrics, and the exchange of values with a transfer record.

#include <QDialog>
#include <QIcon>
#include <QSize>

#include <vector>

#include "platform/platform.h"

class QAbstractButton;
class QPaintEvent;

namespace quilmora::platform {

// The dynamic property holding a control's template id (also its objectName,
// as decimal text, when the id is not -1).
inline constexpr const char* kControlIdProperty = "controlId";

// Pixels per dialog unit of a font, as the average character width (a
// quarter of it is one horizontal unit) and the character height (an eighth
// is one vertical unit).
struct DialogBaseUnits {
  int charWidth = 1;
  int charHeight = 1;
  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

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
  const DialogBaseUnits& baseUnits() const { return units_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* CreateControl(const ControlTemplate& control, const QIcon& icon);
  void OnButton(int id);

  DialogBaseUnits units_;
  bool frameless_ = false;
  std::vector<QWidget*> controls_;
  std::vector<QWidget*> transferControls_;
};

}  // namespace quilmora::platform
