#pragma once

// The entities the curve stage writes in place of a source entity: LINE,
// 3D POLYLINE (with its VERTEX entities and SEQEND), 3DFACE and polyface
// mesh (a POLYLINE too), each
// carrying the source's common codes (layer, colour, true colour, linetype
// and its scale, lineweight...), without its 102 groups. Where the source
// has a handle, the first entity written for it keeps that handle and every
// other gets a new one from the handle book; where it has subclass markers
// (from R13 on), they are written, with the owner (330) of each entity.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "curves/face_grid.h"
#include "dxf/tag_output.h"
#include "entities/gathered_entity.h"

namespace quilmora {

// The handles of the model: every handle seen, and new ones above them all
// and above the head's seed.
class HandleBook {
 public:
  // A handle read from the model (any code 5 or 105 value).
  void Seen(std::string_view value);
  void SetSeed(std::string_view value) { Seen(value); }
  std::string Next();
  // The seed the head gets at the end: above every handle written.
  std::string FinalSeed() const;

  // The parallel curve stage's books (run/parallel_curves.h): a book of
  // placeholders hands out, in place of handles, marks of their order
  // (PlaceholderText(0), (1)... from `first`); the writer turns each into
  // the handle the run's book gives in that order.
  void StartPlaceholders(std::uint64_t first) {
    placeholders_ = true;
    next_ = first;
  }
  // Handles or placeholders handed out since the start.
  std::uint64_t next() const { return next_; }
  // `count` handles passed over, as if handed out.
  void Skip(std::uint64_t count) { next_ += count; }
  // A handle's text.
  static std::string Text(std::uint64_t handle);

 private:
  std::uint64_t next_ = 1;
  bool placeholders_ = false;
};

// A placeholder of a handle: kPlaceholderMark then eight hexadecimal digits
// of its index, one word (as ValueWord reads it) that no handle, name or
// number of a model spells.
inline constexpr std::string_view kPlaceholderMark = "\x7FQ\x7F";
inline constexpr std::size_t kPlaceholderSize = kPlaceholderMark.size() + 8;
std::string PlaceholderText(std::uint64_t index);
// The index of a placeholder's text; false for any other text.
bool ReadPlaceholder(std::string_view text, std::uint64_t& index);

// The hexadecimal handle of a value line; false for anything else.
bool ReadHandle(std::string_view value, std::uint64_t& handle);

class CurveWriter {
 public:
  CurveWriter(dxf::TagOutput& writer, HandleBook& handles) : writer_(writer), handles_(handles) {}

  // The source of the entities written next: record `record` of `entity`.
  void TakeSource(const entities::GatheredEntity& entity, std::size_t record);

  // The source record copied, its coordinate groups given new values:
  // `points[i]` for group i of the record (flat groups copied, unless
  // `fillZ`, when a group with X and Y gets its Z written). Keeps the
  // handle, as the first entity written for the source.
  //
  // With `roles`: the groups it marks are directions, written as given and
  // kept out of the box; with its `pictureNormal`, the record's extrusion
  // (210, 220, 230) is written as the picture's normal (0, 0, 1).
  //
  // Its `values` (the first kMostValues) give plain tags new values: the
  // first tag of the record with a value's code gets its text; a value the
  // record has no tag for is written after the record's first tag of code
  // `insertAfter`, or not at all without one.
  static constexpr std::size_t kMostValues = 8;
  struct Value {
    std::int32_t code = 0;
    std::string text;
  };
  struct Roles {
    std::vector<char> direction;  // by group index
    bool pictureNormal = false;
    std::vector<Value> values;
    std::int32_t insertAfter = 40;
  };
  void Rewrite(const entities::GatheredEntity& entity, std::size_t record, const std::vector<Point3>& points, bool fillZ,
               const Roles* roles = nullptr);

  void Line(const Point3& a, const Point3& b);
  void Polyline(const std::vector<Point3>& points, bool closed);
  void Face(const curves::Face& face);
  // A polyface mesh: its vertices, then its faces of 1-based indices into
  // them (0 after a triangle's third), a negative one beginning an edge
  // that is not drawn. Counted as one entity, its vertices apart.
  using FaceIndices = std::array<std::int32_t, 4>;
  void Polyface(const std::vector<Point3>& vertices, const std::vector<FaceIndices>& faces);

  // Every point written gets Z 0.
  void SetFlat(bool flat) { flat_ = flat; }
  bool flat() const { return flat_; }
  // The box about every point written while boxed (the default); false
  // before the first. What is copied and not drawn in the picture (paper
  // space, viewports, images) is written unboxed.
  bool Extents(Point3& low, Point3& high) const;
  void SetBoxed(bool boxed) { boxed_ = boxed; }

  // Entities as a CAD program counts them: a POLYLINE with its VERTEX
  // entities and SEQEND is one, an INSERT with its ATTRIBs one.
  std::int64_t entitiesWritten() const { return entities_; }
  // The points of the geometry written: a line's two ends, a polyline's
  // vertices, a face's four corners, every point of an entity rewritten.
  std::int64_t verticesWritten() const { return vertices_; }

 private:
  // Code 0 to the common codes; returns the entity's handle (empty without).
  std::string Begin(entities::Kind kind, std::string_view owner);
  void Pair(std::string_view codeLine, std::string_view value);
  void Point(int code, const Point3& p);
  void Extended();
  // A point as written: flat when asked, and taken into the box.
  Point3 Written(const Point3& p);

  dxf::TagOutput& writer_;
  HandleBook& handles_;
  // The source: views into the gathered entity, valid until the next source.
  bool markers_ = false;
  std::string_view handle_;
  std::string_view owner_;
  std::vector<const dxf::Tag*> common_;
  std::vector<const dxf::Tag*> extended_;
  bool first_ = true;
  bool flat_ = false;
  bool boxed_ = true;
  bool any_ = false;
  Point3 low_, high_;
  std::int64_t entities_ = 0;
  std::int64_t vertices_ = 0;
};

// The cells of faces gathered into polyface meshes for one source entity:
// cells share the vertices they have exactly in common; a mesh is written
// when the next face's cells would take it beyond what a polyface holds
// (its counts and indices are 16-bit), and at the end. A face's cells never
// straddle two meshes.
class PolyfaceBuilder {
 public:
  static constexpr std::size_t kMostVertices = 32767;
  static constexpr std::size_t kMostFaces = 32767;

  explicit PolyfaceBuilder(CurveWriter& out) : out_(out) {}
  // The cells of one face.
  void Add(const std::vector<curves::Face>& cells);
  // Writes what is held; false when nothing was.
  bool Flush();
  // Some mesh was written since the last Reset.
  bool wrote() const { return wrote_; }
  void Reset() {
    Flush();
    wrote_ = false;
  }

 private:
  struct PointHash {
    std::size_t operator()(const Point3& p) const;
  };
  std::int32_t Index(const Point3& p);

  CurveWriter& out_;
  std::vector<Point3> vertices_;
  std::vector<CurveWriter::FaceIndices> faces_;
  std::unordered_map<Point3, std::int32_t, PointHash> indices_;
  bool wrote_ = false;
};

}  // namespace quilmora
