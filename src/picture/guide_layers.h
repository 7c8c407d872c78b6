#pragma once

// The layers of curve mode's perspective guides (run/guides.h), as the
// pictures know them: drawn beneath every other layer, in light colours.

#include <array>
#include <string_view>

#include "picture/colour.h"

namespace quilmora::picture {

inline constexpr std::array<std::string_view, 5> kGuideLayerNames{
    "GUIDE-ORIZZONTE", "GUIDE-VERTICALE", "GUIDE-FUGHE", "GUIDE-RETICOLO", "GUIDE-CORNICE"};

inline bool IsGuideLayer(std::string_view name) {
  for (const std::string_view guide : kGuideLayerNames) {
    if (name.size() != guide.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
      same = c == guide[i];
    }
    if (same) return true;
  }
  return false;
}

// A colour two thirds of the way to white.
inline Rgb LightColour(Rgb colour) {
  Rgb light = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const Rgb channel = (colour >> shift) & 0xFF;
    light |= (channel + (0xFF - channel) * 2 / 3) << shift;
  }
  return light;
}

}  // namespace quilmora::picture
