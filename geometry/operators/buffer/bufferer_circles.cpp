// Circles, arcs and convex rings of the buffer: every curved piece is a
// circle of radius R around a vertex, or an arc of one, drawn from the unit
// circle template of the call. Rings run clockwise, the area on their right.
#include <cmath>
#include <stdexcept>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/buffer/bufferer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::half_pi;
using Common::two_pi;

// R times the unit left normal of direction d (a zero d throws).
Point_2D left_normal(const Point_2D& d, double r) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length == 0) throw_geometry_exception(Geometry_exception::internal_error);
  return Point_2D(-d.y * r / length, d.x * r / length);
}

}  // namespace

int Bufferer::calc_n_(int minimum) const {
  const int n = max_vertices_in_full_circle_;
  if (deviation_ == 0) return n;
  const double x = 1 - std::fabs(inv_abs_distance_) * deviation_;
  if (x < -1) return std::min(n, minimum);
  const double k = two_pi / std::acos(x) + 0.5;
  if (minimum > k) return minimum;
  return int(std::fmin(double(n), k));
}

void Bufferer::generate_circle_template_() {
  if (!circle_template_.empty()) return;
  const int q = (calc_n_(4) + 3) / 4;
  circle_step_ = half_pi / q;
  if (q & (1 << 29)) throw std::invalid_argument("Bufferer: a circle of the deviation needs too many vertices");
  circle_template_.resize(4 * q);
  const double c = std::cos(circle_step_), s = std::sin(circle_step_);
  double g = 1, h = 0;
  for (int i = 0; i < q; ++i) {
    circle_template_[i] = Point_2D(g, -h);
    circle_template_[q + i] = Point_2D(-h, -g);
    circle_template_[2 * q + i] = Point_2D(-g, h);
    circle_template_[3 * q + i] = Point_2D(h, g);
    const double g2 = g * c - h * s;
    h = h * c + g * s;
    g = g2;
  }
}

void Bufferer::add_circle_(Multi_path_impl& path, const Point& point) {
  const Point_2D c = point.get_xy();
  const double r = abs_distance_;
  // Every vertex of the circle carries the centre's other attributes.
  const bool attributes = point.get_description()->get_attribute_count() > 1;
  Point vertex(point);
  const auto add = [&](bool start, double x, double y) {
    if (attributes) {
      vertex.set_xy(Point_2D(x, y));
      if (start)
        path.start_path(vertex);
      else
        path.line_to(vertex);
    } else if (start) {
      path.start_path(x, y);
    } else {
      path.line_to(x, y);
    }
  };
  if (!circle_template_.empty()) {
    const int n = circle_template_.size();
    for (int k = 0; k < n; ++k) add(k == 0, c.x + r * circle_template_[k].x, c.y + r * circle_template_[k].y);
    path.close_path_with_line();
    return;
  }
  // Without the template: four quadrants, each rotated afresh from (R, 0),
  // so that the recurrence's rounding does not build up around the circle.
  const int q = (calc_n_(4) + 3) / 4;
  const double step = half_pi / q, cs = std::cos(step), sn = std::sin(step);
  path.reserve(path.get_point_count() + 4 * q);
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    double x = r, y = 0;
    for (int i = 0; i < q; ++i) {
      switch (quadrant) {
        case 0:
          add(i == 0, c.x + x, c.y - y);
          break;
        case 1:
          add(false, c.x - y, c.y - x);
          break;
        case 2:
          add(false, c.x - x, c.y + y);
          break;
        default:
          add(false, c.x + y, c.y + x);
          break;
      }
      const double x2 = x * cs - y * sn;
      y = y * cs + x * sn;
      x = x2;
    }
    progress_();
  }
  path.close_path_with_line();
}

void Bufferer::add_join_(Dynamic_array<Point_2D, 10>& path, const Point_2D& center, const Point_2D& from,
                         const Point_2D& to, bool start_new_path, bool finish_with_end) {
  generate_circle_template_();
  const int n = circle_template_.size();
  const double a1 = std::atan2((from.y - center.y) * inv_abs_distance_, (from.x - center.x) * inv_abs_distance_);
  const double a2 = std::atan2((to.y - center.y) * inv_abs_distance_, (to.x - center.x) * inv_abs_distance_);
  // Template positions run clockwise from east.
  double s1 = a1 / circle_step_;
  if (s1 < 0) s1 += n;
  const double l = n - s1;
  double s2 = a2 / circle_step_;
  if (s2 < 0) s2 += n;
  double e = n - s2;
  if (e < l) e += n;
  // A NaN distance or centre has no template positions: no arc points.
  int first = 0, last = -1;
  if (std::isfinite(l) && std::isfinite(e)) {
    first = int(std::ceil(l));
    last = int(e);
  }
  if (start_new_path) path.add(from);
  const auto at = [&](int k) {
    const Point_2D& t = circle_template_[((k % n) + n) % n];
    return Point_2D(center.x + abs_distance_ * t.x, center.y + abs_distance_ * t.y);
  };
  if (Point_2D::distance(at(first), from) < 10 * tolerance_) ++first;
  if (Point_2D::distance(at(last), to) < 10 * tolerance_) --last;
  // The template position of k, stepped instead of reduced each time.
  int slot = ((first % n) + n) % n;
  for (int k = first; k <= last; ++k) {
    const Point_2D& t = circle_template_[slot];
    path.add(Point_2D(center.x + abs_distance_ * t.x, center.y + abs_distance_ * t.y));
    progress_();
    if (++slot == n) slot = 0;
  }
  if (finish_with_end) path.add(to);
}

std::shared_ptr<Polygon> Bufferer::buffer_convex_path_(const Multi_path& multi_path, int path_index) {
  generate_circle_template_();
  auto polygon = std::make_shared<Polygon>(multi_path.get_description());
  auto& out = static_cast<Multi_path_impl&>(*polygon->get_impl_());
  const int start = multi_path.get_path_start(path_index), m = multi_path.get_path_size(path_index);
  out.reserve(m * (circle_template_.size() / 10 + 4));
  const auto vertex = [&](int i) { return multi_path.get_xy(start + i % m); };
  const double r = abs_distance_;
  ring_points_.clear();
  for (int i = 0; i < m; ++i) {
    const Point_2D p0 = vertex(i), p1 = vertex(i + 1), p2 = vertex(i + 2);
    const Point_2D n1 = left_normal(Point_2D(p1.x - p0.x, p1.y - p0.y), r);
    const Point_2D a(p0.x + n1.x, p0.y + n1.y), b(p1.x + n1.x, p1.y + n1.y);
    ring_points_.add(a);
    ring_points_.add(b);
    const Point_2D n2 = left_normal(Point_2D(p2.x - p1.x, p2.y - p1.y), r);
    add_join_(ring_points_, p1, b, Point_2D(p1.x + n2.x, p1.y + n2.y), false, false);
  }
  out.add_path(ring_points_.data(), ring_points_.size(), true);
  return set_weak_simple_(polygon);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
