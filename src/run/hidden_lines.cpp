/*
 * Splits the model's lines into seen and hidden stretches, in two passes over the input. The first
 * pass explodes the blocks, puts the model-space faces into one occluder scene and notes the
 * layers, tables and handles the file has. In the second, a filter turns an entity into strokes of
 * world points, cuts their segments where the picture or the sight ends, and hands on either the
 * entity untouched or new lines and 3D polylines. The head's tags run meanwhile through a table
 * writer that slips in the hidden layers and their linetype. The scene must be built before a
 * filter uses it.
 */
#include "run/hidden_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "curves/conic.h"
#include "curves/point_math.h"
#include "dxf/tag_stream.h"
#include "entities/entity_decoders.h"
#include "entities/entity_gatherer.h"
#include "entities/entity_values.h"
#include "run/block_expansion.h"
#include "run/curve_stage.h"
#include "run/thickness_faces.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora {

using entities::GatheredEntity;
using entities::Kind;
namespace {

constexpr std::string_view kHiddenSuffix = "-NASCOSTE";
// An R12 layer name holds at most 31 characters; HiddenLayerName cuts the layer's own name to fit,
// never the suffix.
constexpr std::size_t kR12NameLength = 31;
// How deep a curve's chord is halved before it follows the curve.
constexpr int kDeepestChord = 12;


// The code right-aligned in three columns, as DXF text files write it: 8 gives two blanks and the
// 8, while 1001 takes its four digits.
std::string CodeLine(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", static_cast<int>(code));
  return text;
}

// The ends come back exactly, not as a + 1 * (b - a), which may round off b. Take joins pieces by
// comparing points with ==, so a rounded end would break one run into two.
Point3 Lerp(const Point3& a, const Point3& b, Real t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The angle between the directions of `a` and `b` seen from `eye`.
Real AngleSeen(const Point3& eye, const Point3& a, const Point3& b) {
  const Point3 p{a.x - eye.x, a.y - eye.y, a.z - eye.z}, q{b.x - eye.x, b.y - eye.y, b.z - eye.z};
  const Real lp = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), lq = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // A point at the eye has no direction: the angle counts as 0, so AddCurve halves no further
  // there. The clamp below keeps a cosine that rounding took past 1 from giving acos a NaN.
  if (!(lp > 0) || !(lq > 0)) return 0;
  return std::acos(std::clamp((p.x * q.x + p.y * q.y + p.z * q.z) / (lp * lq), Real{-1}, Real{1}));
}

using curves::Cross;
using curves::Dot;
using curves::Minus;
using curves::Plus;
using curves::Times;

// The determinant of the three vectors as columns.
Real Det(const Point3& a, const Point3& b, const Point3& c) { return Dot(a, Cross(b, c)); }
// Gives -1, 0 or 1; a face seen exactly edge-on gets 0 and so differs from both sides in the
// outline test.
int Sign(Real v) { return (v > 0) - (v < 0); }

// A face's normal (Newell's, over its three or four corners), not of unit
// length; zero for a face of no area.
Point3 NormalOf(const std::array<Point3, 4>& c, std::size_t count) {
  // The sum is twice the face's area along its normal. The unit square (0,0) (1,0) (1,1) (0,1) in
  // the XY plane gives n = (0, 0, 2), pointing to where its corners run counterclockwise.
  Point3 n{0, 0, 0};
  for (std::size_t k = 0; k < count; ++k) {
    const Point3& p = c[k];
    const Point3& q = c[(k + 1) % count];
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
  }
  return n;
}

// The faces an entity holds, in the world (before its placement); false
// for an entity of no surface.
bool FacesOf(const GatheredEntity& entity, std::vector<curves::Face>& faces) {
  // `faces` is cleared first, so a false return never leaves the previous entity's faces behind.
  faces.clear();
  curves::Face face;
  switch (entity.kind()) {
    case Kind::Face3d:
      if (!entities::DecodeFace3d(entity, face)) return false;
      faces.push_back(face);
      return true;
    case Kind::Solid:
      if (!entities::DecodeSolid(entity, face)) return false;
      faces.push_back(face);
      return true;
    case Kind::Polyline:
      // A polyline that is a plain path has no surface; Strokes relies on this false to go on and
      // decode it as a path.
      if (entities::PolylineFormOf(entity) == entities::PolylineForm::Path) return false;
      entities::DecodeMeshFaces(entity, faces);
      return true;
    case Kind::Mesh:
      return entities::DecodeMesh(entity, faces);
    default:
      return false;
  }
}

// The kinds the filter splits.
bool DrawsLines(Kind kind) {
  // Take passes an entity of another kind on untouched, unless its thickness gives it a shape. The
  // first pass asks the same question, so that just the layers of entities that may be split get a
  // hidden partner.
  switch (kind) {
    case Kind::Line: case Kind::LwPolyline: case Kind::Polyline: case Kind::Circle: case Kind::Arc:
    case Kind::Ellipse: case Kind::Spline: case Kind::Leader: case Kind::Face3d: case Kind::Solid: case Kind::Mesh:
      return true;
    default:
      return false;
  }
}

// An entity without a layer code lies on layer 0, so its hidden pieces go to 0-NASCOSTE.
std::string_view LayerOf(const GatheredEntity& entity) {
  const std::string_view layer = entities::CommonOf(entity).layer;
  return layer.empty() ? std::string_view("0") : layer;
}

// The first pass: the stream into whole entities, the blocks exploded, the
// faces into the scene.
class OccluderGatherer final : public dxf::EntityHandler, private entities::GatheredSink, private PlacedSink {
 public:
  // `plan` and `view` are held by reference and must outlive the gatherer; plan.scene must exist
  // already, as OnPlaced adds to it.
  OccluderGatherer(HiddenLinePlan& plan, const curves::ViewMap& view, const std::string& fileName,
                   std::uint64_t maxEntities)
      : plan_(plan), view_(view), expansion_(expansionHandles_, *this), gatherer_(*this), fileName_(fileName) {
    expansion_.SetLimit(maxEntities);
  }

  void OnTag(const dxf::Tag& tag, dxf::Part part) override {
    // Handles are noted from every part of the file, 105 being the code a DIMSTYLE entry uses for
    // its own. The second pass draws new handles from this book, for table entries and pieces
    // alike.
    if (tag.Is(5) || tag.Is(105)) plan_.handles.Seen(tag.valueLine);
    if (part == dxf::Part::Head) {
      reader_.Take(tag);
      Watch(tag);
      return;
    }
    // The entity section is over, but the last entity may still be open in the gatherer; without
    // the flush its faces would be missing from the scene.
    if (part == dxf::Part::Tail) {
      if (gatherer_.gathering()) gatherer_.Flush();
      return;
    }
    if (gatherer_.gathering()) gatherer_.AddTag(tag);
  }
  void OnEntityStart(const dxf::Tag& tag) override {
    // The expansion is built at the first entity, not in the constructor, because the block
    // definitions it needs come from the head's tags.
    if (!expansion_.built()) expansion_.Build(plan_.definitions, fileName_);
    gatherer_.Start(tag);
  }
  void OnCoordinate(const dxf::CoordinateGroup& group) override {
    if (gatherer_.gathering()) gatherer_.AddGroup(group);
  }
  void OnEntityEnd() override { gatherer_.End(); }
  // For a stream that ends with an entity still open and no tail tag to flush it. It must run
  // before the scene is built.
  void Finish() {
    if (gatherer_.gathering()) gatherer_.Flush();
  }

