/*
 * Builds and runs the two parameter dialogs and moves values between the working state and their
 * controls. Each dialog class turns its states or texts into a transfer record, runs a template
 * built once, and copies the record back only on OK. ChooseProjectionKind turns the buttons into a
 * kind; EditCentreAndRadius formats numbers with FieldText, reads them back and repeats until they
 * are accepted or the user cancels. An observer, when given, follows either dialog while it is
 * open.
 */
#include "app/parameter_dialogs.h"

#include <cmath>
#include <string_view>

#include "app/control_template.h"
#include "geometry/projection.h"
#include "params/parameter_file.h"
#include "params/parameter_values.h"
#include "platform/alerts.h"
#include "job/projection_job.h"
#include "textio/real_format.h"

namespace quilmora {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

constexpr std::size_t kFieldWidth = kFieldCapacity - 1;
constexpr int kFieldDecimals = 5;
constexpr const char* kBadDataCaption = "Dati errati.";

// Only edit fields get a capacity; it counts the terminator, so the user can type 8 characters and
// not 9.
ControlTemplate Control(int id, ControlKind kind, std::string text, int x, int y, int width, int height) {
  ControlTemplate control = MakeControl(id, kind, std::move(text), x, y, width, height);
  if (kind == ControlKind::EditField) control.capacity = kFieldCapacity;
  return control;
}

DialogTemplate MakeKindTemplate() {
  DialogTemplate dialog;
  dialog.name = "PROIEZIONE";
  dialog.caption = "Scelta della proiezione";
  dialog.width = 213;
  dialog.height = 244;
  dialog.fontName = "Helv";
  dialog.fontPoints = 8;
  dialog.controls = {
      Control(-1, ControlKind::RecessedFrame, "Definire il tipo di proiezione.", 10, 8, 192, 186),
      Control(-1, ControlKind::DividingLine, "", 0, 202, 212, 1),
      Control(platform::kButtonOk, ControlKind::DefaultButton, "OK", 62, 213, 37, 26),
      Control(platform::kButtonCancel, ControlKind::Button, "Annulla", 118, 213, 37, 26),
  };
  // The buttons are appended in kind order, as the record holds the state of kind k at entry k -
  // 1. Rows are 14 units apart: kind 1 sits at y 21 and kind 12 at 21 + 14 * 11 = 175, still
  // inside the frame, which ends at 194.
  for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
    const int width = (kind == 2 || kind == 6) ? 180 : 172;
    dialog.controls.push_back(Control(kFirstKindButton + kind - 1, ControlKind::RadioButton,
                                      std::string(ProjectionKindName(kind)), 19, 21 + 14 * (kind - 1), width,
                                      10));
  }
  return dialog;
}

// The edit fields come in the order X, Y, Z, radius, the order of the entries in
// CentreRadiusTexts; keep the two in step when adding or moving a field.
DialogTemplate MakeCentreRadiusTemplate() {
  DialogTemplate dialog;
  dialog.name = "DEF_PROSP";
  dialog.caption = "Proiezioni sferiche, cilindriche e \"Quilmora\"";
  dialog.width = 231;
  dialog.height = 163;
  dialog.fontName = "Helv";
  dialog.fontPoints = 8;
  constexpr int kText = 999;
  dialog.controls = {
      Control(-1, ControlKind::RecessedFrame, "Centro di Proiezione (PV) e Raggio.", 9, 7, 213, 107),
      Control(-1, ControlKind::DividingLine, "", 1, 124, 230, 1),
      Control(platform::kButtonOk, ControlKind::DefaultButton, "OK", 75, 133, 37, 26),
      Control(platform::kButtonCancel, ControlKind::Button, "Annulla", 132, 133, 37, 26),
      Control(kFieldCentreX, ControlKind::EditField, "", 36, 30, 29, 12),
      Control(kFieldCentreY, ControlKind::EditField, "", 109, 30, 29, 12),
      Control(kFieldCentreZ, ControlKind::EditField, "", 185, 30, 29, 12),
      Control(-1, ControlKind::Label, "X PV", 15, 32, 19, 8),
      Control(-1, ControlKind::Label, "Y PV", 89, 32, 18, 8),
      Control(-1, ControlKind::Label, "Z PV", 165, 32, 18, 8),
      Control(kText, ControlKind::Label, "Coordinate X, Y, Z del Centro di Proiezione (PV).", 14, 20, 192, 8),
      Control(kText, ControlKind::Label, "Il piano finale della rapresentazione è parallelo a XZ.", 12, 88, 206, 8),
      Control(kText, ControlKind::Label, "Il Raggio della sfera, cilindro o cerchio non deve essere nullo.", 12, 99,
              206, 8),
      Control(kFieldRadius, ControlKind::EditField, "", 109, 54, 29, 12),
      Control(-1, ControlKind::Label, "Raggio", 82, 56, 26, 8),
      Control(kText, ControlKind::Label, "Il Punto Direzione è fissato lungo l'asse Y, verso positivo.", 12, 77, 206,
              8),
  };
  // The user types the values: the dialog opens in the first field, its
  // text selected. The Tab order stays that of the template.
  dialog.focusId = kFieldCentreX;
  return dialog;
}

