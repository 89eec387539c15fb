// Geometry_acceleration_degree: how much work a caller lets the engine spend
// on accelerators of a geometry that will be tested many times.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

/// 0, 1 or 2: the raster accelerator grows with the degree (1024, 16384 and
/// 262144 cells); other values are rejected by the accelerator builders.
enum Geometry_acceleration_degree : int {
  acceleration_mild = 0,
  acceleration_medium = 1,
  acceleration_high = 2,
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