 private:
  void OnGathered(GatheredEntity& entity) override { expansion_.Take(entity); }

  // Called for each entity once its blocks are exploded. Paper space neither hides the model nor
  // gets hidden layers. The layer is noted before the faces are asked for, since a plain line has
  // none and may still be hidden by others.
  void OnPlaced(const GatheredEntity& entity, const curves::Placement* placement, bool paperSpace) override {
    if (paperSpace) return;
    const curves::Placement identity;
    const curves::Placement& place = placement != nullptr ? *placement : identity;
    const bool thick = ThicknessShapeOf(entity, view_, place, path_, along_, shape_);
    if (thick || DrawsLines(entity.kind())) plan_.lineLayers.emplace(LayerOf(entity));
    if (thick) faces_.swap(shape_.faces);
    else if (!FacesOf(entity, faces_)) return;
    for (const curves::Face& face : faces_) {
      const auto& c = face.corners;
      // The corners go in placed in the world, where the eye is. A triangle comes as a quad whose
      // last two corners are equal.
      plan_.scene->AddQuad(place.Apply(c[0]), place.Apply(c[1]), place.Apply(c[2]), place.Apply(c[3]));
    }
  }

  // The version, and whether the linetype table has HIDDEN.
  void Watch(const dxf::Tag& tag) {
    // The value counts only in the tag right after the $ACADVER name, since the flag is worked out
    // anew at each tag. Version words compare as text: AC1009 and below are R12, AC1015 is not.
    if (versionNext_ && tag.Is(1)) {
      plan_.r12 = dxf::ValueWord(tag.valueLine) <= std::string_view("AC1009");
      versionNext_ = false;
      return;
    }
    versionNext_ = tag.Is(9) && dxf::WithoutTrailingBlanks(tag.valueLine) == "$ACADVER";
    // Each code 0 closes what the tags before it opened: SECTION and TABLE arm the flags that let
    // the next code 2 be read as a name, and ENDTAB leaves the linetype table. A code 2 elsewhere,
    // a block's name say, is then not taken for one.
    if (tag.Is(0)) {
      const std::string_view value = dxf::WithoutTrailingBlanks(tag.valueLine);
      if (value == "TABLE") tableNext_ = true;
      else if (value == "ENDTAB") lineTypes_ = false;
      sectionNext_ = value == "SECTION";
      return;
    }
    if (sectionNext_ && tag.Is(2)) {
      plan_.hasTables = plan_.hasTables || dxf::WithoutBlanksAround(tag.valueLine) == "TABLES";
      sectionNext_ = false;
      return;
    }
    if (tableNext_ && tag.Is(2)) {
      const std::string_view name = dxf::WithoutBlanksAround(tag.valueLine);
      lineTypes_ = name == "LTYPE";
      plan_.hasLineTypeTable = plan_.hasLineTypeTable || lineTypes_;
      plan_.hasLayerTable = plan_.hasLayerTable || name == "LAYER";
      tableNext_ = false;
      return;
    }
    if (lineTypes_ && tag.Is(2) && dxf::WithoutBlanksAround(tag.valueLine) == "HIDDEN") plan_.hasHiddenLineType = true;
  }

  HiddenLinePlan& plan_;
  const curves::ViewMap& view_;
  // A book of the expansion's own, so that handles it uses in this pass leave plan_.handles alone.
  // It stands before expansion_, which is constructed on it; members are initialised in the order
  // they are declared.
  HandleBook expansionHandles_;
  dxf::HeadReader reader_{plan_.definitions};
  BlockExpansion expansion_;
  entities::EntityGatherer gatherer_;
  std::string fileName_;
  // The buffers from here to along_ are reused from entity to entity and hold nothing that
  // outlasts one OnPlaced.
  std::vector<curves::Face> faces_;
  ThicknessShape shape_;
  entities::Path path_;
  std::vector<Point3> along_;
  // These flags are armed by one tag and read at a later one; lineTypes_ alone stays set, from the
  // table's name to its ENDTAB.
  bool versionNext_ = false;
  bool sectionNext_ = false;
  bool tableNext_ = false;
  bool lineTypes_ = false;
};

}  // namespace

std::string HiddenLayerName(std::string_view layer, bool r12) {
  std::string name(layer.empty() ? std::string_view("0") : layer);
  // The suffix takes 9 characters, so an R12 name keeps its first 22: one of 25 would make 34 and
  // is cut to give exactly 31. Two long names alike in their first 22 therefore share one hidden
  // layer.
  if (r12 && name.size() + kHiddenSuffix.size() > kR12NameLength) name.resize(kR12NameLength - kHiddenSuffix.size());
  name += kHiddenSuffix;
  return name;
}

void PassProgress::OnRead(std::uint64_t bytesConsumed) {
  // With no known size there are no shares: the first pass, which starts at 0, reports nothing
  // read, and the later one its bytes as they are.
  if (total_ == 0) {
    outer_.OnRead(from_ > 0 ? bytesConsumed : 0);
    return;
  }
  const Real part = std::min<Real>(1, static_cast<Real>(bytesConsumed) / static_cast<Real>(total_));
  outer_.OnRead(static_cast<std::uint64_t>((from_ + part * (to_ - from_)) * static_cast<Real>(total_)));
}

HiddenLinePlan GatherOccluders(const ProjectionParams& params, Real tolerance, const std::string& inputName,
                               std::uint64_t maxEntities, dxf::ReadProgress* progress, unsigned threads) {
  HiddenLinePlan plan;
  // A head without $ACADVER leaves this standing, so such a file is written the R12 way: no
  // subclass markers and short layer names.
  plan.r12 = true;  // until the head says otherwise
  plan.scene = std::make_unique<visibility::OccluderScene>(params.centre, threads);
  TextFile input;
  OpenForReading(input, inputName);
  dxf::TagStream stream(input);
  const curves::ViewMap view(params, tolerance);
  OccluderGatherer gatherer(plan, view, inputName, maxEntities);
  dxf::EntityAssembler(stream, inputName, nullptr, progress).Run(gatherer);
  gatherer.Finish();
  CloseFile(input);
  // Built once, after the last face has gone in; the filters split against the built scene.
  plan.scene->Build();
  return plan;
}