// The exponent text of at most 8 characters nearest to `value`: the most
// significant digits that fit, written as an integer followed by its power
// of ten (123456789 as 123457E3, 10^8 as 1E8, -12345678 as -12346E3).
std::string CompactExponentText(Real value) {
  // Starts with as many digits as the field has places and drops one per round, so the first form
  // that fits is also the most precise one.
  for (int digits = static_cast<int>(kFieldWidth); digits >= 1; --digits) {
    // " d.ddddE+0008": a sign position, the digits around the point, the
    // power of ten.
    const std::string text = RealToText(value, -digits);
    const std::size_t e = text.find('E');
    if (e == std::string::npos) break;
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i)
      if (text[i] >= '0' && text[i] <= '9') mantissa.push_back(text[i]);
    int exponent = std::stoi(text.substr(e + 1));
    // Moving the point behind the last digit lowers the power by the digits that followed it:
    // 1.23457 with exponent 8 becomes 123457 with 8 - 5 = 3.
    exponent -= static_cast<int>(mantissa.size()) - 1;
    // Each trailing zero moves into the power of ten, which shortens the text without changing the
    // value: 10000000E1 becomes 1E8. The last digit is kept, so the mantissa is never empty.
    while (mantissa.size() > 1 && mantissa.back() == '0') {
      mantissa.pop_back();
      ++exponent;
    }
    // A negative power means the integer form would need a fraction; fewer digits raise the power,
    // so the next round may succeed.
    if (exponent < 0) continue;
    // A minus before the E belongs to the value, one behind it to the exponent. With no minus at
    // all, find returns npos, which is greater than e, and no sign is written.
    std::string shown = text.find('-') < e ? "-" : "";
    shown += mantissa;
    if (exponent > 0) {
      shown += 'E';
      shown += std::to_string(exponent);
    }
    // The sign takes a place too: -12345678 ends with five digits, since -123457E2 has 9
    // characters and -12346E3 has 8.
    if (shown.size() <= kFieldWidth) return shown;
  }
  // Reached when the text has no exponent part or no digit count gave a form that fits.
  return FormatRealInto(value, 1, kFieldDecimals, kFieldWidth);
}

// Null both for an index past the end of the record and for an entry that holds another type, so
// callers need a single test.
template <typename T>
const T* Entry(const platform::TransferRecord& record, std::size_t index) {
  return index < record.size() ? std::get_if<T>(&record[index]) : nullptr;
}

const DialogTemplate& KindTemplate() {
  static const DialogTemplate dialog = MakeKindTemplate();
  return dialog;
}

int RunDialog(platform::Platform& platform, const DialogTemplate& dialog, platform::WindowId owner,
              platform::TransferRecord& record, platform::DialogObserver* observer) {
  return observer != nullptr ? platform.RunObservedDialog(dialog, owner, record, *observer)
                             : platform.RunModalDialog(dialog, owner, record);
}

}  // namespace

// `states` arrives by value and serves as the fallback: an entry that is absent or not a 16-bit
// integer leaves its old state in place.
KindStates KindStatesOf(const platform::TransferRecord& record, KindStates states) {
  for (std::size_t i = 0; i < states.states.size(); ++i)
    if (const std::int16_t* state = Entry<std::int16_t>(record, i)) states.states[i] = *state;
  return states;
}

CentreRadiusTexts CentreRadiusTextsOf(const platform::TransferRecord& record, CentreRadiusTexts texts) {
  for (std::size_t i = 0; i < texts.texts.size(); ++i)
    if (const std::string* text = Entry<std::string>(record, i)) texts.texts[i] = *text;
  return texts;
}

const DialogTemplate& KindDialog::Template() { return KindTemplate(); }

int KindDialog::Run(KindStates& states, platform::DialogObserver* observer) {
  // The dialog works on this copy, so a Cancel drops the changes by not reading it back.
  platform::TransferRecord record(states.states.begin(), states.states.end());
  if (RunDialog(platform_, Template(), owner_, record, observer) != platform::kButtonOk)
    return platform::kButtonCancel;
  states = KindStatesOf(record, states);
  return platform::kButtonOk;
}

const DialogTemplate& CentreRadiusDialog::Template() {
  static const DialogTemplate dialog = MakeCentreRadiusTemplate();
  return dialog;
}

