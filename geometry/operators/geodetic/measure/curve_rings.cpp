#include "geometry/operators/geodetic/measure/curve_rings.h"

#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polygon.h"
#include "projection/geodesy/geodesic_area.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

using Common::half_pi;
using Common::two_pi;

// No edge gets more points than this from densified(), whatever its length.
constexpr int max_edge_points = 1000;

bool at_pole(double y, double unit_factor) { return Projection::Pe_geodesic_area_::at_pole(y * unit_factor); }

// Whether the edge from p to c runs the other way round than its
// coordinates say: it spans more than half a turn, not exactly a whole one,
// and neither end is at a pole.
bool runs_the_other_way(const Point_2D& p, const Point_2D& c, double turn, double unit_factor) {
  const double d = std::fabs(c.x - p.x);
  return d > turn / 2 && d != turn && std::isfinite(d) && !at_pole(p.y, unit_factor) && !at_pole(c.y, unit_factor);
}

// The whole turns that reading the edge from p to c moves c by.
double turns_moved(const Point_2D& p, const Point_2D& c, double turn, double unit_factor) {
  if (!runs_the_other_way(p, c, turn, unit_factor)) return 0;
  const double d = c.x - p.x;
  return -std::round((d - std::remainder(d, turn)) / turn) * turn;
}

// The pole an edge of exactly half a turn (read_dx, as read) runs over, for
// curves that do: +1 north, -1 south, by the hemisphere its ends lean to;
// 0 for any other edge, one with an end at a pole, or one whose ends lean
// to neither (a pair mirrored about the equator).
int half_turn_pole(const Point_2D& p, const Point_2D& c, double read_dx, double turn, double unit_factor) {
  if (std::fabs(read_dx) != turn / 2 || at_pole(p.y, unit_factor) || at_pole(c.y, unit_factor)) return 0;
  const double lean = p.y + c.y;
  return lean > 0 ? 1 : lean < 0 ? -1 : 0;
}

}  // namespace

std::shared_ptr<Polygon> Curve_rings::read(const Polygon& polygon, double turn, double unit_factor, bool over_poles,
                                           std::vector<int>* winding) {
  const auto rereads = [&](const Point_2D& p, const Point_2D& c) {
    return runs_the_other_way(p, c, turn, unit_factor) ||
           (over_poles && half_turn_pole(p, c, c.x - p.x, turn, unit_factor) != 0);
  };
  // Most polygons read as they are drawn: look before copying.
  bool needed = false;
  for (int path = 0; path < polygon.get_path_count() && !needed; ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    for (int i = start; i < end && !needed; ++i) needed = rereads(polygon.get_xy(i), polygon.get_xy(i + 1 < end ? i + 1 : start));
  }
  if (!needed) return nullptr;

  const double pole = half_pi / unit_factor;
  auto result = std::make_shared<Polygon>(polygon.get_description());
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    if (start == end) continue;
    const Point_2D first = polygon.get_xy(start);
    result->start_path(first);
    Point_2D previous = first;  // as written
    double x = first.x;         // as read
    double offset = 0;          // whole turns, read less written
    // The edge from previous to c as read; the read x of c.
    const auto edge = [&](const Point_2D& c) {
      const double moved = turns_moved(previous, c, turn, unit_factor);
      const int over = over_poles ? half_turn_pole(previous, c, c.x - previous.x + moved, turn, unit_factor) : 0;
      offset += moved;
      const double next = c.x + offset;
      // Half a turn away the curve runs up one meridian and down the other.
      if (over != 0) {
        result->line_to(x, over * pole);
        result->line_to(next, over * pole);
      }
      previous = c;
      x = next;
    };
    for (int i = start + 1; i < end; ++i) {
      const Point_2D c = polygon.get_xy(i);
      edge(c);
      result->line_to(x, c.y);
    }
    // The closing edge ends a whole number of turns from the first vertex.
    edge(first);
    if (offset != 0) {
      result->line_to(x, first.y);
      result->line_to(x, pole);
      result->line_to(first.x, pole);
      if (winding != nullptr) winding->push_back(result->get_path_count() - 1);
    }
  }
  return result;
}

void Curve_rings::close_through_south_pole(Polygon& polygon, int path, double unit_factor) {
  const int end = polygon.get_path_end(path);
  for (int i = end - 2; i < end; ++i) polygon.set_xy(i, polygon.get_xy(i).x, -half_pi / unit_factor);
}

std::shared_ptr<Polygon> Curve_rings::densified(const Polygon& polygon, double a, double e2,
                                                Geodetic_curve::Type curve, double unit_factor, double step) {
  const double turn = two_pi / unit_factor;
  auto result = std::make_shared<Polygon>(polygon.get_description());
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    for (int i = start; i < end; ++i) {
      const Point_2D p = polygon.get_xy(i), c = polygon.get_xy(i + 1 < end ? i + 1 : start);
      if (i == start)
        result->start_path(p);
      else
        result->line_to(p);
      // Meridians and edges at a pole are straight in the plane; an edge of
      // half a turn or more has no single curve to follow there.
      const double dx = c.x - p.x;
      if (dx == 0 || !(std::fabs(dx) < turn / 2) || at_pole(p.y, unit_factor) || at_pole(c.y, unit_factor)) continue;
      const double lon = p.x * unit_factor, lat = p.y * unit_factor;
      pe::PeDouble distance, azimuth;
      pe::PeLineType::geodetic_distance(a, e2, lon, lat, c.x * unit_factor, c.y * unit_factor, &distance, &azimuth,
                                        nullptr, curve);
      if (!(distance.value > 0)) continue;
      // Pieces of at most step and of a degree of longitude: near a pole a
      // short curve crosses many.
      const double pieces = std::max({2.0, std::ceil(distance.value / step), std::ceil(std::fabs(dx) * unit_factor * Common::degrees_per_radian)});
      const int n = static_cast<int>(std::min<double>(max_edge_points, pieces));
      for (int j = 1; j < n; ++j) {
        pe::PeDouble x, y;
        pe::PeLineType::geodetic_coordinate(a, e2, lon, lat, distance.value * j / n, azimuth.value, &x, &y, curve);
        // Longitudes come back within a turn: the point goes beside p.
        result->line_to(p.x + std::remainder(x.value - lon, two_pi) / unit_factor, y.value / unit_factor);
      }
    }
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
