/*
 * Turns the entities of a DXF file into a picture, either drawn at once into a DisplayList or
 * first gathered into a PreviewModel that is projected and drawn later. PictureBuilder receives
 * the reader's calls: head tags give the layer definitions and text encoding, then each entity is
 * collected between its start and its end, given a style and passed on. In the direct mode it goes
 * to ShapeDrawer, which cuts shapes into polylines and holds the state of an open POLYLINE while
 * its VERTEX entities arrive. The head must come before the entities, because a layer is resolved
 * once and the answer kept. Finish ends the run in both modes.
 */
#include "picture/picture_builder.h"

#include "picture/guide_layers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "dxf/tag_stream.h"
#include "entities/entity_kind.h"
#include "entities/face_corners.h"
#include "entities/polyface.h"
#include "picture/preview_model.h"
#include "textio/real_format.h"
#include "textio/text_file.h"

namespace quilmora::picture {
namespace {

// The result is a view into `text`, so it must be copied before the line it came from goes away.
// At the front only spaces are removed, not tabs.
std::string_view Trimmed(std::string_view text) {
  text = dxf::WithoutTrailingBlanks(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// A word that does not parse gives `otherwise`, so the caller decides what a malformed value
// counts as.
std::int32_t IntegerOf(const dxf::Tag& tag, std::int32_t otherwise) {
  std::int32_t value = 0;
  return ParseIntegerWord(dxf::ValueWord(tag.valueLine), value) ? value : otherwise;
}

// Works byte by byte, whatever the encoding. The cast to unsigned char is needed because
// std::toupper is undefined for negative values, which bytes above 127 can be where char is
// signed.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// What the picture draws of an entity of `kind`.
ShapeType ShapeTypeOf(entities::Kind kind) {
  using entities::Kind;
  switch (kind) {
    case Kind::Line: return ShapeType::Line;
    case Kind::Face3d: return ShapeType::Face;
    case Kind::Solid: return ShapeType::Solid;
    case Kind::Polyline: return ShapeType::Polyline;
    case Kind::Vertex: return ShapeType::Vertex;
    case Kind::SequenceEnd: return ShapeType::SequenceEnd;
    case Kind::LwPolyline: return ShapeType::LightPolyline;
    case Kind::Point: return ShapeType::Point;
    default: return ShapeType::Other;
  }
}

// POLYLINE flags (70) and VERTEX flags.
constexpr std::int32_t kClosed = 1;
constexpr std::int32_t kMesh = 16;
// On a mesh kClosed closes the columns, across the rows, while this bit closes each row on itself;
// the two are independent.
constexpr std::int32_t kMeshClosedN = 32;
constexpr std::int32_t kPolyface = 64;

}  // namespace

// True for a name that has something before the suffix, in any case, and a line type of HIDDEN or
// none: "Muri-Nascoste" with "Hidden" passes, "-NASCOSTE" alone does not, nor does "Muri-Nascoste"
// with "CONTINUOUS".
bool IsHiddenLineLayer(const dxf::Layer& layer) {
  constexpr std::string_view kSuffix = "-NASCOSTE";
  const std::string name = Upper(Trimmed(layer.name));
  const std::string lineType = Upper(Trimmed(layer.lineType));
  return (lineType == "HIDDEN" || lineType.empty()) && name.size() > kSuffix.size() && name.ends_with(kSuffix);
}

// With a model, drawer_ stays unset and list_ is not used; the methods below test drawer_ or
// model_ to tell the two modes apart.
PictureBuilder::PictureBuilder(PreviewModel& model) : model_(&model), head_(definitions_, false) {}

// In the head a variable's name comes under code 9 and its value under a later code, so the name
// is remembered until the next 9. The code page and release must be known before the first layer
// name is converted to UTF-8.
void PictureBuilder::OnTag(const dxf::Tag& tag, dxf::Part part) {
  if (part == dxf::Part::Head) {
    head_.Take(tag);
    if (tag.Is(9)) {
      headVariable_ = std::string(Trimmed(tag.valueLine));
    } else if (tag.Is(3) && headVariable_ == "$DWGCODEPAGE") {
      text_.SetCodePage(Trimmed(tag.valueLine));
    } else if (tag.Is(1) && headVariable_ == "$ACADVER") {
      text_.SetRelease(Trimmed(tag.valueLine));
    }
    return;
  }
  if (part != dxf::Part::Section || !tag.isCode) return;
  Entity& e = entity_;
  EntityShape& s = e.shape;
  // Colours and flags keep their earlier value when a word cannot be read, while the other numbers
  // fall back to 0, that is to visible, model space and no count.
  switch (tag.code) {
    case 8: e.layer = std::string(Trimmed(tag.valueLine)); break;
    case 62: e.colour = IntegerOf(tag, e.colour); break;
    case 420: e.trueColour = IntegerOf(tag, e.trueColour); break;
    case 70: s.flags = IntegerOf(tag, s.flags); break;
    case 60: e.invisible = IntegerOf(tag, 0) == 1; break;
    case 67: e.paperSpace = IntegerOf(tag, 0) == 1; break;
    // The same four slots serve two entities: for a POLYLINE 71 and 72 are a mesh's M and N, for a
    // polyface's face record 71 to 74 are its corners. Code 72 goes to counts[1].
    case 71: case 72: case 73: case 74: s.counts[tag.code - 71] = IntegerOf(tag, 0); break;
    default: break;
  }
}

// Everything is reset here, so no layer, colour or corner carries over from the entity before.
void PictureBuilder::OnEntityStart(const dxf::Tag& tag) {
  entity_ = Entity{};
  ShapeType& type = entity_.shape.type;
  type = ShapeTypeOf(entities::KindOf(tag.valueLine));
  if (drawer_) {
    drawer_->Begin(type);
  } else {
    model_->StartEntity(type);
  }
}

void PictureBuilder::OnCoordinate(const dxf::CoordinateGroup& group) {
  // Every point is kept, drawn or not: a point the projection cannot take
  // is drawn where the last one it took went.
  const std::uint32_t point = model_ != nullptr ? model_->AddPoint(group) : 0;
  // Codes 10 to 13 become corners 0 to 3. The subtraction is unsigned, so a code below 10 wraps to
  // a huge number and is turned away by the same test as one above 13.
  const unsigned corner = static_cast<unsigned>(group.x->code - 10);
  Entity& e = entity_;
  // An LWPOLYLINE repeats code 10 for each vertex, so its points are appended; as corners each
  // would overwrite the last.
  if (e.shape.type == ShapeType::LightPolyline) {
    if (corner != 0) return;
    if (model_ == nullptr) {
      e.lightVertices.push_back(static_cast<double>(group.point.x));
      e.lightVertices.push_back(static_cast<double>(group.point.y));
    } else if (point != PreviewModel::kNoPoint) {
      e.lightPoints.push_back(point);
    }
    return;
  }
  // Codes 14 to 16 (a dimension's points) are no corners.
  if (corner >= 4) return;
  if (model_ == nullptr) {
    e.corners[corner][0] = static_cast<double>(group.point.x);
    e.corners[corner][1] = static_cast<double>(group.point.y);
  } else if (point != PreviewModel::kNoPoint) {
    e.cornerPoints[corner] = point;
  } else {
    // Without a point the corner's bit stays clear, and the shape is then treated as lacking that
    // corner.
    return;
  }
  // One bit per corner: a LINE with both ends read has 1 | 2 = 3, which is what Draw asks for.
  e.shape.cornersRead = static_cast<std::uint8_t>(e.shape.cornersRead | 1u << corner);
}

void PictureBuilder::OnEntityEnd() {
  EntityShape& s = entity_.shape;
  // Resolving a style adds the layer to the picture, so entities that draw nothing of their own
  // are left out, and layers named only by them are not listed. A vertex is drawn in its
  // POLYLINE's style.
  if (s.type != ShapeType::Other && s.type != ShapeType::SequenceEnd && s.type != ShapeType::Vertex)
    s.style = StyleOf(entity_);
  if (drawer_) {
    drawer_->End(s, entity_.corners, entity_.lightVertices.data(), entity_.lightVertices.size() / 2);
  } else {
    model_->AddShape(s, entity_.cornerPoints, entity_.lightPoints);
  }
}

void PictureBuilder::Finish() {
  if (drawer_) {
    drawer_->Finish();
  } else {
    model_->Finish();
  }
}

// Answers are cached under the name as the entity spells it. Two spellings of one defined layer
// make two cache entries but share an index, because the definition's own name is what gets
// registered. A name with no definition keeps its spelling and the default colour and visibility,
// and is never dashed.
const PictureBuilder::ResolvedLayer& PictureBuilder::Resolve(const std::string& rawName) {
  if (auto found = resolved_.find(rawName); found != resolved_.end()) return found->second;
  // Layer names match whatever their case, as CAD programs match them.
  const dxf::Layer* layer = nullptr;
  // The exact lookup comes first, so where two definitions differ only in case each entity gets
  // its own; the scan is for names without an exact match.
  if (auto exact = definitions_.layers.find(rawName); exact != definitions_.layers.end()) {
    layer = &exact->second;
  } else {
    const std::string wanted = Upper(rawName);
    for (const auto& [name, candidate] : definitions_.layers) {
      if (Upper(name) == wanted) {
        layer = &candidate;
        break;
      }
    }
  }
  ResolvedLayer resolved;
  const std::string& shownName = layer != nullptr ? layer->name : rawName;
  const std::string utf8 = text_.ToUtf8(shownName);
  const bool dashed = layer != nullptr && IsHiddenLineLayer(*layer);
  resolved.index = model_ != nullptr ? model_->LayerIndex(utf8, dashed) : list_->LayerIndex(utf8, dashed);
  resolved.guide = IsGuideLayer(utf8);
  if (layer != nullptr) {
    // In a DXF layer a negative colour means switched off and flag 1 means frozen; the absolute
    // value is still the layer's colour.
    resolved.shown = layer->colour >= 0 && (layer->flags & 1) == 0;
    resolved.colour = {std::abs(layer->colour), layer->trueColour};
  }
  return resolved_.emplace(rawName, resolved).first->second;
}

ShapeStyle PictureBuilder::StyleOf(const Entity& entity) {
  const ResolvedLayer& layer = Resolve(entity.layer);
  Rgb colour = ResolveColour(entity.colour, entity.trueColour, layer.colour);
  // Lightened after resolving, so a colour set on the entity itself is lightened as well: a
  // channel of 0 becomes 170, one of 255 stays.
  if (layer.guide) colour = LightColour(colour);
  return {layer.shown && !entity.invisible && !entity.paperSpace, colour, layer.index};
}

// A POLYLINE draws nothing yet: it only opens the state that the following vertices fill, and
// EndPolyline draws what remains.
void ShapeDrawer::End(const EntityShape& shape, const double (*corners)[2], const double* light,
                      std::size_t lightCount) {
  if (shape.type == ShapeType::Vertex) {
    TakeVertex(shape, corners);
  } else if (shape.type == ShapeType::Polyline) {
    polyline_ = Polyline{};
    polyline_.open = true;
    polyline_.style = shape.style;
    polyline_.flags = shape.flags;
    polyline_.m = shape.counts[0];
    polyline_.n = shape.counts[1];
  } else {
    Draw(shape, corners, light, lightCount);
  }
}

void ShapeDrawer::Draw(const EntityShape& e, const double (*corners)[2], const double* light,
                       std::size_t lightCount) {
  if (e.type == ShapeType::Other || e.type == ShapeType::SequenceEnd) return;
  const ShapeStyle& style = e.style;
  if (!style.visible) return;
  switch (e.type) {
    case ShapeType::Line:
      if ((e.cornersRead & 3u) == 3u) list_.AddPolyline(&corners[0][0], 2, false, style.colour, style.layer);
      break;
    case ShapeType::Point:
      if ((e.cornersRead & 1u) != 0) list_.AddPolyline(&corners[0][0], 1, false, style.colour, style.layer);
      break;
    case ShapeType::Face:
    case ShapeType::Solid: {
      // The corners by the one rule (entities/face_corners.h): a SOLID's
      // round its outline.
      if (!entities::HasFaceCorners(e.cornersRead)) break;
      const bool solid = e.type == ShapeType::Solid;
      double face[4][2];
      for (int k = 0; k < 4; ++k) {
        const int c = entities::FaceCorner(e.cornersRead, solid ? entities::kSolidOutline[k] : k);
        face[k][0] = corners[c][0];
        face[k][1] = corners[c][1];
      }
      // Each of the low four bits of a 3DFACE's flags hides one edge: 5 hides edges 0 and 2. A
      // SOLID has no such flags, so 0 is passed.
      AddFace(face, 4, solid ? 0u : static_cast<unsigned>(e.flags) & 15u, style);
      break;
    }
    case ShapeType::LightPolyline:
      AddPolyline(light, lightCount, (e.flags & kClosed) != 0, style);
      break;
    default:
      break;
  }
}

// A plain polyline's vertices wait in `pending`, a mesh's are stored until EndPolyline, and a
// polyface's positions are stored while its face records are drawn at once, so a face can only use
// positions that came before it.
void ShapeDrawer::TakeVertex(const EntityShape& vertex, const double (*corners)[2]) {
  Polyline& p = polyline_;
  if (!p.open || !p.style.visible || (vertex.cornersRead & 1u) == 0) return;
  const double x = corners[0][0], y = corners[0][1];
  const std::int32_t flags = vertex.flags;
  if ((p.flags & kPolyface) != 0) {
    // Positions and face records by the one rule (entities/polyface.h);
    // a corner past the positions kept is none.
    const entities::PolyfaceVertex role = entities::PolyfaceVertexOf(flags);
    if (role == entities::PolyfaceVertex::Face) {
      entities::PolyfaceFace read;
      if (!entities::PolyfaceFaceOf(vertex.counts, p.meshVertices.size() / 2, read)) return;
      double face[4][2];
      for (int k = 0; k < read.corners; ++k) {
        face[k][0] = p.meshVertices[2 * read.position[k]];
        face[k][1] = p.meshVertices[2 * read.position[k] + 1];
      }
      AddFace(face, read.corners, read.hidden, p.style);
      return;
    }
    if (role == entities::PolyfaceVertex::Neither) return;
  }
  if ((p.flags & (kPolyface | kMesh)) != 0) {
    // A mesh that loses vertices here no longer has the M times N that EndPolyline requires, and
    // is not drawn.
    if (p.meshVertices.size() / 2 < DisplayList::kVertexBudget) {
      p.meshVertices.push_back(x);
      p.meshVertices.push_back(y);
    } else {
      ++p.verticesOverBudget;
    }
    return;
  }
  // The first vertex is set aside because it may have left `pending` by the time a closed polyline
  // needs it again.
  if (!p.anyHandedOver && p.pending.empty()) {
    p.first[0] = x;
    p.first[1] = y;
  }
  p.pending.push_back(x);
  p.pending.push_back(y);
  if (p.pending.size() / 2 == DisplayList::kLongestPolyline) HandOverPending(false);
}

// A long polyline goes over in parts that share their end vertices.
void ShapeDrawer::HandOverPending(bool last) {
  Polyline& p = polyline_;
  const bool closed = (p.flags & kClosed) != 0;
  // Once a part has gone, the list can no longer close the line itself, so the first vertex is
  // added at the end. A closed polyline of 5000 vertices goes over as 4096, then as the shared
  // vertex, the 904 left and the first again: 906.
  if (last && closed && p.anyHandedOver) {
    p.pending.push_back(p.first[0]);
    p.pending.push_back(p.first[1]);
  }
  const std::size_t count = p.pending.size() / 2;
  if (count > 0) list_.AddPolyline(p.pending.data(), count, last && closed && !p.anyHandedOver, p.style.colour,
                                   p.style.layer);
  p.anyHandedOver = true;
  if (!last && count > 0) p.pending.erase(p.pending.begin(), p.pending.end() - 2);
}

void ShapeDrawer::EndPolyline() {
  Polyline& p = polyline_;
  if (!p.open) return;
  // Clearing the flag first makes a second call do nothing.
  p.open = false;
  if (!p.style.visible) return;
  if ((p.flags & kPolyface) != 0) {
    // Drawn face by face as the records came.
  } else if ((p.flags & kMesh) != 0) {
    // A negative count is raised to 0 before the cast, which would otherwise make it enormous.
    const std::size_t m = static_cast<std::size_t>(std::max(p.m, 0)), n = static_cast<std::size_t>(std::max(p.n, 0));
    const std::vector<double>& v = p.meshVertices;
    // Vertices are stored row by row, two doubles each. With M = 3 and N = 4 at least 24 doubles
    // are needed, row 1 starts at double 8, and the result is 3 lines of 4 vertices and 4 lines of
    // 3.
    if (m * n > 0 && m * n * 2 <= v.size()) {
      std::vector<double> line;
      for (std::size_t row = 0; row < m; ++row) {
        line.assign(v.begin() + static_cast<std::ptrdiff_t>(2 * row * n),
                    v.begin() + static_cast<std::ptrdiff_t>(2 * (row + 1) * n));
        AddPolyline(line.data(), line.size() / 2, (p.flags & kMeshClosedN) != 0, p.style);
      }
      for (std::size_t column = 0; column < n; ++column) {
        line.clear();
        for (std::size_t row = 0; row < m; ++row) {
          line.push_back(v[2 * (row * n + column)]);
          line.push_back(v[2 * (row * n + column) + 1]);
        }
        AddPolyline(line.data(), line.size() / 2, (p.flags & kClosed) != 0, p.style);
      }
    }
  } else {
    HandOverPending(true);
  }
  polyline_ = Polyline{};
}

void ShapeDrawer::AddPolyline(const double* xy, std::size_t count, bool closed, const ShapeStyle& style) {
  if (count <= DisplayList::kLongestPolyline) {
    list_.AddPolyline(xy, count, closed, style.colour, style.layer);
    return;
  }
  std::vector<double> part;
  // The step is one less than a part's length, so neighbouring parts share a vertex and no segment
  // is lost: 5000 vertices give 0 to 4095 and 4095 to 4999. The condition stops before a part of a
  // single vertex.
  for (std::size_t start = 0; start + 1 < count; start += DisplayList::kLongestPolyline - 1) {
    const std::size_t end = std::min(count, start + DisplayList::kLongestPolyline);
    part.assign(xy + 2 * start, xy + 2 * end);
    if (end == count && closed) {
      part.push_back(xy[0]);
      part.push_back(xy[1]);
    }
    list_.AddPolyline(part.data(), part.size() / 2, false, style.colour, style.layer);
  }
}

// Edge k runs from corner k to the next, and bit k of `hidden` hides it. An edge without length
// counts as hidden, and with two corners so does edge 1, which would retrace edge 0. If all edges
// show, the face is one closed polyline.
void ShapeDrawer::AddFace(const double (*corners)[2], int n, unsigned hidden, const ShapeStyle& style) {
  const auto shown = [&](int edge) {
    const double* a = corners[edge];
    const double* b = corners[(edge + 1) % n];
    return (hidden & (1u << edge)) == 0 && (a[0] != b[0] || a[1] != b[1]) && !(n == 2 && edge == 1);
  };
  int firstHidden = -1;
  for (int edge = 0; edge < n; ++edge) {
    if (!shown(edge)) {
      firstHidden = edge;
      break;
    }
  }
  double xy[10];
  if (firstHidden < 0) {
    list_.AddPolyline(&corners[0][0], static_cast<std::size_t>(n), true, style.colour, style.layer);
    return;
  }
  // Runs of shown edges, from the edge after a hidden one round to it.
  std::size_t count = 0;
  const auto flush = [&] {
    if (count >= 2) list_.AddPolyline(xy, count, false, style.colour, style.layer);
    count = 0;
  };
  // Starting after a hidden edge keeps a run that passes corner 0 in one piece. With four corners
  // and only edge 1 hidden the order is 2, 3, 0, 1: one line through corners 2, 3, 0 and 1. A run
  // has at most three edges, so `xy` has room.
  for (int step = 1; step <= n; ++step) {
    const int edge = (firstHidden + step) % n;
    if (!shown(edge)) {
      flush();
      continue;
    }
    const int from = edge, to = (edge + 1) % n;
    if (count == 0) {
      xy[0] = corners[from][0];
      xy[1] = corners[from][1];
      count = 1;
    }
    xy[2 * count] = corners[to][0];
    xy[2 * count + 1] = corners[to][1];
    ++count;
  }
  flush();
}

namespace {

// Finish is left to the callers, which make that call once the whole file has been read.
void ReadThrough(const std::string& path, dxf::EntityHandler& handler) {
  TextFile input;
  OpenForReading(input, path);
  dxf::TagStream stream(input);
  dxf::EntityAssembler(stream, input.name()).Run(handler);
  CloseFile(input);
}

}  // namespace

void PictureOfModel(const std::string& path, DisplayList& list) {
  PictureBuilder builder(list);
  ReadThrough(path, builder);
  builder.Finish();
}

void ReadPreviewModel(const std::string& path, PreviewModel& model) {
  PictureBuilder builder(model);
  ReadThrough(path, builder);
  builder.Finish();
}

// The file is read without `params`; the projection comes in only when the model is drawn.
void PictureOfProjection(const std::string& path, const ProjectionParams& params, DisplayList& list) {
  PreviewModel model;
  ReadPreviewModel(path, model);
  model.Draw(params, list);
}

}  // namespace quilmora::picture
