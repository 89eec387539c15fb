// Small geometries and checks shared by the carto operator tests: polylines
// and polygons from point lists (with control points marked by their ID), the
// vertices of a result path by path, compared within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "cim_rasterizer/properties/property_set.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Carto_test {

namespace Geo = Kaldo_pelltide::Geometry;
using Path = std::vector<Geo::Point_2D>;
using Paths = std::vector<Path>;

// Fills `g` with the paths; the vertices numbered in `control_points`
// (counted over the whole geometry) get ID 1, the others ID 0.
template <class Multi_path_type>
std::shared_ptr<Multi_path_type> make_paths(const Paths& paths, std::initializer_list<int> control_points = {}) {
  auto g = std::make_shared<Multi_path_type>();
  for (const Path& path : paths) {
    g->start_path(path.front());
    for (size_t i = 1; i < path.size(); ++i) g->line_to(path[i]);
  }
  if (control_points.size() != 0) {
    g->add_attribute(Geo::Vertex_description::id);
    for (int v : control_points) g->set_attribute(Geo::Vertex_description::id, v, 0, 1);
  }
  return g;
}

inline std::shared_ptr<Geo::Polyline> polyline(const Paths& paths, std::initializer_list<int> control_points = {}) {
  return make_paths<Geo::Polyline>(paths, control_points);
}

inline std::shared_ptr<Geo::Polygon> polygon(const Paths& paths, std::initializer_list<int> control_points = {}) {
  return make_paths<Geo::Polygon>(paths, control_points);
}

inline std::shared_ptr<Geo::Geometry_cursor> cursor_of(std::vector<std::shared_ptr<Geo::Geometry>> geometries) {
  return std::make_shared<Geo::Simple_geometry_cursor>(std::move(geometries));
}

inline Paths paths_of(const Geo::Multi_path& g) {
  Paths out;
  for (int path = 0; path < g.get_path_count(); ++path) {
    out.emplace_back();
    for (int i = g.get_path_start(path); i < g.get_path_end(path); ++i) out.back().push_back(g.get_xy(i));
  }
  return out;
}

// The ID attribute of every vertex, path by path (0 without the attribute).
inline std::vector<std::vector<int>> ids_of(const Geo::Multi_path& g) {
  std::vector<std::vector<int>> out;
  const bool has_ids = g.has_attribute(Geo::Vertex_description::id);
  for (int path = 0; path < g.get_path_count(); ++path) {
    out.emplace_back();
    for (int i = g.get_path_start(path); i < g.get_path_end(path); ++i)
      out.back().push_back(has_ids ? g.get_attribute_as_int(Geo::Vertex_description::id, i, 0) : 0);
  }
  return out;
}

// Every geometry a cursor yields, pulled to its end.
inline std::vector<std::shared_ptr<Geo::Geometry>> pull_all(Geo::Geometry_cursor& cursor) {
  std::vector<std::shared_ptr<Geo::Geometry>> out;
  while (std::shared_ptr<Geo::Geometry> g = cursor.next()) out.push_back(std::move(g));
  return out;
}

inline void expect_paths(const Paths& actual, const Paths& expected, double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t p = 0; p < actual.size(); ++p) {
    ASSERT_EQ(actual[p].size(), expected[p].size()) << "path " << p;
    for (size_t i = 0; i < actual[p].size(); ++i) {
      EXPECT_NEAR(actual[p][i].x, expected[p][i].x, tolerance) << "path " << p << " vertex " << i;
      EXPECT_NEAR(actual[p][i].y, expected[p][i].y, tolerance) << "path " << p << " vertex " << i;
    }
  }
}

// A placement: the point and the unit direction (cos, sin) of its transformation.
struct Placement {
  double x, y, c, s;
};

// Also checks that the linear part is a rotation (or its half-turn flip).
inline Placement placement_of(const Geo::Transformation_2D& t) {
  EXPECT_EQ(t.xy, -t.yx);
  EXPECT_EQ(t.yy, t.xx);
  return {t.xd, t.yd, t.xx, t.yx};
}

inline void expect_placements(const std::vector<Placement>& actual, const std::vector<Placement>& expected,
                              double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "placement " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "placement " << i;
    EXPECT_NEAR(actual[i].c, expected[i].c, tolerance) << "placement " << i;
    EXPECT_NEAR(actual[i].s, expected[i].s, tolerance) << "placement " << i;
  }
}

}  // namespace Carto_test