// The filter.

void HiddenLineFilter::AddCurve(const curves::ParamCurve& curve, std::vector<Point3>& stroke) {
  const Point3& eye = scene_.eye();
  // A quarter of the tolerance as an angle at the eye. With a tolerance of 0.01 on a radius of 200
  // the angle is 0.00005 radians, and a chord is halved while its middle is seen more than
  // 0.0000125 from the curve's point.
  const Real quarter = angle_ / 4;
  // Adds only the end of each chord, the start being in the stroke already, so the left half must
  // be done before the right. The depth limit bounds a piece at 2^12 = 4096 chords, even where the
  // curve passes close to the eye and the angle stays large.
  const auto split = [&](auto& self, Real ta, Real tb, const Point3& a, const Point3& b, int depth) -> void {
    const Real tm = (ta + tb) / 2;
    const Point3 m = placement_.Apply(curve.At(tm));
    if (depth < kDeepestChord && AngleSeen(eye, m, Lerp(a, b, 0.5L)) > quarter) {
      self(self, ta, tm, a, m, depth + 1);
      self(self, tm, tb, m, b, depth + 1);
      return;
    }
    stroke.push_back(b);
  };
  // Tested as one piece, a symmetrical S-shaped curve would cross the middle of its own chord and
  // pass for straight; hence never fewer than two pieces.
  const int least = std::max(2, curve.leastPieces());
  Point3 a = placement_.Apply(curve.At(curve.from()));
  // Within a path the stroke already holds the point where the previous piece ended, and the curve
  // goes on from there without a second copy of it.
  if (stroke.empty()) stroke.push_back(a);
  for (int i = 1; i <= least; ++i) {
    const Real ta = curve.from() + (curve.to() - curve.from()) * (i - 1) / least;
    // The last piece ends at curve.to() itself, not at a sum that may round to just beside it.
    const Real tb = i == least ? curve.to() : curve.from() + (curve.to() - curve.from()) * i / least;
    const Point3 b = placement_.Apply(curve.At(tb));
    split(split, ta, tb, a, b, 0);
    a = b;
  }
}

// Pieces that join end to end make one stroke, so that a seen polyline can come out as one
// polyline. A gap before a straight piece starts another; a curve is taken to start where the
// stroke ends.
void HiddenLineFilter::AddPath(const entities::Path& path) {
  strokes_.emplace_back();
  for (const entities::Path::Piece& piece : path.pieces()) {
    std::vector<Point3>& stroke = strokes_.back();
    if (piece.curve != nullptr) {
      AddCurve(*piece.curve, stroke);
      continue;
    }
    const Point3 a = placement_.Apply(piece.a), b = placement_.Apply(piece.b);
    if (stroke.empty() || !(stroke.back() == a)) {
      // A single point draws nothing, so its stroke is emptied and used again rather than left
      // behind.
      if (stroke.size() == 1) stroke.clear();
      if (!stroke.empty()) strokes_.emplace_back();
      strokes_.back().push_back(a);
    }
    // Taken from strokes_ afresh, since `stroke` may no longer be the last one.
    strokes_.back().push_back(b);
  }
}

void HiddenLineFilter::AddFaces(const std::vector<curves::Face>& faces) {
  // Each visible edge once, as the outline draws it.
  std::set<std::array<Real, 6>> drawn;
  for (const curves::Face& face : faces) {
    const auto& c = face.corners;
    const bool triangle = c[2] == c[3];
    const std::size_t count = triangle ? 3 : 4;
    for (std::size_t k = 0; k < count; ++k) {
      const Point3& a = c[k];
      const Point3& b = c[(k + 1) % count];
      // A triangle repeats its third corner as the fourth, so its closing edge is the quad's edge
      // from corner 3 to corner 0: for k = 2 the bit is 8, not 4.
      const unsigned bit = 1u << (triangle && k == 2 ? 3 : k);
      if ((face.invisible & bit) != 0 || a == b) continue;
      std::array<Real, 6> key{a.x, a.y, a.z, b.x, b.y, b.z};
      std::array<Real, 6> back{b.x, b.y, b.z, a.x, a.y, a.z};
      // The smaller of the two orders is the key, so an edge run from A to B by one face and from
      // B to A by its neighbour is drawn once. The comparison is exact, on the coordinates before
      // the placement.
      if (back < key) key = back;
      if (!drawn.insert(key).second) continue;
      strokes_.push_back({placement_.Apply(a), placement_.Apply(b)});
    }
  }
}

// Needs a shape with at least one face and a non-empty along_, which Strokes checks; the height is
// read off the first wall's corners 0 and 3.
void HiddenLineFilter::AddWallOutline(const curves::Conic& conic) {
  // The wall: W(t, s) = C + M cos t + N sin t + s U (s from 0 to 1), all
  // through the placement, which is affine, so the wall stays a cylinder
  // over a conic. A generatrix turns away from the eye E where the plane
  // of the wall's tangent T(t) and U holds E: det(T, U, W - E) = 0, that is
  // a cos t + b sin t = g with a = det(N, U, C - E), b = -det(M, U, C - E),
  // g = det(M, U, N): none when |g| >= hypot(a, b) (the eye within the
  // wall's footprint), else t = atan2(b, a) +- acos(g / hypot(a, b)).
  const Point3 up = Minus(shape_.faces.front().corners[3], shape_.faces.front().corners[0]);
  const Point3 c = placement_.Apply(conic.centre());
  const Point3 m = placement_.ApplyToDirection(conic.major()), n = placement_.ApplyToDirection(conic.minor());
  const Point3 u = placement_.ApplyToDirection(up);
  const Point3 d = Minus(c, scene_.eye());
  const Real a = Det(n, u, d), b = -Det(m, u, d), g = Det(m, u, n);
  const Real reach = std::hypot(a, b);
  // The bottom and top curves, through the points the walls stand on.
  std::vector<Point3>& bottom = strokes_.emplace_back();
  for (const Point3& p : along_) bottom.push_back(placement_.Apply(p));
  std::vector<Point3>& top = strokes_.emplace_back();
  for (const Point3& p : along_) top.push_back(placement_.Apply(Plus(p, up)));
  // A line up the wall from its foot; `u` is placed already, so the foot must be a placed point
  // too.
  const auto generatrix = [&](const Point3& foot) { strokes_.push_back({foot, Plus(foot, u)}); };
  const bool whole = conic.whole();
  // The wall of an arc stops at its two ends, and those edges are drawn wherever the eye is. A
  // whole circle or ellipse has no such ends.
  if (!whole) {
    const Point3 first = placement_.Apply(along_.front()), last = placement_.Apply(along_.back());
    generatrix(first);
    generatrix(last);
  }
  // The first test also keeps a zero reach out of the division below.
  if (!(reach > 0) || std::fabs(g) >= reach) return;
  constexpr Real kTurn = 2 * std::numbers::pi_v<Real>;
  // A circle of radius 1 and height 1 about the origin, seen from (2, 0, 0), gives a = -2, b = 0,
  // g = -1: the middle is a half turn, the half acos(1/2 negated) = 120 degrees, and the
  // generatrices stand at 60 and 300 degrees, where the tangents from the eye touch.
  const Real middle = std::atan2(b, a), half = std::acos(g / reach);
  const Real span = conic.to() - conic.from();
  for (const Real t : {middle - half, middle + half}) {
    // Where it falls on the curve's parameter, if it does.
    Real along = std::fmod(t - conic.from(), kTurn);
    // fmod keeps the sign of what it divides. For an arc starting at 350 degrees, t = 60 gives
    // -290, and the added turn makes it 70 degrees along the arc: drawn if the arc spans more than
    // that.
    if (along < 0) along += kTurn;
    if (!whole && !(along < span)) continue;
    const Point3 foot = Plus(Plus(c, Times(m, std::cos(t))), Times(n, std::sin(t)));
    generatrix(foot);
  }
}

