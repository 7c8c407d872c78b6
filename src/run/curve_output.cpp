/*
 * Writes projected geometry as DXF entities, tag by tag, and keeps the handles, the box and the
 * counts that go with them. TakeSource gathers a record's handle, owner and common tags; Line,
 * Polyline, Face and Polyface then open each entity with Begin, which draws on them, and add the
 * points. Extended has to run between the first Begin for a source and the next one, since it
 * gives up the source's handle. Rewrite goes another way and copies the record itself with new
 * points. PolyfaceBuilder collects cells, merges equal corners and hands them to Polyface when
 * flushed.
 */
#include "run/curve_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

#include "entities/entity_decoders.h"

namespace quilmora {

using entities::GatheredEntity;
namespace {

// Code lines of coordinate groups, with room behind them for the writer's
// block copy.
struct PaddedCodes {
  // Slot i holds code 10 + i, so a code must lie from 10 to 39; code 31 is found in slot 21.
  std::array<std::array<char, 24>, 30> text{};
  PaddedCodes() {
    for (int i = 0; i < 30; ++i) std::snprintf(text[static_cast<std::size_t>(i)].data(), 24, "%3d", 10 + i);
  }
  std::string_view operator()(int code) const { return {text[static_cast<std::size_t>(code - 10)].data(), 3}; }
};
const PaddedCodes& Codes() {
  // One table for the whole run, because the views handed out point into it.
  static const PaddedCodes codes;
  return codes;
}

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

using entities::Kind;

}  // namespace

// `handle` is set only on success. Sixteen digits are the most 64 bits hold, so the sum below
// cannot overflow; "1F" gives 1, then 1 * 16 + 15 = 31.
bool ReadHandle(std::string_view value, std::uint64_t& handle) {
  value = dxf::ValueWord(value);
  if (value.empty() || value.size() > 16) return false;
  std::uint64_t result = 0;
  for (const char c : value) {
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    result = result * 16 + static_cast<std::uint64_t>(digit);
  }
  handle = result;
  return true;
}

void HandleBook::Seen(std::string_view value) {
  std::uint64_t handle = 0;
  // Keeps next_ above every handle seen: after "1F" (31) it is at least 32, written "20". The
  // largest value is passed by, since adding 1 to it would wrap to 0.
  if (ReadHandle(value, handle) && handle >= next_ && handle < UINT64_MAX) next_ = handle + 1;
}

std::string HandleBook::Next() { return placeholders_ ? PlaceholderText(next_++) : Hex(next_++); }

std::string HandleBook::Text(std::uint64_t handle) { return Hex(handle); }

// The mask holds the text to eight digits, and so to the fixed size ReadPlaceholder tests for;
// index 31 ends in 0000001F.
std::string PlaceholderText(std::uint64_t index) {
  char text[16];
  std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(index & 0xFFFFFFFFu));
  return std::string(kPlaceholderMark) + text;
}

// Takes exactly what PlaceholderText writes: lower-case digits are refused, and `index` is left
// alone on failure.
bool ReadPlaceholder(std::string_view text, std::uint64_t& index) {
  if (text.size() != kPlaceholderSize || text.substr(0, kPlaceholderMark.size()) != kPlaceholderMark) return false;
  std::uint64_t value = 0;
  for (const char c : text.substr(kPlaceholderMark.size())) {
    if (c >= '0' && c <= '9') value = value * 16 + static_cast<std::uint64_t>(c - '0');
    else if (c >= 'A' && c <= 'F') value = value * 16 + static_cast<std::uint64_t>(c - 'A' + 10);
    else return false;
  }
  index = value;
  return true;
}

// next_ has not been handed out yet, so it stands above every handle given.
std::string HandleBook::FinalSeed() const {
  std::string text = Hex(next_);
  // The head's field is 16 characters wide; leading zeros fill it.
  return std::string(text.size() < 16 ? 16 - text.size() : 0, '0') + text;
}

