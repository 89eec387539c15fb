// Projection_utils: static operations between geometries and the projection
// engine: the text form of engine coordinate systems, the coordinate
// conversions that the project operator runs on points and multi-vertex
// geometries (geographic to projected, projected to geographic around a
// centre, geographic to geographic; only x and y are converted), folding and
// normalisation across the antimeridian, clipping to projection horizons, and
// point arrays and path vertices through the project operator. All static and
// stateless; an operation that works in place changes only the geometry the
// caller passed.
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
struct Envelope_2D;
class Geometry;
class Multi_path;
class Multi_vertex_geometry;
class Point;
class Polygon;
class Progress_tracker;
class Projection_transformation;
class Projection_transformation_impl;
class Spatial_reference;
class Spatial_reference_impl;
struct Point_2D;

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

  // Folding and normalisation across the antimeridian. Periods are 360
  // degrees in the geographic system's unit, or one world width of a
  // pannable projected system.

  /// x moved by whole widths of range into it (then clamped): with
  /// [-180, 180], 190 gives -170 and 180 gives -180.
  static double normalize_x(double x, const Envelope_1D& range);
  /// The most turns (periods) on either side of the window that folding
  /// keeps: what lies farther is cut away before folding, as what lies
  /// beyond a horizon is, so that the work stays bounded.
  static constexpr int max_fold_turns = 1024;
  /// The geometry without its vertices at an infinite x or y, which lie
  /// beyond every horizon: points and envelopes become empty, multipoints
  /// lose them, paths are cut there (paths left with one vertex go, rings
  /// keep their other vertices). The geometry itself when it has none, else
  /// a new one.
  static std::shared_ptr<Geometry> drop_infinite_vertices(const std::shared_ptr<Geometry>& geometry);
  /// The geometry cut at the boundaries of the window [window_start,
  /// window_start + period) and every piece moved by whole periods into it
  /// (exclude_end: x equal to the window's end counts as outside). Points and
  /// multipoints are moved (in place when in_place, else on a copy),
  /// envelopes are returned unchanged, polylines and polygons are cut into a
  /// new geometry (the input is never changed); a geometry already inside the
  /// window is returned itself. densify_distance densifies the new boundary
  /// pieces of a span reduction (see the clipper). Infinite vertices are
  /// dropped first, and polylines and polygons lose what lies more than
  /// max_fold_turns periods from the window.
  static std::shared_ptr<Geometry> fold_geometry(const std::shared_ptr<Geometry>& geometry, double window_start,
                                                 double period, const std::shared_ptr<Spatial_reference>& sr,
                                                 bool in_place, double densify_distance, bool exclude_end);
  /// Folds into [center - 180, center + 180) degrees of sr's unit.
  static std::shared_ptr<Geometry> fold_into_360_degree_range(const std::shared_ptr<Geometry>& geometry,
                                                              const std::shared_ptr<Spatial_reference_impl>& sr,
                                                              double center, bool in_place, double densify_distance);
  /// Folds into sr's pannable extent (projected sr: center is ignored) or
  /// the 360-degree window about center (geographic sr). A reference that is
  /// not pannable throws std::invalid_argument (empty message).
  static std::shared_ptr<Geometry> fold_into_360_degree_PCS_range(const std::shared_ptr<Geometry>& geometry,
                                                                  const std::shared_ptr<Spatial_reference_impl>& sr,
                                                                  double center, bool in_place,
                                                                  double densify_distance);
  /// The path folded into the 360-degree window about center (NaN: 0); the
  /// path may be changed in place.
  static std::shared_ptr<Geometry> geo_normalize_pannable(const std::shared_ptr<Multi_path>& path,
                                                          const std::shared_ptr<Spatial_reference_impl>& sr,
                                                          double center, double densify_distance);
  /// Each path unwrapped so that no two consecutive vertices jump by more
  /// than 210 degrees and moved by whole turns so that its westernmost vertex
  /// lies in [center - 180, center + 180); holes are placed next to their
  /// outer ring. A polygon enclosing a pole (pole_bits: bit 0 north, bit 1
  /// south) is folded and rebuilt around the pole instead. Changes the path
  /// in place and returns it, or returns a new geometry.
  static std::shared_ptr<Geometry> geo_normalize(const std::shared_ptr<Multi_path>& path,
                                                 const std::shared_ptr<Spatial_reference_impl>& sr, double center,
                                                 double densify_distance, int pole_bits);

  // Clipping to the projection horizon.

  /// The part of a geographic geometry that the projected reference sr can
  /// project, folded into [-180, 180) degrees. The geometry may be changed on
  /// the way (folded in place), so callers pass one they own. Without a
  /// horizon the latitude cut and the folding are all that happen.
  static std::shared_ptr<Geometry> intersect_with_GCS_horizon(const std::shared_ptr<Geometry>& geometry,
                                                              const std::shared_ptr<Spatial_reference_impl>& sr);
  /// Whether intersect_with_GCS_horizon cuts geometries for sr turn by turn
  /// of the world: its horizon reaches past -180 or 180 degrees (and limits
  /// longitudes). A multipoint then comes back with the survivors of each
  /// turn after those of the one before, not in the order of its points.
  static bool GCS_horizon_spans_turns(Spatial_reference_impl& sr);
  /// The geometry cut to the y-range of sr's pannable extent; the input
  /// itself when nothing lies outside.
  static std::shared_ptr<Geometry> clip_geometry_from_top_and_bottom(const std::shared_ptr<Geometry>& geometry,
                                                                     const std::shared_ptr<Spatial_reference>& sr);
  /// In place: x values outside extent by less than tolerance are set onto
  /// its edge (polygons are left alone). A segment throws Geometry_exception
  /// reason 0.
  static void snap_to_horizon_envelope(Geometry& geometry, const Envelope_2D& extent, double tolerance);
  /// Bit 0: the polygon (ring -1) or the given ring encloses the north pole,
  /// bit 1 the south pole (geographic sr: either pole gives bit 0).
  static int get_ring_pole_bits(const Polygon& polygon, int ring, const Spatial_reference_impl& sr);

  // Point arrays and path vertices through the project operator.

  /// The count points converted into output (may be input); points cut away
  /// by a horizon, and NaN inputs, are NaN in output and not counted. A count
  /// with the top bit set throws std::invalid_argument
  /// "transform_point_in_place".
  static int transform_points_in_place(const std::shared_ptr<Projection_transformation>& transformation,
                                       const Point_2D* input, unsigned count, Point_2D* output);
  /// output becomes input (parts, closure, attributes) with every vertex
  /// unprojected; false, output empty, when the input reference is not
  /// pannable or the conversion lost or wrapped vertices.
  static bool project_multi_path_vertices_PCS_to_GCS(const std::shared_ptr<Projection_transformation>& transformation,
                                                     const Multi_path& input, Multi_path& output,
                                                     Progress_tracker* progress);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
