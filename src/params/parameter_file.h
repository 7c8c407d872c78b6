#pragma once

#include <string>

#include "geometry/real.h"
#include "params/working_state.h"

namespace quilmora {

// The banner that opens the parameter file, the history file and the listing.
inline constexpr const char* kBanner = "Programma Quilmora 1.0 - Morvane fecit Odrinal";

// Whether `value`, written as the parameter file writes a centre coordinate
// or the radius (the exponent form with 15 significant digits), reads back
// as a number. False for a magnitude so close to 10^4932 that its text
// rounds to 1.00000000000000E+4932, which the reader refuses (the largest
// text that reads back is 9.99999999999999E+4931), and for a value that is
// not finite. A value that enters the parameters (the batch command's
// options, a parameter file read) passes this test, so that every
// parameter file the program writes reads back.
bool ParameterValueReadsBack(Real value);

// Writes the current parameters to `parameterName`, replacing that file only
// once the new one is complete (CreateReplacing).
void SaveParameterFile(const WorkingState& state);
// Reads `parameterName` into the current parameters; the caller has made
// sure it can be opened for reading. A word that is not a number, and a
// centre coordinate or radius that fails ParameterValueReadsBack, stops the
// program with kFailureInvalidNumber.
void RestoreParameterFile(WorkingState& state);

}  // namespace quilmora
