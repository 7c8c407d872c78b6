#include "visibility/occluder_scene.h"

#include <embree3/rtcore.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quilmora::visibility {
namespace {

struct Vec {
  double x, y, z;
};
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Along(const Vec& a, const Vec& d, double t) { return {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z}; }

// The squared distance from `p` to the triangle a, b, c (the closest point
// by the regions of the triangle's corners and edges).
double TriangleDistance2(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
  const Vec ab = Minus(b, a), ac = Minus(c, a), ap = Minus(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  Vec q;
  if (d1 <= 0 && d2 <= 0) {
    q = a;
  } else {
    const Vec bp = Minus(p, b);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    const Vec cp = Minus(p, c);
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d3 >= 0 && d4 <= d3) {
      q = b;
    } else if (d6 >= 0 && d5 <= d6) {
      q = c;
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      q = Along(a, ab, d1 / (d1 - d3));
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      q = Along(a, ac, d2 / (d2 - d6));
    } else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
      q = Along(b, Minus(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    } else {
      const double sum = va + vb + vc;
      if (!(sum > 0)) {
        q = a;  // no area: its nearest corner is near enough for the filter
      } else {
        const double v = vb / sum, w = vc / sum;
        q = {a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w, a.z + ab.z * v + ac.z * w};
      }
    }
  }
  const Vec d = Minus(p, q);
  return Dot(d, d);
}

// Embree's entry points, loaded with the library at the first scene: a run
// without hidden lines does not map the library at all, and keeps its
// memory.
struct Kernel {
  decltype(&::rtcNewDevice) newDevice = nullptr;
  decltype(&::rtcReleaseDevice) releaseDevice = nullptr;
  decltype(&::rtcGetDeviceError) getDeviceError = nullptr;
  decltype(&::rtcSetDeviceMemoryMonitorFunction) setMemoryMonitor = nullptr;
  decltype(&::rtcNewScene) newScene = nullptr;
  decltype(&::rtcReleaseScene) releaseScene = nullptr;
  decltype(&::rtcSetSceneFlags) setSceneFlags = nullptr;
  decltype(&::rtcSetSceneBuildQuality) setSceneBuildQuality = nullptr;
  decltype(&::rtcCommitScene) commitScene = nullptr;
  decltype(&::rtcNewGeometry) newGeometry = nullptr;
  decltype(&::rtcSetSharedGeometryBuffer) setSharedBuffer = nullptr;
  decltype(&::rtcSetGeometryOccludedFilterFunction) setOccludedFilter = nullptr;
  decltype(&::rtcCommitGeometry) commitGeometry = nullptr;
  decltype(&::rtcAttachGeometry) attachGeometry = nullptr;
  decltype(&::rtcReleaseGeometry) releaseGeometry = nullptr;
  decltype(&::rtcOccluded1) occluded1 = nullptr;
  bool loaded = false;
};

const Kernel& TheKernel() {
  static Kernel kernel;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libembree3.so.3", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    bool all = true;
    const auto take = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
      all = all && entry != nullptr;
    };
    take(kernel.newDevice, "rtcNewDevice");
    take(kernel.releaseDevice, "rtcReleaseDevice");
    take(kernel.getDeviceError, "rtcGetDeviceError");
    take(kernel.setMemoryMonitor, "rtcSetDeviceMemoryMonitorFunction");
    take(kernel.newScene, "rtcNewScene");
    take(kernel.releaseScene, "rtcReleaseScene");
    take(kernel.setSceneFlags, "rtcSetSceneFlags");
    take(kernel.setSceneBuildQuality, "rtcSetSceneBuildQuality");
    take(kernel.commitScene, "rtcCommitScene");
    take(kernel.newGeometry, "rtcNewGeometry");
    take(kernel.setSharedBuffer, "rtcSetSharedGeometryBuffer");
    take(kernel.setOccludedFilter, "rtcSetGeometryOccludedFilterFunction");
    take(kernel.commitGeometry, "rtcCommitGeometry");
    take(kernel.attachGeometry, "rtcAttachGeometry");
    take(kernel.releaseGeometry, "rtcReleaseGeometry");
    take(kernel.occluded1, "rtcOccluded1");
    kernel.loaded = all;
  });
  return kernel;
}

void Check(RTCDevice device) {
  const RTCError error = TheKernel().getDeviceError(device);
  if (error == RTC_ERROR_OUT_OF_MEMORY) throw std::bad_alloc();
  if (error != RTC_ERROR_NONE) {
    throw KernelError("il nucleo di calcolo dei raggi (Embree) ha dato l'errore " +
                      std::to_string(static_cast<int>(error)));
  }
}

Real Length(const Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// The largest coordinate the kernel takes (its FLT_LARGE, 1.844e18), a
// little within.
constexpr float kFarthest = 1e18f;

}  // namespace

// An occlusion ray's context: the point asked about, relative to the eye,
// and how near a triangle may pass it without hiding it.
struct OccluderScene::Query {
  RTCIntersectContext context;
  Vec point;
  double slack2;
  const OccluderScene* scene;
};

