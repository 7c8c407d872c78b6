#pragma once

// The corners of a 3DFACE, a SOLID or a TRACE (groups 10 to 13), one rule
// for the curve stage and the picture: the first three are needed, a
// missing fourth is the third (a triangle); a SOLID's and a TRACE's go
// round the outline in the order 1, 2, 4, 3.

namespace quilmora::entities {

// `read`: bit k set when corner k (group 10 + k) was read.
constexpr bool HasFaceCorners(unsigned read) { return (read & 7u) == 7u; }
// The corner read that stands for corner `k`.
constexpr int FaceCorner(unsigned read, int k) { return k == 3 && (read & 8u) == 0 ? 2 : k; }
// The corners of a SOLID round its outline.
inline constexpr int kSolidOutline[4] = {0, 1, 3, 2};

}  // namespace quilmora::entities
