#include "run/record_lines.h"

#include "geometry/projection.h"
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
  WriteText(file, "Modo curve, tolleranza      ");
  WriteReal(file, CurveTolerance(state), kRecordRealWidth, kToleranceDecimals);
  EndLine(file);
}

}  // namespace quilmora
