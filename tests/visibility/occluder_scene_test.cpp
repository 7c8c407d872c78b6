// The occluder scene against a reference written here: every sample's ray
// from the eye checked against every triangle with its own ray-triangle
// test, in long double.

#include "visibility/occluder_scene.h"

#include <gtest/gtest.h>

#include "brute_force.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quilmora::visibility {
namespace {

struct Scene {
  std::string name;
  Point3 eye;
  std::vector<Quad> faces;
  std::vector<std::array<Point3, 2>> edges;  // besides the faces' own
};

bool SceneVisible(const Scene& scene, const Point3& p) { return ReferenceVisible(scene.eye, scene.faces, p); }

Quad Rect(Point3 corner, Point3 u, Point3 v) {
  return {corner, Point3{corner.x + u.x, corner.y + u.y, corner.z + u.z},
          Point3{corner.x + u.x + v.x, corner.y + u.y + v.y, corner.z + u.z + v.z},
          Point3{corner.x + v.x, corner.y + v.y, corner.z + v.z}};
}

// The six faces of the box from `low` to `high`.
void AddBox(Scene& scene, const Point3& low, const Point3& high) {
  const Point3 dx{high.x - low.x, 0, 0}, dy{0, high.y - low.y, 0}, dz{0, 0, high.z - low.z};
  const Point3 top{low.x, low.y, high.z}, back{low.x, high.y, low.z}, right{high.x, low.y, low.z};
  scene.faces.push_back(Rect(low, dx, dz));    // front
  scene.faces.push_back(Rect(back, dx, dz));   // back
  scene.faces.push_back(Rect(low, dy, dz));    // left
  scene.faces.push_back(Rect(right, dy, dz));  // right
  scene.faces.push_back(Rect(low, dx, dy));    // bottom
  scene.faces.push_back(Rect(top, dx, dy));    // top
}

Scene BoxBeforeWall() {
  Scene s{"box before a wall", {0, 0, 0}, {}, {}};
  s.faces.push_back(Rect({-5, 10, -5}, {10, 0, 0}, {0, 0, 10}));
  AddBox(s, {-1, 4, -1}, {1, 6, 1});
  s.edges.push_back({Point3{-5, 10, 0}, Point3{5, 10, 0}});      // on the wall, behind the box
  s.edges.push_back({Point3{-5, 12, 0.5L}, Point3{5, 12, 0.5L}});  // behind the wall
  s.edges.push_back({Point3{-6, 8, 0}, Point3{6, 8, 0.3L}});     // between box and wall
  return s;
}

Scene TouchingAndCrossing() {
  Scene s{"faces touching and crossing", {0.3L, -2, 0.7L}, {}, {}};
  // Two faces crossing along x = 0, and a third touching the first at an edge.
  s.faces.push_back(Rect({-3, 6, -2}, {6, 4, 0}, {0, 0, 4}));
  s.faces.push_back(Rect({-3, 10, -2}, {6, -4, 0}, {0, 0, 4}));
  s.faces.push_back(Rect({3, 10, -2}, {2, 0, 0}, {0, 0, 4}));
  s.edges.push_back({Point3{-4, 14, 0}, Point3{6, 14, 1}});
  s.edges.push_back({Point3{0, 8, -2}, Point3{0, 8, 2}});  // the crossing line itself
  return s;
}

Scene GrazingEdge() {
  // A floor seen from just above it, nearly edge-on, and a wall standing on it.
  Scene s{"an edge grazing a face", {0, 0, 0.05L}, {}, {}};
  s.faces.push_back(Rect({-5, 2, 0}, {10, 0, 0}, {0, 20, 0}));
  s.faces.push_back(Rect({-1, 8, 0}, {2, 0, 0}, {0, 0, 1}));
  s.edges.push_back({Point3{-4, 3, 0.0001L}, Point3{4, 21, 0.0001L}});  // just above the floor
  s.edges.push_back({Point3{-4, 3, -0.01L}, Point3{4, 21, -0.01L}});   // just below it
  s.edges.push_back({Point3{-3, 4, 0}, Point3{3, 20, 0}});             // on it, passing the wall
  return s;
}

Scene BehindTheEye() {
  Scene s{"faces behind the eye", {0, 0, 0}, {}, {}};
  s.faces.push_back(Rect({-5, -3, -5}, {10, 0, 0}, {0, 0, 10}));  // wholly behind
  s.faces.push_back(Rect({-5, -4, -1}, {10, 0, 0}, {0, 8, 0}));   // through the eye's plane, below it
  s.faces.push_back(Rect({-1, 3, -1}, {2, 0, 0}, {0, 0, 2}));     // in front
  s.edges.push_back({Point3{-4, 6, 0}, Point3{4, 6, 0.5L}});
  s.edges.push_back({Point3{-4, 2, -2}, Point3{4, 2, -2}});  // below the floor, in front
  s.edges.push_back({Point3{-4, -6, 0}, Point3{4, -6, 0}});  // behind the eye: nothing hides it
  return s;
}

class OccluderSceneTest : public ::testing::TestWithParam<Scene (*)()> {};

TEST_P(OccluderSceneTest, SpansAgreeWithEveryRayAgainstEveryTriangle) {
  const Scene scene = GetParam()();
  OccluderScene occluders(scene.eye);
  for (const Quad& f : scene.faces) occluders.AddQuad(f[0], f[1], f[2], f[3]);
  occluders.Build();
  std::vector<std::array<Point3, 2>> edges = scene.edges;
  for (const Quad& f : scene.faces) {
    for (int k = 0; k < 4; ++k) edges.push_back({f[k], f[(k + 1) % 4]});
  }
  constexpr Real kSample = 0.002L, kTolerance = 1e-4L;
  constexpr int kDense = 3000;
  std::vector<Span> spans;
  long hiddenSeen = 0;
  for (const auto& edge : edges) {
    occluders.Split(edge[0], edge[1], kSample, kTolerance, spans);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().from, 0);
    EXPECT_EQ(spans.back().to, 1);
    for (std::size_t i = 1; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].from, spans[i - 1].to);
      EXPECT_NE(spans[i].visible, spans[i - 1].visible);
    }
    const Point3 da = Sub(edge[0], scene.eye), db = Sub(edge[1], scene.eye);
    const Real angle = std::acos(std::clamp(DotOf(da, db) / (Norm(da) * Norm(db)), Real{-1}, Real{1}));
    // The angle seen from the eye between two points of the edge.
    const auto angleBetween = [&](Real t, Real u) {
      const Point3 p = Sub(Lerp(edge[0], edge[1], t), scene.eye), q = Sub(Lerp(edge[0], edge[1], u), scene.eye);
      return std::acos(std::clamp(DotOf(p, q) / (Norm(p) * Norm(q)), Real{-1}, Real{1}));
    };
    std::size_t span = 0;
    for (int j = 0; j <= kDense; ++j) {
      const Real t = ParameterAtAngle(scene.eye, edge[0], edge[1], static_cast<Real>(j) / kDense);
      while (span + 1 < spans.size() && t > spans[span].to) ++span;
      const bool expected = SceneVisible(scene, Lerp(edge[0], edge[1], t));
      hiddenSeen += expected ? 0 : 1;
      if (spans[span].visible == expected) continue;
      // Only within the tolerance of a change.
      const bool nearChange = (span > 0 && angleBetween(t, spans[span].from) <= 2 * kTolerance) ||
                              (span + 1 < spans.size() && angleBetween(t, spans[span].to) <= 2 * kTolerance);
      EXPECT_TRUE(nearChange) << scene.name << ": edge (" << edge[0].x << ", " << edge[0].y << ", " << edge[0].z
                              << ") to (" << edge[1].x << ", " << edge[1].y << ", " << edge[1].z << ") at t " << t
                              << " is " << (expected ? "seen" : "hidden") << ", angle " << angle;
    }
  }
  EXPECT_GT(hiddenSeen, 0) << scene.name << " hides nothing: it tests nothing";
}