// Has to come before Line, Polyline, Face or Polyface for a source. It keeps views and tag
// pointers into `entity`, which must therefore outlive their writing, and it frees the source's
// handle for use again; box and counts run on.
void CurveWriter::TakeSource(const GatheredEntity& entity, std::size_t record) {
  const GatheredEntity::Record& r = entity.records()[record];
  markers_ = false;
  handle_ = {};
  owner_ = {};
  common_.clear();
  extended_.clear();
  first_ = true;
  bool inGroup = false;  // inside a 102 group
  for (std::size_t i = r.begin + 1; i < r.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group >= 0) continue;
    const dxf::Tag& tag = item.tag;
    if (!tag.isCode) continue;
    if (tag.code == 102) {
      // A value beginning with a brace opens a group and any other closes it. Skipping what lies
      // between keeps a 330 in there from being taken for the owner.
      inGroup = !tag.valueLine.empty() && tag.valueLine[0] == '{';
      continue;
    }
    if (inGroup) continue;
    if (tag.code >= 1000) {
      extended_.push_back(&tag);
    } else if (tag.code == 100) {
      markers_ = true;
    } else if (tag.code == 5 && handle_.empty()) {
      handle_ = dxf::ValueWord(tag.valueLine);
    } else if (tag.code == 330 && owner_.empty()) {
      owner_ = dxf::ValueWord(tag.valueLine);
    } else if (entities::IsCommonCode(tag.code)) {
      common_.push_back(&tag);
    }
  }
}

void CurveWriter::Pair(std::string_view codeLine, std::string_view value) {
  writer_.WriteLine(codeLine);
  writer_.WriteLine(value);
}

// Flattens before the box is widened, so that the box fits the coordinates that reach the output.
Point3 CurveWriter::Written(const Point3& p) {
  const Point3 w{p.x, p.y, flat_ ? Real{0} : p.z};
  if (!boxed_) return w;
  if (!any_) {
    // The first point sets both corners; starting from their zero defaults would pull the origin
    // into the box.
    low_ = high_ = w;
    any_ = true;
  }
  low_ = {std::min(low_.x, w.x), std::min(low_.y, w.y), std::min(low_.z, w.z)};
  high_ = {std::max(high_.x, w.x), std::max(high_.y, w.y), std::max(high_.z, w.z)};
  return w;
}

bool CurveWriter::Extents(Point3& low, Point3& high) const {
  low = low_;
  high = high_;
  return any_;
}

// X, Y and Z go out under `code`, `code` + 10 and `code` + 20: 11, 21 and 31 for a line's end.
void CurveWriter::Point(int code, const Point3& p) {
  const std::string_view lines[3] = {Codes()(code), Codes()(code + 10), Codes()(code + 20)};
  const Point3 w = Written(p);
  writer_.WriteGroup(lines, w.x, w.y, w.z);
}

std::string CurveWriter::Begin(Kind kind, std::string_view owner) {
  // A POLYLINE's vertices and its end are no entities of their own, as a
  // CAD program counts.
  if (!entities::IsFollower(kind)) ++entities_;
  Pair("  0", entities::NameOf(kind));
  std::string handle;
  if (!handle_.empty()) {
    // first_ stays true here and is cleared by Extended; a second Begin before that would write
    // the same handle twice.
    handle = first_ ? std::string(handle_) : handles_.Next();
    Pair("  5", handle);
  }
  if (markers_) {
    if (!owner.empty()) Pair("330", owner);
    Pair("100", "AcDbEntity");
  }
  bool layer = false;
  for (const dxf::Tag* tag : common_) {
    writer_.CopyTag(*tag);
    layer = layer || tag->code == 8;
  }
  // A source without a layer tag gets layer 0, so each entity begun here names one.
  if (!layer) Pair("  8", "0");
  return handle;
}

// The extended data goes to the first entity alone. Clearing first_ makes every later Begin for
// this source ask the handle book for a handle.
void CurveWriter::Extended() {
  if (!first_) return;
  for (const dxf::Tag* tag : extended_) writer_.CopyTag(*tag);
  first_ = false;
}

