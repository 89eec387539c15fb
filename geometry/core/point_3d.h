// Point_3D: a plain point of three doubles, without operations of its own.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

struct Point_3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Point_3D() = default;
  Point_3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