INSTANTIATE_TEST_SUITE_P(Scenes, OccluderSceneTest,
                         ::testing::Values(&BoxBeforeWall, &TouchingAndCrossing, &GrazingEdge, &BehindTheEye));

TEST(OccluderScene, OwnEdgesAndEdgesOnAFaceStayVisible) {
  // A large face far off, seen obliquely: single precision's rounding is
  // largest there.
  const Point3 eye{1000.5L, -2000.25L, 300.125L};
  OccluderScene scene(eye);
  const Quad wall = Rect({-4000, 5000, -3000}, {9000, 3000, 0}, {0, 0, 7000});
  scene.AddQuad(wall[0], wall[1], wall[2], wall[3]);
  scene.Build();
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j <= 20; ++j) EXPECT_TRUE(scene.Visible(Lerp(wall[k], wall[(k + 1) % 4], j / 20.0L)));
  }
  for (int j = 0; j <= 20; ++j) {
    EXPECT_TRUE(scene.Visible(Lerp(wall[0], wall[2], j / 20.0L)));
    // Behind it by a thousandth of the distance: hidden.
    const Point3 on = Lerp(wall[1], wall[3], 0.05L + 0.9L * j / 20.0L);
    const Point3 d = Sub(on, eye);
    const Real share = 1e-3L;
    EXPECT_FALSE(scene.Visible({on.x + share * d.x, on.y + share * d.y, on.z + share * d.z}));
  }
}

