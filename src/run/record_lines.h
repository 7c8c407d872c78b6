#pragma once

// The lines that the history record and the point listing's header share.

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

}  // namespace quilmora
