#pragma once

// Colours as CAD programs resolve them: a colour number (group 62) through
// the standard 256-colour palette, BYLAYER through the layer table, BYBLOCK
// as colour 7 outside any block, a true colour (group 420) over the number,
// and colour 7 drawn black, since the picture is drawn on white.

#include <cstdint>

namespace quilmora::picture {

// 0xRRGGBB.
using Rgb = std::uint32_t;

inline constexpr std::int32_t kByBlock = 0;
inline constexpr std::int32_t kByLayer = 256;
inline constexpr std::int32_t kNoTrueColour = -1;

// The palette's colour of a number 1 to 255 as it is defined (7 white);
// any other number gives colour 7.
Rgb StandardColour(std::int32_t number);

// What a layer gives an entity of colour BYLAYER.
struct LayerColour {
  std::int32_t number = 7;                  // the layer's 62, its sign removed
  std::int32_t trueColour = kNoTrueColour;  // the layer's 420
};

// The colour an entity is drawn in: `number` its 62 (kByLayer when it has
// none), `trueColour` its 420.
Rgb ResolveColour(std::int32_t number, std::int32_t trueColour, const LayerColour& layer);

}  // namespace quilmora::picture
