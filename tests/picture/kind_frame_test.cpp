// The frame each kind's formulas bound.

#include "picture/kind_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quilmora::picture {
namespace {

struct FrameRow {
  int kind;
  FrameShape shape;
  double reachPerRadius;
};

class KindFrameTest : public ::testing::TestWithParam<FrameRow> {};

TEST_P(KindFrameTest, ShapeAndReachAboutTheCentresXAndZ) {
  const FrameRow& row = GetParam();
  ProjectionParams params;
  params.kind = static_cast<ProjectionKind>(row.kind);
  params.centre = {3, -7, 11};
  params.radius = 2.5L;
  const std::optional<KindFrame> frame = FrameOfKind(params);
  ASSERT_TRUE(frame) << row.kind;
  EXPECT_EQ(frame->shape, row.shape) << row.kind;
  EXPECT_DOUBLE_EQ(frame->reach, 2.5 * row.reachPerRadius) << row.kind;
  EXPECT_EQ(frame->centreX, 3);
  EXPECT_EQ(frame->centreY, 11);  // the output's Y is the picture's Z
}

constexpr double kHalfPi = std::numbers::pi / 2;

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindFrameTest,
    ::testing::Values(FrameRow{1, FrameShape::Disc, 1}, FrameRow{2, FrameShape::Disc, 2},
                      FrameRow{3, FrameShape::VerticalBand, 1}, FrameRow{4, FrameShape::VerticalBand, 2},
                      FrameRow{5, FrameShape::VerticalBand, kHalfPi}, FrameRow{6, FrameShape::HorizontalBand, 1},
                      FrameRow{7, FrameShape::HorizontalBand, 2}, FrameRow{8, FrameShape::HorizontalBand, kHalfPi},
                      FrameRow{9, FrameShape::Square, 1}, FrameRow{10, FrameShape::Square, 2},
                      FrameRow{11, FrameShape::Square, std::numbers::sqrt2}, FrameRow{12, FrameShape::Square, kHalfPi}));

TEST(KindFrame, NoneOutsideTheTwelve) {
  for (const int kind : {0, 13, -1}) {
    ProjectionParams params;
    params.kind = static_cast<ProjectionKind>(kind);
    EXPECT_FALSE(FrameOfKind(params)) << kind;
  }
}

// Every image of a kind lies in its frame: far-off points in front of the
// centre, in every direction, land inside it (closest to its rim).
TEST(KindFrame, ImagesOfFarPointsLieWithin) {
  for (int kind = 1; kind <= 12; ++kind) {
    ProjectionParams params;
    params.kind = static_cast<ProjectionKind>(kind);
    params.centre = {1, 2, 3};
    params.radius = 4;
    const KindFrame frame = *FrameOfKind(params);
    for (const Point3 far : {Point3{1e6, 2.001L, 3}, Point3{-1e6, 2.001L, 3}, Point3{1, 2.001L, 1e6},
                             Point3{1e6, 2.001L, -1e6}, Point3{5, 100, 9}}) {
      Point3 image;
      ASSERT_TRUE(ProjectPoint(params, far, image));
      const double dx = static_cast<double>(image.x) - frame.centreX, dy = static_cast<double>(image.z) - frame.centreY;
      const double slack = 1e-9 * frame.reach;
      switch (frame.shape) {
        case FrameShape::Disc: EXPECT_LE(std::hypot(dx, dy), frame.reach + slack) << kind; break;
        case FrameShape::VerticalBand: EXPECT_LE(std::fabs(dx), frame.reach + slack) << kind; break;
        case FrameShape::HorizontalBand: EXPECT_LE(std::fabs(dy), frame.reach + slack) << kind; break;
        case FrameShape::Square:
          EXPECT_LE(std::fabs(dx), frame.reach + slack) << kind;
          EXPECT_LE(std::fabs(dy), frame.reach + slack) << kind;
          break;
      }
    }
  }
}

// A band's reach along itself is how far curve mode draws: a point seen 75
// degrees from the band's middle lands no farther than `along` from the
// centre along the band, and towards the band's edges as far as that.
TEST(KindFrame, ABandReachesAlongItselfAsFarAsSeventyFiveDegrees) {
  for (int kind = 3; kind <= 8; ++kind) {
    ProjectionParams params;
    params.kind = static_cast<ProjectionKind>(kind);
    params.centre = {1, 2, 3};
    params.radius = 4;
    const KindFrame frame = *FrameOfKind(params);
    const bool vertical = kind <= 5;
    const double tilt = 75 * std::numbers::pi / 180;
    double farthest = 0;
    for (int step = -89; step <= 89; ++step) {
      const double azimuth = step * std::numbers::pi / 180;
      // Across the axis at `azimuth` from the view, then tilted towards it.
      const double across = std::cos(tilt), up = std::sin(tilt);
      const double side = across * std::sin(azimuth), ahead = across * std::cos(azimuth);
      const Point3 d = vertical ? Point3{side, ahead, up} : Point3{up, ahead, side};
      const Point3 seen{1 + 50 * d.x, 2 + 50 * d.y, 3 + 50 * d.z};
      Point3 image;
      ASSERT_TRUE(ProjectPoint(params, seen, image));
      const double offset = vertical ? static_cast<double>(image.z) - frame.centreY
                                     : static_cast<double>(image.x) - frame.centreX;
      EXPECT_LE(std::fabs(offset), frame.along * (1 + 1e-9)) << kind << " at " << step;
      farthest = std::max(farthest, std::fabs(offset));
    }
    EXPECT_GE(farthest, frame.along * 0.98) << kind;  // 89 degrees off: 98.3 per cent
  }
}

}  // namespace
}  // namespace quilmora::picture

