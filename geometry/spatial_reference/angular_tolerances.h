// The angular tolerance of the spatial-reference code: how close, in radians,
// a coordinate may come to a horizon, a pole or a world edge and still count
// as on it, and how thin a polygon may be before it counts as empty there.
// Constants only; any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

// 2e-7 radians (about 1.3 m on the earth's surface); multiply by the degrees
// per radian and the system's one degree to get it in a system's unit.
constexpr double horizon_tolerance_radians = 2e-7;

}  // namespace Geometry
}  // namespace Kaldo_pelltide