// Draws a mesh by its boundaries, its creases and the edges where it turns away from the eye,
// leaving out the smooth inner ones. Two rounds are needed: an edge can be judged only once every
// face sharing it is known.
void HiddenLineFilter::AddMeshOutline(const std::vector<curves::Face>& faces) {
  using Edge = MeshEdge;
  using Side = MeshSide;
  edges_.clear();
  normals_.clear();
  placed_.clear();
  using Key = std::array<Real, 6>;
  // One key for both directions of an edge; `forward` tells which way the face at hand runs it.
  // Faces share an edge only if its corners are equal to the last bit.
  const auto keyOf = [](const Point3& a, const Point3& b, bool& forward) {
    Key key{a.x, a.y, a.z, b.x, b.y, b.z};
    const Key back{b.x, b.y, b.z, a.x, a.y, a.z};
    forward = !(back < key);
    return forward ? key : back;
  };
  const auto corners = [](const curves::Face& face) -> std::size_t { return face.corners[2] == face.corners[3] ? 3 : 4; };
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const curves::Face& face = faces[f];
    const std::size_t count = corners(face);
    std::array<Point3, 4> placed;
    for (std::size_t k = 0; k < 4; ++k) placed[k] = placement_.Apply(face.corners[k]);
    // placed_ and normals_ get an entry for every face, those without area included, because both
    // are looked up by the face's index.
    placed_.push_back(placed);
    const Point3 normal = NormalOf(placed, count);
    const Real length = std::sqrt(Dot(normal, normal));
    normals_.push_back(length > 0 ? Times(normal, 1 / length) : Point3{0, 0, 0});
    if (!(length > 0)) continue;  // no area: no edge of its own
    for (std::size_t k = 0; k < count; ++k) {
      const Point3& a = face.corners[k];
      const Point3& b = face.corners[(k + 1) % count];
      if (a == b) continue;
      bool forward = true;
      Edge& edge = edges_[keyOf(a, b, forward)];
      edge.sides.push_back({f, forward});
      const unsigned bit = 1u << (count == 3 && k == 2 ? 3 : k);
      // An edge is shown if at least one of its faces shows it.
      edge.shown = edge.shown || (face.invisible & bit) == 0;
    }
  }
  // Unit normals closer than kCreaseDegrees have a cosine above this one, so a smaller cosine
  // marks a crease.
  const Real creaseCos = std::cos(kCreaseDegrees * std::numbers::pi_v<Real> / 180);
  const Point3& eye = scene_.eye();
  const auto drawn = [&](const Edge& edge, const Point3& a, const Point3& b) {
    if (!edge.shown) return false;
    if (edge.sides.size() != 2) return true;  // a boundary, or where more than two faces meet
    const Side& one = edge.sides[0];
    const Side& other = edge.sides[1];
    const Point3& n1 = normals_[one.face];
    // Faces turned alike run their common edge opposite ways.
    const Point3 n2 = one.forward != other.forward ? normals_[other.face] : Times(normals_[other.face], -1);
    if (Dot(n1, n2) < creaseCos) return true;
    const Point3 middle = Minus(Lerp(a, b, 0.5L), eye);
    // Seen from the eye, one face shows its front and the other its back: the edge lies on the
    // silhouette. The normals' common sense does not matter, since turning both changes both
    // signs.
    return Sign(Dot(n1, middle)) != Sign(Dot(n2, middle));
  };
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const curves::Face& face = faces[f];
    const std::size_t count = corners(face);
    for (std::size_t k = 0; k < count; ++k) {
      const Point3& a = face.corners[k];
      const Point3& b = face.corners[(k + 1) % count];
      if (a == b) continue;
      bool forward = true;
      const auto found = edges_.find(keyOf(a, b, forward));
      // Marked at the first face that meets it, an edge is judged once. Going by faces rather than
      // through the map makes the strokes follow the order of the mesh.
      if (found == edges_.end() || found->second.drawn) continue;
      Edge& edge = found->second;
      edge.drawn = true;
      const Point3 pa = placed_[f][k], pb = placed_[f][(k + 1) % count];
      if (drawn(edge, pa, pb)) strokes_.push_back({pa, pb});
      else outline_ = true;  // an edge the faces would draw is left out
    }
  }
}

// Fills `out` with stretches that run from 0 to 1 along the segment, in order and without gaps,
// neighbours of the same sight merged. What the view gives no part for becomes NoPicture; only the
// rest is tested against the faces.
void HiddenLineFilter::SplitSegment(const Point3& a, const Point3& b, std::vector<Stretch>& out) {
  out.clear();
  std::array<curves::Interval, 2> parts;
  // A turn keeps the share of the segment each point lies at.
  const std::size_t count =
      frame_ ? view_.Visible(frame_->TurnIntoView(a), frame_->TurnIntoView(b), parts) : view_.Visible(a, b, parts);
  const auto push = [&](Real from, Real to, Sight sight) {
    // Drops empty stretches, such as the one before a part that starts at 0.
    if (!(to > from)) return;
    if (!out.empty() && out.back().sight == sight) {
      out.back().to = to;
      return;
    }
    out.push_back({from, to, sight});
  };
  Real done = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Real from = parts[i].from, to = parts[i].to;
    push(done, from, Sight::NoPicture);
    scene_.Split(Lerp(a, b, from), Lerp(a, b, to), kSampleShare * angle_, angle_, piece_);
    for (const visibility::Span& span : piece_) {
      // A span's shares are of the part, not of the segment: in a part from 0.2 to 0.6, a span
      // from 0.5 to 1 becomes 0.4 to 0.6. A span reaching the end takes `to` itself, so that the
      // next stretch starts at the very same number.
      push(from + span.from * (to - from), span.to >= 1 ? to : from + span.to * (to - from),
           span.visible ? Sight::Seen : Sight::Hidden);
    }
    done = to;
  }
  push(done, 1, Sight::NoPicture);
  // Reached when the part covers the whole segment and the scene gave no spans for it; Take can
  // then count on at least one stretch a segment.
  if (out.empty()) out.push_back({0, 1, Sight::NoPicture});
}

