// Projection_utils: static operations between geometries and the projection
// engine: the text form of engine coordinate systems, and the coordinate
// conversions that the project operator runs on points and multi-vertex
// geometries (geographic to projected, projected to geographic around a
// centre, geographic to geographic). Only x and y are converted.
#pragma once

#include <memory>
#include <string>

#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Projection {
extern "C" {
struct pe_vertcs_t;
}
}  // namespace Projection

namespace Geometry {

struct Envelope_1D;
class Geometry;
class Multi_path;
class Multi_vertex_geometry;
class Point;
struct Point_2D;
class Projection_transformation_impl;
class Spatial_reference_impl;

class Projection_utils {
 public:
  /// The well-known text of a horizontal system (cs: an engine geographic or
  /// projected system), of a vertical one, or of the compound system named
  /// name (null for none). verbosity -1 writes no AUTHORITY clauses, 0 one on
  /// the outermost object, 1 one on every object that has one; another value
  /// throws std::invalid_argument "verbosity".
  static std::string get_WKT(const void* cs, int verbosity);
  static std::string get_WKT(const Projection::pe_vertcs_t* vcs, int verbosity);
  static std::string get_WKT(const char* name, const void* cs, const Projection::pe_vertcs_t* vcs, int verbosity);

  // Geodetic point insertion: where a later cut along a meridian or the
  // equator must fall on the curve the segments stand for, not on the
  // straight segment.

  /// A new geometry equal to path with a vertex inserted exactly on the line
  /// wherever a segment's curve crosses it: the meridian x = line_coordinate
  /// (at_meridian; an x in sr's units) or the equator (line_coordinate its y,
  /// which must map to latitude 0, else Geometry_exception bad_argument). A
  /// reference that is not pannable throws std::runtime_error "invalid call".
  static std::shared_ptr<Geometry> insert_geodetic_points(const std::shared_ptr<Multi_path>& path,
                                                          const std::shared_ptr<Spatial_reference_impl>& sr,
                                                          Geodetic_curve::Type curve_type, bool at_meridian,
                                                          double line_coordinate);
  /// The latitude where the curve from p1 to p2 (longitude, latitude in
  /// radians) crosses the meridian (radians); NaN when it does not.
  static double intersect_with_meridian_(double a, double e2, Point_2D p1, Point_2D p2, double meridian,
                                         Geodetic_curve::Type type);
  /// The longitude where the curve crosses the equator; NaN when it does not.
  static double intersect_with_equator_(double a, double e2, Point_2D p1, Point_2D p2, Geodetic_curve::Type type);
  /// Whether test lies on the short way from `from` to `to` (radians), from
  /// included; correct across the antimeridian.
  static bool longitude_between_(double from, double to, double test);
  /// The copy x + k * width(range) nearest the middle of [a, b].
  static double InverseNormalizeX(double x, double a, double b, const Envelope_1D& range);

  /// Geographic (in sr's GCS units) to projected, sr being projected;
  /// pannable systems get longitudes past the antimeridian on their own side.
  static void PE_geog_to_proj(Spatial_reference_impl& sr, Point& point);
  static void PE_geog_to_proj(Spatial_reference_impl& sr, Multi_vertex_geometry& geometry);
  /// Projected to geographic, longitudes within half a turn of center (NaN:
  /// as the inverse gives them, wrapped on pannable systems).
  static void PE_proj_to_geog_center(Spatial_reference_impl& sr, double center, Point& point);
  static void PE_proj_to_geog_center(Spatial_reference_impl& sr, double center, Multi_vertex_geometry& geometry);
  /// Between the geographic systems of the transformation's two sides. With
  /// no datum step this is a change of unit and prime meridian, and the
  /// result is false.
  static bool PE_geog_to_geog(const std::shared_ptr<Projection_transformation_impl>& transformation, Point& point,
                              bool clamp_poles);
  static bool PE_geog_to_geog(const std::shared_ptr<Projection_transformation_impl>& transformation,
                              Multi_vertex_geometry& geometry, bool clamp_poles);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
