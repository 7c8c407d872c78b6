#pragma once

// What the eye cannot see: the model's surfaces as triangles (the
// occluders), and for any model point whether the segment from the eye to
// it crosses one of them before it.
//
// The scene runs on Embree's ray-tracing kernel and its BVH. Embree works
// in single precision, so every corner is stored relative to the eye (the
// rounding then grows with the distance from the eye, as the picture's
// own scale does) and the scene is built robust (no ray slips between two
// triangles that share an edge). A query is an occlusion ray (rtcOccluded1)
// from the eye to the point, ending a share kSelfShare of the way short of
// it, with the hits on the point's own surface filtered out: a triangle
// that passes within kSelfShare * (the point's distance from the eye) of
// the point never hides it. So a face's own edges, and edges lying on a
// face, stay visible; a point that far behind a face, or less, counts as
// on it. Faces behind the eye hide nothing: the ray never leaves the
// eye's front.
//
// Embree's library is loaded (dlopen) with the first scene, so that a run
// that asks for no visibility does not map it.
//
// Once built, the scene is only read: its queries (Visible, Split) may run
// on many threads at once (Embree's rtcOccluded1 on a committed scene is
// safe from any thread; each query's context lives on its caller's stack).
// The one thing they change is the ray count, an atomic that a Split adds
// its rays to once, at its end.
//
// Memory: kStoredBytesPerTriangle of its own (three corners of three
// floats, three indices) until it is built, then Embree's BVH besides, which
// the memory monitor counts (builtBytes).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geometry/projection.h"

#include <sys/types.h>

struct RTCDeviceTy;
struct RTCSceneTy;
struct RTCFilterFunctionNArguments;

namespace quilmora::visibility {

// A share [from, to] of a segment's parameter, seen or hidden.
struct Span {
  Real from = 0;
  Real to = 1;
  bool visible = true;
};

// The ray kernel cannot be had or fails (its library missing, a device
// that cannot be made, an error it reports); its text says which, in
// Italian. Exhausted memory is std::bad_alloc instead.
class KernelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OccluderScene {
 public:
  // A triangle within this share of a point's distance from the eye does not
  // hide it.
  static constexpr Real kSelfShare = 1e-5L;
  static constexpr std::size_t kStoredBytesPerTriangle = 9 * sizeof(float) + 3 * sizeof(std::uint32_t);
  // The most samples one segment is tested at, before refinement.
  static constexpr long kMostSamples = 1L << 14;
  // The most bisections where one segment's visibility changes.
  static constexpr int kDeepest = 40;

  // `threads`: how many Embree uses to build the scene (0: as many as the
  // machine has).
  explicit OccluderScene(const Point3& eye, unsigned threads = 1);
  ~OccluderScene();
  OccluderScene(const OccluderScene&) = delete;
  OccluderScene& operator=(const OccluderScene&) = delete;

  const Point3& eye() const { return eye_; }

  // An occluder; one with no area is dropped. Before Build only.
  void AddTriangle(const Point3& a, const Point3& b, const Point3& c);
  // A quadrilateral as two triangles (a triangle when its last two corners
  // are the same).
  void AddQuad(const Point3& a, const Point3& b, const Point3& c, const Point3& d);
  // The scene made ready for queries; once.
  void Build();

  std::size_t triangleCount() const { return indices_.size() / 3; }
  // What Embree holds for the built scene, in bytes.
  std::int64_t builtBytes() const { return builtBytes_.load(); }

  // No occluder lies between the eye and `p`. The eye itself is visible.
  bool Visible(const Point3& p) const;
  // How many rays have been cast, by every thread.
  std::uint64_t rays() const { return rays_.load(std::memory_order_relaxed); }

  // The segment from `a` to `b` in spans of one visibility, in order, from
  // 0 to 1, consecutive spans of different visibility. Sampled at equal
  // angles seen from the eye, `sampleAngle` radians apart (at most
  // kMostSamples pieces); where two neighbouring samples differ, the change
  // is found by bisection to within `angleTolerance` radians. An occluder
  // whose shadow on the segment is narrower than `sampleAngle` seen from the
  // eye may fall between two samples and be missed; anything wider has a
  // sample in it.
  void Split(const Point3& a, const Point3& b, Real sampleAngle, Real angleTolerance, std::vector<Span>& out) const;

 private:
  struct Query;
  static void Filter(const RTCFilterFunctionNArguments* args);
  static bool Monitor(void* self, ssize_t bytes, bool post);
  // Visible, the rays cast added to `cast` (the caller's own count).
  bool Cast(const Point3& p, std::uint64_t& cast) const;

  Point3 eye_;
  RTCDeviceTy* device_ = nullptr;
  RTCSceneTy* scene_ = nullptr;
  std::vector<float> corners_;  // x, y, z relative to the eye; padded for Embree's reads
  std::vector<std::uint32_t> indices_;
  bool built_ = false;
  std::atomic<std::int64_t> builtBytes_{0};
  mutable std::atomic<std::uint64_t> rays_{0};
};

// The point of the segment from `a` to `b` seen from `eye` the share `s` of
// the angle from `a`'s direction to `b`'s, as the segment's parameter.
Real ParameterAtAngle(const Point3& eye, const Point3& a, const Point3& b, Real s);

}  // namespace quilmora::visibility
