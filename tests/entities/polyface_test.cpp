// The one rule of a polyface mesh's vertices and face records, which the
// curve stage and the picture both read by.

#include "entities/polyface.h"

#include <gtest/gtest.h>

namespace quilmora::entities {
namespace {

// Bit 64 decides first: 192 is 128 + 64 and is still a position, while 128 without 64 is a face
// record. Bit 32 changes neither answer.
TEST(Polyface, AVertexIsAPositionAFaceRecordOrNeither) {
  const struct {
    std::int32_t flags;
    PolyfaceVertex role;
  } rows[] = {{192, PolyfaceVertex::Position}, {64, PolyfaceVertex::Position}, {128, PolyfaceVertex::Face},
              {128 | 32, PolyfaceVertex::Face}, {0, PolyfaceVertex::Neither},  {32, PolyfaceVertex::Neither}};
  for (const auto& row : rows) EXPECT_EQ(PolyfaceVertexOf(row.flags), row.role) << row.flags;
}

struct FaceCase {
  const char* name;
  std::int32_t indices[4];
  std::size_t positions;  // read before the record
  bool face;
  int corners;
  // Zero-based, where the record's indices count from 1: index 3 gives position 2. Entries past
  // corners are not compared.
  std::size_t at[4];
  // Bit k stands for a negative index at corner k: -1 and -3 at corners 0 and 2 give 1 | 4 = 5.
  unsigned hidden;
};

// The last row's index is the lowest 32-bit integer, whose magnitude 2147483648 does not fit the
// same type.
const FaceCase kFaces[] = {
    {"Quadrilateral", {1, 2, 3, 4}, 4, true, 4, {0, 1, 2, 3}, 0},
    {"TriangleEndsAtItsZero", {3, 1, 2, 0}, 3, true, 3, {2, 0, 1, 0}, 0},
    {"NegativeIndicesHideTheirEdges", {-1, 2, -3, 4}, 4, true, 4, {0, 1, 2, 3}, 1u | 4u},
    {"TwoCornersAreNoFace", {1, 2, 0, 0}, 4, false, 0, {}, 0},
    {"NoCornerIsNoFace", {0, 1, 2, 3}, 4, false, 0, {}, 0},
    {"ACornerPastThePositionsReadIsNoFace", {1, 2, 5, 0}, 4, false, 0, {}, 0},
    {"APositionNotYetReadIsNoFace", {1, 2, 3, 0}, 2, false, 0, {}, 0},
    {"TheLargestIndexDoesNotOverflow", {1, 2, -2147483647 - 1, 0}, 4, false, 0, {}, 0},
};

TEST(Polyface, FaceRecordsByTheirIndices) {
  for (const FaceCase& c : kFaces) {
    PolyfaceFace face;
    ASSERT_EQ(PolyfaceFaceOf(c.indices, c.positions, face), c.face) << c.name;
    // For a refused record only the return value counts; what face then holds is not checked.
    if (!c.face) continue;
    EXPECT_EQ(face.corners, c.corners) << c.name;
    for (int k = 0; k < c.corners; ++k) EXPECT_EQ(face.position[k], c.at[k]) << c.name << " corner " << k;
    EXPECT_EQ(face.hidden, c.hidden) << c.name;
  }
}

}  // namespace
}  // namespace quilmora::entities
