#pragma once

// The projection the desktop tools run, from their command line: INPUT
// OUTPUT KIND X,Y,Z RADIUS, with the working names the projection command
// derives from the two models. A value that is not a number ends the tool
// (status 64).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "params/working_name.h"
#include "params/working_state.h"
#include "textio/real_format.h"

namespace quilmora::tools {

inline Real Number(const std::string& text) {
  const ParsedReal parsed = ParseReal(text);
  if (parsed.errorPosition != 0) {
    std::fprintf(stderr, "not a number: %s\n", text.c_str());
    std::exit(64);
  }
  return parsed.value;
}

// `arguments` points at INPUT; four more follow it.
inline void TakeRunArguments(char** arguments, WorkingState& state) {
  state.inputDxfName = DeriveWorkingName(arguments[0], "dxf");
  state.historyName = DeriveWorkingName(arguments[0], "hst");
  state.outputDxfName = DeriveWorkingName(arguments[1], "dxf");
  state.parameterName = DeriveWorkingName(arguments[1], "prp");
  state.listingName = DeriveWorkingName(arguments[1], "cdr");
  state.params.kind = static_cast<ProjectionKind>(Number(arguments[2]));
  const std::string centre = arguments[3];
  const std::size_t first = centre.find(',');
  const std::size_t second = centre.find(',', first + 1);
  state.params.centre = {Number(centre.substr(0, first)), Number(centre.substr(first + 1, second - first - 1)),
                         Number(centre.substr(second + 1))};
  state.params.radius = Number(arguments[4]);
}

}  // namespace quilmora::tools
