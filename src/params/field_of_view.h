#pragma once

// Curve mode's field of view against the widest angles of a kind
// (geometry/field_bounds.h), and what the programs tell of one beyond
// them.

#include <optional>
#include <string>
#include <string_view>

#include "geometry/projection.h"
#include "params/working_state.h"

namespace quilmora {

// The message of a field beyond the widest angles of `kind`, or of all
// twelve kinds (360 each) when no kind is given; nothing when it fits. The
// message begins with `what`: the option's name, or the dialog's words.
std::optional<std::string> FieldOfViewBeyond(const FieldOfView& field, std::optional<ProjectionKind> kind,
                                             std::string_view what = "--field-of-view");

}  // namespace quilmora