namespace quilmora::picture {
namespace {

// With a field of view the frame is the field's: a direction within the
// field lands within the frame, one on its border on the frame's rim
// (across the band, or on the square's sides).
struct FieldFrameRow {
  int kind;
  double horizontal, vertical;
};

void PrintTo(const FieldFrameRow& row, std::ostream* os) {
  *os << "kind " << row.kind << " " << row.horizontal << "," << row.vertical;
}

class FieldFrameTest : public ::testing::TestWithParam<FieldFrameRow> {};

TEST_P(FieldFrameTest, TheFieldsBorderLandsOnTheRim) {
  const FieldFrameRow& row = GetParam();
  ProjectionParams params;
  params.kind = static_cast<ProjectionKind>(row.kind);
  params.centre = {1, 2, 3};
  params.radius = 4;
  const KindFrame frame = *FrameOfKind(params, row.horizontal, row.vertical);
  const ProjectionFamily family = FindProjectionKind(row.kind)->family;
  const double rad = std::numbers::pi / 180;
  // A turn of 180 or more: the eye sees just short of a half turn.
  const double alongBound = 2 * std::atan(100.0) / rad, turnBound = 179.99999;
  const bool alongH = family == ProjectionFamily::HorizontalCylinder;
  const bool alongV = family == ProjectionFamily::VerticalCylinder;
  const double h = std::min(row.horizontal, alongH ? alongBound : turnBound) / 2 * rad;
  const double v = std::min(row.vertical, alongV ? alongBound : turnBound) / 2 * rad;
  // The direction at shares `s` and `t` (-1 to 1) of the field's two
  // half-angles.
  const auto direction = [&](double s, double t) -> Point3 {
    switch (family) {
      case ProjectionFamily::Sphere: {
        const double a = std::fabs(s) * h, turn = t * std::numbers::pi;
        return {std::sin(a) * std::cos(turn), std::cos(a), std::sin(a) * std::sin(turn)};
      }
      case ProjectionFamily::VerticalCylinder:
        return {std::cos(t * v) * std::sin(s * h), std::cos(t * v) * std::cos(s * h), std::sin(t * v)};
      case ProjectionFamily::HorizontalCylinder:
        return {std::sin(s * h), std::cos(s * h) * std::cos(t * v), std::cos(s * h) * std::sin(t * v)};
      case ProjectionFamily::Circles: break;
    }
    return {std::tan(s * h), 1, std::tan(t * v)};
  };
  double rim = 0;
  for (int i = -10; i <= 10; ++i) {
    for (int j = -10; j <= 10; ++j) {
      const Point3 d = direction(i / 10.0, j / 10.0);
      Point3 image;
      ASSERT_TRUE(ProjectPoint(params, {1 + 50 * d.x, 2 + 50 * d.y, 3 + 50 * d.z}, image));
      const double dx = static_cast<double>(image.x) - frame.centreX;
      const double dy = static_cast<double>(image.z) - frame.centreY;
      const double slack = 1e-9 * frame.reach;
      double across = 0;
      switch (frame.shape) {
        case FrameShape::Disc: across = std::hypot(dx, dy) / frame.reach; break;
        case FrameShape::VerticalBand:
          across = std::fabs(dx) / frame.reach;
          EXPECT_LE(std::fabs(dy), frame.along + slack);
          break;
        case FrameShape::HorizontalBand:
          across = std::fabs(dy) / frame.reach;
          EXPECT_LE(std::fabs(dx), frame.along + slack);
          break;
        case FrameShape::Square: across = std::max(std::fabs(dx) / frame.reach, std::fabs(dy) / HalfHeight(frame)); break;
      }
      EXPECT_LE(across, 1 + 1e-9) << i << " " << j;
      rim = std::max(rim, across);
    }
  }
  EXPECT_NEAR(rim, 1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndFields, FieldFrameTest,
    ::testing::Values(FieldFrameRow{1, 90, 90}, FieldFrameRow{2, 150, 10}, FieldFrameRow{3, 120, 60},
                      FieldFrameRow{4, 100, 120}, FieldFrameRow{5, 200, 40}, FieldFrameRow{6, 60, 120},
                      FieldFrameRow{7, 170, 30}, FieldFrameRow{8, 40, 360}, FieldFrameRow{9, 120, 60},
                      FieldFrameRow{10, 60, 150}, FieldFrameRow{11, 90, 170}, FieldFrameRow{12, 179, 20}));

// A run's picture takes its field of view's frame only in curve mode and
// with a field in effect; otherwise the kind's, as before.
TEST(KindFrame, ARunsFrameIsItsFieldsInCurveModeAlone) {
  const ProjectionParams params{{0, 0, 0}, 10, 1};
  const KindFrame whole = *FrameOfKind(params);
  const KindFrame field = *FrameOfKind(params, 90, 90);
  ASSERT_LT(field.reach, whole.reach);
  CurveSettings curves;
  curves.fieldOfView = {true, 90, 90};
  EXPECT_EQ(FrameOfRun(params, curves)->reach, whole.reach) << "default mode";
  curves.on = true;
  EXPECT_EQ(FrameOfRun(params, curves)->reach, field.reach);
  curves.fieldOfView.on = false;
  EXPECT_EQ(FrameOfRun(params, curves)->reach, whole.reach) << "no field";
}

}  // namespace
}  // namespace quilmora::picture
