#pragma once

// The direction of view on the desktop: the dialog "DIREZIONE" (yaw, pitch
// and roll, or a target point, and curve mode's field of view), the turn by
// dragging over the picture, the straight view, the line in the status band
// that tells the direction, all remembered in the user's settings from one
// start of the program to the next.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_picture.h"
#include "geometry/aim.h"
#include "geometry/projection.h"
#include "geometry/real.h"
#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

// The dialog's controls.
inline constexpr int kAimAnglesButton = 1580;
inline constexpr int kAimTargetButton = 1581;
inline constexpr int kFieldYaw = 1582;
inline constexpr int kFieldPitch = 1583;
inline constexpr int kFieldRoll = 1584;
inline constexpr int kFieldTargetX = 1585;
inline constexpr int kFieldTargetY = 1586;
inline constexpr int kFieldTargetZ = 1587;
inline constexpr int kFieldViewHorizontal = 1588;
inline constexpr int kFieldViewVertical = 1589;
inline constexpr int kStraightViewButton = 1590;

// The settings' keys.
inline constexpr const char* kAimSetting = "vista/angoli";      // "yaw,pitch,roll"
inline constexpr const char* kAimTargetSetting = "vista/punto";  // "X,Y,Z" as typed, when aimed at a point
inline constexpr const char* kFieldOfViewSetting = "vista/campo";  // "H,V", empty for none

// The turn of one pixel dragged over the picture, in degrees.
inline constexpr Real kDegreesPerPixel = 0.25L;
// Most a field of view spans, in degrees (the band's turn of a cylinder).
inline constexpr Real kMostFieldOfView = 360;

// What the dialog's controls hold, in their order: the two radio buttons
// (the angles or a target point), then the texts of yaw, pitch, roll, the
// target's X, Y, Z and the field of view's H and V.
struct AimForm {
  bool target = false;
  std::array<std::string, 3> angles;
  std::array<std::string, 3> point;
  std::array<std::string, 2> field;
};
platform::TransferRecord RecordOf(const AimForm& form);
// The record read back; what it lacks stays as in `form`.
AimForm AimFormOf(const platform::TransferRecord& record, AimForm form = {});

// The form's values taken, or the refusals: each refused field's id with
// its message, in the dialog's order.
struct AimReading {
  ViewAim aim;
  FieldOfView fieldOfView;
  struct Refusal {
    int fieldId = 0;
    std::string message;
  };
  std::vector<Refusal> refusals;
  bool ok() const { return refusals.empty(); }
};
// `centre` is the centre of projection a target is seen from.
AimReading ReadAimForm(const AimForm& form, const Point3& centre, std::optional<ProjectionKind> kind = std::nullopt);

// Straight along +Y: yaw, pitch and roll 0.
inline bool IsStraight(const ViewAim& aim) { return aim.IsDefault(); }

// "Vista: imbardata 30°, beccheggio 15°, rollio 0°", and the field of view
// behind it when curve mode uses one ("; campo visivo 120° × 90°").
std::string AimText(const ViewAim& aim, const CurveSettings& curves);
// An angle as the texts show it: at most two decimals, none when whole.
std::string AngleText(Real degrees);

// The dialog's template; `curveMode` says whether the field of view is used.
platform::DialogTemplate AimDialogTemplate(bool curveMode);

// The direction and the field of view the settings keep, into the state.
void RestoreAimSettings(WorkingState& state, platform::Platform& platform);
// The state's direction and field of view into the settings.
void RememberAimSettings(const WorkingState& state, platform::Platform& platform);

// Where the aim commands show what they did and preview it: the picture
// behind the dialog and the drag, the input model of the last run (no
// preview without one).
struct AimDesk {
  platform::Platform& platform;
  platform::WindowId window;
  DesktopPicture* picture = nullptr;
  // Where the line of the direction was drawn last (-1: nowhere): the
  // window may have changed size since, and the line goes there no more.
  int* lineDrawnAt = nullptr;
};

// "&Direzione di vista...": the dialog, reopened until the values are taken
// or the user cancels, with the focus in the first refused field. The
// preview behind it follows every change; after OK it shows the new
// direction, after Cancel the picture it showed before. OK takes,
// remembers and tells the values. True when it ended with OK.
bool EditAim(WorkingState& state, const AimDesk& desk);

// A drag over the picture: the yaw turns with the motion across, the pitch
// with the motion up, held within ±90°; remembered, told, previewed.
void TurnAimByDrag(WorkingState& state, const AimDesk& desk, int dx, int dy);

// "&Vista diritta": straight along +Y again, the roll too.
void StraightenAim(WorkingState& state, const AimDesk& desk);

}  // namespace quilmora
