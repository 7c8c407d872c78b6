// The aim against a model turned beforehand: for a table of aims and every
// kind, the run with the aim on a model equals the run without one on the
// same model turned by a rotation built here (a product of quaternions,
// not the view frame's code): the same text in the default mode but for
// the last of its six decimals, the same picture within the tolerance in
// curve mode (where the cuts may fall elsewhere; there an ellipse too, its
// axis and extrusion turned).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "curves/view_map.h"
#include "geometry/aim.h"
#include "run/run_pipeline.h"
#include "run_fixture.h"

namespace quilmora::testing {
namespace {

// A rotation as a unit quaternion (w, x, y, z), right-handed about its axis.
struct Quaternion {
  Real w, x, y, z;
  static Quaternion About(const Point3& axis, Real degrees) {
    const Real half = degrees * std::numbers::pi_v<Real> / 360;
    const Real s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
  }
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
  }
  Point3 Rotate(const Point3& v) const {
    const Quaternion turned = *this * Quaternion{0, v.x, v.y, v.z} * Quaternion{w, -x, -y, -z};
    return {turned.x, turned.y, turned.z};
  }
};

// The eye's own frame into the world: rolled about its line of sight (+Y,
// the up direction towards the right, +X), pitched about its right (+X,
// the line of sight upwards), then turned about the vertical from +Y
// towards +X (a compass heading, clockwise seen from above).
Quaternion ViewToWorld(Real yaw, Real pitch, Real roll) {
  return Quaternion::About({0, 0, 1}, -yaw) * Quaternion::About({1, 0, 0}, pitch) *
         Quaternion::About({0, 1, 0}, roll);
}

constexpr Point3 kCentre{1, -2, 0.5L};
constexpr Real kRadius = 2;

// What the eye sees, as offsets from the centre in its own frame (X right,
// Y ahead, Z up): lines, one of them crossing the eye's plane, a face and a
// 3D polyline.
const std::vector<std::pair<Point3, Point3>> kLines = {
    {{-4, 5, -2}, {5, 8, 3}}, {{-6, 3, 4}, {6, 9, -4}}, {{2, -3, 1}, {-1, 6, 2}}, {{0.5L, 4, -3}, {0.5L, 12, -3}}};
const std::vector<Point3> kFace = {{-3, 6, -1}, {3, 6, -1}, {3, 10, 2}, {-3, 10, 2}};
const std::vector<Point3> kPolyline = {{-5, 4, 0}, {-2, 7, 3}, {1, 5, -3}, {4, 11, 1}};

std::string Number(Real value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21Lg", value);
  return text;
}

// An ellipse facing the eye, its centre's offset, its major axis and its
// extrusion in the eye's frame: in curve mode its axes and extrusion turn
// with the aim.
constexpr Point3 kEllipseCentre{0, 8, 1};
constexpr Point3 kEllipseMajor{3, 0, 1};
constexpr Point3 kEllipseNormal{0, -1, 0};

// The model with every point given by `place` from its offset in the eye's
// frame, and with `turn` giving the directions of an ellipse when asked
// for (curve mode only: the default mode projects its axis as a point).
template <typename Place, typename Turn>
std::string ModelOf(Place place, Turn turn, bool ellipse) {
  std::vector<std::pair<int, std::string>> pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
  const auto point = [&](int code, const Point3& offset) {
    const Point3 p = place(offset);
    pairs.insert(pairs.end(), {{code, Number(p.x)}, {code + 10, Number(p.y)}, {code + 20, Number(p.z)}});
  };
  for (const auto& [a, b] : kLines) {
    pairs.insert(pairs.end(), {{0, "LINE"}, {8, "0"}});
    point(10, a);
    point(11, b);
  }
  pairs.insert(pairs.end(), {{0, "3DFACE"}, {8, "0"}});
  for (int i = 0; i < 4; ++i) point(10 + i, kFace[static_cast<std::size_t>(i)]);
  // The polyline's own point too: the default mode projects every group.
  pairs.insert(pairs.end(), {{0, "POLYLINE"}, {8, "0"}, {66, "1"}});
  point(10, {0, 5, 0});
  pairs.push_back({70, "8"});
  for (const Point3& v : kPolyline) {
    pairs.insert(pairs.end(), {{0, "VERTEX"}, {8, "0"}});
    point(10, v);
    pairs.push_back({70, "32"});
  }
  pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "0"}});
  if (ellipse) {
    const auto vector = [&](int code, const Point3& v) {
      const Point3 d = turn(v);
      pairs.insert(pairs.end(), {{code, Number(d.x)}, {code + 10, Number(d.y)}, {code + 20, Number(d.z)}});
    };
    pairs.insert(pairs.end(), {{0, "ELLIPSE"}, {8, "0"}});
    point(10, kEllipseCentre);
    vector(11, kEllipseMajor);
    vector(210, kEllipseNormal);
    pairs.insert(pairs.end(), {{40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}});
  }
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\r\n" + value + "\r\n";
  return text;
}

