// Envelope_3D operations that are too long to inline.
#include "geometry/core/envelope_3d.h"

#include <ostream>
#include <utility>

namespace Kaldo_pelltide {
namespace Geometry {

// Sets, orders and lists the corners of a 3D box whose emptiness is kept in two places: a NaN xmin
// empties the whole box, a NaN zmin only its z range. The six-bound, centre and interval setters
// end in normalize(), which swaps reversed bounds and turns other NaN bounds into one of those two
// marks. The bounds that carry no mark are reset to 0 here, so they must not be read as
// coordinates without testing for emptiness first.
void Envelope_3D::set_empty() {
  xmin = zmin = std::numeric_limits<double>::quiet_NaN();
  ymin = xmax = ymax = zmax = 0.0;
}

void Envelope_3D::set_infinite() {
  xmin = ymin = zmin = -std::numeric_limits<double>::infinity();
  xmax = ymax = zmax = std::numeric_limits<double>::infinity();
}

void Envelope_3D::set_coords(double xmin_, double ymin_, double zmin_, double xmax_, double ymax_, double zmax_) {
  xmin = xmin_;
  ymin = ymin_;
  zmin = zmin_;
  xmax = xmax_;
  ymax = ymax_;
  zmax = zmax_;
  normalize();
}

void Envelope_3D::set_coords(const Point_3D& centre, double w, double h, double d) {
  xmin = centre.x - w * 0.5;
  xmax = xmin + w;
  ymin = centre.y - 0.5 * h;
  ymax = ymin + h;
  zmin = centre.z - 0.5 * d;
  zmax = zmin + d;
  normalize();
}

void Envelope_3D::set_coords(const Envelope_1D& x, const Envelope_1D& y, const Envelope_1D& z) {
  if (x.is_empty() || y.is_empty()) {
    set_empty();
    return;
  }
  // z is passed on untested: a NaN in it empties only the z range, and the x and y bounds stay
  // usable.
  set_coords(x.vmin, y.vmin, z.vmin, x.vmax, y.vmax, z.vmax);
}

bool Envelope_3D::is_valid() const {
  if (is_empty()) return true;
  return xmax >= xmin && ymax >= ymin && (is_empty_z() || zmax >= zmin);
}

void Envelope_3D::normalize() {
  if (is_empty()) return;
  // A comparison with NaN is false, so a NaN is never swapped into xmin and an empty z range keeps
  // its mark in zmin.
  if (xmin > xmax) std::swap(xmin, xmax);
  if (ymin > ymax) std::swap(ymin, ymax);
  if (zmin > zmax) std::swap(zmin, zmax);
  // One sum tests three bounds at once, because NaN carries through addition. xmin was tested on
  // entry.
  if (std::isnan(xmax + ymin + ymax)) {
    set_empty();
    return;
  }
  if (std::isnan(zmax)) set_empty_z();
}

void Envelope_3D::set_from_points(const Point_3D* points, int n) {
  set_empty();
  int i = 0;
  // Uses the one-point set_coords(), which does not normalise, and repeats it until a point with a
  // usable x has started the box.
  for (; i < n && is_empty(); ++i) set_coords(points[i]);
  for (; i < n; ++i) merge_ne(points[i]);
}

void Envelope_3D::query_corners(Point_3D out[8]) const {
  // With an empty z range the first four corners get a NaN z, while the last four still get the
  // stored zmax.
  const double z[2] = {zmin, zmax};
  for (int face = 0; face < 2; ++face) {
    Point_3D* corner = out + 4 * face;
    corner[0] = Point_3D(xmin, ymin, z[face]);
    corner[1] = Point_3D(xmin, ymax, z[face]);
    corner[2] = Point_3D(xmax, ymax, z[face]);
    corner[3] = Point_3D(xmax, ymin, z[face]);
  }
}

std::ostream& operator<<(std::ostream& out, const Envelope_3D& e) {
  return out << '[' << e.xmin << ',' << e.ymin << ',' << e.zmin << ',' << e.xmax << ',' << e.ymax << ',' << e.zmax
             << ']';
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