// Fills strokes_ with what the entity draws, in world points, and sets outline_ when that is less
// than all its edges. False means the entity is not split and goes on as it came. placement_ must
// be set before the call.
bool HiddenLineFilter::Strokes(const GatheredEntity& entity) {
  strokes_.clear();
  const Kind kind = entity.kind();
  outline_ = false;
  // Thickness comes first: a line or circle with thickness draws walls, and its kind alone would
  // give just the bare curve.
  if (ThicknessShapeOf(entity, view_, placement_, path_, along_, shape_)) {
    if (shape_.isLine) strokes_.push_back({placement_.Apply(shape_.from), placement_.Apply(shape_.to)});
    if ((kind == Kind::Circle || kind == Kind::Arc) && shape_.faces.size() >= 2 && along_.size() >= 2) {
      if (const std::optional<curves::Conic> conic = entities::DecodeConic(entity)) {
        AddWallOutline(*conic);
        outline_ = true;  // the walls' inner edges are left out
        return true;
      }
    }
    AddFaces(shape_.faces);
    return true;
  }
  if (!DrawsLines(kind)) return false;
  // Meshes get an outline, while a 3DFACE or SOLID draws its own edges. A plain path polyline
  // gives no faces here and falls through to the switch.
  if (FacesOf(entity, faces_)) {
    if (kind == Kind::Polyline || kind == Kind::Mesh) AddMeshOutline(faces_);
    else AddFaces(faces_);
    return true;
  }
  switch (kind) {
    case Kind::Line: {
      Point3 a, b;
      if (!entities::DecodeLine(entity, a, b)) return false;
      strokes_.push_back({placement_.Apply(a), placement_.Apply(b)});
      return true;
    }
    case Kind::Circle:
    case Kind::Arc:
    case Kind::Ellipse: {
      const std::optional<curves::Conic> conic = entities::DecodeConic(entity);
      if (!conic) return false;
      strokes_.emplace_back();
      AddCurve(*conic, strokes_.back());
      return true;
    }
    case Kind::Spline:
      if (!entities::DecodeSpline(entity, path_)) return false;
      break;
    case Kind::LwPolyline:
      if (!entities::DecodeLwPolyline(entity, path_)) return false;
      break;
    case Kind::Polyline:
      if (!entities::DecodePolylinePath(entity, path_)) return false;
      break;
    case Kind::Leader:
      if (!entities::DecodeLeader(entity, path_)) return false;
      break;
    default:
      return false;
  }
  // The kinds that broke out of the switch have left their pieces in path_; the others have
  // returned.
  AddPath(path_);
  return true;
}

void HiddenLineFilter::Take(const GatheredEntity& entity, const curves::Placement* placement, bool paperSpace,
                            PlacedSink& next, HandleBook& handles) {
  placement_ = placement != nullptr ? *placement : curves::Placement();
  // Paper space is passed on before Strokes is asked, as the occluders belong to the model alone.
  if (paperSpace || !Strokes(entity)) {
    next.OnPlaced(entity, placement, paperSpace);
    return;
  }
  // Every segment's stretches, and whether anything is hidden.
  stretches_.clear();
  // Stretches without a picture do not count as hidden, so an entity wholly outside the picture is
  // handed on whole.
  bool anyHidden = false;
  for (const std::vector<Point3>& stroke : strokes_) {
    // Written as i + 1 < size because a stroke may be empty, and size() - 1 would then wrap round
    // to a huge number.
    for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
      SplitSegment(stroke[i], stroke[i + 1], stretches_.emplace_back());
      for (const Stretch& stretch : stretches_.back()) anyHidden = anyHidden || stretch.sight == Sight::Hidden;
    }
  }
  // Seen whole, it goes on as it is, unless what it draws is its outline.
  if (!anyHidden && !outline_) {
    next.OnPlaced(entity, placement, paperSpace);
    return;
  }
  firstPiece_ = true;
  std::vector<Point3> run;
  bool runHidden = false;
  // Ends the current run and writes it, if it has a length and the mode keeps it: hidden runs
  // survive only with OnLayers. It clears the run either way, so it may be called when nothing is
  // pending.
  const auto flush = [&] {
    if (run.size() >= 2 && (!runHidden || mode_ == HiddenLines::OnLayers)) Emit(entity, run, runHidden, next, handles);
    run.clear();
  };
  std::size_t segment = 0;
  // Walks the strokes in the order of the first loop, since `segment` is the only link between a
  // segment and its stretches.
  for (const std::vector<Point3>& stroke : strokes_) {
    flush();
    for (std::size_t i = 0; i + 1 < stroke.size(); ++i, ++segment) {
      for (const Stretch& stretch : stretches_[segment]) {
        // What has no picture is dropped here, as the projection would.
        if (stretch.sight == Sight::NoPicture) {
          flush();
          continue;
        }
        const Point3 from = Lerp(stroke[i], stroke[i + 1], stretch.from);
        const Point3 to = Lerp(stroke[i], stroke[i + 1], stretch.to);
        if (from == to) continue;
        const bool hidden = stretch.sight == Sight::Hidden;
        // A run goes on across segments while the sight stays the same and the points meet
        // exactly. Two segments seen up to the middle of the second make a seen run of three
        // points, then a hidden one starting at that middle.
        if (run.empty() || hidden != runHidden || !(run.back() == from)) {
          flush();
          run.push_back(from);
          runHidden = hidden;
        }
        run.push_back(to);
      }
    }
  }
  flush();
}

