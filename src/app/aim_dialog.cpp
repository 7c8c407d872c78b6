/*
 * Turns the direction of view into dialog texts and back, and changes it by dialog, by drag or by
 * the straight-view command. The state becomes a form of texts, the form a transfer record for the
 * dialog, and the answer comes back through the same form into a reading that carries values or
 * refusals. The live preview and the OK button share that reader, so they accept the same input. A
 * command changes the state first, then writes the settings, redraws the status line and asks for
 * a preview, because those later steps read the state.
 */
#include "app/aim_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <variant>

#include "app/control_template.h"
#include "app/parameter_dialogs.h"
#include "app/status_area.h"
#include "params/field_of_view.h"
#include "params/parameter_values.h"
#include "platform/alerts.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

constexpr const char* kBadDataCaption = "Dati errati.";
// The status band's line of the direction, below the run's file lines.
constexpr int kAimLineX = 10;
constexpr int kAimLineBelowBase = 40;

// The typed length is capped at kFieldCapacity for the angles, the target and the field of view
// alike.
ControlTemplate Field(int id, int x, int y) {
  ControlTemplate field = MakeControl(id, ControlKind::EditField, "", x, y, 29, 12);
  field.capacity = kFieldCapacity;
  return field;
}

ControlTemplate Label(const char* text, int x, int y, int width) {
  return MakeControl(-1, ControlKind::Label, text, x, y, width, 8);
}

// One number of the system's grammar that the parameter file can hold,
// blanks after it allowed (a field keeps them when typed).
bool ReadAngle(std::string_view text, Real& value) {
  // Cuts blanks at the end only; blanks in front go on to ReadCentre, which decides about them.
  const std::size_t last = text.find_last_not_of(' ');
  // Empty or blank text has no last character to find. Without this return, last + 1 would wrap
  // round to 0.
  if (last == std::string_view::npos) return false;
  Point3 single;
  // The number travels as the X of a centre, with zeros for Y and Z, so an angle is held to the
  // same grammar as a coordinate. On a refusal `value` is left as the caller set it.
  if (ReadCentre({text.substr(0, last + 1), "0", "0"}, single) != ValueRefusal::None) return false;
  value = single.x;
  return true;
}

// Empty text counts as blank, as the search finds nothing there either. A tab does not count as a
// blank.
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The settings' text of a value: ten decimals at most, no trailing zeros.
std::string SettingText(Real value) {
  std::string text = RealToFieldText(value, 1, 10);
  // Zeros are cut only behind a decimal point, or "100" would shrink to "1". The point also stops
  // the loop: "12.500" becomes "12.5", and "30.000" becomes "30." and then "30".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value that rounds to zero is trimmed to "-0", which would be kept as a
  // different text for the same angle.
  return text == "-0" ? "0" : text;
}

// "a,b,c" split at its commas.
std::vector<std::string> SplitCommas(const std::string& text) {
  // There is always one part more than there are commas, so empty text gives one empty part and
  // "1,,3" gives three with an empty middle. Callers check the count before they index.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    // After a comma at the very end, start equals the text's length, where substr still gives an
    // empty part instead of throwing.
    start = comma + 1;
  }
}

// The form that shows the state: its angles, the point one unit ahead
// along them (or the point aimed at last, when the settings keep one), and
// the field of view.
AimForm FormOf(const WorkingState& state, platform::Platform& platform) {
  AimForm form;
  form.angles = {FieldText(state.aim.yaw), FieldText(state.aim.pitch), FieldText(state.aim.roll)};
  const std::vector<std::string> kept = SplitCommas(platform.ReadSetting(kAimTargetSetting));
  Point3 target;
  // The count is tested first because the parts are indexed right after it. A kept text that
  // doesn't read as a point falls through to the point ahead.
  if (kept.size() == 3 && ReadCentre({kept[0], kept[1], kept[2]}, target) == ValueRefusal::None) {
    form.target = true;
    // The texts go in as kept, not rewritten from the numbers, so the user finds the point as it
    // was typed.
    form.point = {kept[0], kept[1], kept[2]};
  } else {
    // The forward vector is added to the centre: the straight view from (2, 3, 5) offers (2, 4,
    // 5). Switching the dialog to a target point therefore starts from about the present
    // direction.
    const Point3 ahead = ViewFrame(state.aim, state.params.centre).forward();
    const Point3& c = state.params.centre;
    form.point = {FieldText(c.x + ahead.x), FieldText(c.y + ahead.y), FieldText(c.z + ahead.z)};
  }
  const FieldOfView& field = state.curves.fieldOfView;
  // With the field of view off both texts stay empty, which ReadAimForm reads back as none.
  if (field.on) form.field = {FieldText(field.horizontal), FieldText(field.vertical)};
  return form;
}

