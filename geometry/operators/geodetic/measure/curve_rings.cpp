#include "geometry/operators/geodetic/measure/curve_rings.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The vertex of a ring as read that turns about the poles (its end `back`
// from its start in longitude) whose meridian no other edge crosses, and
// whose edges lie on either side of it: closed through the pole there, the
// ring is one ring in the plane of degrees (closed at a vertex an edge
// passes, it crossed itself there). The first vertex when none is.
size_t closing_vertex(const std::vector<Point_2D>& ring, double back, double unit_factor) {
  const size_t n = ring.size();
  const double turn = std::fabs(back);
  const auto at = [&](size_t i) { return i < n ? ring[i] : Point_2D(ring[i - n].x + back, ring[i - n].y); };
  // The longitudes each edge spans, open intervals taken into [base, base + turn).
  const double base = ring[0].x;
  std::vector<double> starts, ends;
  const auto span = [&](double lo, double hi) {
    const double k = std::floor((lo - base) / turn) * turn;
    lo -= k;
    hi -= k;
    starts.push_back(lo);
    ends.push_back(std::min(hi, base + turn));
    if (hi > base + turn) {
      starts.push_back(base);
      ends.push_back(hi - turn);
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const Point_2D a = at(i), b = at(i + 1);
    if (at_pole(a.y, unit_factor) && at_pole(b.y, unit_factor)) continue;  // along a pole
    if (a.x != b.x && std::isfinite(a.x) && std::isfinite(b.x)) span(std::min(a.x, b.x), std::max(a.x, b.x));
  }
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  for (size_t j = 0; j < n; ++j) {
    const Point_2D v = ring[j], before = j == 0 ? Point_2D(at(n - 1).x - back, at(n - 1).y) : ring[j - 1],
                   after = at(j + 1);
    if (at_pole(v.y, unit_factor) || !((before.x < v.x && v.x < after.x) || (before.x > v.x && v.x > after.x)))
      continue;
    const double x = v.x - std::floor((v.x - base) / turn) * turn;
    const auto spanning = (std::lower_bound(starts.begin(), starts.end(), x) - starts.begin()) -
                          (std::upper_bound(ends.begin(), ends.end(), x) - ends.begin());
    if (spanning == 0) return j;
  }
  return 0;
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
    for (int i = start; i < end && !needed; ++i)
      needed = rereads(polygon.get_xy(i), polygon.get_xy(i + 1 < end ? i + 1 : start));
  }
  if (!needed) return nullptr;

  const double pole = half_pi / unit_factor;
  auto result = std::make_shared<Polygon>(polygon.get_description());
  std::vector<Point_2D> ring;  // one ring as read, its first vertex not repeated
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    if (start == end) continue;
    const Point_2D first = polygon.get_xy(start);
    ring.assign(1, first);
    Point_2D previous = first;  // as written
    double offset = 0;          // whole turns, read less written
    // The edge from previous to c as read; the read x of c.
    const auto edge = [&](const Point_2D& c) {
      const double moved = turns_moved(previous, c, turn, unit_factor);
      const int over = over_poles ? half_turn_pole(previous, c, c.x - previous.x + moved, turn, unit_factor) : 0;
      const double from = ring.back().x;
      offset += moved;
      const double next = c.x + offset;
      // Half a turn away the curve runs up one meridian and down the other.
      if (over != 0) {
        ring.push_back({from, over * pole});
        ring.push_back({next, over * pole});
      }
      previous = c;
      return next;
    };
    for (int i = start + 1; i < end; ++i) {
      const Point_2D c = polygon.get_xy(i);
      ring.push_back({edge(c), c.y});
    }
    // The closing edge ends a whole number of turns from the first vertex.
    const double back = edge(first) - first.x;
    if (back == 0) {
      result->add_path(ring.data(), static_cast<int>(ring.size()), true);
      continue;
    }
    // Closed through the pole along the meridian of a vertex that no other
    // edge spans, so that the plane of degrees shows it as one ring.
    const size_t from = closing_vertex(ring, back, unit_factor);
    const size_t n = ring.size();
    for (size_t k = 0; k < n; ++k) {
      const Point_2D v = ring[(from + k) % n];
      const Point_2D moved = from + k >= n ? Point_2D(v.x + back, v.y) : v;
      if (k == 0)
        result->start_path(moved);
      else
        result->line_to(moved);
    }
    const Point_2D closing = ring[from];
    result->line_to(closing.x + back, closing.y);
    result->line_to(closing.x + back, pole);
    result->line_to(closing.x, pole);
    if (winding != nullptr) winding->push_back(result->get_path_count() - 1);
  }
  return result;
}

void Curve_rings::close_through_south_pole(Polygon& polygon, int path, double unit_factor) {
  const int end = polygon.get_path_end(path);
  for (int i = end - 2; i < end; ++i) polygon.set_xy(i, polygon.get_xy(i).x, -half_pi / unit_factor);
}

std::shared_ptr<Polygon> Curve_rings::densified(const Polygon& polygon, double a, double e2, Geodetic_curve::Type curve,
                                                double unit_factor, double step) {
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
      const double pieces = std::max(
          {2.0, std::ceil(distance.value / step), std::ceil(std::fabs(dx) * unit_factor * Common::degrees_per_radian)});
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
