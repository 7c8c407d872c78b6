#include "params/field_of_view.h"

#include <cmath>
#include <cstdio>

#include "geometry/field_bounds.h"

namespace quilmora {
namespace {

// An angle's bound as the messages give it: whole degrees, or two decimals
// after a comma.
std::string DegreesText(Real degrees) {
  char text[32];
  if (degrees == std::floor(degrees)) {
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(degrees));
  } else {
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::floor(degrees * 100) / 100));
    for (char* c = text; *c != 0; ++c)
      if (*c == '.') *c = ',';
  }
  return text;
}

}  // namespace

std::optional<std::string> FieldOfViewBeyond(const FieldOfView& field, std::optional<ProjectionKind> kind,
                                             std::string_view what) {
  const FieldBounds bounds = kind ? FieldBoundsOf(*kind) : FieldBounds{360, 360, true};
  // A trace of slack for an angle typed as the bound's digits.
  const auto beyond = [](Real angle, Real bound) { return angle > bound * (1 + 1e-12L); };
  if (!beyond(field.horizontal, bounds.horizontal) &&
      !(bounds.verticalUsed && beyond(field.vertical, bounds.vertical))) {
    return std::nullopt;
  }
  std::string text(what);
  text += " oltre il limite";
  if (kind) text += " del tipo di proiezione " + std::to_string(*kind);
  text += ": H fino a " + DegreesText(bounds.horizontal) + "°";
  if (bounds.verticalUsed) text += ", V fino a " + DegreesText(bounds.vertical) + "°";
  return text + ".";
}

}  // namespace quilmora
