#pragma once

// The lines that the history record and the point listing's header share.

#include <string>

#include "params/working_state.h"
#include "run/history.h"
#include "textio/text_file.h"

namespace quilmora {

// "File DXF ingresso " and the input DXF name, ended.
void WriteInputNameLine(TextFile& file, const WorkingState& state);

// The seven lines that describe a run: the date line, the output DXF and
// parameter file names, the kind, and the centre and radius, each ended.
void WriteRunDescription(TextFile& file, const WorkingState& state, const RunTimestamp& stamp);

// "Modo curve, tolleranza" and the run's tolerance, ended: the mode of a
// curve-mode run.
void WriteCurveModeLine(TextFile& file, const WorkingState& state);

// The eye looks straight along +Y and sees without a field of view (which
// only curve mode has: a field of view kept for it does not count in the
// default mode).
bool ViewIsDefault(const WorkingState& state);
// "Direzione di vista (gradi)  imbardata" and the yaw, " beccheggio" and
// the pitch, " rollio" and the roll, then with a field of view " campo
// visivo", its horizontal angle, " x" and its vertical one, ended; nothing
// when the view is the default (ViewIsDefault).
void WriteViewLine(TextFile& file, const WorkingState& state);
// The same for the summary and the closing lines: "Direzione di vista:
// imbardata 30°, beccheggio 20°, rollio 0°", then "; campo visivo 120° x
// 90°" with a field of view; empty when the view is the default.
std::string ViewSummaryText(const WorkingState& state);

}  // namespace quilmora
