#pragma once

// The reference rows of the twelve kinds, in one table: each row is a point
// projected with a kind, a centre and a radius, and the image it must give.
// The family tests run the rows of their family through the family's own
// operation, the projection test runs every row through ProjectPoint; the
// edge cases peculiar to a family stay with that family.

#include <algorithm>
#include <array>
#include <vector>

#include "geometry/projection.h"
#include "point_expect.h"

namespace quilmora::testing {

inline constexpr ProjectionCase kReferenceRows[] = {
    // Centre (0, 0, 0), radius 1, point (1, 2, 3): the reference point of every kind.
    {"Unit1", 1, kOrigin, 1, {1, 2, 3}, {0.267261L, 0.534522L, 0.801784L}, kTableTolerance},
    {"Unit2", 2, kOrigin, 1, {1, 2, 3}, {0.348331L, 0.534522L, 1.044994L}, kTableTolerance},
    {"Unit3", 3, kOrigin, 1, {1, 2, 3}, {0.447214L, 0.894427L, 1.341641L}, kTableTolerance},
    {"Unit4", 4, kOrigin, 1, {1, 2, 3}, {0.472136L, 0.894427L, 1.416408L}, kTableTolerance},
    {"Unit5", 5, kOrigin, 1, {1, 2, 3}, {0.463648L, 0.894427L, 1.341641L}, kTableTolerance},
    {"Unit6", 6, kOrigin, 1, {1, 2, 3}, {0.277350L, 0.554700L, 0.832050L}, kTableTolerance},
    {"Unit7", 7, kOrigin, 1, {1, 2, 3}, {0.356789L, 0.554700L, 1.070368L}, kTableTolerance},
    {"Unit8", 8, kOrigin, 1, {1, 2, 3}, {0.277350L, 0.554700L, 0.982794L}, kTableTolerance},
    {"Unit9", 9, kOrigin, 1, {1, 2, 3}, {0.447214L, 0.894427L, 0.832050L}, kTableTolerance},
    {"Unit10", 10, kOrigin, 1, {1, 2, 3}, {0.472136L, 0.894427L, 1.070368L}, kTableTolerance},
    {"Unit11", 11, kOrigin, 1, {1, 2, 3}, {0.459506L, 0.894427L, 0.943716L}, kTableTolerance},
    {"Unit12", 12, kOrigin, 1, {1, 2, 3}, {0.463648L, 0.894427L, 0.982794L}, kTableTolerance},
    // An offset centre and another radius.
    {"Offset1", 1, kOffsetCentre, 2.5L, {4, 6, -3}, {1.812296L, 0.166121L, -0.447678L}, kTableTolerance},
    {"Offset2", 2, kOffsetCentre, 2.5L, {4, 6, -3}, {1.870418L, 0.166121L, -0.515488L}, kTableTolerance},
    {"Offset3", 3, kOffsetCentre, 2.5L, {4, 6, -3}, {1.877809L, 0.340823L, -0.524110L}, kTableTolerance},
    {"Offset4", 4, kOffsetCentre, 2.5L, {4, 6, -3}, {1.906673L, 0.340823L, -0.557785L}, kTableTolerance},
    {"Offset5", 5, kOffsetCentre, 2.5L, {4, 6, -3}, {1.896927L, 0.340823L, -0.524110L}, kTableTolerance},
    {"Offset6", 6, kOffsetCentre, 2.5L, {4, 6, -3}, {1.858898L, 0.290393L, -0.502047L}, kTableTolerance},
    {"Offset7", 7, kOffsetCentre, 2.5L, {4, 6, -3}, {1.896479L, 0.290393L, -0.545892L}, kTableTolerance},
    {"Offset8", 8, kOffsetCentre, 2.5L, {4, 6, -3}, {1.858898L, 0.290393L, -0.531026L}, kTableTolerance},
    {"Offset9", 9, kOffsetCentre, 2.5L, {4, 6, -3}, {1.877809L, 0.340823L, -0.502047L}, kTableTolerance},
    {"Offset10", 10, kOffsetCentre, 2.5L, {4, 6, -3}, {1.906673L, 0.340823L, -0.545892L}, kTableTolerance},
    {"Offset11", 11, kOffsetCentre, 2.5L, {4, 6, -3}, {1.892124L, 0.340823L, -0.523735L}, kTableTolerance},
    {"Offset12", 12, kOffsetCentre, 2.5L, {4, 6, -3}, {1.896927L, 0.340823L, -0.531026L}, kTableTolerance},
    // To the left and below the centre.
    {"Left1", 1, kOrigin, 1, {-2, 5, -1}, {-0.365148L, 0.912871L, -0.182574L}, kTableTolerance},
    {"Left2", 2, kOrigin, 1, {-2, 5, -1}, {-0.381780L, 0.912871L, -0.190890L}, kTableTolerance},
    {"Left3", 3, kOrigin, 1, {-2, 5, -1}, {-0.371391L, 0.928477L, -0.185695L}, kTableTolerance},
    {"Left4", 4, kOrigin, 1, {-2, 5, -1}, {-0.385165L, 0.928477L, -0.192582L}, kTableTolerance},
    {"Left5", 5, kOrigin, 1, {-2, 5, -1}, {-0.380506L, 0.928477L, -0.185695L}, kTableTolerance},
    {"Left6", 6, kOrigin, 1, {-2, 5, -1}, {-0.392232L, 0.980581L, -0.196116L}, kTableTolerance},
    {"Left7", 7, kOrigin, 1, {-2, 5, -1}, {-0.396078L, 0.980581L, -0.198039L}, kTableTolerance},
    {"Left8", 8, kOrigin, 1, {-2, 5, -1}, {-0.392232L, 0.980581L, -0.197396L}, kTableTolerance},
    {"Left9", 9, kOrigin, 1, {-2, 5, -1}, {-0.371391L, 0.928477L, -0.196116L}, kTableTolerance},
    {"Left10", 10, kOrigin, 1, {-2, 5, -1}, {-0.385165L, 0.928477L, -0.198039L}, kTableTolerance},
    {"Left11", 11, kOrigin, 1, {-2, 5, -1}, {-0.378215L, 0.928477L, -0.197075L}, kTableTolerance},
    {"Left12", 12, kOrigin, 1, {-2, 5, -1}, {-0.380506L, 0.928477L, -0.197396L}, kTableTolerance},
    // A point on the sphere is its own orthographic image.
    {"OnSphere1", 1, {10, 10, 10}, 5, {13, 14, 10}, {13, 14, 10}, 0},
    {"OnSphere2", 2, {10, 10, 10}, 5, {13, 14, 10}, {13.333333L, 14, 10}, kTableTolerance},
    {"Plan1", 1, kOrigin, 1, {3, 4, 0}, {0.6L, 0.8L, 0}, kTableTolerance},
    {"Plan2", 2, kOrigin, 1, {3, 4, 0}, {0.666667L, 0.8L, 0}, kTableTolerance},
    // 45 degrees in plan and in elevation: the four second stages of the
    // circles side by side.
    {"Plan45_9", 9, kOrigin, 1, {1, 1, 0}, {0.707107L, 0.707107L, 0}, kTableTolerance},
    {"Plan45_10", 10, kOrigin, 1, {1, 1, 0}, {0.828427L, 0.707107L, 0}, kTableTolerance},
    {"Plan45_11", 11, kOrigin, 1, {1, 1, 0}, {0.765367L, 0.707107L, 0}, kTableTolerance},
    {"Plan45_12", 12, kOrigin, 1, {1, 1, 0}, {0.785398L, 0.707107L, 0}, kTableTolerance},
    {"Elevation45_9", 9, kOrigin, 1, {0, 1, -1}, {0, 1, -0.707107L}, kTableTolerance},
    {"Elevation45_10", 10, kOrigin, 1, {0, 1, -1}, {0, 1, -0.828427L}, kTableTolerance},
    {"Elevation45_11", 11, kOrigin, 1, {0, 1, -1}, {0, 1, -0.765367L}, kTableTolerance},
    {"Elevation45_12", 12, kOrigin, 1, {0, 1, -1}, {0, 1, -0.785398L}, kTableTolerance},
};

// The rows of the kinds one operation computes, in the table's order.
inline std::vector<ProjectionCase> ReferenceRowsOf(ProjectionFamily family) {
  std::vector<ProjectionCase> rows;
  std::copy_if(std::begin(kReferenceRows), std::end(kReferenceRows), std::back_inserter(rows),
               [family](const ProjectionCase& row) { return FindProjectionKind(row.kind)->family == family; });
  return rows;
}

}  // namespace quilmora::testing