// Writes one run as an entity of its own, a LINE for two points or a 3D POLYLINE for more, with
// the source's layer, colour and other common codes.
void HiddenLineFilter::Emit(const GatheredEntity& source, const std::vector<Point3>& points, bool hidden,
                            PlacedSink& next, HandleBook& handles) {
  const GatheredEntity::Record& head = source.records()[0];
  // What the source carries: handle, owner, markers, common codes.
  std::string_view handle, owner;
  bool markers = false;
  std::vector<const dxf::Tag*> common, extended;
  bool inGroup = false;
  for (std::size_t i = head.begin + 1; i < head.end; ++i) {
    const GatheredEntity::Item& item = source.items()[i];
    if (item.group >= 0 || !item.tag.isCode) continue;
    const dxf::Tag& tag = item.tag;
    if (tag.code == 102) {
      inGroup = !tag.valueLine.empty() && tag.valueLine[0] == '{';
      continue;
    }
    // Groups between 102 braces hold references of their own: a 330 among the reactors would
    // otherwise be taken for the owner.
    if (inGroup) continue;
    if (tag.code >= 1000) extended.push_back(&tag);
    else if (tag.code == 100) markers = true;
    else if (tag.code == 5 && handle.empty()) handle = dxf::ValueWord(tag.valueLine);
    else if (tag.code == 330 && owner.empty()) owner = dxf::ValueWord(tag.valueLine);
    else if (entities::IsCommonCode(tag.code)) common.push_back(&tag);
  }
  const std::string hiddenLayer = hidden ? HiddenLayerName(LayerOf(source), r12_) : std::string();

  // One entity is used again for every piece, so what `next` was given by reference holds only
  // until the following Emit.
  made_.Clear();
  const auto add = [&](std::int32_t code, std::string_view value) {
    const std::string line = CodeLine(code);
    dxf::Tag tag;
    tag.codeLine = line;
    tag.valueLine = value;
    tag.code = code;
    tag.isCode = true;
    tag.hasValue = true;
    tag.valueIsWord = value.find(' ') == std::string_view::npos;
    made_.AddTag(tag);
  };
  // The three tags carry codes only; the numbers travel in the group's point, not as text.
  const auto group = [&](std::int32_t code, const Point3& p) {
    const std::string x = CodeLine(code), y = CodeLine(code + 10), z = CodeLine(code + 20);
    dxf::Tag tx, ty, tz;
    for (auto [tag, line, c] : {std::tuple{&tx, &x, code}, std::tuple{&ty, &y, code + 10}, std::tuple{&tz, &z, code + 20}}) {
      tag->codeLine = *line;
      tag->code = c;
      tag->isCode = true;
      tag->hasValue = true;
    }
    dxf::CoordinateGroup g;
    g.x = &tx;
    g.y = &ty;
    g.z = &tz;
    g.point = p;
    made_.AddGroup(g);
  };
  // Used for the POLYLINE and again for each VERTEX, so that both lie on the same layer with the
  // same properties.
  const auto commonTags = [&] {
    bool layer = false;
    for (const dxf::Tag* tag : common) {
      if (hidden && tag->code == 6) continue;  // BYLAYER: the hidden layer's dashes
      if (hidden && tag->code == 8) {
        add(8, hiddenLayer);
        layer = true;
        continue;
      }
      layer = layer || tag->code == 8;
      made_.AddTag(*tag);
    }
    // A source with no layer code had nothing to replace, and its hidden pieces would otherwise
    // stay on layer 0.
    if (hidden && !layer) add(8, hiddenLayer);
  };
  const bool line = points.size() == 2;
  add(0, line ? "LINE" : "POLYLINE");
  // The first piece keeps the source's handle, so references to it still find something; the
  // others need new ones, as a handle must be unique. A source without a handle gives pieces
  // without one.
  if (!handle.empty()) add(5, firstPiece_ ? std::string(handle) : handles.Next());
  if (markers) {
    if (!owner.empty()) add(330, owner);
    add(100, "AcDbEntity");
  }
  commonTags();
  if (line) {
    if (markers) add(100, "AcDbLine");
    group(10, points[0]);
    group(11, points[1]);
  } else {
    if (markers) add(100, "AcDb3dPolyline");
    add(66, "1");
    // A POLYLINE's own point is only a placeholder; the flag 8 says 3D polyline, the 66 that
    // vertices follow, and each of these carries the matching flag 32.
    group(10, Point3{});
    add(70, "8");
  }
  // Extended data goes with the first piece alone, like the handle, and is not repeated on the
  // others.
  if (firstPiece_) {
    for (const dxf::Tag* tag : extended) made_.AddTag(*tag);
  }
  if (!line) {
    for (const Point3& p : points) {
      add(0, "VERTEX");
      commonTags();
      group(10, p);
      add(70, "32");
    }
    add(0, "SEQEND");
  }
  made_.Seal();
  firstPiece_ = false;
  // The points are in the world already, hence no placement: passing the source's would move them
  // twice.
  next.OnPlaced(made_, nullptr, false);
}

// The tables.

HiddenLayerTables::HiddenLayerTables(const HiddenLinePlan& plan, Real radius, dxf::EntityHandler& stage)
    : stage_(stage),
      r12_(plan.r12),
      radius_(radius),
      addLineType_(false),
      handles_(plan.handles),
      hasTables_(plan.hasTables),
      hasLineTypeTable_(plan.hasLineTypeTable),
      hasLayerTable_(plan.hasLayerTable) {}

// Lists the hidden layers to add. Without this call layers_ stays empty and addLineType_ false,
// and the tags pass through with nothing added.
void HiddenLayerTables::Plan(const HiddenLinePlan& plan) {
  std::set<std::string> names;
  for (const std::string& layer : plan.lineLayers) {
    std::string name = HiddenLayerName(layer, r12_);
    // Left out are names the file already has and names made twice, as two long R12 layers cut to
    // the same 22 characters do.
    if (plan.definitions.layers.count(name) != 0 || !names.insert(name).second) continue;
    const auto source = plan.definitions.layers.find(layer);
    // The hidden layer takes the colour of its source, or 7 where the layer table does not list
    // that layer.
    layers_.push_back({std::move(name), source != plan.definitions.layers.end() ? source->second.colour : 7});
  }
  addLineType_ = !plan.hasHiddenLineType;
}

// Sends a tag straight to the stage, past Handle. What is made here thus never triggers more
// making, but the functions that use it must keep tableHandle_ and the has flags up to date
// themselves.
void HiddenLayerTables::Pass(std::int32_t code, std::string_view value, std::string_view codeLine) {
  // The writer reads a little past each line's start.
  line_ = codeLine.empty() ? CodeLine(code) : std::string(codeLine);
  // The size is taken before the padding and the views after it: they must leave the padding out,
  // and appending may move the text.
  const std::size_t lineSize = line_.size();
  line_.append(32, '\0');
  value_.assign(value);
  value_.append(32, '\0');
  dxf::Tag tag;
  tag.codeLine = {line_.data(), lineSize};
  tag.valueLine = {value_.data(), value.size()};
  tag.code = code;
  tag.isCode = true;
  tag.hasValue = true;
  tag.valueIsWord = value.find(' ') == std::string_view::npos;
  stage_.OnTag(tag, dxf::Part::Head);
}

void HiddenLayerTables::Release() {
  if (!held_) return;
  // Its own room: handling it may pass tags of its own.
  const Held held = std::move(*held_);
  // Emptied before Handle runs, so the tag cannot be released a second time.
  held_.reset();
  std::string line = held.codeLine, value = held.value;
  line.append(32, '\0');
  value.append(32, '\0');
  dxf::Tag tag;
  tag.codeLine = {line.data(), held.codeLine.size()};
  tag.valueLine = {value.data(), held.value.size()};
  tag.code = held.code;
  tag.isCode = true;
  tag.hasValue = true;
  tag.valueIsWord = held.value.find(' ') == std::string::npos;
  Handle(tag);
}