TEST(OccluderScene, SplitFindsAChangeWithinTheTolerance) {
  // A thin post in front of a long line: the line's hidden part is where
  // the post's shadow falls, found to within the tolerance.
  const Point3 eye{0, 0, 0};
  OccluderScene scene(eye);
  scene.AddQuad({-0.05L, 5, -1}, {0.05L, 5, -1}, {0.05L, 5, 1}, {-0.05L, 5, 1});
  scene.Build();
  std::vector<Span> spans;
  const Real tolerance = 1e-6L;
  scene.Split({-10, 10, 0}, {10, 10, 0}, 0.01L, tolerance, spans);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans[0].visible);
  EXPECT_FALSE(spans[1].visible);
  // The shadow runs from x = -0.1 to 0.1 on the line: t = 0.495 to 0.505.
  EXPECT_NEAR(spans[1].from, 0.495L, 2 * tolerance * 10 / 20);
  EXPECT_NEAR(spans[1].to, 0.505L, 2 * tolerance * 10 / 20);
}

TEST(OccluderScene, PointsAndFacesBeyondSinglePrecisionAreTakenWithoutFault) {
  // The kernel refuses rays of more than about 1.8e18 in any coordinate:
  // a point that far is asked with a ray of unit length, and a face that
  // far is no occluder.
  OccluderScene scene({0, 0, 0});
  scene.AddQuad({-1, 5, -1}, {1, 5, -1}, {1, 5, 1}, {-1, 5, 1});
  scene.AddTriangle({1e25L, 5, 0}, {1e25L, 6, 0}, {1e25L, 5, 1});
  scene.AddTriangle({-1e19L, 1e19L, -1e19L}, {1e19L, 1e19L, -1e19L}, {0, 1e19L, 1e19L});
  EXPECT_EQ(scene.triangleCount(), 2u);
  scene.Build();
  EXPECT_FALSE(scene.Visible({0, 1e25L, 0}));
  EXPECT_TRUE(scene.Visible({1e30L, 1e25L, 0}));
  EXPECT_TRUE(scene.Visible({0, -1e4000L, 0}));
  EXPECT_FALSE(scene.Visible({0, 1e100L, 0}));
  std::vector<Span> spans;
  scene.Split({-1e20L, 1e20L, 0}, {1e20L, 1e20L, 0}, 0.01L, 1e-4L, spans);
  ASSERT_FALSE(spans.empty());
  EXPECT_TRUE(spans.front().visible);
}

TEST(OccluderScene, AnEmptySceneHidesNothingAndDropsFacesWithoutArea) {
  OccluderScene scene({0, 0, 0});
  scene.AddTriangle({0, 5, 0}, {1, 5, 0}, {2, 5, 0});
  scene.AddTriangle({0, 5, 0}, {0, 5, 0}, {1, 5, 1});
  EXPECT_EQ(scene.triangleCount(), 0u);
  scene.Build();
  std::vector<Span> spans;
  scene.Split({-1, 10, 0}, {1, 10, 0}, 0.01L, 1e-4L, spans);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_TRUE(spans[0].visible);
}

}  // namespace
}  // namespace quilmora::visibility