struct AimRow {
  const char* name;
  Real yaw, pitch, roll;
  bool byTarget;  // the aim given as the point straight ahead
};

const AimRow kAims[] = {
    {"Yaw", 30, 0, 0, false},
    {"YawBehind", -120, 0, 0, false},
    {"PitchUp", 0, 40, 0, false},
    {"PitchDown", 0, -25, 0, false},
    {"Roll", 0, 0, 30, false},
    {"RollUpsideDown", 0, 0, -150, false},
    {"YawAndPitch", 60, 20, 0, false},
    {"AllThree", -35, 15, 70, false},
    {"StraightUp", 20, 90, 0, false},
    {"StraightDownRolled", 0, -90, 45, false},
    {"Target", 130, -10, 15, true},
};

using Case = std::tuple<AimRow, int, bool>;  // the aim, the kind, curve mode

class AimDifferentialTest : public RunTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The output of the model given by `place`, with `aim`.
  std::string RunOn(const std::string& model, const ViewAim& aim) {
    UseModel(model);
    state_.aim = aim;
    Run();
    return Output();
  }
};

// A run's output as polylines of picture points: each LINE, each 3D
// POLYLINE's vertices.
std::vector<std::vector<Point3>> Polylines(const std::vector<std::string>& lines) {
  std::vector<std::vector<Point3>> runs;
  bool inEntities = false;
  std::string type;
  Point3 first, second;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const int code = std::stoi(lines[i]);
    const std::string& value = lines[i + 1];
    if (code == 2 && value == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (code == 0) {
      if (type == "LINE") runs.push_back({first, second});
      if (type == "VERTEX") runs.back().push_back(first);
      if (value == "POLYLINE") runs.emplace_back();
      type = value;
      continue;
    }
    Real* target = nullptr;
    switch (code) {
      case 10: target = &first.x; break;
      case 20: target = &first.y; break;
      case 30: target = &first.z; break;
      case 11: target = &second.x; break;
      case 21: target = &second.y; break;
      case 31: target = &second.z; break;
      default: break;
    }
    if (target != nullptr) *target = std::stold(value);
  }
  return runs;
}

// The farthest any vertex of `from` lies from the picture of `to`, in the
// picture's plane.
Real FarthestVertex(const std::vector<std::vector<Point3>>& from, const std::vector<std::vector<Point3>>& to) {
  Real farthest = 0;
  for (const auto& run : from) {
    for (const Point3& p : run) {
      Real nearest = INFINITY;
      for (const auto& other : to) {
        for (std::size_t i = 0; i + 1 < other.size(); ++i) {
          nearest = std::min(nearest, curves::PictureDistance(p, other[i], other[i + 1]));
        }
      }
      farthest = std::max(farthest, nearest);
    }
  }
  return farthest;
}