void HiddenLayerTables::OnTag(const dxf::Tag& tag, dxf::Part part) {
  if (part != dxf::Part::Head) {
    stage_.OnTag(tag, part);
    return;
  }
  if (held_) {
    // The tag after a 0 SECTION or a 0 TABLE: what it opens.
    const std::string_view name = tag.Is(2) ? dxf::WithoutBlanksAround(tag.valueLine) : std::string_view();
    if (dxf::WithoutTrailingBlanks(held_->value) == "SECTION") {
      // The TABLES section has to come after HEADER and CLASSES and before the rest: with BLOCKS
      // opening next, it is written ahead of the held 0 SECTION.
      if (!hasTables_ && name != "HEADER" && name != "CLASSES") MakeTablesSection();
    } else if (name == "LAYER" && !hasLineTypeTable_) {
      // Layers name their linetype, so the linetype table is written before the LAYER table, whose
      // 0 TABLE is still held.
      MakeLineTypeTable();
    }
    Release();
  }
  // What the input lacks is made only for hidden layers to go in.
  if (!layers_.empty() && !made_ && tag.Is(0)) {
    const std::string_view value = dxf::WithoutTrailingBlanks(tag.valueLine);
    // A 0 SECTION or 0 TABLE does not say what it opens. It is kept back until the next tag names
    // it, since a missing section or table can only be put in ahead of it.
    if ((value == "SECTION" && !hasTables_) || (value == "TABLE" && !hasLineTypeTable_)) {
      held_ = Held{std::string(tag.codeLine), std::string(tag.valueLine), tag.code};
      return;
    }
  }
  Handle(tag);
}

// Follows sections and tables through the head and passes each tag on, adding entries just before
// a table's ENDTAB and missing tables just before the ENDSEC of TABLES.
void HiddenLayerTables::Handle(const dxf::Tag& tag) {
  const dxf::Part part = dxf::Part::Head;
  const bool make = !layers_.empty() && !made_;
  if (tag.Is(0) && dxf::WithoutTrailingBlanks(tag.valueLine) == "SECTION") {
    sectionNameNext_ = true;
  } else if (sectionNameNext_ && tag.Is(2)) {
    section_ = dxf::WithoutBlanksAround(tag.valueLine);
    sectionNameNext_ = false;
  } else if (tag.Is(0) && dxf::WithoutTrailingBlanks(tag.valueLine) == "ENDSEC") {
    // The end of the TABLES section: the tables it lacked.
    if (make && section_ == "TABLES") {
      // Linetypes first, as MakeLayerTable names HIDDEN only once their table is written.
      if (!hasLineTypeTable_) MakeLineTypeTable();
      if (!hasLayerTable_) MakeLayerTable();
      made_ = true;
    }
    section_.clear();
  }
  if (tag.Is(0)) {
    const std::string_view value = dxf::WithoutTrailingBlanks(tag.valueLine);
    if (value == "TABLE") {
      tableNameNext_ = true;
      table_.clear();
      tableHandle_.clear();
      inEntries_ = false;
      countDone_ = false;
    } else if (value == "ENDTAB") {
      // The new entries go out before the ENDTAB below is passed on, so they land inside the
      // table.
      if (table_ == "LAYER") AddLayers();
      if (table_ == "LTYPE") {
        AddLineType();
        lineTypeTable_ = true;
      }
      table_.clear();
    } else if (!table_.empty()) {
      // The first code 0 after the table's name starts its entries; from then on a 5 or a 70
      // belongs to an entry and no longer to the table.
      inEntries_ = true;
    }
    stage_.OnTag(tag, part);
    return;
  }
  if (tableNameNext_ && tag.Is(2)) {
    table_ = dxf::WithoutBlanksAround(tag.valueLine);
    tableNameNext_ = false;
    stage_.OnTag(tag, part);
    return;
  }
  if (!table_.empty() && !inEntries_) {
    if (tag.Is(5)) tableHandle_ = dxf::ValueWord(tag.valueLine);
    const std::size_t added = table_ == "LAYER" ? layers_.size() : table_ == "LTYPE" && addLineType_ ? 1 : 0;
    // Only the table's first 70 is its count: 3 declared layers and 2 hidden ones to add give 5.
    // With nothing to add the tag passes as it was read.
    if (tag.Is(70) && !countDone_ && added > 0) {
      countDone_ = true;
      const long count = std::strtol(std::string(dxf::ValueWord(tag.valueLine)).c_str(), nullptr, 10);
      Pass(70, std::to_string(count + static_cast<long>(added)));
      return;
    }
  }
  stage_.OnTag(tag, part);
}

void HiddenLayerTables::MakeTableHead(std::string_view name, std::size_t count) {
  Pass(0, "TABLE");
  Pass(2, name);
  // Stays empty in R12, and AddLayers and AddLineType take that as the sign to write no handles in
  // a table made here.
  tableHandle_.clear();
  if (!r12_) {
    tableHandle_ = handles_.Next();
    Pass(5, tableHandle_);
    Pass(330, "0");
    Pass(100, "AcDbSymbolTable");
  }
  Pass(70, std::to_string(count));
}

void HiddenLayerTables::PlainLineType(std::string_view name, std::string_view description) {
  Pass(0, "LTYPE");
  if (!r12_) {
    Pass(5, handles_.Next());
    Pass(330, tableHandle_);
    Pass(100, "AcDbSymbolTableRecord");
    Pass(100, "AcDbLinetypeTableRecord");
  }
  Pass(2, name);
  Pass(70, "0");
  Pass(3, description);
  Pass(72, "65");
  Pass(73, "0");
  Pass(40, "0.0");
}

void HiddenLayerTables::MakeLineTypeTable() {
  if (hasLineTypeTable_) return;
  hasLineTypeTable_ = true;
  // The count has to match the entries below: CONTINUOUS and HIDDEN in R12, with BYBLOCK and
  // BYLAYER as well in later versions.
  MakeTableHead("LTYPE", r12_ ? 2 : 4);
  if (!r12_) {
    PlainLineType("BYBLOCK", "");
    PlainLineType("BYLAYER", "");
  }
  PlainLineType("CONTINUOUS", "Solid line");
  // AddLineType writes nothing without this, and the count above has HIDDEN in it.
  addLineType_ = true;
  AddLineType();
  Pass(0, "ENDTAB");
  lineTypeTable_ = true;
}