OccluderScene::OccluderScene(const Point3& eye, unsigned threads) : eye_(eye) {
  const Kernel& kernel = TheKernel();
  if (!kernel.loaded) {
    throw KernelError("la libreria Embree (libembree3.so.3) non si carica: installare il pacchetto libembree3-3");
  }
  const std::string config = "threads=" + std::to_string(threads);
  device_ = kernel.newDevice(config.c_str());
  if (device_ == nullptr) throw KernelError("il nucleo di calcolo dei raggi (Embree) non si avvia");
  kernel.setMemoryMonitor(device_, &OccluderScene::Monitor, this);
}

OccluderScene::~OccluderScene() {
  if (scene_ != nullptr) TheKernel().releaseScene(scene_);
  TheKernel().releaseDevice(device_);
}

bool OccluderScene::Monitor(void* self, ssize_t bytes, bool) {
  static_cast<OccluderScene*>(self)->builtBytes_ += bytes;
  return true;
}

void OccluderScene::AddTriangle(const Point3& a, const Point3& b, const Point3& c) {
  const Point3 corners[3] = {a, b, c};
  float f[9];
  for (int i = 0; i < 3; ++i) {
    f[3 * i] = static_cast<float>(corners[i].x - eye_.x);
    f[3 * i + 1] = static_cast<float>(corners[i].y - eye_.y);
    f[3 * i + 2] = static_cast<float>(corners[i].z - eye_.z);
  }
  // Beyond what the kernel takes (it refuses rays and corners of more than
  // about 1.8e18 in any coordinate), or of no area in single precision: it
  // could hide nothing.
  for (const float c : f) {
    if (!(std::fabs(c) <= kFarthest)) return;
  }
  const Vec u{double(f[3]) - f[0], double(f[4]) - f[1], double(f[5]) - f[2]};
  const Vec v{double(f[6]) - f[0], double(f[7]) - f[1], double(f[8]) - f[2]};
  const Vec n = Cross(u, v);
  if (!(Dot(n, n) > 0) || !std::isfinite(Dot(n, n))) return;
  const auto first = static_cast<std::uint32_t>(corners_.size() / 3);
  corners_.insert(corners_.end(), f, f + 9);
  indices_.insert(indices_.end(), {first, first + 1, first + 2});
}

void OccluderScene::AddQuad(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  AddTriangle(a, b, c);
  if (!(c == d) && !(d == a)) AddTriangle(a, c, d);
}

void OccluderScene::Build() {
  if (built_) return;
  built_ = true;
  const Kernel& kernel = TheKernel();
  scene_ = kernel.newScene(device_);
  kernel.setSceneFlags(scene_, RTC_SCENE_FLAG_ROBUST);
  kernel.setSceneBuildQuality(scene_, RTC_BUILD_QUALITY_MEDIUM);
  if (!indices_.empty()) {
    // Embree reads the last corner as 16 bytes.
    corners_.push_back(0);
    corners_.shrink_to_fit();
    indices_.shrink_to_fit();
    RTCGeometry geometry = kernel.newGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
    kernel.setSharedBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, corners_.data(), 0,
                           3 * sizeof(float), (corners_.size() - 1) / 3);
    kernel.setSharedBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, indices_.data(), 0,
                           3 * sizeof(std::uint32_t), indices_.size() / 3);
    kernel.setOccludedFilter(geometry, &OccluderScene::Filter);
    kernel.commitGeometry(geometry);
    kernel.attachGeometry(scene_, geometry);
    kernel.releaseGeometry(geometry);
  }
  kernel.commitScene(scene_);
  Check(device_);
}

void OccluderScene::Filter(const RTCFilterFunctionNArguments* args) {
  const auto* query = reinterpret_cast<const Query*>(args->context);
  const OccluderScene& scene = *query->scene;
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] == 0) continue;
    const unsigned prim = RTCHitN_primID(args->hit, args->N, i);
    const std::uint32_t* index = &scene.indices_[3 * static_cast<std::size_t>(prim)];
    Vec c[3];
    for (int k = 0; k < 3; ++k) {
      const float* f = &scene.corners_[3 * static_cast<std::size_t>(index[k])];
      c[k] = {f[0], f[1], f[2]};
    }
    // The point's own surface: it does not hide the point.
    if (TriangleDistance2(query->point, c[0], c[1], c[2]) <= query->slack2) args->valid[i] = 0;
  }
}

bool OccluderScene::Visible(const Point3& p) const {
  std::uint64_t cast = 0;
  const bool visible = Cast(p, cast);
  if (cast != 0) rays_.fetch_add(cast, std::memory_order_relaxed);
  return visible;
}

