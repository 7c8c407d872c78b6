#pragma once

// The two parameter dialogs of a projection command: the choice of the kind
// ("PROIEZIONE") and the centre of projection with the radius ("DEF_PROSP").

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "geometry/projection.h"
#include "geometry/real.h"
#include "params/working_state.h"
#include "platform/platform.h"

namespace quilmora {

// Command ids of the dialogs' own controls.
inline constexpr int kFirstKindButton = 1000;  // kind k is button 1000 + k - 1
inline constexpr int kFieldCentreX = 1550;
inline constexpr int kFieldCentreY = 1551;
inline constexpr int kFieldCentreZ = 1552;
inline constexpr int kFieldRadius = 1553;
// Room of an edit field: 8 characters and the terminator.
inline constexpr int kFieldCapacity = 9;

// One 16-bit state per kind button, entry k - 1 for kind k: 1 selected, 0 not.
struct KindStates {
  std::array<std::int16_t, 12> states{};
};

// The texts of the four fields, in the order X, Y, Z, radius.
struct CentreRadiusTexts {
  std::array<std::string, 4> texts;
};

class KindDialog {
 public:
  KindDialog(platform::Platform& platform, platform::WindowId owner) : platform_(platform), owner_(owner) {}
  static const platform::DialogTemplate& Template();
  // Shows the states; OK copies the buttons back and returns kButtonOk,
  // anything else returns kButtonCancel and leaves `states` as it was.
  // `observer`, when given, is told of each change while it is open.
  int Run(KindStates& states, platform::DialogObserver* observer = nullptr);

 private:
  platform::Platform& platform_;
  platform::WindowId owner_;
};

class CentreRadiusDialog {
 public:
  CentreRadiusDialog(platform::Platform& platform, platform::WindowId owner)
      : platform_(platform), owner_(owner) {}
  static const platform::DialogTemplate& Template();
  // As KindDialog::Run, for the four texts; the dialog opens with the focus
  // in the field `focusId` (X unless told).
  int Run(CentreRadiusTexts& texts, platform::DialogObserver* observer = nullptr, int focusId = kFieldCentreX);

 private:
  platform::Platform& platform_;
  platform::WindowId owner_;
};

// What a field shows for a value: its 5-decimal text cut to 8 characters
// (123.456789 shows as 123.4567). When the integer part alone does not fit,
// a cut text would read back as another number; the field then shows the
// 8-character exponent text nearest to the value (123456789 as 123457E3).
std::string FieldText(Real value);

// The dialogs' records read back; what a record lacks stays as it was.
KindStates KindStatesOf(const platform::TransferRecord& record, KindStates states = {});
CentreRadiusTexts CentreRadiusTextsOf(const platform::TransferRecord& record, CentreRadiusTexts texts = {});

// The kind the buttons choose: the highest selected, 1 when none is.
ProjectionKind KindOfStates(const KindStates& states);

// `base` with the centre and radius of the four texts, when every text is a
// number and the radius is valid; none otherwise.
std::optional<ProjectionParams> ValidCentreAndRadius(const ProjectionParams& base, const CentreRadiusTexts& texts);

// The kind dialog, preselected with the current kind; OK sets the kind of the
// highest selected button (1 when none is), Cancel keeps it.
void ChooseProjectionKind(WorkingState& state, platform::Platform& platform, platform::WindowId owner,
                          platform::DialogObserver* observer = nullptr);

// The centre-and-radius dialog, reopened until the values are valid or the
// user cancels, with the focus in the first refused field. True when it
// ended with OK.
bool EditCentreAndRadius(WorkingState& state, platform::Platform& platform, platform::WindowId owner,
                         platform::DialogObserver* observer = nullptr);

}  // namespace quilmora