void CurveWriter::Rewrite(const GatheredEntity& entity, std::size_t record, const std::vector<Point3>& points,
                          bool fillZ, const Roles* roles) {
  const GatheredEntity::Record& r = entity.records()[record];
  if (record == 0 || !entities::IsFollower(r.kind)) ++entities_;
  // The record's own handle tag is copied below, so entities written after it for the same source
  // must take new ones.
  first_ = false;
  // The values to write: whether the record has a tag for each (which gets
  // it) and whether it is written yet.
  const std::size_t valueCount = roles != nullptr ? std::min(roles->values.size(), kMostValues) : 0;
  const Value* const values = valueCount > 0 ? roles->values.data() : nullptr;
  std::array<char, kMostValues> present{}, written{};
  // Looks ahead through the record, so that a value whose tag comes later is not also inserted as
  // missing.
  for (std::size_t v = 0; v < valueCount; ++v) {
    for (std::size_t i = r.begin + 1; i < r.end && present[v] == 0; ++i) {
      present[v] = entity.items()[i].group < 0 && entity.items()[i].tag.Is(values[v].code);
    }
  }
  bool inserted = valueCount == 0;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    const GatheredEntity::Item& item = entity.items()[i];
    if (item.group < 0) {
      const std::int32_t code = item.tag.code;
      if (roles != nullptr && roles->pictureNormal && item.tag.isCode && (code == 210 || code == 220 || code == 230)) {
        writer_.CopyStreamLine(item.tag.codeLine);
        writer_.WriteLine(code == 230 ? "1.0" : "0.0");
        continue;
      }
      bool replaced = false;
      // The leading code 0 tag is kept out of the match. Each value is used once, so a second tag
      // of the same code is copied as it is.
      for (std::size_t v = 0; v < valueCount && i > r.begin && !replaced; ++v) {
        if (written[v] != 0 || !item.tag.Is(values[v].code)) continue;
        writer_.CopyStreamLine(item.tag.codeLine);
        writer_.WriteLine(values[v].text);
        written[v] = 1;
        replaced = true;
      }
      if (!replaced) writer_.CopyTag(item.tag);
      // With values for 40 and 41, insertAfter 40 and a record holding only a 40, the 40 gets its
      // new text in place and the 41 follows it.
      if (!inserted && i > r.begin && item.tag.Is(roles->insertAfter)) {
        inserted = true;
        for (std::size_t v = 0; v < valueCount; ++v) {
          if (present[v] == 0) writer_.WriteTag(values[v].code, values[v].text);
        }
      }
      continue;
    }
    const auto g = static_cast<std::size_t>(item.group);
    const GatheredEntity::Group& group = entity.groups()[g];
    // PointByPoint skips groups by this same test; the two must agree, or a point that was never
    // computed would be written.
    if (group.flat && !(fillZ && group.hasY)) {
      writer_.CopyTag(item.tag);
      if (group.hasY) writer_.CopyTag(group.y);
      continue;
    }
    // Directions bypass Written, so they are neither flattened nor boxed, and they do not count as
    // vertices.
    const bool direction = roles != nullptr && g < roles->direction.size() && roles->direction[g] != 0;
    const Point3 p = direction ? points[g] : Written(points[g]);
    if (!direction) ++vertices_;
    // A group the input's end cut gets the code lines it lacks.
    const std::string_view lines[3] = {item.tag.codeLine, group.hasY ? group.y.codeLine : Codes()(item.tag.code + 10),
                                       group.hasZ ? group.z.codeLine : Codes()(item.tag.code + 20)};
    writer_.WriteGroup(lines, p.x, p.y, p.z);
  }
}

void CurveWriter::Line(const Point3& a, const Point3& b) {
  Begin(Kind::Line, owner_);
  if (markers_) Pair("100", "AcDbLine");
  Point(10, a);
  Point(11, b);
  vertices_ += 2;
  Extended();
}

void CurveWriter::Polyline(const std::vector<Point3>& points, bool closed) {
  const std::string handle = Begin(Kind::Polyline, owner_);
  if (markers_) Pair("100", "AcDb3dPolyline");
  Pair(" 66", "1");
  // The dummy point is no point of the picture.
  const std::string_view dummy[3] = {Codes()(10), Codes()(20), Codes()(30)};
  writer_.WriteGroup(dummy, 0, 0, 0);
  // 8 marks a 3D polyline and 1 a closed one, so a closed one gets 8 + 1 = 9.
  Pair(" 70", closed ? "9" : "8");
  // Runs before the vertices: the extended data belongs to the POLYLINE, and each VERTEX needs a
  // handle of its own.
  Extended();
  for (const Point3& p : points) {
    Begin(Kind::Vertex, handle);
    if (markers_) {
      Pair("100", "AcDbVertex");
      Pair("100", "AcDb3dPolylineVertex");
    }
    Point(10, p);
    Pair(" 70", "32");
  }
  vertices_ += static_cast<std::int64_t>(points.size());
  Begin(Kind::SequenceEnd, handle);
}

void CurveWriter::Face(const curves::Face& face) {
  Begin(Kind::Face3d, owner_);
  if (markers_) Pair("100", "AcDbFace");
  // Corner i goes under code 10 + i, so the last one is written as 13, 23 and 33.
  for (int i = 0; i < 4; ++i) Point(10 + i, face.corners[static_cast<std::size_t>(i)]);
  if (face.invisible != 0) Pair(" 70", std::to_string(face.invisible));
  vertices_ += 4;
  Extended();
}