TEST_P(AimDifferentialTest, TheAimIsTheModelTurnedBeforehand) {
  const auto& [row, kind, curves] = GetParam();
  state_.params = {kCentre, kRadius, static_cast<ProjectionKind>(kind)};
  state_.curves.on = curves;
  const Quaternion toWorld = ViewToWorld(row.yaw, row.pitch, row.roll);
  ViewAim aim{row.yaw, row.pitch, row.roll};
  if (row.byTarget) {
    const Point3 ahead = toWorld.Rotate({0, 7, 0});
    const std::optional<ViewAim> towards =
        AimTowards(kCentre, {kCentre.x + ahead.x, kCentre.y + ahead.y, kCentre.z + ahead.z}, row.roll);
    ASSERT_TRUE(towards.has_value());
    aim = *towards;
  }
  // Aimed at the model in the world, and straight along +Y at the model
  // as the eye sees it.
  const std::vector<std::string> aimed = CrLfLines(RunOn(
      ModelOf(
          [&](const Point3& offset) {
            const Point3 d = toWorld.Rotate(offset);
            return Point3{kCentre.x + d.x, kCentre.y + d.y, kCentre.z + d.z};
          },
          [&](const Point3& v) { return toWorld.Rotate(v); }, curves),
      aim));
  const std::vector<std::string> seen = CrLfLines(RunOn(
      ModelOf([](const Point3& offset) {
        return Point3{kCentre.x + offset.x, kCentre.y + offset.y, kCentre.z + offset.z};
      }, [](const Point3& v) { return v; }, curves),
      {}));

  if (!curves) {
    // Line by line: the same tags, the numbers within one unit of their
    // sixth decimal.
    ASSERT_EQ(aimed.size(), seen.size());
    for (std::size_t i = 0; i < aimed.size(); ++i) {
      if (aimed[i] == seen[i]) continue;
      char* end = nullptr;
      const Real a = std::strtold(aimed[i].c_str(), &end);
      ASSERT_TRUE(end != aimed[i].c_str() && *end == '\0') << "line " << i + 1 << ": " << aimed[i] << " / " << seen[i];
      EXPECT_NEAR(a, std::stold(seen[i]), 1.0001e-6L) << "line " << i + 1;
    }
    return;
  }
  // As geometry: every vertex of either picture on the other within the
  // tolerance (both follow the one exact picture within it).
  const auto a = Polylines(aimed);
  const auto b = Polylines(seen);
  std::size_t vertices = 0;
  for (const auto& run : b) vertices += run.size();
  EXPECT_GT(vertices, 0u);
  const Real tolerance = curves::ViewMap::DefaultTolerance(kRadius);
  EXPECT_LE(FarthestVertex(a, b), 2 * tolerance);
  EXPECT_LE(FarthestVertex(b, a), 2 * tolerance);
}

