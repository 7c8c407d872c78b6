// Edges through every kind: each written run stays within the tolerance of
// the exact picture sampled densely, with no more vertices than the bounds
// allow, nothing behind the eye and nothing beyond the cylinders' reach.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "curve_check.h"
#include "curves/edge_chain.h"

namespace quilmora::testing {
namespace {

using curves::EdgeChain;
using curves::ViewMap;

constexpr Point3 kCentre{2, -3, 1};
constexpr Real kRadius = 10;

struct EdgeCase {
  const char* name;
  Point3 a, b;  // relative to the centre
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

constexpr EdgeCase kEdges[] = {
    {"Far", {-50, 200, -10}, {60, 220, 30}},
    {"Near", {-5, 3, -2}, {6, 4, 3}},
    {"AcrossTheView", {-100, 20, 0.5L}, {100, 20, 0.5L}},
    {"AcrossTheViewHigh", {-100, 20, 15}, {100, 20, 15}},
    {"CloseToTheEye", {-10, 0.05L, 0.02L}, {10, 0.05L, 0.02L}},
    {"AlongTheView", {2, 1, 1}, {2, 500, 1}},
    {"CrossingTheEyesPlane", {3, -10, 2}, {-4, 15, -1}},
    {"WhollyBehind", {3, -10, 2}, {-4, -1, -1}},
    {"NearTheVerticalAxis", {0.01L, 0.5L, -40}, {0.01L, 0.5L, 40}},
    {"NearTheHorizontalAxis", {-40, 0.5L, 0.01L}, {40, 0.5L, 0.01L}},
    {"Diagonal", {-30, 2, -30}, {30, 40, 30}},
};

Point3 Offset(const Point3& p) { return {p.x + kCentre.x, p.y + kCentre.y, p.z + kCentre.z}; }

// The runs of one edge in `chain`, and the parts of it that have a picture
// in `parts`; returns how many parts.
std::size_t CutOneEdge(EdgeChain& chain, const ViewMap& view, const Point3& a, const Point3& b,
                       std::array<curves::Interval, 2>& parts) {
  chain.Begin();
  chain.Add(a, b);
  chain.End(false);
  return view.Visible(a, b, parts);
}

class EdgeChainTest : public ::testing::TestWithParam<std::tuple<int, EdgeCase>> {};

TEST_P(EdgeChainTest, RunsStayWithinTheToleranceOfTheExactPicture) {
  const auto& [kind, edge] = GetParam();
  const ProjectionParams params{kCentre, kRadius, static_cast<ProjectionKind>(kind)};
  const Real tolerance = ViewMap::DefaultTolerance(kRadius);
  const ViewMap view(params, tolerance);
  const Point3 a = Offset(edge.a);
  const Point3 b = Offset(edge.b);

  EdgeChain chain(view);
  std::array<curves::Interval, 2> parts;
  const std::size_t visible = CutOneEdge(chain, view, a, b, parts);
  ASSERT_EQ(chain.runCount(), visible);
  if (std::string(edge.name) == "WhollyBehind") {
    EXPECT_EQ(visible, 0u);
  }
  for (std::size_t i = 0; i < visible; ++i) {
    const std::vector<Point3>& run = chain.run(i);
    ASSERT_GE(run.size(), 2u);
    for (std::size_t k = 0; k < run.size(); ++k) {
      const Point3& p = run[k];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      // Within the cylinders' reach along their axis: tan 75 degrees
      // radii, twice that for the stereographic kinds.
      const Real along = (kind == 4 || kind == 7 ? 2 : 1) * kRadius * std::tan(std::numbers::pi_v<Real> * 75 / 180);
      EXPECT_LE(std::fabs(p.x - kCentre.x), along * (1 + 1e-9L));
      EXPECT_LE(std::fabs(p.y - kCentre.z), along * (1 + 1e-9L));
      // In front of the clipping plane: the depth is minus the model's Y.
      EXPECT_LE(p.z, -view.clipY() + 1e-12L * kRadius);
      if (k > 0) {
        EXPECT_FALSE(p.x == run[k - 1].x && p.y == run[k - 1].y && p.z == run[k - 1].z) << "vertex " << k;
      }
    }
    const std::vector<Point3> exact = ExactPicture(view, a, b, parts[i].from, parts[i].to, 20000);
    EXPECT_LE(Straying(exact, run), tolerance) << "run " << i << " of " << run.size() << " vertices";
    const long uniform = UniformVertices(view, a, b, parts[i].from, parts[i].to, tolerance);
    EXPECT_LE(static_cast<long>(run.size()), 2 * uniform + 1) << "uniform cuts need " << uniform;
  }
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndEdges, EdgeChainTest, ::testing::Combine(::testing::Range(1, 13), ::testing::ValuesIn(kEdges)),
    [](const auto& info) {
      return "Kind" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace quilmora::testing

namespace quilmora::testing {
namespace {

// A scene of edges in every direction about the eye, some crossing its
// plane: over the whole scene the runs need no more than 1.5 times the
// vertices of the fewest uniform cuts of each edge.
class SceneTest : public ::testing::TestWithParam<int> {};

TEST_P(SceneTest, FewVerticesOverTheScene) {
  const ProjectionParams params{kCentre, kRadius, static_cast<ProjectionKind>(GetParam())};
  const Real tolerance = ViewMap::DefaultTolerance(kRadius);
  const ViewMap view(params, tolerance);
  EdgeChain chain(view);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Real>(seed >> 8) / (1u << 24) * 2 - 1;  // [-1, 1)
  };
  long written = 0;
  long uniform = 0;
  for (int edge = 0; edge < 60; ++edge) {
    const Real reach = edge < 20 ? 8 : edge < 40 ? 40 : 300;
    const Point3 a = Offset({reach * next(), reach * (next() + 0.8L), reach * next() / 3});
    const Point3 b = Offset({reach * next(), reach * (next() + 0.8L), reach * next() / 3});
    std::array<curves::Interval, 2> parts;
    const std::size_t visible = CutOneEdge(chain, view, a, b, parts);
    ASSERT_EQ(chain.runCount(), visible);
    for (std::size_t i = 0; i < visible; ++i) {
      written += static_cast<long>(chain.run(i).size());
      uniform += UniformVertices(view, a, b, parts[i].from, parts[i].to, tolerance);
    }
  }
  EXPECT_LE(written, uniform * 3 / 2) << written << " vertices, uniform cuts " << uniform;
  RecordProperty("vertices", std::to_string(written) + " of " + std::to_string(uniform) + " uniform");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneTest, ::testing::Range(1, 13),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// A closed chain that crosses the eye's plane is one open run through its
// closing point; seen whole, one closed run without its first point again.
TEST(EdgeChain, ClosedChains) {
  const ViewMap view({kCentre, kRadius, 1}, 0.01L);
  EdgeChain chain(view);
  const Point3 square[4] = {Offset({-5, 5, 0}), Offset({5, 5, 0}), Offset({5, 15, 0}), Offset({-5, 15, 0})};
  chain.Begin();
  for (int i = 0; i < 4; ++i) chain.Add(square[i], square[(i + 1) % 4]);
  chain.End(true);
  ASSERT_EQ(chain.runCount(), 1u);
  EXPECT_TRUE(chain.closedWhole());
  Point3 first;
  ASSERT_TRUE(view.Map(square[0], first));
  EXPECT_EQ(chain.run(0).front().x, first.x);
  EXPECT_FALSE(chain.run(0).back().x == first.x && chain.run(0).back().y == first.y);

  // The first corner behind the eye: one run from the cut on the last edge
  // to the cut on the first.
  const Point3 crossing[4] = {Offset({0, -5, 0}), Offset({5, 5, 0}), Offset({0, 15, 0}), Offset({-5, 5, 0})};
  chain.Begin();
  for (int i = 0; i < 4; ++i) chain.Add(crossing[i], crossing[(i + 1) % 4]);
  chain.End(true);
  ASSERT_EQ(chain.runCount(), 1u);
  EXPECT_FALSE(chain.closedWhole());
  EXPECT_NEAR(static_cast<double>(chain.run(0).front().z), static_cast<double>(-view.clipY()), 1e-9);
  EXPECT_NEAR(static_cast<double>(chain.run(0).back().z), static_cast<double>(-view.clipY()), 1e-9);
}

}  // namespace
}  // namespace quilmora::testing
