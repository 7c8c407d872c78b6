#pragma once

#include <cstdint>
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

// Writes the current parameters to `parameterName`, replacing that file.
void SaveParameterFile(const WorkingState& state);
// What a read of the parameter file found: how many of its five values
// (the centre's three, the radius, the kind) were there, and the kind as
// written, before it is taken into its 16 bits. A value missing (an empty
// file, or one cut short as a full disk leaves it) reads as 0.
struct ParameterFileRead {
  static constexpr int kValues = 5;
  int valuesFound = 0;
  std::int32_t kindRead = 0;
  bool complete() const { return valuesFound == kValues; }
};

// Reads `parameterName` into the current parameters; the caller has made
// sure it can be opened for reading. A word that is not a number, and a
// centre coordinate or radius that fails ParameterValueReadsBack, stops the
// program with kFailureInvalidNumber.
ParameterFileRead RestoreParameterFile(WorkingState& state);

}  // namespace quilmora
