// Envelope_3D: the plain axis-aligned 3D box of doubles, empty when xmin is
// NaN; its z range alone is empty when zmin is NaN. A plain value: may be read
// from several threads, written by one.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/point_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Envelope_3D {
  double xmin = std::numeric_limits<double>::quiet_NaN();
  double ymin = 0.0;
  double zmin = std::numeric_limits<double>::quiet_NaN();
  double xmax = 0.0;
  double ymax = 0.0;
  double zmax = 0.0;

  /// The empty box.
  Envelope_3D() = default;

  /// xmin and zmin become NaN, the other bounds 0.
  void set_empty();
  bool is_empty() const { return std::isnan(xmin); }
  void set_empty_z() { zmin = std::numeric_limits<double>::quiet_NaN(); }
  bool is_empty_z() const { return std::isnan(zmin); }
  void set_infinite();

  /// The degenerate box at the point (not normalised).
  void set_coords(const Point_3D& p) { set_coords(p.x, p.y, p.z); }
  void set_coords(double x, double y, double z) {
    xmin = xmax = x;
    ymin = ymax = y;
    zmin = zmax = z;
  }
  /// Stores the bounds, then normalize().
  void set_coords(double xmin_, double ymin_, double zmin_, double xmax_, double ymax_, double zmax_);
  /// The box of sizes w, h, d centred on c, normalised.
  void set_coords(const Point_3D& centre, double w, double h, double d);
  /// Empty when x or y is empty; z may be empty. Normalised.
  void set_coords(const Envelope_1D& x, const Envelope_1D& y, const Envelope_1D& z);

  /// Requires: a non-empty box.
  void merge_ne(double x, double y, double z) {
    if (x < xmin)
      xmin = x;
    else if (x > xmax)
      xmax = x;
    if (y < ymin)
      ymin = y;
    else if (y > ymax)
      ymax = y;
    if (z < zmin)
      zmin = z;
    else if (z > zmax)
      zmax = z;
  }
  void merge_ne(const Point_3D& p) { merge_ne(p.x, p.y, p.z); }
  /// Ignores a point with any NaN coordinate; an empty box becomes the
  /// degenerate box at the point.
  void merge(double x, double y, double z) {
    if (std::isnan(x + y + z)) return;
    if (is_empty())
      set_coords(x, y, z);
    else
      merge_ne(x, y, z);
  }
  void merge(const Point_3D& p) { merge(p.x, p.y, p.z); }
  /// Merges e's two extreme corners, each with the NaN rule above.
  void merge(const Envelope_3D& e) {
    if (e.is_empty()) return;
    merge(e.xmin, e.ymin, e.zmin);
    merge(e.xmax, e.ymax, e.zmax);
  }
  void merge(double x1, double y1, double z1, double x2, double y2, double z2) {
    merge(x1, y1, z1);
    merge(x2, y2, z2);
  }

  /// True when empty, else min <= max on x, y and (unless empty) z.
  bool is_valid() const;
  /// Swaps reversed bounds; a NaN x or y bound empties the box, a NaN zmax the z range.
  void normalize();
  /// Bounding box of n points (as Envelope_2D::set_from_points).
  void set_from_points(const Point_3D* points, int n);
  /// The corners of the zmin face in the 2D corner order, then those at zmax.
  void query_corners(Point_3D out[8]) const;
};

/// Writes [xmin,ymin,zmin,xmax,ymax,zmax] with the stream's formatting.
std::ostream& operator<<(std::ostream& out, const Envelope_3D& e);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
