/*
 * Turns a run's settings into text, either as lines written into a text file or as one string for
 * a summary. Each line is built from a prefix, then its values, then EndLine, so the calls run in
 * the order of the columns. The view's line and its summary string share one test of whether there
 * is anything to tell, and both leave the text out when there is not.
 */
#include "run/record_lines.h"

#include "geometry/projection.h"
#include "textio/real_format.h"
#include "run/projection_run.h"

namespace quilmora {
namespace {

// Every prefix before a name is 18 characters, and both prefixes before a
// number are 28, so that a record's names and first numbers line up.
constexpr std::string_view kInputPrefix = "File DXF ingresso ";
constexpr std::string_view kOutputPrefix = "File DXF uscita   ";
constexpr std::string_view kParameterPrefix = "File parametri    ";
constexpr std::string_view kKindPrefix = "Tipo proiezione   ";
constexpr std::string_view kCentrePrefix = "Centro di proiezione     X= ";
constexpr std::string_view kRadiusPrefix = "Raggio                      ";
// The sizes count bytes, which match columns only while the prefixes stay plain ASCII: an accented
// letter in UTF-8 would count as two.
static_assert(kInputPrefix.size() == 18 && kOutputPrefix.size() == 18 && kParameterPrefix.size() == 18 &&
              kKindPrefix.size() == 18);
static_assert(kCentrePrefix.size() == 28 && kRadiusPrefix.size() == 28);

constexpr int kRecordRealWidth = 16;
constexpr int kRecordRealDecimals = 6;

void WriteNameLine(TextFile& file, std::string_view prefix, const WorkingName& name) {
  WriteText(file, prefix);
  WriteText(file, name.text());
  EndLine(file);
}

}  // namespace

// Kept apart from WriteRunDescription, which names only the output and parameter files: a caller
// that wants the input named calls this too.
void WriteInputNameLine(TextFile& file, const WorkingState& state) {
  WriteNameLine(file, kInputPrefix, state.inputDxfName);
}

void WriteRunDescription(TextFile& file, const WorkingState& state, const RunTimestamp& stamp) {
  WriteText(file, "Data: ");
  WriteInteger(file, stamp.day, 1);
  WriteText(file, "/");
  WriteInteger(file, stamp.month, 1);
  WriteText(file, "/");
  WriteInteger(file, stamp.year, 1);
  WriteText(file, "   Ore: ");
  WriteInteger(file, stamp.hour, 1);
  WriteText(file, ":");
  WriteInteger(file, stamp.minute, 1);
  WriteText(file, ":");
  WriteInteger(file, stamp.second, 1);
  EndLine(file);

  WriteNameLine(file, kOutputPrefix, state.outputDxfName);
  WriteNameLine(file, kParameterPrefix, state.parameterName);

  WriteText(file, kKindPrefix);
  WriteText(file, ProjectionKindName(state.params.kind));
  EndLine(file);

  WriteText(file, "Coordinate dei punti usati dal programma:");
  EndLine(file);

  const Point3& centre = state.params.centre;
  WriteText(file, kCentrePrefix);
  WriteReal(file, centre.x, kRecordRealWidth, kRecordRealDecimals);
  WriteText(file, " Y= ");
  WriteReal(file, centre.y, kRecordRealWidth, kRecordRealDecimals);
  WriteText(file, " Z= ");
  WriteReal(file, centre.z, kRecordRealWidth, kRecordRealDecimals);
  EndLine(file);

  WriteText(file, kRadiusPrefix);
  WriteReal(file, state.params.radius, kRecordRealWidth, kRecordRealDecimals);
  EndLine(file);
}

void WriteCurveModeLine(TextFile& file, const WorkingState& state) {
  // A tolerance is often far below the drawing unit: more decimals.
  constexpr int kToleranceDecimals = 10;
  // Padded by hand to 28 characters, like the prefixes checked above, so that the tolerance starts
  // in the same column as the radius.
  WriteText(file, "Modo curve, tolleranza      ");
  // Shows the tolerance the run works with, not the setting: when the setting is zero or less,
  // CurveTolerance derives a default from the radius.
  WriteReal(file, CurveTolerance(state), kRecordRealWidth, kToleranceDecimals);
  EndLine(file);
}

}  // namespace quilmora

namespace quilmora {

namespace {

// The field of view of a curve-mode run; the default mode has none.
bool FieldOfViewUsed(const WorkingState& state) { return state.curves.on && state.curves.fieldOfView.on; }

}  // namespace

bool ViewIsDefault(const WorkingState& state) { return state.aim.IsDefault() && !FieldOfViewUsed(state); }

void WriteViewLine(TextFile& file, const WorkingState& state) {
  // Writes nothing at all here, not even an empty line.
  if (ViewIsDefault(state)) return;
  WriteText(file, "Direzione di vista (gradi)  imbardata");
  WriteReal(file, state.aim.yaw, kRecordRealWidth, kRecordRealDecimals);
  WriteText(file, " beccheggio");
  WriteReal(file, state.aim.pitch, kRecordRealWidth, kRecordRealDecimals);
  WriteText(file, " rollio");
  WriteReal(file, state.aim.roll, kRecordRealWidth, kRecordRealDecimals);
  // A field of view alone makes the view count as not default, so the three angles before it may
  // all be 0.
  if (const FieldOfView& field = state.curves.fieldOfView; FieldOfViewUsed(state)) {
    WriteText(file, " campo visivo");
    WriteReal(file, field.horizontal, kRecordRealWidth, kRecordRealDecimals);
    WriteText(file, " x");
    WriteReal(file, field.vertical, kRecordRealWidth, kRecordRealDecimals);
  }
  EndLine(file);
}

}  // namespace quilmora

namespace quilmora {
namespace {

// An angle in degrees as a person writes it: up to six decimals, without
// trailing zeros.
std::string DegreesText(Real degrees) {
  // 30 becomes "30.000000", then "30." and "30"; 30.5 becomes "30.5". The decimal point stops the
  // loop, so the zero of 30 itself stays, and that is why the point is removed only afterwards.
  std::string text = RealToFieldText(degrees, 1, 6);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A tiny negative angle such as -0.0000001 rounds to "-0.000000" and is cut down to "-0"; the
  // sign would mean nothing to a reader.
  if (text == "-0") text = "0";
  return text + "°";
}

}  // namespace

std::string ViewSummaryText(const WorkingState& state) {
  if (ViewIsDefault(state)) return {};
  // Same order and same conditions as WriteViewLine: an angle added to one belongs in the other as
  // well.
  std::string text = "Direzione di vista: imbardata " + DegreesText(state.aim.yaw) + ", beccheggio " +
                     DegreesText(state.aim.pitch) + ", rollio " + DegreesText(state.aim.roll);
  if (const FieldOfView& field = state.curves.fieldOfView; FieldOfViewUsed(state)) {
    text += "; campo visivo " + DegreesText(field.horizontal) + " x " + DegreesText(field.vertical);
  }
  return text;
}

}  // namespace quilmora
