/*
 * Keeps curve mode's switches, choices and numbers in step between the state, the settings and the
 * menu. A dialog command shows the state's present value, leaves everything alone on Cancel, and
 * on OK changes the state and writes the setting that RestoreCurveSettings reads at the next
 * start. The two number dialogs reopen with the typed text until it reads or the user cancels,
 * while the radio dialogs offer fixed choices and run once. Restoring also sets the menu's check
 * marks, so the menu's window has to exist by then.
 */
#include "app/curve_mode.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <variant>

#include "app/control_template.h"
#include "app/shell_texts.h"
#include "params/parameter_values.h"
#include "platform/alerts.h"

namespace quilmora {
namespace {

using platform::ControlKind;
using platform::DialogTemplate;

// The frame both curve-mode dialogs share: name, caption, size and font.
DialogTemplate CurveDialog(const char* name, const char* caption) {
  DialogTemplate dialog;
  dialog.name = name;
  dialog.caption = caption;
  dialog.width = 231;
  dialog.height = 123;
  dialog.fontName = "Helv";
  dialog.fontPoints = 8;
  return dialog;
}

// The dividing line and the buttons below a curve-mode dialog's controls.
void AddOkAndCancel(DialogTemplate& dialog) {
  // The line at 84 lies below the frame, which ends at 74 in these dialogs. The controls are
  // appended, so a caller that assigns its own list must do so before calling this.
  dialog.controls.push_back(MakeControl(-1, ControlKind::DividingLine, "", 1, 84, 230, 1));
  dialog.controls.push_back(MakeControl(platform::kButtonOk, ControlKind::DefaultButton, "OK", 75, 93, 37, 26));
  dialog.controls.push_back(MakeControl(platform::kButtonCancel, ControlKind::Button, "Annulla", 132, 93, 37, 26));
}

// A dialog of one value: the frame's text, the field's label and width,
// and a hint below it.
DialogTemplate OneValueTemplate(const char* name, const char* caption, std::string frame, std::string label,
                                int fieldId, int fieldWidth, int capacity, std::string hint, int hintWidth) {
  DialogTemplate dialog = CurveDialog(name, caption);
  // The one control here that holds a value, so the dialog's record is a single text, as
  // RunFieldDialog expects.
  platform::ControlTemplate field = MakeControl(fieldId, ControlKind::EditField, "", 62, 28, fieldWidth, 12);
  field.capacity = capacity;
  dialog.controls = {
      MakeControl(-1, ControlKind::RecessedFrame, std::move(frame), 9, 7, 213, 67),
      MakeControl(-1, ControlKind::Label, std::move(label), 15, 30, 44, 8),
      field,
      MakeControl(-1, ControlKind::Label, std::move(hint), 15, 50, hintWidth, 8),
  };
  AddOkAndCancel(dialog);
  return dialog;
}

DialogTemplate MakeToleranceTemplate() {
  return OneValueTemplate("TOLLERANZA", "Tolleranza del modo curve", "Distanza massima dalla curva proiettata esatta.",
                          "Tolleranza", kFieldTolerance, 70, kToleranceCapacity, "Vuoto: il raggio diviso 1000.", 190);
}

DialogTemplate MakeEntityLimitTemplate() {
  return OneValueTemplate("LIMITE", "Limite di entità del modo curve", "Quante entità possono produrre i blocchi esplosi.",
                          "Entità", kFieldEntityLimit, 90, kEntityLimitCapacity,
                          "0: nessun limite. Predefinito: 50000000.", 200);
}

// A dialog of one text field: OK copies the field back into `text`.
bool RunFieldDialog(platform::Platform& platform, platform::WindowId owner, const DialogTemplate& dialog,
                    std::string& text) {
  // The record's single slot goes in with the present text, which the field shows on opening.
  platform::TransferRecord record{text};
  if (platform.RunModalDialog(dialog, owner, record) != platform::kButtonOk) return false;
  // A record that comes back empty or with another type leaves `text` as it was, and the answer
  // still counts as OK.
  if (const std::string* field = record.empty() ? nullptr : std::get_if<std::string>(&record[0])) text = *field;
  return true;
}

// The choices of the faces dialog, in the order of FaceOutput.
constexpr FaceOutput kFaceChoices[] = {FaceOutput::Grid, FaceOutput::Mesh, FaceOutput::Outline};
// Tied by index to kFaceChoices: choice i has text i, button id kFirstFacesButton + i and record
// slot i. Reordering one list alone would store a different choice from the one the user picked.
constexpr const char* kFaceChoiceTexts[] = {"Griglia di 3Dfacce (grid)", "Mesh poligonale per entità (mesh)",
                                            "Solo i contorni visibili (outline)"};

DialogTemplate MakeFacesTemplate() {
  DialogTemplate dialog = CurveDialog("FACCE", "Facce del modo curve");
  dialog.controls = {MakeControl(-1, ControlKind::RecessedFrame, "Come si scrivono le facce.", 9, 7, 213, 67)};
  AddOkAndCancel(dialog);
  for (int i = 0; i < 3; ++i) {
    // The rows stand at 22, 38 and 54; the last ends at 64, within the frame's bottom at 74. The
    // radio buttons may follow OK and Cancel in the list because push buttons take no slot in the
    // record.
    dialog.controls.push_back(MakeControl(kFirstFacesButton + i, ControlKind::RadioButton, kFaceChoiceTexts[i], 19,
                                          22 + 16 * i, 190, 10));
  }
  return dialog;
}

// The choices of the hidden lines dialog, in the order of HiddenLines.
constexpr HiddenLines kHiddenChoices[] = {HiddenLines::Shown, HiddenLines::Removed, HiddenLines::OnLayers};
// Same order as kHiddenChoices, for the same reason as with the faces: text, button and record
// slot are matched by index.
constexpr const char* kHiddenChoiceTexts[] = {"Mostra tutto", "Togli (remove)", "Su layer propri (layer)"};

DialogTemplate MakeHiddenLinesTemplate() {
  DialogTemplate dialog = CurveDialog("NASCOSTE", "Linee nascoste del modo curve");
  dialog.controls = {
      MakeControl(-1, ControlKind::RecessedFrame, "Le linee dietro le facce del modello.", 9, 7, 213, 67)};
  AddOkAndCancel(dialog);
  for (int i = 0; i < 3; ++i) {
    dialog.controls.push_back(MakeControl(kFirstHiddenLinesButton + i, ControlKind::RadioButton,
                                          kHiddenChoiceTexts[i], 19, 22 + 16 * i, 190, 10));
  }
  return dialog;
}

// A dialog of radio buttons, one for each of `choices`, showing `current`;
// OK takes the one chosen into `current` and remembers its name under
// `setting`.
template <typename Choice, std::size_t N, typename Name>
void ChooseAmong(const DialogTemplate& dialog, const Choice (&choices)[N], Choice& current, const char* setting,
                 Name name, platform::Platform& platform, platform::WindowId owner) {
  platform::TransferRecord record;
  // One slot per choice, with 1 for the present one: for the faces, Mesh gives 0, 1, 0.
  for (const Choice choice : choices) record.emplace_back(static_cast<std::int16_t>(choice == current ? 1 : 0));
  if (platform.RunModalDialog(dialog, owner, record) != platform::kButtonOk) return;
  // The first slot holding 1 wins. If none does, the function ends with the state and the setting
  // unchanged, although OK was pressed. The double bound keeps a longer record from reading past
  // the choices.
  for (std::size_t i = 0; i < record.size() && i < N; ++i) {
    const std::int16_t* selected = std::get_if<std::int16_t>(&record[i]);
    if (selected == nullptr || *selected != 1) continue;
    current = choices[i];
    // The name is stored, not the index, and the matching reader turns it back into a choice at
    // the next start.
    platform.WriteSetting(setting, std::string(name(choices[i])));
    return;
  }
}

}  // namespace

const DialogTemplate& ToleranceDialog::Template() {
  static const DialogTemplate dialog = MakeToleranceTemplate();
  return dialog;
}

// Turns the yes or no of RunFieldDialog into button ids; `text` changes only on OK.
int ToleranceDialog::Run(std::string& text) {
  return RunFieldDialog(platform_, owner_, Template(), text) ? platform::kButtonOk : platform::kButtonCancel;
}

void RestoreCurveSettings(WorkingState& state, platform::Platform& platform, platform::WindowId window) {
  // Nothing but "1" switches it on, so a setting never written means off.
  state.curves.on = platform.ReadSetting(kCurveModeSetting) == "1";
  Real tolerance = 0;
  // Read into a local first: a refused text leaves the tolerance the state already has, whereas
  // faces, entity limit and hidden lines are set to their defaults.
  if (ReadTolerance(platform.ReadSetting(kToleranceSetting), tolerance) == ValueRefusal::None) state.curves.tolerance = tolerance;
  state.curves.flat = platform.ReadSetting(kFlatPictureSetting) == "1";
  // A setting the program could not have written is the default.
  state.curves.faces = ReadFaceOutput(platform.ReadSetting(kFacesSetting)).value_or(kDefaultFaceOutput);
  state.curves.maxEntities = ReadEntityLimit(platform.ReadSetting(kEntityLimitSetting)).value_or(kDefaultMaxEntities);
  state.curves.hidden = ReadHiddenLines(platform.ReadSetting(kHiddenLinesSetting)).value_or(HiddenLines::Shown);
  // Each check item is told its state from the start, unchecked too, so the
  // menu draws every switch alike.
  platform.SetMenuCheck(window, kCommandCurveMode, state.curves.on);
  platform.SetMenuCheck(window, kCommandFlatPicture, state.curves.flat);
  state.curves.guides = platform.ReadSetting(kGuidesSetting) == "1";
  platform.SetMenuCheck(window, kCommandGuides, state.curves.guides);
}

namespace {

// A check item's switch: flipped, mirrored in the check mark, remembered.
void ToggleRemembered(bool& value, int command, const char* setting, platform::Platform& platform,
                      platform::WindowId window) {
  // Flipped first, as the check mark and the setting both take the new value. `value` refers to
  // the switch inside the state, so the state changes here too.
  value = !value;
  platform.SetMenuCheck(window, command, value);
  platform.WriteSetting(setting, value ? "1" : "0");
}

}  // namespace

void ToggleCurveMode(WorkingState& state, platform::Platform& platform, platform::WindowId window) {
  ToggleRemembered(state.curves.on, kCommandCurveMode, kCurveModeSetting, platform, window);
}

void ToggleFlatPicture(WorkingState& state, platform::Platform& platform, platform::WindowId window) {
  ToggleRemembered(state.curves.flat, kCommandFlatPicture, kFlatPictureSetting, platform, window);
}

void ToggleGuides(WorkingState& state, platform::Platform& platform, platform::WindowId window) {
  ToggleRemembered(state.curves.guides, kCommandGuides, kGuidesSetting, platform, window);
}

const DialogTemplate& FacesDialogTemplate() {
  static const DialogTemplate dialog = MakeFacesTemplate();
  return dialog;
}

void ChooseFaces(WorkingState& state, platform::Platform& platform, platform::WindowId owner) {
  ChooseAmong(FacesDialogTemplate(), kFaceChoices, state.curves.faces, kFacesSetting, FaceOutputName, platform,
              owner);
}

const DialogTemplate& HiddenLinesDialogTemplate() {
  static const DialogTemplate dialog = MakeHiddenLinesTemplate();
  return dialog;
}

void ChooseHiddenLines(WorkingState& state, platform::Platform& platform, platform::WindowId owner) {
  ChooseAmong(HiddenLinesDialogTemplate(), kHiddenChoices, state.curves.hidden, kHiddenLinesSetting,
              HiddenLinesName, platform, owner);
}

void EditTolerance(WorkingState& state, platform::Platform& platform, platform::WindowId owner) {
  // Declared outside the loop, so a refused text is still in the field when the dialog opens
  // again.
  std::string text = ToleranceText(state.curves.tolerance);
  for (;;) {
    ToleranceDialog dialog(platform, owner);
    if (dialog.Run(text) != platform::kButtonOk) return;
    Real tolerance = 0;
    const ValueRefusal refusal = ReadTolerance(text, tolerance);
    if (refusal == ValueRefusal::None) {
      state.curves.tolerance = tolerance;
      // Written from the number that was read, not from the typed text, so the setting has the
      // same form as the text this dialog starts with.
      platform.WriteSetting(kToleranceSetting, ToleranceText(tolerance));
      return;
    }
    // A readable number outside the limits gets a message of its own; the `continue` keeps the
    // general one below from following it.
    if (refusal == ValueRefusal::TooLarge || refusal == ValueRefusal::TooSmall) {
      platform::ShowAlert(platform, refusal == ValueRefusal::TooLarge ? kToleranceTooLarge : kToleranceTooSmall,
                          "Dati errati.", 3);
      continue;
    }
    platform::ShowAlert(platform, "La tolleranza deve essere un numero positivo, oppure vuota", "Dati errati.", 3);
  }
}

const DialogTemplate& EntityLimitDialogTemplate() {
  static const DialogTemplate dialog = MakeEntityLimitTemplate();
  return dialog;
}

void EditEntityLimit(WorkingState& state, platform::Platform& platform, platform::WindowId owner) {
  std::string text = std::to_string(state.curves.maxEntities);
  for (;;) {
    if (!RunFieldDialog(platform, owner, EntityLimitDialogTemplate(), text)) return;
    // The test asks whether a number was read, not whether it differs from zero. So 0, which the
    // dialog's hint gives as no limit, is accepted and stored like the others.
    if (const std::optional<std::uint64_t> limit = ReadEntityLimit(text)) {
      state.curves.maxEntities = *limit;
      platform.WriteSetting(kEntityLimitSetting, std::to_string(*limit));
      return;
    }
    // After the alert the loop opens the dialog again with the refused text. Cancel is the way out
    // without a valid number, and it keeps the old limit.
    platform::ShowAlert(platform, kEntityLimitNotANumber, "Dati errati.", 3);
  }
}

}  // namespace quilmora