bool OccluderScene::Cast(const Point3& p, std::uint64_t& cast) const {
  if (scene_ == nullptr || indices_.empty()) return true;
  const Vec d{static_cast<double>(p.x - eye_.x), static_cast<double>(p.y - eye_.y), static_cast<double>(p.z - eye_.z)};
  const double distance = std::sqrt(Dot(d, d));
  if (!(distance > 0) || !std::isfinite(distance)) return true;
  Query query;
  rtcInitIntersectContext(&query.context);
  query.point = d;
  const double slack = static_cast<double>(kSelfShare) * distance;
  query.slack2 = slack * slack;
  query.scene = this;
  // A ray of unit length, so that a point however far stays within what
  // the kernel takes; it ends the share kSelfShare short of the point.
  RTCRay ray;
  ray.org_x = ray.org_y = ray.org_z = 0;
  ray.dir_x = static_cast<float>(d.x / distance);
  ray.dir_y = static_cast<float>(d.y / distance);
  ray.dir_z = static_cast<float>(d.z / distance);
  ray.tnear = 0;
  ray.tfar = static_cast<float>(distance * (1 - static_cast<double>(kSelfShare)));
  ray.time = 0;
  ray.mask = 0xFFFFFFFFu;
  ray.id = 0;
  ray.flags = 0;
  ++cast;
  TheKernel().occluded1(scene_, &query.context, &ray);
  return ray.tfar >= 0;
}

Real ParameterAtAngle(const Point3& eye, const Point3& a, const Point3& b, Real s) {
  if (s <= 0) return 0;
  if (s >= 1) return 1;
  const Point3 da{a.x - eye.x, a.y - eye.y, a.z - eye.z}, db{b.x - eye.x, b.y - eye.y, b.z - eye.z};
  const Real la = Length(da), lb = Length(db);
  if (!(la > 0) || !(lb > 0)) return s;
  const Real cosine = std::clamp((da.x * db.x + da.y * db.y + da.z * db.z) / (la * lb), Real{-1}, Real{1});
  const Real angle = std::acos(cosine);
  if (!(angle > 0)) return s;
  // In the triangle eye, a, b: the point at angle phi from a's direction
  // parts the segment in the ratio la sin(phi) : lb sin(angle - phi).
  const Real near = la * std::sin(s * angle), far = lb * std::sin((1 - s) * angle);
  if (!(near + far > 0)) return s;
  return near / (near + far);
}

void OccluderScene::Split(const Point3& a, const Point3& b, Real sampleAngle, Real angleTolerance,
                          std::vector<Span>& out) const {
  out.clear();
  const auto at = [&](Real t) {
    return Point3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
  };
  // The segment as seen from the eye, once: its ends' distances and the
  // angle between them (double precision: the rays are single).
  const Vec da{static_cast<double>(a.x - eye_.x), static_cast<double>(a.y - eye_.y), static_cast<double>(a.z - eye_.z)};
  const Vec db{static_cast<double>(b.x - eye_.x), static_cast<double>(b.y - eye_.y), static_cast<double>(b.z - eye_.z)};
  const double la = std::sqrt(Dot(da, da)), lb = std::sqrt(Dot(db, db));
  double angle = 0;
  if (la > 0 && lb > 0) angle = std::acos(std::clamp(Dot(da, db) / (la * lb), -1.0, 1.0));
  long pieces = 1;
  if (sampleAngle > 0 && angle > sampleAngle) {
    pieces = static_cast<long>(std::min<double>(std::ceil(angle / static_cast<double>(sampleAngle)), kMostSamples));
  }
  // The parameter at the share `s` of the angle (as ParameterAtAngle).
  const auto parameter = [&](double s) -> Real {
    if (s <= 0) return 0;
    if (s >= 1) return 1;
    if (!(angle > 0)) return s;
    const double near = la * std::sin(s * angle), far = lb * std::sin((1 - s) * angle);
    return near + far > 0 ? near / (near + far) : s;
  };
  const auto push = [&](Real to, bool visible) {
    if (!out.empty() && out.back().visible == visible) {
      out.back().to = to;
      return;
    }
    const Real from = out.empty() ? Real{0} : out.back().to;
    out.push_back({from, to, visible});
  };
  const double tolerance = static_cast<double>(angleTolerance);
  // The rays counted here, told the scene's count once.
  std::uint64_t cast = 0;
  const auto seen = [&](const Point3& p) { return Cast(p, cast); };
  bool before = seen(a);
  double sBefore = 0;
  for (long i = 1; i <= pieces; ++i) {
    const double s = static_cast<double>(i) / static_cast<double>(pieces);
    const bool now = seen(i == pieces ? b : at(parameter(s)));
    if (now != before) {
      // The change lies between sBefore and s: halve until it is within the
      // tolerance.
      double low = sBefore, high = s;
      for (int depth = 0; depth < kDeepest && (high - low) * angle > tolerance; ++depth) {
        const double mid = (low + high) / 2;
        if (seen(at(parameter(mid))) == before) low = mid;
        else high = mid;
      }
      push(parameter((low + high) / 2), before);
    }
    before = now;
    sBefore = s;
  }
  push(1, before);
  out.back().to = 1;
  rays_.fetch_add(cast, std::memory_order_relaxed);
}

}  // namespace quilmora::visibility