void RememberView(const WorkingState& state, platform::Platform& platform) {
  // The order yaw, pitch, roll is the one RestoreAimSettings splits and reads by position.
  platform.WriteSetting(kAimSetting, SettingText(state.aim.yaw) + "," + SettingText(state.aim.pitch) + "," +
                                         SettingText(state.aim.roll));
  const FieldOfView& field = state.curves.fieldOfView;
  platform.WriteSetting(kFieldOfViewSetting,
                        field.on ? SettingText(field.horizontal) + "," + SettingText(field.vertical) : "");
}

// The direction in the status band, over its own line.
void Tell(const WorkingState& state, const AimDesk& desk) {
  const StatusArea area(desk.platform, ShellCursors{}, desk.window);
  const int y = area.statusBase() + kAimLineBelowBase;
  // The old place is cleared only if there was one (not negative) and it differs from the new one,
  // which is then stored for the next call. A desk without this pointer simply draws the line.
  if (desk.lineDrawnAt != nullptr) {
    // The line where the window put it before, gone.
    if (const int before = *desk.lineDrawnAt; before >= 0 && before != y)
      desk.platform.FillWhite(desk.window, platform::Rect{0, before, area.width(), before + 1});
    *desk.lineDrawnAt = y;
  }
  desk.platform.DrawStatusLine(desk.window, kAimLineX, y, AimText(state.aim, state.curves), {});
}

// The aim and the curve settings come as arguments of their own, apart from the state, so the open
// dialog can show values that have not been taken. Without a picture or an input name nothing
// happens.
void Preview(const WorkingState& state, const AimDesk& desk, const ViewAim& aim, const CurveSettings& curves) {
  if (desk.picture == nullptr || state.inputDxfName.empty()) return;
  desk.picture->Preview(std::string(state.inputDxfName.fileName()), state.params, curves, aim);
}

// The preview behind the dialog: each change that reads whole is shown.
class AimPreview final : public platform::DialogObserver {
 public:
  AimPreview(const WorkingState& state, const AimDesk& desk) : state_(state), desk_(desk) {}
  void OnDialogChanged(const platform::TransferRecord& record) override {
    const AimReading reading = ReadAimForm(AimFormOf(record), state_.params.centre, state_.params.kind);
    // An angle field just emptied is refused here without an alert, and no new preview is asked
    // for until the form reads whole again.
    if (!reading.ok()) return;
    // The trial field of view goes into a copy. The state stays as it was, so Cancel has no values
    // to put back.
    CurveSettings curves = state_.curves;
    curves.fieldOfView = reading.fieldOfView;
    Preview(state_, desk_, reading.aim, curves);
  }

 private:
  // Both are borrowed, so the observer must not outlive them. EditAim keeps it on its own stack,
  // inside the life of its arguments.
  const WorkingState& state_;
  const AimDesk& desk_;
};

}  // namespace

// Ten slots: 0 and 1 the radio buttons, 2 to 4 the angles, 5 to 7 the target, 8 and 9 the field of
// view. AimFormOf reads by these positions and AimDialogTemplate lists its controls in the same
// order, so the three change together.
platform::TransferRecord RecordOf(const AimForm& form) {
  platform::TransferRecord record;
  record.reserve(10);
  // Exactly one of the two radio slots holds 1.
  record.emplace_back(std::int16_t(form.target ? 0 : 1));
  record.emplace_back(std::int16_t(form.target ? 1 : 0));
  for (const std::string& text : form.angles) record.emplace_back(text);
  for (const std::string& text : form.point) record.emplace_back(text);
  for (const std::string& text : form.field) record.emplace_back(text);
  return record;
}

