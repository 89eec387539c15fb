// Builders of the small symbols and geometries the draw traversal tests use,
// and a point comparison for recorded paths.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/cim_rasterizer/recording_draw_helper.h"

namespace Kaldo_pelltide {
namespace Cim_test {

namespace cim = Cim_rasterizer;
using Geometry::Point_2D;

// Constants at namespace scope have internal linkage in C++, so each source file that includes
// this header gets its own copies and the linker sees no duplicates.
const cim::Color_RGBA k_red(255, 0, 0, 255);
const cim::Color_RGBA k_blue(0, 0, 255, 255);
const cim::Color_RGBA k_black(0, 0, 0, 255);

// The ring is listed without repeating its first point at the end, as square below does; the
// polygon closes it.
inline std::shared_ptr<Geometry::Polygon> polygon_of(const std::vector<Point_2D>& ring) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->add_path(ring.data(), static_cast<int>(ring.size()), true);
  return polygon;
}

// Runs up the left side first, so the ring is clockwise as long as x0 < x1 and y0 < y1. Swapping
// one pair of bounds reverses the direction.
inline std::shared_ptr<Geometry::Polygon> square(double x0, double y0, double x1, double y1) {
  return polygon_of({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

inline std::shared_ptr<Geometry::Polyline> polyline_of(const std::vector<Point_2D>& points) {
  auto line = std::make_shared<Geometry::Polyline>();
  line->add_path(points.data(), static_cast<int>(points.size()), true);
  return line;
}

// An empty list gives a multipoint without points, not null.
inline std::shared_ptr<Geometry::Multi_point> multipoint_of(const std::vector<Point_2D>& points) {
  auto multipoint = std::make_shared<Geometry::Multi_point>();
  for (const Point_2D& p : points)
    multipoint->add(p.x, p.y);
  return multipoint;
}

inline std::shared_ptr<Geometry::Point> point_at(double x, double y) { return std::make_shared<Geometry::Point>(x, y); }

// Cap and join are fixed to round and bevel, so a test that needs another line end or corner has
// to build its stroke itself.
inline std::shared_ptr<cim::Stroke_layer> stroke_layer(double width, cim::Color_RGBA color) {
  auto layer = std::make_shared<cim::Stroke_layer>();
  layer->set_stroke(std::make_shared<cim::Stroke>(width, color, cim::Cap_type::round, cim::Join_type::bevel));
  return layer;
}

// The layer takes over the pointer passed in. A caller that keeps its own copy still shares the
// pattern, and later changes through it reach the layer.
inline std::shared_ptr<cim::Fill_layer> fill_layer(std::shared_ptr<cim::Pattern> pattern) {
  auto layer = std::make_shared<cim::Fill_layer>();
  layer->set_pattern(std::move(pattern));
  return layer;
}

inline std::shared_ptr<cim::Fill_layer> solid_fill(cim::Color_RGBA color) {
  return fill_layer(std::make_shared<cim::Solid_pattern>(color));
}

/// A simple marker filled red: a circle, or a square (kind 1).
inline std::shared_ptr<cim::Simple_marker> circle(double size, cim::Color_RGBA fill = k_red) {
  // The marker type is not set, so the circle relies on the default of Simple_marker;
  // square_marker below sets it to 1.
  auto marker = std::make_shared<cim::Simple_marker>();
  marker->set_size(size);
  marker->set_fill_color(fill);
  return marker;
}

inline std::shared_ptr<cim::Simple_marker> square_marker(double size) {
  // Built from circle without a colour, so the square is red as well.
  auto marker = circle(size);
  marker->set_simple_marker_type(1);
  return marker;
}

inline std::shared_ptr<cim::Marker_layer> marker_layer(std::shared_ptr<cim::Marker> marker) {
  auto layer = std::make_shared<cim::Marker_layer>();
  layer->set_marker(std::move(marker));
  return layer;
}

// Layers are added in the order of the list, and the pointers are passed on as they are: a layer
// used in two symbols is one shared object, not two.
inline std::shared_ptr<cim::Symbol> symbol_of(const std::vector<std::shared_ptr<cim::Symbol_layer>>& layers) {
  auto symbol = std::make_shared<cim::Symbol>();
  for (const auto& layer : layers)
    symbol->add_layer(layer);
  return symbol;
}

// Both checks are non-fatal, so a failure reports x and y together and the calling test goes on.
inline void expect_near_point(const Point_2D& actual, const Point_2D& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Compares the six coefficients one by one with an absolute tolerance. A difference in the scale
// terms grows with the coordinates: 1e-9 in xx moves a point at x = 1000 by 1e-6, so tests with
// large coordinates may need a smaller value.
inline void expect_transformation(const Geometry::Transformation_2D& actual, const Geometry::Transformation_2D& expected,
                                  double tolerance = 1e-9) {
  EXPECT_NEAR(actual.xx, expected.xx, tolerance);
  EXPECT_NEAR(actual.xy, expected.xy, tolerance);
  EXPECT_NEAR(actual.xd, expected.xd, tolerance);
  EXPECT_NEAR(actual.yx, expected.yx, tolerance);
  EXPECT_NEAR(actual.yy, expected.yy, tolerance);
  EXPECT_NEAR(actual.yd, expected.yd, tolerance);
}

}  // namespace Cim_test
}  // namespace Kaldo_pelltide
