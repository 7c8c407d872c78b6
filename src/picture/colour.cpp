#include "picture/colour.h"

#include <cstdlib>

namespace quilmora::picture {
namespace {

constexpr Rgb Pack(int r, int g, int b) {
  return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}

constexpr Rgb kBlack = 0x000000;

// Numbers 10 to 249: 24 hues 15 degrees apart (10 red, 50 yellow, 90
// green, 130 cyan, 170 blue, 210 magenta), ten shades each: five
// brightnesses, each pure (even) and half-way to white (odd).
Rgb HueShade(std::int32_t number) {
  static constexpr double kBrightness[5] = {255, 165, 127, 76, 38};
  const int hue = (number - 10) / 10;  // 0 to 23
  const int shade = (number - 10) % 10;
  const double top = kBrightness[shade / 2];
  const bool pale = shade % 2 == 1;
  // The hue's three channels as fractions of the brightness: a sextant of
  // 60 degrees rises or falls in four steps of 15.
  const int sextant = hue / 4;
  const double rising = (hue % 4) / 4.0;
  const double falling = 1 - rising;
  double r = 0, g = 0, b = 0;
  switch (sextant) {
    case 0: r = 1; g = rising; break;
    case 1: r = falling; g = 1; break;
    case 2: g = 1; b = rising; break;
    case 3: g = falling; b = 1; break;
    case 4: b = 1; r = rising; break;
    default: b = falling; r = 1; break;
  }
  const auto channel = [&](double fraction) {
    return static_cast<int>(top * (pale ? 0.5 + fraction / 2 : fraction));
  };
  return Pack(channel(r), channel(g), channel(b));
}

}  // namespace

Rgb StandardColour(std::int32_t number) {
  static constexpr Rgb kFirstNine[10] = {Pack(255, 255, 255), Pack(255, 0, 0),     Pack(255, 255, 0),
                                         Pack(0, 255, 0),     Pack(0, 255, 255),   Pack(0, 0, 255),
                                         Pack(255, 0, 255),   Pack(255, 255, 255), Pack(128, 128, 128),
                                         Pack(192, 192, 192)};
  static constexpr Rgb kGreys[6] = {Pack(51, 51, 51),    Pack(80, 80, 80),    Pack(105, 105, 105),
                                    Pack(130, 130, 130), Pack(190, 190, 190), Pack(255, 255, 255)};
  if (number >= 1 && number <= 9) return kFirstNine[number];
  if (number >= 10 && number <= 249) return HueShade(number);
  if (number >= 250 && number <= 255) return kGreys[number - 250];
  return kFirstNine[7];
}

Rgb ResolveColour(std::int32_t number, std::int32_t trueColour, const LayerColour& layer) {
  if (trueColour >= 0) return static_cast<Rgb>(trueColour) & 0xFFFFFF;
  if (number == kByLayer) {
    if (layer.trueColour >= 0) return static_cast<Rgb>(layer.trueColour) & 0xFFFFFF;
    number = std::abs(layer.number);
  }
  if (number < 1 || number > 255) number = 7;  // BYBLOCK outside a block, or no colour
  return number == 7 ? kBlack : StandardColour(number);
}

}  // namespace quilmora::picture