// The form comes in by value and serves as the default: a slot that is absent or holds the other
// type leaves its member alone.
AimForm AimFormOf(const platform::TransferRecord& record, AimForm form) {
  const auto text = [&record](std::size_t i, std::string& into) {
    if (i < record.size())
      if (const std::string* value = std::get_if<std::string>(&record[i])) into = *value;
  };
  // Slot 1 alone decides, since slot 0 is its opposite.
  if (record.size() > 1)
    if (const std::int16_t* target = std::get_if<std::int16_t>(&record[1])) form.target = *target == 1;
  for (std::size_t i = 0; i < 3; ++i) text(2 + i, form.angles[i]);
  for (std::size_t i = 0; i < 3; ++i) text(5 + i, form.point[i]);
  for (std::size_t i = 0; i < 2; ++i) text(8 + i, form.field[i]);
  return form;
}

// Reading goes on after a refusal, so one OK reports the bad fields together. The values are meant
// for use only when ok() is true; a refused reading may hold zeros or numbers out of range.
AimReading ReadAimForm(const AimForm& form, const Point3& centre, std::optional<ProjectionKind> kind) {
  AimReading reading;
  const auto refuse = [&reading](int id, std::string message) { reading.refusals.push_back({id, std::move(message)}); };
  Real angles[3] = {0, 0, 0};
  // With a target chosen, yaw and pitch are not read at all, so leftover text in those fields
  // can't block the dialog. The roll is read in both cases, as a point doesn't determine it.
  if (!form.target && !ReadAngle(form.angles[0], angles[0])) refuse(kFieldYaw, "Dati errati per l'Imbardata");
  if (!form.target) {
    // Unreadable text and a number out of range get different messages, never both. The bounds
    // belong to the range: 90 passes, 90.5 is refused.
    if (!ReadAngle(form.angles[1], angles[1])) refuse(kFieldPitch, "Dati errati per il Beccheggio");
    else if (std::fabs(angles[1]) > kMostPitch) refuse(kFieldPitch, "Il beccheggio deve essere tra -90 e 90 gradi");
  }
  if (!ReadAngle(form.angles[2], angles[2])) refuse(kFieldRoll, "Dati errati per il Rollio");
  reading.aim = {angles[0], angles[1], angles[2]};
  if (form.target) {
    Point3 target;
    int bad = 0;
    // Counts down so that the first bad field is the one left in `bad`: with X and Z both wrong, Z
    // is noted first and then overwritten by X. The whole point gets one message, and 0, which is
    // no field's id, means none was bad.
    for (int i = 2; i >= 0; --i) {
      Real value = 0;
      if (!ReadAngle(form.point[i], value)) bad = kFieldTargetX + i;
    }
    if (bad != 0) {
      refuse(bad, "Dati errati per il Punto mirato");
    } else {
      ReadCentre({form.point[0], form.point[1], form.point[2]}, target);
      // A target at the centre itself gives no direction, and AimTowards then returns nothing.
      // Otherwise its aim replaces the one set above, whose yaw and pitch were still zero.
      if (const std::optional<ViewAim> aim = AimTowards(centre, target, angles[2])) reading.aim = *aim;
      else refuse(kFieldTargetX, "Il punto mirato coincide con il Centro di Proiezione (PV): non dà una direzione");
    }
  }
  // The field of view: none when H is empty; V empty is H.
  if (!Blank(form.field[0]) || !Blank(form.field[1])) {
    // Reached when either text is filled. "120" with V blank gives 120 × 120, while V filled with
    // H blank is refused at H, because blank text is not a number.
    Real spans[2] = {0, 0};
    const char* const names[2] = {"orizzontale", "verticale"};
    for (int i = 0; i < 2; ++i) {
      if (i == 1 && Blank(form.field[1])) {
        // Copied without a check of its own: if H was refused, its message is enough and V adds no
        // second one.
        spans[1] = spans[0];
        continue;
      }
      // Zero and below are refused, 360 itself is accepted.
      if (!ReadAngle(form.field[i], spans[i]) || !(spans[i] > 0) || spans[i] > kMostFieldOfView) {
        refuse(i == 0 ? kFieldViewHorizontal : kFieldViewVertical,
               std::string("Il campo visivo ") + names[i] +
                   " deve essere un numero di gradi maggiore di zero e al massimo 360, oppure vuoto");
      }
    }
    reading.fieldOfView = {true, spans[0], spans[1]};
    // Beyond the widest angles of the kind in effect (the run would refuse
    // it).
    if (reading.refusals.empty() && kind) {
      // Asked only when nothing else was refused, so the spans compared are sound numbers. Without
      // a kind there are no widest angles to compare with. The message is tied to the H field even
      // when V is the one too wide.
      if (const std::optional<std::string> beyond = FieldOfViewBeyond(reading.fieldOfView, kind, "Il campo visivo")) {
        refuse(kFieldViewHorizontal, *beyond);
      }
    }
  }
  return reading;
}