void HiddenLayerTables::MakeLayerTable() {
  if (hasLayerTable_) return;
  hasLayerTable_ = true;
  // One more than the hidden layers, for layer 0.
  MakeTableHead("LAYER", layers_.size() + 1);
  // The layer 0, which every file has.
  Pass(0, "LAYER");
  if (!r12_) {
    Pass(5, handles_.Next());
    Pass(330, tableHandle_);
    Pass(100, "AcDbSymbolTableRecord");
    Pass(100, "AcDbLayerTableRecord");
  }
  Pass(2, "0");
  Pass(70, "0");
  Pass(62, "7");
  Pass(6, "CONTINUOUS");
  AddLayers();
  Pass(0, "ENDTAB");
}

void HiddenLayerTables::MakeTablesSection() {
  hasTables_ = true;
  made_ = true;
  Pass(0, "SECTION");
  Pass(2, "TABLES");
  // Before the layers, so that lineTypeTable_ is set when they are written.
  MakeLineTypeTable();
  MakeLayerTable();
  Pass(0, "ENDSEC");
}

void HiddenLayerTables::AddLayers() {
  for (const NewLayer& layer : layers_) {
    Pass(0, "LAYER");
    // In R12 handles are optional: new entries get one only if the file's own table has one.
    if (!r12_ || !tableHandle_.empty()) Pass(5, handles_.Next());
    if (!r12_) {
      Pass(330, tableHandle_.empty() ? std::string("0") : tableHandle_);
      Pass(100, "AcDbSymbolTableRecord");
      Pass(100, "AcDbLayerTableRecord");
    }
    Pass(2, layer.name);
    Pass(70, "0");
    Pass(62, std::to_string(layer.colour));
    // HIDDEN is named only when its table has already gone out. In a file whose LAYER table comes
    // before LTYPE, the hidden layers are left without a linetype code.
    if (lineTypeTable_) Pass(6, "HIDDEN");
  }
}

void HiddenLayerTables::AddLineType() {
  if (!addLineType_) return;
  // Dashes fitted to the picture, whose scale is the radius.
  const Real dash = radius_ / 40, gap = radius_ / 80;
  // The L in the format wants a long double, which Real has to be here.
  const auto number = [](Real value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10Lg", value);
    return std::string(text);
  };
  Pass(0, "LTYPE");
  if (!r12_ || !tableHandle_.empty()) Pass(5, handles_.Next());
  if (!r12_) {
    Pass(330, tableHandle_.empty() ? std::string("0") : tableHandle_);
    Pass(100, "AcDbSymbolTableRecord");
    Pass(100, "AcDbLinetypeTableRecord");
  }
  Pass(2, "HIDDEN");
  Pass(70, "0");
  Pass(3, "Nascoste __ __ __");
  Pass(72, "65");
  Pass(73, "2");
  // The pattern's whole length, then its two elements, a gap being negative. A radius of 400 gives
  // dash 10 and gap 5, written as 15, 10 and -5. Versions after R12 want a 74 after each element.
  Pass(40, number(dash + gap));
  Pass(49, number(dash));
  if (!r12_) Pass(74, "0");
  Pass(49, number(-gap));
  if (!r12_) Pass(74, "0");
}

// The run.

HiddenLinePlan HiddenLineRun::Gather(const WorkingState& state, Real tolerance, const std::string& inputName,
                                     dxf::ReadProgress* progress, std::uint64_t inputBytes) {
  // With every line shown there is no first pass, and the plan holds no scene; the constructor
  // must return before it reaches for one.
  if (state.curves.hidden == HiddenLines::Shown) return {};
  std::optional<PassProgress> first;
  if (progress != nullptr) first.emplace(*progress, inputBytes, 0, kFirstPassReadShare);
  // Embree holds its thread count as oneTBB's limit on the whole process
  // while its device lives, the second pass included: on several threads
  // it is the run's, its N workers and the reader, or it would leave a
  // worker idle.
  const unsigned threads = state.threads == 1 ? 1 : CurveThreads(state.threads) + 1;
  // The ray kernel's errors are caught here, around the building of the scene, and end the run
  // with a message that names the input.
  try {
    HiddenLinePlan plan = GatherOccluders(state.params, tolerance, inputName, state.curves.maxEntities,
                                          first ? &*first : nullptr, threads);
    // The scene built: the first pass's end.
    if (progress != nullptr) {
      // Building the scene reads no bytes, so its share of the progress is reported in one step
      // when it is done.
      progress->OnRead(static_cast<std::uint64_t>(kFirstPassShare * static_cast<Real>(inputBytes)));
    }
    return plan;
  } catch (const visibility::KernelError& error) {
    UnrecoverableErrorStop(kFailureRayKernel, {"linee nascoste", inputName, 0, error.what()});
  }
}

// The whole first pass runs inside the initialiser of plan_, before the body: by the time the
// stage is set up here, the input has been read once and the scene built.
HiddenLineRun::HiddenLineRun(const WorkingState& state, Real tolerance, const std::string& inputName,
                             CurveStage& stage, dxf::ReadProgress* progress, std::uint64_t inputBytes)
    : outer_(progress),
      plan_(Gather(state, tolerance, inputName, progress, inputBytes)),
      mode_(state.curves.hidden),
      angle_(tolerance / state.params.radius),
      aim_(state.aim),
      centre_(state.params.centre) {
  if (mode_ == HiddenLines::Shown) return;
  // Starts where the first pass's report ended and runs to the end.
  if (progress != nullptr) second_.emplace(*progress, inputBytes, kFirstPassShare, 1);
  view_.emplace(state.params, tolerance);
  const FieldOfView& field = state.curves.fieldOfView;
  if (field.on) view_->SetField(field.horizontal, field.vertical);
  // The field of view has to be set on the view before this. The stage gets a pointer to filter_
  // and a lambda holding `this`, so the run must stay in place for as long as the stage uses them.
  filter_.emplace(*plan_.scene, *view_, mode_, angle_, plan_.r12);
  filter_->SetAim(aim_, centre_);
  stage.SetFaces(FaceOutput::Outline);
  // On several threads, each worker splits with a filter of its own, on
  // the one scene, which it only reads.
  stage.SetPlacedFilter(&*filter_, [this] { return std::unique_ptr<PlacedFilter>(MakeFilter()); });
  tables_.emplace(plan_, state.params.radius, stage);
  // In the other mode no hidden line is written, so no layer or linetype is added either.
  if (mode_ == HiddenLines::OnLayers) tables_->Plan(plan_);
}

// Must build the filter with the same arguments and aim as filter_ in the constructor, or the
// result would depend on which worker took an entity. The scene in plan_ is shared and must
// outlive the filters.
std::unique_ptr<HiddenLineFilter> HiddenLineRun::MakeFilter() const {
  auto filter = std::make_unique<HiddenLineFilter>(*plan_.scene, *view_, mode_, angle_, plan_.r12);
  filter->SetAim(aim_, centre_);
  return filter;
}

}  // namespace quilmora