// The listing, in both modes, shows each point as read (the model's, in
// the world) and as projected (the point turned into the view frame: the
// same as the unaimed run on the turned model writes).
class AimListingTest : public RunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AimListingTest, EachPointAsReadAndAsProjected) {
  state_.params = {kCentre, kRadius, 9};
  state_.curves.on = GetParam();
  state_.pointListing = true;
  const AimRow& row = kAims[7];
  const Quaternion toWorld = ViewToWorld(row.yaw, row.pitch, row.roll);
  std::vector<Point3> read;
  const auto listing = [&](const std::string& model, const ViewAim& aim) {
    UseModel(model);
    state_.aim = aim;
    Run();
    return CrLfLines(ReadWholeFile(std::string(state_.listingName.fileName())));
  };
  const auto same = [](const Point3& v) { return v; };
  const std::vector<std::string> aimed = listing(ModelOf(
                                                     [&](const Point3& offset) {
                                                       const Point3 d = toWorld.Rotate(offset);
                                                       read.push_back({kCentre.x + d.x, kCentre.y + d.y, kCentre.z + d.z});
                                                       return read.back();
                                                     },
                                                     same, false),
                                                 {row.yaw, row.pitch, row.roll});
  const std::vector<std::string> seen = listing(
      ModelOf([](const Point3& o) { return Point3{kCentre.x + o.x, kCentre.y + o.y, kCentre.z + o.z}; }, same, false),
      {});
  ASSERT_EQ(aimed.size(), seen.size());
  std::size_t point = 0;
  for (std::size_t i = 0; i < aimed.size(); ++i) {
    // A point's line: its number, the point as read, the point written.
    std::istringstream a(aimed[i]), b(seen[i]);
    long number = 0, other = 0;
    Real va[6], vb[6];
    if (!(a >> number) || !(b >> other) || number != static_cast<long>(point) + 1) continue;
    for (int k = 0; k < 6; ++k) {
      ASSERT_TRUE(a >> va[k]) << aimed[i];
      ASSERT_TRUE(b >> vb[k]) << seen[i];
    }
    ASSERT_LT(point, read.size());
    const Point3& p = read[point++];
    EXPECT_NEAR(va[0], p.x, 0.0005L) << aimed[i];
    EXPECT_NEAR(va[1], p.y, 0.0005L) << aimed[i];
    EXPECT_NEAR(va[2], p.z, 0.0005L) << aimed[i];
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(va[k], vb[k], 0.0011L) << aimed[i] << " / " << seen[i];
  }
  EXPECT_EQ(point, read.size());
}

INSTANTIATE_TEST_SUITE_P(BothModes, AimListingTest, ::testing::Bool());

// What curve mode copies unchanged stays where it was with an aim too:
// paper space is no part of the view, and a raster cannot follow it.
TEST_F(RunTest, WhatCurveModeCopiesUnchangedIsNotTurned) {
  state_.params = {kCentre, kRadius, 2};
  state_.curves.on = true;
  state_.aim = {40, 20, 10};
  const std::string paperLine = "0\r\nLINE\r\n8\r\n0\r\n67\r\n1\r\n10\r\n1.5\r\n20\r\n7.25\r\n30\r\n-2\r\n"
                                "11\r\n3\r\n21\r\n9\r\n31\r\n4\r\n";
  const std::string image = "0\r\nIMAGE\r\n8\r\n0\r\n10\r\n2\r\n20\r\n6\r\n30\r\n1\r\n11\r\n0.5\r\n21\r\n0\r\n31\r\n0\r\n"
                            "12\r\n0\r\n22\r\n0.5\r\n32\r\n0\r\n";
  UseModel("0\r\nSECTION\r\n2\r\nENTITIES\r\n" + paperLine + image + "0\r\nENDSEC\r\n0\r\nEOF\r\n");
  Run();
  const std::vector<std::string> lines = OutputLines();
  const auto valuesAfter = [&](const std::string& type) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
      if (lines[i] != "0" || lines[i + 1] != type) continue;
      for (std::size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2) {
        const int code = std::stoi(lines[j]);
        if (code >= 10 && code <= 32) values.push_back(lines[j + 1]);
      }
    }
    return values;
  };
  const auto numbers = [](const std::vector<std::string>& texts) {
    std::vector<Real> out;
    for (const std::string& text : texts) out.push_back(std::stold(text));
    return out;
  };
  EXPECT_EQ(numbers(valuesAfter("LINE")), (std::vector<Real>{1.5L, 7.25L, -2, 3, 9, 4}));
  EXPECT_EQ(numbers(valuesAfter("IMAGE")), (std::vector<Real>{2, 6, 1, 0.5L, 0, 0, 0, 0.5L, 0}));
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<0>(info.param).name) + "Kind" + std::to_string(std::get<1>(info.param)) +
         (std::get<2>(info.param) ? "Curves" : "Points");
}

INSTANTIATE_TEST_SUITE_P(Table, AimDifferentialTest,
                         ::testing::Combine(::testing::ValuesIn(kAims), ::testing::Range(1, 13), ::testing::Bool()),
                         CaseName);

}  // namespace
}  // namespace quilmora::testing