std::string AngleText(Real degrees) {
  // Rounds to hundredths first: 29.996 becomes 3000 / 100, shown as "30".
  const Real rounded = std::round(degrees * 100) / 100;
  // -0.001 rounds to a negative zero, which compares equal to 0 and is replaced by a plain one, so
  // no "-0" is shown. The trimming below needs a decimal point in the text; a bare "30" would lose
  // its zero.
  std::string text = RealToFieldText(rounded == 0 ? 0 : rounded, 1, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string AimText(const ViewAim& aim, const CurveSettings& curves) {
  std::string text = "Vista: imbardata " + AngleText(aim.yaw) + "°, beccheggio " + AngleText(aim.pitch) +
                     "°, rollio " + AngleText(aim.roll) + "°";
  // Both switches count: a field of view can be set while curve mode is off, and then it is left
  // out of the line.
  if (curves.on && curves.fieldOfView.on) {
    text += "; campo visivo " + AngleText(curves.fieldOfView.horizontal) + "° × " +
            AngleText(curves.fieldOfView.vertical) + "°";
  }
  return text;
}

// Built anew for each call, as one label depends on the mode and EditAim sets the focus on its own
// copy.
DialogTemplate AimDialogTemplate(bool curveMode) {
  // As narrow as the kind dialog, and no taller: it fits small screens
  // beside the picture as that one does.
  DialogTemplate dialog;
  dialog.name = "DIREZIONE";
  dialog.caption = "Direzione di vista";
  dialog.width = 213;
  dialog.height = 218;
  dialog.fontName = "Helv";
  dialog.fontPoints = 8;
  // The straight view: the angles chosen, all three zero.
  ControlTemplate straight =
      MakeControl(kStraightViewButton, ControlKind::Button, "Vista &diritta", 120, 48, 76, 16);
  // The radio button takes a 16-bit number and the fields take texts, the same types AimFormOf
  // looks for in the record.
  straight.fills = {{kAimAnglesButton, std::int16_t{1}},
                    {kFieldYaw, std::string("0")},
                    {kFieldPitch, std::string("0")},
                    {kFieldRoll, std::string("0")}};
  ControlTemplate angles = MakeControl(kAimAnglesButton, ControlKind::RadioButton, "Angoli", 15, 20, 80, 10);
  ControlTemplate target =
      MakeControl(kAimTargetButton, ControlKind::RadioButton, "Punto mirato (X, Y, Z)", 15, 68, 120, 10);
  // MakeControl gives tab stops to push buttons and edit fields only, so the radio buttons would
  // be out of reach of the Tab key without this.
  angles.tabStop = target.tabStop = true;
  // The fields below have to stay in the order yaw, pitch, roll, X, Y, Z, H, V, because the record
  // is read by position. Labels, frames and push buttons take no slot and may stand between them.
  dialog.controls = {
      MakeControl(-1, ControlKind::RecessedFrame, "Direzione di vista da PV, in gradi.", 9, 7, 195, 112),
      // The two radio buttons first: the record's order is the controls'.
      angles,
      target,
      Label("Imbardata", 15, 36, 40),
      Field(kFieldYaw, 56, 34),
      Label("Beccheggio", 100, 36, 42),
      Field(kFieldPitch, 145, 34),
      Label("Rollio", 15, 52, 40),
      Field(kFieldRoll, 56, 50),
      straight,
      Label("X", 15, 84, 10),
      Field(kFieldTargetX, 27, 82),
      Label("Y", 66, 84, 10),
      Field(kFieldTargetY, 78, 82),
      Label("Z", 117, 84, 10),
      Field(kFieldTargetZ, 129, 82),
      Label("Imbardata da +Y verso +X, beccheggio in su", 15, 98, 185),
      Label("da -90 a 90, rollio: l'alto verso destra.", 15, 107, 185),
      MakeControl(-1, ControlKind::RecessedFrame, "Campo visivo del modo curve, in gradi.", 9, 124, 195, 48),
      Label("Orizzontale", 15, 140, 42),
      Field(kFieldViewHorizontal, 58, 138),
      Label("Verticale", 100, 140, 36),
      Field(kFieldViewVertical, 137, 138),
      Label(curveMode ? "Vuoto: nessun limite. V vuoto: come H." : "Modo curve spento: il campo non si usa.", 15,
            156, 185),
      MakeControl(-1, ControlKind::DividingLine, "", 0, 180, 212, 1),
      MakeControl(platform::kButtonOk, ControlKind::DefaultButton, "OK", 62, 188, 37, 26),
      MakeControl(platform::kButtonCancel, ControlKind::Button, "Annulla", 118, 188, 37, 26),
  };
  dialog.focusId = kFieldYaw;
  return dialog;
}

void RestoreAimSettings(WorkingState& state, platform::Platform& platform) {
  // A setting the program could not have written is the default.
  const std::vector<std::string> angles = SplitCommas(platform.ReadSetting(kAimSetting));
  // Read into a local, since a bad third part is discovered after the first two have been filled
  // in. The state gets three good angles or keeps those it had.
  ViewAim aim;
  if (angles.size() == 3 && ReadAngle(angles[0], aim.yaw) && ReadAngle(angles[1], aim.pitch) &&
      ReadAngle(angles[2], aim.roll) && std::fabs(aim.pitch) <= kMostPitch) {
    state.aim = aim;
  }
  const std::vector<std::string> spans = SplitCommas(platform.ReadSetting(kFieldOfViewSetting));
  // Marked as on in advance, but it reaches the state only if both spans read and lie above 0 and
  // up to 360. It is judged apart from the angles, so one bad setting doesn't lose the other.
  FieldOfView field{true, 0, 0};
  if (spans.size() == 2 && ReadAngle(spans[0], field.horizontal) && ReadAngle(spans[1], field.vertical) &&
      field.horizontal > 0 && field.vertical > 0 && field.horizontal <= kMostFieldOfView &&
      field.vertical <= kMostFieldOfView) {
    state.curves.fieldOfView = field;
  }
}

void RememberAimSettings(const WorkingState& state, platform::Platform& platform) {
  RememberView(state, platform);
  // The point aimed at last stays offered only while it gives this aim
  // from this centre.
  const std::vector<std::string> kept = SplitCommas(platform.ReadSetting(kAimTargetSetting));
  Point3 target;
  // With no readable point kept there is nothing to compare or to clear.
  if (kept.size() != 3 || ReadCentre({kept[0], kept[1], kept[2]}, target) != ValueRefusal::None) return;
  // The state's own roll is passed in, which leaves yaw and pitch as the two angles to compare.
  const std::optional<ViewAim> aim = AimTowards(state.params.centre, target, state.aim.roll);
  // A target (0, 10, 0) seen from the origin gives yaw 0. Once the centre moves to (5, 0, 0) it
  // gives about -26.57, so the point is dropped and the dialog offers one ahead of the view
  // instead. The small tolerance absorbs rounding in the computed angles.
  if (!aim || std::fabs(aim->yaw - state.aim.yaw) > 1e-9L || std::fabs(aim->pitch - state.aim.pitch) > 1e-9L)
    platform.WriteSetting(kAimTargetSetting, "");
}

// Each round shows the form, reads it back and either leaves or reopens with the typed texts.
// State and settings are touched only after a reading without refusals.
bool EditAim(WorkingState& state, const AimDesk& desk) {
  AimForm form = FormOf(state, desk.platform);
  int focus = form.target ? kFieldTargetX : kFieldYaw;
  // One observer serves each reopening of the dialog. It reads the state, which doesn't change
  // while the loop runs.
  AimPreview preview(state, desk);
  for (;;) {
    DialogTemplate dialog = AimDialogTemplate(state.curves.on);
    dialog.focusId = focus;
    platform::TransferRecord record = RecordOf(form);
    const int answer = desk.picture != nullptr
                           ? desk.platform.RunObservedDialog(dialog, desk.window, record, preview)
                           : desk.platform.RunModalDialog(dialog, desk.window, record);
    // Anything other than OK counts as Cancel. A preview can have been started only with a
    // picture, so only then is one ended.
    if (answer != platform::kButtonOk) {
      if (desk.picture != nullptr) desk.picture->EndPreview();
      return false;
    }
    // What was typed stays in the reopened dialog, refused or not.
    form = AimFormOf(record, form);
    const AimReading reading = ReadAimForm(form, state.params.centre, state.params.kind);
    for (const AimReading::Refusal& refusal : reading.refusals)
      platform::ShowAlert(desk.platform, refusal.message, kBadDataCaption, 3);
    // The refusals come in the dialog's order: the first is the field to mend.
    if (!reading.ok()) {
      // Refusals are added from the top of the dialog downwards, so the front one is the uppermost
      // bad field.
      focus = reading.refusals.front().fieldId;
      continue;
    }
    state.aim = reading.aim;
    state.curves.fieldOfView = reading.fieldOfView;
    // The target setting is left to the write that follows, because the form still has the typed
    // point at hand.
    RememberView(state, desk.platform);
    // Stored as typed, so the next opening shows these texts. Choosing angles clears the point, or
    // FormOf would prefer it to the angles just taken.
    desk.platform.WriteSetting(kAimTargetSetting,
                               form.target ? form.point[0] + "," + form.point[1] + "," + form.point[2] : "");
    Tell(state, desk);
    Preview(state, desk, state.aim, state.curves);
    return true;
  }
}

void TurnAimByDrag(WorkingState& state, const AimDesk& desk, int dx, int dy) {
  ViewAim& aim = state.aim;
  // remainder brings the yaw into -180 to 180: from 170, a drag of 60 pixels adds 15, and 185
  // becomes -175.
  aim.yaw = std::remainder(aim.yaw + dx * kDegreesPerPixel, Real(360));
  // Both ends mean the same direction, so -180 is written as 180 and the yaw has one number for
  // it.
  if (aim.yaw == -180) aim.yaw = 180;
  // The pitch stops at its limits instead of turning over: 80 plus 60 pixels would be 95 and is
  // held at 90.
  aim.pitch = std::clamp(aim.pitch + dy * kDegreesPerPixel, kLeastPitch, kMostPitch);
  RememberView(state, desk.platform);
  // Turned by hand: no longer aimed at the point.
  desk.platform.WriteSetting(kAimTargetSetting, "");
  Tell(state, desk);
  Preview(state, desk, state.aim, state.curves);
}

void StraightenAim(WorkingState& state, const AimDesk& desk) {
  // Resets yaw, pitch and roll together; the field of view and the centre keep their values.
  state.aim = ViewAim{};
  RememberView(state, desk.platform);
  // A point left in the settings would make the next dialog open on that target instead of the
  // straight angles.
  desk.platform.WriteSetting(kAimTargetSetting, "");
  Tell(state, desk);
  Preview(state, desk, state.aim, state.curves);
}

}  // namespace quilmora
