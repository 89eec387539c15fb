// Test support for the format tests: geometries with any of z, m and
// identifiers built from short vertex lists, a table of every kind with and
// without attributes for the round trips, and the geometry a round trip
// through an OGC or JSON text gives back (closed polyline paths come back
// open, repeating their start vertex).
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

/// Attribute sets: bit values of a vertex description mask without the position.
enum Sample_attributes : int { xy = 0, with_z = 2, with_m = 4, with_id = 8, with_zm = 6, with_zmid = 14 };

/// One vertex; attributes the geometry lacks are ignored.
struct V {
  double x, y, z = 0.0, m = nan_value;
  int id = 0;
};

inline const Vertex_description* sample_description(int attributes) {
  const Vertex_description* d = Vertex_description_designer::get_vertex_description(1 | attributes);
  Vertex_description_designer::release_vertex_description(d);  // interned; stays alive while in use
  return d;
}

inline Point point_of(int attributes, const V& v) {
  Point p(sample_description(attributes));
  p.set_xy(v.x, v.y);
  if (attributes & with_z) p.set_z(v.z);
  if (attributes & with_m) p.set_m(v.m);
  if (attributes & with_id) p.set_ID(v.id);
  return p;
}

inline Multi_point multi_point_of(int attributes, const std::vector<V>& vertices) {
  Multi_point mp(sample_description(attributes));
  for (const V& v : vertices) mp.add(point_of(attributes, v));
  return mp;
}

/// T is Polyline or Polygon. closed[k] closes polyline path k.
template <typename T>
T multi_path_of(int attributes, const std::vector<std::vector<V>>& paths, const std::vector<bool>& closed = {}) {
  T g(sample_description(attributes));
  for (size_t k = 0; k < paths.size(); ++k) {
    g.start_path(point_of(attributes, paths[k][0]));
    for (size_t i = 1; i < paths[k].size(); ++i) g.line_to(point_of(attributes, paths[k][i]));
    if (k < closed.size() && closed[k]) g.close_path_with_line();
  }
  return g;
}

struct Sample {
  std::string name;
  std::shared_ptr<Geometry> geometry;
};

/// Every kind the formats carry, each without attributes, with z, with m,
/// with z and m and with z, m and identifiers; empties included.
inline std::vector<Sample> format_samples() {
  std::vector<Sample> samples;
  const std::vector<std::pair<std::string, int>> sets = {
      {"xy", xy}, {"z", with_z}, {"m", with_m}, {"zm", with_zm}, {"zmid", with_zmid}};
  const std::vector<V> square = {{0, 0, 1, 10, 1}, {0, 10, 2, 11, 2}, {10, 10, 3, 12, 3}, {10, 0, 4, 13, 4}};
  const std::vector<V> hole = {{2, 2, 5, 14, 5}, {4, 2, 6, 15, 6}, {4, 4, 7, nan_value, 7}, {2, 4, 8, 16, 8}};
  const std::vector<V> island = {{20, 20, 1, 1, 9}, {20, 25, 1, 1, 9}, {25, 25, 1, 1, 9}, {25, 20, 1, 1, 9}};
  for (const auto& set : sets) {
    const std::string suffix = "_" + set.first;
    const int a = set.second;
    samples.push_back({"point" + suffix, std::make_shared<Point>(point_of(a, {1.5, -2.25, 3, 4, 5}))});
    samples.push_back({"empty_point" + suffix, std::make_shared<Point>(sample_description(a))});
    samples.push_back({"multipoint" + suffix,
                       std::make_shared<Multi_point>(multi_point_of(a, {{1, 2, 3, 4, 5}, {0.1, 1e300, -0.0, 0, -7}}))});
    samples.push_back({"empty_multipoint" + suffix, std::make_shared<Multi_point>(sample_description(a))});
    samples.push_back(
        {"polyline" + suffix, std::make_shared<Polyline>(multi_path_of<Polyline>(
                                  a, {{{0, 0, 1, 2, 3}, {1, 1, 2, 3, 4}, {2, 0, 3, 4, 5}}, square}, {false, true}))});
    samples.push_back({"empty_polyline" + suffix, std::make_shared<Polyline>(sample_description(a))});
    samples.push_back(
        {"polygon_with_hole" + suffix, std::make_shared<Polygon>(multi_path_of<Polygon>(a, {square, hole}))});
    samples.push_back(
        {"multipolygon" + suffix, std::make_shared<Polygon>(multi_path_of<Polygon>(a, {square, hole, island}))});
    samples.push_back({"empty_polygon" + suffix, std::make_shared<Polygon>(sample_description(a))});
  }
  return samples;
}

/// What reading a written text or WKB record gives back: closed polyline
/// paths become open paths that repeat their start vertex.
inline std::shared_ptr<Geometry> opened(const Geometry& g) {
  std::shared_ptr<Geometry> copy(g.clone());
  if (copy->get_geometry_type() == Geometry::polyline && !copy->is_empty())
    static_cast<Multi_path_impl&>(*copy->get_impl_()).open_all_paths_and_duplicate_start_vertex();
  return copy;
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
