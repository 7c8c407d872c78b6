#pragma once

// Small models for the picture's tests, written as DXF text: pairs of a
// code and a value, a LAYER table when asked, and their display lists
// reduced to what a reader checks (each piece's colour, layer name and
// vertices in the output's XY plane).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/display_list.h"
#include "picture/picture_builder.h"
#include "support/scratch.h"

namespace quilmora::picture {

struct ModelLayer {
  std::string name;
  int colour = 7;
  int flags = 0;
  int trueColour = -1;
};

// "0\nLINE\n8\nA\n..." from {{0, "LINE"}, {8, "A"}}.
inline std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\r\n" + value + "\r\n";
  return text;
}

// A whole model: the head's variables, a LAYER table, the entities.
inline std::string Model(const std::string& entities, const std::vector<ModelLayer>& layers = {},
                         const std::string& headerVariables = "") {
  std::string text = Pairs({{0, "SECTION"}, {2, "HEADER"}}) + headerVariables + Pairs({{0, "ENDSEC"}});
  text += Pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}});
  for (const ModelLayer& layer : layers) {
    text += Pairs({{0, "LAYER"}, {2, layer.name}, {70, std::to_string(layer.flags)}, {62, std::to_string(layer.colour)}});
    if (layer.trueColour >= 0) text += Pairs({{420, std::to_string(layer.trueColour)}});
  }
  text += Pairs({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  return text + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

inline std::string Point(int code, double x, double y, double z = 0) {
  return Pairs({{code, std::to_string(x)}, {code + 10, std::to_string(y)}, {code + 20, std::to_string(z)}});
}

struct SeenPiece {
  Rgb colour = 0;
  std::string layer;
  std::vector<std::pair<double, double>> vertices;
  bool operator==(const SeenPiece&) const = default;
};

inline std::vector<SeenPiece> Seen(const DisplayList& list) {
  std::vector<SeenPiece> seen;
  for (const Piece& piece : list.pieces()) {
    SeenPiece s{piece.colour, list.layers()[piece.layer].name, {}};
    for (std::uint32_t i = 0; i < piece.count; ++i) {
      const Vertex& v = list.vertices()[piece.first + i];
      s.vertices.emplace_back(v.x + list.originX(), v.y + list.originY());
    }
    seen.push_back(std::move(s));
  }
  return seen;
}

inline void PrintTo(const SeenPiece& piece, std::ostream* out) {
  *out << std::hex << piece.colour << std::dec << " " << piece.layer << ":";
  for (const auto& [x, y] : piece.vertices) *out << " (" << x << "," << y << ")";
}

// The display list of a model given as text.
inline DisplayList ListOf(const std::string& model, std::size_t budget = DisplayList::kVertexBudget) {
  testing::ScratchDirectory dir("quilmora-picture");
  DisplayList list(budget);
  PictureOfModel(dir.Put("modello.dxf", model), list);
  return list;
}

}  // namespace quilmora::picture
