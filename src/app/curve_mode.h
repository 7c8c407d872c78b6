#pragma once

// Curve mode on the desktop: the check items of the "Proietta" menu, the
// tolerance dialog ("TOLLERANZA"), the faces dialog ("FACCE"), the hidden
// lines dialog ("NASCOSTE") and the
// dialog of the limit on the entities the blocks hand on ("LIMITE"), all
// remembered in the user's settings from one start of the program to the
// next.

#include <string>

#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

inline constexpr int kFieldTolerance = 1560;
// Room of the tolerance field: 16 characters and the terminator.
inline constexpr int kToleranceCapacity = 17;
// The settings' keys.
inline constexpr const char* kCurveModeSetting = "curve/modo";
inline constexpr const char* kToleranceSetting = "curve/tolleranza";
inline constexpr const char* kFlatPictureSetting = "curve/piana";
inline constexpr const char* kFacesSetting = "curve/facce";  // grid, mesh or outline
inline constexpr const char* kEntityLimitSetting = "curve/limite";  // a whole number, 0: none
inline constexpr int kFieldEntityLimit = 1580;
// Room of the limit's field: 20 digits and the terminator.
inline constexpr int kEntityLimitCapacity = 21;
inline constexpr const char* kGuidesSetting = "curve/guide";
// The faces dialog's radio buttons, in the order of FaceOutput.
inline constexpr int kFirstFacesButton = 1570;
inline constexpr const char* kHiddenLinesSetting = "curve/nascoste";  // show, remove or layer
// The hidden lines dialog's radio buttons, in the order of HiddenLines.
inline constexpr int kFirstHiddenLinesButton = 1590;

class ToleranceDialog {
 public:
  ToleranceDialog(platform::Platform& platform, platform::WindowId owner) : platform_(platform), owner_(owner) {}
  static const platform::DialogTemplate& Template();
  // Shows the text; OK copies the field back and returns kButtonOk,
  // anything else returns kButtonCancel and leaves `text` as it was.
  int Run(std::string& text);

 private:
  platform::Platform& platform_;
  platform::WindowId owner_;
};

// What the settings say, into the working state, with the menu's check mark.
void RestoreCurveSettings(WorkingState& state, platform::Platform& platform, platform::WindowId window);
// Switches curve mode, mirrors it in the check mark and remembers it.
void ToggleCurveMode(WorkingState& state, platform::Platform& platform, platform::WindowId window);
// Switches curve mode's flat picture (Z 0 instead of the depth) likewise.
void ToggleFlatPicture(WorkingState& state, platform::Platform& platform, platform::WindowId window);
// Switches curve mode's perspective guides (run/guides.h) likewise.
void ToggleGuides(WorkingState& state, platform::Platform& platform, platform::WindowId window);
// The faces dialog ("FACCE"): how curve mode writes faces, one radio
// button for each choice. OK takes and remembers the choice, Cancel keeps it.
void ChooseFaces(WorkingState& state, platform::Platform& platform, platform::WindowId owner);
const platform::DialogTemplate& FacesDialogTemplate();
// The hidden lines dialog ("NASCOSTE"): what curve mode does with the
// lines the eye cannot see, one radio button for each choice (shown, the
// default; removed; on layers of their own). OK takes and remembers the
// choice, Cancel keeps it.
void ChooseHiddenLines(WorkingState& state, platform::Platform& platform, platform::WindowId owner);
const platform::DialogTemplate& HiddenLinesDialogTemplate();
// The tolerance dialog, reopened until the text is a positive number or
// empty (the default: the radius divided by 1000), or the user cancels,
// which keeps the tolerance. An accepted tolerance is remembered.
void EditTolerance(WorkingState& state, platform::Platform& platform, platform::WindowId owner);
// The limit's dialog ("LIMITE"): how many entities the exploded blocks may
// hand on in all, 0 for no limit; reopened until the text is such a number
// or the user cancels, which keeps the limit. An accepted limit is
// remembered.
void EditEntityLimit(WorkingState& state, platform::Platform& platform, platform::WindowId owner);
const platform::DialogTemplate& EntityLimitDialogTemplate();

}  // namespace quilmora