int CentreRadiusDialog::Run(CentreRadiusTexts& texts, platform::DialogObserver* observer) {
  platform::TransferRecord record(texts.texts.begin(), texts.texts.end());
  if (RunDialog(platform_, Template(), owner_, record, observer) != platform::kButtonOk)
    return platform::kButtonCancel;
  texts = CentreRadiusTextsOf(record, texts);
  return platform::kButtonOk;
}

ProjectionKind KindOfStates(const KindStates& states) {
  ProjectionKind kind = kFirstKind;
  // The loop runs on after a hit, so a later button overrides an earlier one: with 3 and 7
  // selected the result is 7.
  for (int k = kFirstKind; k <= kLastKind; ++k)
    if (states.states[k - 1] == 1) kind = static_cast<ProjectionKind>(k);
  return kind;
}

// The readers write into a copy, so `base` is untouched whatever they refuse. A refused centre
// ends the test before the radius is read.
std::optional<ProjectionParams> ValidCentreAndRadius(const ProjectionParams& base, const CentreRadiusTexts& texts) {
  ProjectionParams params = base;
  if (ReadCentre({texts.texts[0], texts.texts[1], texts.texts[2]}, params.centre) != ValueRefusal::None ||
      ReadRadius(texts.texts[3], params.radius) != ValueRefusal::None) {
    return std::nullopt;
  }
  return params;
}

std::string FieldText(Real value) {
  // Infinities and NaN have no integer part to measure, so they skip the test on the position of
  // the point.
  if (!std::isfinite(value)) return FormatRealInto(value, 1, kFieldDecimals, kFieldWidth);
  // The integer part fits when the point of the 5-decimal text (after the
  // rounding, which may add a digit) falls within the field.
  const std::string fixed = RealToText(value, kFieldDecimals);
  const std::size_t point = fixed.find('.');
  // A point at index 8 has eight characters before it, sign included, so the integer part just
  // fits. For 123456789 the point lies further right and the exponent form is used.
  if (fixed.find('E') == std::string::npos && point != std::string::npos && point <= kFieldWidth)
    return FormatRealInto(value, 1, kFieldDecimals, kFieldWidth);
  return CompactExponentText(value);
}

void ChooseProjectionKind(WorkingState& state, platform::Platform& platform, platform::WindowId owner,
                          platform::DialogObserver* observer) {
  ProjectionKind& kind = state.params.kind;
  // A kind outside 1 to 12 (only a parameter file brings one) selects no button.
  KindStates states;
  if (kind >= kFirstKind && kind <= kLastKind) states.states[kind - 1] = 1;
  KindDialog dialog(platform, owner);
  // Leaving here keeps the kind as it was, even one outside the range; an OK with no button
  // selected replaces such a kind with 1.
  if (dialog.Run(states, observer) != platform::kButtonOk) return;
  kind = KindOfStates(states);
}

// Works directly on the parameters in the state, so values accepted in one round remain there if a
// later round is cancelled.
bool EditCentreAndRadius(WorkingState& state, platform::Platform& platform, platform::WindowId owner,
                         platform::DialogObserver* observer) {
  ProjectionParams& params = state.params;
  bool ok = true;
  for (;;) {
    // The texts are rebuilt from the parameters in each round, so a reopened dialog shows what the
    // readers stored rather than what was typed.
    CentreRadiusTexts fields;
    fields.texts = {FieldText(params.centre.x), FieldText(params.centre.y), FieldText(params.centre.z),
                    FieldText(params.radius)};
    CentreRadiusDialog dialog(platform, owner);
    if (dialog.Run(fields, observer) != platform::kButtonOk) {
      ok = false;
      break;
    }
    // The values the parameter file can hold are kept, a radius of zero or
    // less too: the reopened dialog shows it, and a Cancel then saves it (no
    // run follows a Cancel).
    const ValueRefusal centre = ReadCentre({fields.texts[0], fields.texts[1], fields.texts[2]}, params.centre);
    // The radius is read even when the centre was refused, so one OK can raise two alerts, the
    // centre's first.
    const ValueRefusal radius = ReadRadius(fields.texts[3], params.radius);
    if (centre != ValueRefusal::None) {
      platform::ShowAlert(platform, centre == ValueRefusal::TooLarge ? kCentreTooLarge : kCentreNotANumber,
                          kBadDataCaption, 3);
    }
    if (radius != ValueRefusal::None) {
      platform::ShowAlert(platform,
                          radius == ValueRefusal::NotANumber    ? kRadiusNotANumber
                          : radius == ValueRefusal::NotPositive ? kRadiusNotPositive
                                                                : kRadiusTooLarge,
                          kBadDataCaption, 3);
    }
    if (centre == ValueRefusal::None && radius == ValueRefusal::None) break;
  }
  return ok;
}

}  // namespace quilmora