// The vertices go out before the faces and in the order given, because a face names a vertex by
// its place in that order.
void CurveWriter::Polyface(const std::vector<Point3>& vertices, const std::vector<FaceIndices>& faces) {
  // One entity as a CAD program counts it (Begin counts neither the VERTEX
  // entities nor the SEQEND).
  const std::string handle = Begin(Kind::Polyline, owner_);
  if (markers_) Pair("100", "AcDbPolyFaceMesh");
  Pair(" 66", "1");
  const std::string_view origin[3] = {Codes()(10), Codes()(20), Codes()(30)};
  writer_.WriteGroup(origin, 0, 0, 0);
  Pair(" 70", "64");
  Pair(" 71", std::to_string(vertices.size()));
  Pair(" 72", std::to_string(faces.size()));
  Extended();
  for (const Point3& p : vertices) {
    Begin(Kind::Vertex, handle);
    if (markers_) {
      Pair("100", "AcDbVertex");
      Pair("100", "AcDbPolyFaceMeshVertex");
    }
    Point(10, p);
    Pair(" 70", "192");
  }
  static constexpr std::string_view kIndexCodes[4] = {" 71", " 72", " 73", " 74"};
  for (const FaceIndices& face : faces) {
    Begin(Kind::Vertex, handle);
    if (markers_) {
      Pair("100", "AcDbVertex");
      Pair("100", "AcDbFaceRecord");
    }
    // A face record's point is no point of the picture.
    writer_.WriteGroup(origin, 0, 0, 0);
    Pair(" 70", "128");
    // A 0 ends the face: {1, 2, -3, 0} gets 71, 72 and 73 and no 74.
    for (std::size_t k = 0; k < 4 && face[k] != 0; ++k) Pair(kIndexCodes[k], std::to_string(face[k]));
  }
  Begin(Kind::SequenceEnd, handle);
  vertices_ += static_cast<std::int64_t>(vertices.size());
}

// Points that compare equal must hash alike for the vertex lookup to find them; multiplying
// between the steps makes the order of the coordinates matter.
std::size_t PolyfaceBuilder::PointHash::operator()(const Point3& p) const {
  const std::hash<Real> hash;
  std::size_t h = hash(p.x);
  h = h * 1000003u ^ hash(p.y);
  return h * 1000003u ^ hash(p.z);
}

std::int32_t PolyfaceBuilder::Index(const Point3& p) {
  // Indices start at 1, which leaves 0 free for a missing fourth corner and lets the sign carry
  // the hidden edge. The number is that of the place push_back fills next, so map and list stay in
  // step.
  const auto [at, added] = indices_.try_emplace(p, static_cast<std::int32_t>(vertices_.size() + 1));
  if (added) vertices_.push_back(p);
  return at->second;
}

// Room is tested for the whole face before any corner is indexed, since indices hold only within
// one mesh. The test ignores shared corners: with 32760 vertices held, two cells could bring
// 32768, one over the limit, so the mesh is flushed first.
void PolyfaceBuilder::Add(const std::vector<curves::Face>& cells) {
  if (cells.empty()) return;
  // At most four new vertices a cell.
  if (vertices_.size() + 4 * cells.size() > kMostVertices || faces_.size() + cells.size() > kMostFaces) Flush();
  for (const curves::Face& cell : cells) {
    // A corner equal to the next one is dropped; the edge from each corner
    // kept is the cell's edge from that corner.
    std::size_t kept[4];
    std::size_t count = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // For corners A, B, C, C the third equals the fourth and is dropped, which keeps 0, 1 and 3:
      // a triangle.
      if (cell.corners[k] != cell.corners[(k + 1) % 4]) kept[count++] = k;
    }
    if (count < 3) continue;
    CurveWriter::FaceIndices face{0, 0, 0, 0};
    for (std::size_t n = 0; n < count; ++n) {
      const std::int32_t index = Index(cell.corners[kept[n]]);
      // The bit is that of the original corner, not of n: in that triangle bit 3 hides the edge
      // from C back to A.
      face[n] = (cell.invisible & (1u << kept[n])) != 0 ? -index : index;
    }
    faces_.push_back(face);
  }
}

// Has to be called, here or through Reset, while the writer still holds the source the cells came
// from, because Polyface takes handle and layer from it. Clearing the lookup with the vertices
// starts the next mesh at index 1.
bool PolyfaceBuilder::Flush() {
  const bool any = !faces_.empty();
  if (any) {
    out_.Polyface(vertices_, faces_);
    wrote_ = true;
  }
  vertices_.clear();
  faces_.clear();
  indices_.clear();
  return any;
}

}  // namespace quilmora
