/*
 * Replaces each path by a line that swings to both sides of it. execute scales the lengths and
 * builds the cursor; the base class's path loop then hands single paths to process_path, which
 * places the walker, picks one construct method and joins the result to the path's end. The
 * construct methods continue from wherever walker_ stands, so a successful walker_.init must come
 * first. In the sine, square and triangle waves one full swing, left and then right, covers about
 * two periods.
 */
#include "cim_rasterizer/carto/operator_wave.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

constexpr Geometry_walker::End_type k_end = Geometry_walker::end_fails;

// The point at distance d left of p along the unit direction (c, s); a
// negative d lies to the right.
Geometry::Point_2D left_of_(const Geometry::Point_2D& p, double c, double s, double d) {
  // With (c, s) = (1, 0) and d = 2 the point (3, 1) moves to (3, 3), which is left only where y
  // points up.
  return Geometry::Point_2D(p.x - d * s, p.y + d * c);
}

void add_vertex_(Geometry::Multi_path& output, const Geometry::Point_2D& p) {
  if (output.get_point_count() == 0) output.start_path(p);
  else output.line_to(p);
}

// A uniform number in [0, 1] from the process-wide sequence.
double uniform_() { return static_cast<double>(lrand48()) / 2147483647.0; }

}  // namespace

std::shared_ptr<Geometry::Geometry_cursor> Operator_wave::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  // Only period and amplitude are lengths and take the units factor; the waveform and seed go
  // through unscaled.
  return std::make_shared<Operator_wave_cursor>(input, properties->get_as_double(0) * units,
                                                properties->get_as_double(1) * units, properties->get_as_integer(2),
                                                properties->get_as_integer(3));
}

Operator_wave_cursor::Operator_wave_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double period,
                                           double amplitude, int waveform, int seed)
    : Path_geometry_cursor(std::move(input), true, true),
      amplitude_(std::fabs(amplitude)),
      period_(std::fabs(period)),
      waveform_(waveform),
      seed_(seed) {
  // The two equal values add up to 2P, the length of one cycle in the triangle and square loops;
  // they use the absolute period set above.
  pattern_.add_value(period_);
  pattern_.add_value(period_);
}

std::shared_ptr<Geometry::Geometry> Operator_wave_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // The zero tests come first, so the walker is never started with a zero period and
  // construct_smooth_ can divide by period_.
  if (amplitude_ == 0.0 || period_ == 0.0 || !walker_.init(geometry, path_index, pattern_, true))
    return copy_path(*geometry, path_index);
  const double length = geometry->calculate_path_length_2D(path_index);
  std::shared_ptr<Geometry::Multi_path> output;
  if (geometry->get_geometry_type() == Geometry::Geometry::polygon) output = std::make_shared<Geometry::Polygon>();
  else output = std::make_shared<Geometry::Polyline>();
  switch (waveform_) {
    case square:
      construct_square(*output, geometry, path_index);
      break;
    case triangle:
      construct_triangle_(*output);
      break;
    default:
      construct_smooth_(*output, length);
      break;
  }
  // The triangle and square loops add nothing unless a whole cycle fits, and line_to below needs a
  // started path.
  if (output->get_point_count() == 0) output->start_path(geometry->get_xy(geometry->get_path_start(path_index)));
  output->line_to(walker_.get_path_end());
  return output;
}

void Operator_wave_cursor::construct_smooth_(Geometry::Multi_path& output, double path_length) {
  // Rounds to the nearest whole count, at least 1: length 100 with period 30 gives n = 3, dt =
  // 1/49 and a step of 1.875.
  const double n = std::fmax(std::floor(path_length / period_ + 0.5), 1.0);
  const double dt = 1.0 / (16.0 * n + 1.0);
  const double step = period_ / 16.0;
  const double half = amplitude_ / 2.0;
  // The random wave: two phase-shifted waves at the path's frequency and
  // below it, the amplitude itself swelling slowly.
  const bool random_wave = waveform_ == random;
  const double omega = Common::two_pi * n;
  double phi1 = 0.0, phi2 = 0.0, phi3 = 0.0, f1 = 0.0, f3 = 0.0;
  if (random_wave) {
    phi1 = Common::two_pi * uniform_();
    phi2 = Common::two_pi * uniform_();
    phi3 = Common::two_pi * uniform_();
    // Both factors lie between 0.25 and 0.75, so these two waves run slower than omega.
    f1 = 0.75 - 0.5 * uniform_();
    f3 = 0.75 - 0.5 * uniform_();
  }
  Geometry::Point_2D p;
  double c = 1.0, s = 0.0;
  walker_.cur_point_and_angle(p, c, s);
  output.start_path(p);
  double t = 0.0;
  while (walker_.next_point_and_angle(step, p, c, s, k_end)) {
    double d;
    if (random_wave) {
      // The swing varies between 0.7 and 1.3 times half the amplitude.
      const double a = half * (1.0 + 0.3 * std::sin(omega * f1 * t + phi1));
      d = (a * std::sin(omega * t + phi2) + a * std::sin(omega * f3 * t + phi3)) / 2.0;
    } else {
      // As t goes from 0 to 1 this makes n half waves, one for each period.
      d = half * std::sin(Common::pi * n * t);
    }
    output.line_to(left_of_(p, c, s, d));
    t += dt;
  }
}

void Operator_wave_cursor::construct_triangle_(Geometry::Multi_path& output) {
  const double half = amplitude_ / 2.0;
  Geometry::Point_2D p0, p1, p2, p3;
  double c = 1.0, s = 0.0, c1, s1, c2, s2;
  while (walker_.cur_point_and_angle(p0, c, s)) {
    // All three steps must succeed before a vertex is added, so an incomplete cycle leaves no
    // trace. With period 10 and amplitude 4 the vertices lie at 0 (offset 0), 5 (+2) and 15 (-2);
    // p3 at 20 is read again as the next p0.
    if (!walker_.next_point_and_angle(period_ / 2.0, p1, c1, s1, k_end) ||
        !walker_.next_point_and_angle(period_, p2, c2, s2, k_end) ||
        !walker_.next_point_and_angle(period_ / 2.0, p3, c, s, k_end))
      return;
    add_vertex_(output, p0);
    output.line_to(left_of_(p1, c1, s1, half));
    output.line_to(left_of_(p2, c2, s2, -half));
  }
}

void Operator_wave_cursor::construct_square(Geometry::Multi_path& output,
                                            const std::shared_ptr<Geometry::Multi_path>& /*path_geometry*/,
                                            int /*path_index*/) {
  const double half = amplitude_ / 2.0;
  Geometry::Point_2D p0, p1, p2;
  double c0, s0, c1, s1, c2, s2;
  while (walker_.cur_point_and_angle(p0, c0, s0)) {
    if (!walker_.next_point_and_angle(period_, p1, c1, s1, k_end) ||
        !walker_.next_point_and_angle(period_, p2, c2, s2, k_end))
      return;
    // With period 10 and amplitude 4 on a straight line this gives (0, 0), (0, 2), (10, 2), (10,
    // -2) and (20, -2); the next cycle returns to the line at (20, 0).
    add_vertex_(output, p0);
    output.line_to(left_of_(p0, c0, s0, half));
    output.line_to(left_of_(p1, c1, s1, half));
    output.line_to(left_of_(p1, c1, s1, -half));
    output.line_to(left_of_(p2, c2, s2, -half));
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
