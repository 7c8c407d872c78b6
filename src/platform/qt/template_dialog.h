#pragma once

// A Qt dialog built from a DialogTemplate: every control of the template in
// creation order, placed in dialog units converted with the dialog font's
// metrics, and the exchange of values with a transfer record.
//
// It fits its screen: where the template's font would make it larger than
// the screen's free area (a small screen, a large scale factor), the font
// is made smaller, and the caption may be shortened by the title bar, until
// the whole dialog and its buttons lie on the screen. Owned by the main
// window while it shows a picture, it opens at the window's right edge (at
// its top or its bottom), small enough to leave the picture room, and the
// picture keeps to the part it leaves visible.

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QSize>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

#include "platform/platform.h"

class QAbstractButton;
class QKeyEvent;
class QPaintEvent;
class QRadioButton;
class QHideEvent;
class QMoveEvent;
class QShowEvent;

namespace quilmora::platform {

class ClientArea;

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

// The room a window manager's frame takes around a dialog, as far as it can
// be known before the dialog is shown: a title bar in the title font and
// thin borders.
QMargins EstimatedDialogFrame();
// The screen's free area for a window owned by `owner` (the primary screen
// without one).
QRect FreeScreenArea(const QWidget* owner);
// Moves `dialog`, frame and all, over the middle of `owner`'s window (of the
// screen without one), within the screen's free area.
void PlaceOnScreen(QWidget& dialog, const QWidget* owner);

class TemplateDialog : public QDialog {
 public:
  // `icon` is what icon controls show: the program's icon. `besidePicture`:
  // it opens beside the main window's picture even before a picture is
  // shown (a dialog whose changes the picture follows).
  TemplateDialog(const DialogTemplate& dialog, const QIcon& icon, QWidget* parent, bool besidePicture = false);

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
  // The point size the dialog's font was made to fit the screen, 0 when
  // the template's font fits as it is.
  double shrunkToPoints() const { return shrunkToPoints_; }
  // The smallest point size a dialog is shrunk to.
  static constexpr double kLeastPoints = 5;
  // Beside a picture a dialog takes no more than this share of the
  // screen's free width or of its height, so that the picture keeps room.
  static constexpr double kMostShareBesidePicture = 0.6;
  // How long after it is shown a move not made by the program is undone.
  static constexpr int kSettleMs = 500;
  static constexpr int kMostMovesBack = 3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateControl(const ControlTemplate& control, const QIcon& icon);
  // Widens the units across until every edit field shows its characters and
  // the caption fits its title bar.
  // The caption needs no more than `captionRoom` pixels.
  void WidenUnits(const DialogTemplate& dialog, int captionRoom);
  // At the right edge of the main window that owns it, when that shows a
  // picture, and its room told to the picture.
  void PlaceBesidePicture();
  void OnButton(int id);
  // A button's fills: the values put into the controls, as the user would.
  void FillControls(const std::vector<std::pair<int, TransferValue>>& fills);
  // The keyboard's choice in the radio group: true when `key` chose.
  bool ChooseByKey(const QKeyEvent& key);
  void Choose(std::size_t index);

  DialogBaseUnits units_;
  bool frameless_ = false;
  double shrunkToPoints_ = 0;
  bool besidePicture_ = false;
  QPointer<QWidget> besideOf_;  // the ClientArea told the room
  QPoint placedAt_;             // where its frame was put
  QElapsedTimer sincePlaced_;
  int movedBack_ = 0;
  std::vector<QWidget*> controls_;
  std::vector<QWidget*> transferControls_;
  std::vector<QRadioButton*> radios_;
  QWidget* initialFocus_ = nullptr;
  QString typedNumber_;  // the digits typed so far for a button's number
  QElapsedTimer sinceDigit_;
};

}  // namespace quilmora::platform
