// Geometry_converter: turns the control points of a military tactical
// graphic (text of x,y pairs in the message's spatial reference) and its
// control-geometry kind into the geometry it is drawn with, in the map's
// spatial reference. Measures the vertices cannot show (widths, offsets,
// bearings, in map units and degrees) ride on vertex 0 as texture-1D and
// texture-2D ordinates. The freehand arrows and the three-point freehand
// line bend fixed templates (freehand_templates.h) onto their points. No lock: its owner calls it one call at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Operator_simplify;
class Point;
class Polyline;
class Spatial_reference;
}  // namespace Geometry
namespace Map_renderer {

class Projection_cache;
class Property_set;

// The property as a double: the default when absent, empty or unknown;
// numbers, bools (1, 0) and dates by value; a uuid 0; a text NaN when empty,
// else its number (a text that is no number throws std::runtime_error).
double prop_as_double(const Property_set& properties, const std::string& name, double default_value);

class Geometry_converter {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // A converter over the cache (held weakly: its owner keeps it alive).
  static std::shared_ptr<Geometry_converter> create(const std::shared_ptr<Projection_cache>& cache);
  Geometry_converter(const std::shared_ptr<Projection_cache>& cache, Private_key);

  // The geometry of the kind ("GCT_…") built from the control points, in the
  // cache's spatial reference; empty for an unknown kind, too few points,
  // a point that is not finite or does not project into the map, a vertex
  // that would not be finite, a zero radius, width or length, or when the
  // cache is gone (also when the project operator refuses the points, or
  // the simplify refuses vertices beyond the range the geometry engine
  // computes with, |x| or |y| above 2^510, about 3.35e153). Throws
  // std::runtime_error for a radius, width or length text that is no
  // number; other exceptions of the simplify and distance operators pass
  // through.
  std::shared_ptr<Geometry::Geometry> control_points_to_geometry(
      const std::string& control_points, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
      const Property_set& properties, const std::string& kind);

  // The control-point text of a geometry built by control_points_to_geometry
  // (its vertex layout kept), given in the cache's reference, for points in
  // spatial_reference: x "," y with five decimals, points joined by ";".
  // "" for "GCT_Indeterminate", an unknown kind, a two-line geometry of at
  // most three vertices and a freehand arrow or line of fewer vertices than
  // its template, and for a geometry that does not project into
  // spatial_reference. Requires: geometry not empty. Throws std::out_of_range
  // for a vertex the kind needs and the geometry lacks; projection
  // exceptions pass through.
  std::string control_points_from_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                           const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                           const std::string& kind);

  // Every kind but "GCT_Indeterminate"; false for any other text.
  static bool control_points_are_derivable(const std::string& kind);
  // points := the x,y pairs of the text: numbers split at every run of ","
  // and ";", read as strtod reads them (no number: 0), a last lone number
  // dropped.
  static void control_points_string_to_points(const std::string& text, std::vector<Geometry::Point_2D>& points);

 private:
  // control_points_to_geometry, but input that builds nothing may throw a
  // type of the source file's own.
  std::shared_ptr<Geometry::Geometry> build_geometry_(
      const std::string& control_points, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
      const Property_set& properties, const std::string& kind);
  std::shared_ptr<Geometry::Point> get_point_in_map_coordinates_(
      const Geometry::Point_2D& point, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
      Projection_cache& cache) const;
  // Texture-1D of vertex 0 := the planar distance of a and b (nothing for an
  // empty polyline).
  void measure_map_distance_and_add_as_texture_1D_value_(const Geometry::Geometry& a, const Geometry::Geometry& b,
                                                         Geometry::Polyline& polyline) const;
  // Meters in the cache's spatial reference units; 0 for 0 m or less or a
  // unit without a factor.
  double convert_length_from_meters_to_map_distance_units_(double meters, Projection_cache& cache) const;
  static int side_(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const Geometry::Point_2D& c);
  std::shared_ptr<Geometry::Geometry> simplify_(const std::shared_ptr<Geometry::Geometry>& geometry) const;

  std::weak_ptr<Projection_cache> cache_;                       // set once
  std::shared_ptr<Geometry::Operator_simplify> simplify_operator_;  // set once
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
