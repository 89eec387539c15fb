// Spatial_reference: the coordinate system in which a geometry's coordinates
// are read (an engine geographic or projected system, or a local planar one in
// some unit), with an optional vertical system and the precision and
// tolerances of xy, z and m. Made only by the static factories below and held
// through std::shared_ptr; immutable after creation and safe to read from any
// thread. The engine systems inside are interned process-wide, so two
// references share a horizontal system exactly when they hold the same value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Unit;

/// The lettering of military grid texts; the values are the engine's mode
/// bits (any other value counts as mgrs_old_lettering_180_in_zone_1).
enum Mgrs_conversion_mode : int {
  mgrs_automatic = 0,  // chosen from the spheroid and datum
  mgrs_new_lettering = 0x100,
  mgrs_old_lettering = 0x200,
  mgrs_new_lettering_180_in_zone_1 = 0x1100,  // longitude 180 falls in zone 1
  mgrs_old_lettering_180_in_zone_1 = 0x1200,
};
/// UTM texts: the zone followed by the latitude band letter, or (any
/// non-zero value) by N or S.
enum Utm_conversion_mode_flags : int { utm_latitude_band = 0, utm_north_south = 1 };
/// GARS cells read as their lower-left corner, or (any non-zero value) as
/// their centre.
enum Global_area_conversion_mode_flags : int { gars_lower_left = 0, gars_center = 1 };

class Spatial_reference : public std::enable_shared_from_this<Spatial_reference> {
 public:
  /// A well-known ID as other subsystems pass it; its values are the IDs.
  enum Code : int {};
  enum Coordinate_system_type : int { local = 0, geographic = 1, projected = 2 };

  /// The tolerance of one vertex attribute: position gives the xy tolerance,
  /// z the z tolerance, m the m tolerance, any other attribute 0. Except
  /// without a grid (floating_point), a value is never below ten grid steps.
  virtual double get_tolerance(Vertex_description::Semantics semantics) const = 0;
  virtual Coordinate_system_type get_coordinate_system_type() const = 0;
  /// The ID the reference was made with (a WKID as asked, or the latest ID
  /// of a system made from text or engine objects); 0 for none.
  virtual int get_ID() const = 0;
  virtual int get_latest_ID() const = 0;
  virtual int get_old_ID() const = 0;
  virtual int get_vertical_ID() const = 0;
  virtual int get_latest_vertical_ID() const = 0;
  virtual int get_old_vertical_ID() const = 0;
  /// The canonical well-known text (no AUTHORITY clauses); empty when local.
  virtual std::string get_text() const = 0;
  /// verbosity -1 no AUTHORITY clauses, 0 on the outermost object, 1 on every
  /// object that has one; else std::invalid_argument "verbosity".
  virtual std::string get_text_extended(int verbosity) const = 0;
  virtual std::shared_ptr<Unit> get_unit() const = 0;
  /// Null without a vertical system.
  virtual std::shared_ptr<Unit> get_vertical_unit() const = 0;
  /// The geographic system's reference (itself when geographic); a local one
  /// throws Geometry_exception bad_argument.
  virtual std::shared_ptr<Spatial_reference> get_GCS() const = 0;
  virtual bool has_vertical_coordinate_system() const = 0;

  /// Coordinate notations of points in this reference's coordinates, one
  /// text per point and one point per text, through the geographic system.
  /// A local reference throws Geometry_exception bad_argument; empty input
  /// gives an empty result; a point or text the engine cannot convert fails
  /// the whole call (Geometry_exception 8, or std::invalid_argument when the
  /// projected system cannot reach it). MGRS digits above 8 count as 8,
  /// below 0 throw "to_military_grid: numOfDigits".
  virtual std::vector<std::string> to_military_grid(Mgrs_conversion_mode mode, int digits, bool rounding,
                                                    bool add_spaces, const std::vector<Point_2D>& points) = 0;
  virtual std::vector<Point_2D> from_military_grid(const std::vector<std::string>& strings,
                                                   Mgrs_conversion_mode mode) = 0;
  virtual std::vector<std::string> to_united_states_national_grid(int digits, bool rounding, bool add_spaces,
                                                                  const std::vector<Point_2D>& points) = 0;
  virtual std::vector<Point_2D> from_united_states_national_grid(const std::vector<std::string>& strings) = 0;
  virtual std::vector<std::string> to_universal_transverse_mercator(Utm_conversion_mode_flags mode,
                                                                    bool add_spaces,
                                                                    const std::vector<Point_2D>& points) = 0;
  virtual std::vector<Point_2D> from_universal_transverse_mercator(Utm_conversion_mode_flags mode,
                                                                   const std::vector<std::string>& strings) = 0;
  virtual std::vector<std::string> to_world_geographic_reference(const std::vector<Point_2D>& points, int digits,
                                                                 bool rounding) = 0;
  virtual std::vector<Point_2D> from_world_geographic_reference(const std::vector<std::string>& strings) = 0;
  virtual std::vector<std::string> to_global_area(const std::vector<Point_2D>& points) = 0;
  virtual std::vector<Point_2D> from_global_area(const std::vector<std::string>& strings,
                                                 Global_area_conversion_mode_flags mode) = 0;
  virtual std::vector<std::string> to_degree_minute_second(const std::vector<Point_2D>& points, int digits) = 0;
  /// Degree, minute and second signs of other scripts read as "*", "'" and
  /// '"'; malformed UTF-8 throws "from_degree_minute_second: bad utf8 char".
  virtual std::vector<Point_2D> from_degree_minute_second(const std::vector<std::string>& strings) = 0;
  virtual std::vector<std::string> to_degree_decimal_minute(const std::vector<Point_2D>& points, int digits) = 0;
  virtual std::vector<Point_2D> from_degree_decimal_minute(const std::vector<std::string>& strings) = 0;
  virtual std::vector<std::string> to_decimal_degree(const std::vector<Point_2D>& points, int digits) = 0;
  virtual std::vector<Point_2D> from_decimal_degree(const std::vector<std::string>& strings) = 0;

  /// Geohashes, in the angular unit of the geographic system (nothing is
  /// projected). The cell of a geohash of 1 to 20 characters (else
  /// std::invalid_argument "geohash is too long", a character outside the
  /// alphabet "bad geohash").
  virtual Envelope_2D from_geohash_to_GCS_envelope(const std::string& geohash) const = 0;
  /// The geohash of precision (0 to 25; else std::invalid_argument
  /// "precision") characters of a point; the longitude wraps, the latitude
  /// is clamped; a NaN coordinate throws std::invalid_argument "NaN".
  virtual std::string to_geohash(const Point_2D& point, int precision) const = 0;
  /// The longest geohash (up to 20 characters) whose cell holds both
  /// corners of the envelope; empty when none does.
  virtual std::string calculate_containing_geohash(const Envelope_2D& envelope) const = 0;
  /// The cells around a geohash: south-west, west, north-west, south, north,
  /// south-east, east, north-east (longitudes wrap, none past a pole), then
  /// "N" at the northern and "S" at the southern edge. Empty for "".
  virtual std::vector<std::string> calculate_geohash_neighbours(const std::string& geohash) const = 0;

  virtual bool is_pannable() const = 0;
  virtual Envelope_2D get_pannable_extent() const = 0;
  virtual Envelope_2D get_full_world_extent() const = 0;
  /// Copies out the whole precision descriptor.
  virtual void query_precision_descriptor(Spatial_reference_precision_descriptor& descriptor) const = 0;
  /// The same interned horizontal and vertical systems and equal descriptors
  /// (two local ones: also equal units); IDs play no part.
  virtual bool equals(const Spatial_reference& other) const = 0;
  virtual bool equal_horizontal(const Spatial_reference& other) const = 0;
  virtual bool equal_vertical(const Spatial_reference& other) const = 0;
  virtual int get_hash_code() const = 0;
  /// A deep copy of the engine object that the caller frees with
  /// pe_object_del; null when there is none.
  virtual void* get_pe_coordsys_copy() const = 0;
  virtual void* get_pe_vertcs_copy() const = 0;
  /// The grid convergence at a point in this reference's coordinates: 0 for a
  /// geographic reference, NaN when the point cannot be converted; a local
  /// one throws std::invalid_argument "convergence_angle for local CS".
  virtual double convergence_angle(const Point_2D& point) const = 0;

  /// By horizontal WKID: "wkid <= 0" below 1, "unknown wkid" when the engine
  /// has none.
  static std::shared_ptr<Spatial_reference> create(int wkid);
  /// With a vertical WKID (below 1: none; unknown: "unknown vcsWkid").
  static std::shared_ptr<Spatial_reference> create(int wkid, int vertical_wkid);
  /// From well-known text (or the engine's XML form), with its vertical part
  /// when it has one: "wkt.size() == 0", "wkt == nullptr", "unknown wkt".
  /// The engine's own text and OGC WKT1 as GDAL writes it (OGC names of
  /// methods and parameters; AXIS and EXTENSION nodes are stepped over)
  /// read; a text that leaves its system to an EXTENSION, or that the
  /// engine cannot read, is the system of its outermost EPSG or ESRI
  /// AUTHORITY code where the engine knows it (the ID is that code). WKT2
  /// is not read.
  static std::shared_ptr<Spatial_reference> create(const std::string& wkt);
  static std::shared_ptr<Spatial_reference> create(const char* wkt);
  /// From engine objects (a horizontal system, an optional vertical one);
  /// the caller keeps both. A null coordsys throws "!PE_coord_sys".
  static std::shared_ptr<Spatial_reference> create(void* coordsys, void* vertcs);
  /// A local reference in metres, in unit, or in unit with that descriptor.
  static std::shared_ptr<Spatial_reference> create_local();
  static std::shared_ptr<Spatial_reference> create_local(const std::shared_ptr<Unit>& unit);
  static std::shared_ptr<Spatial_reference> create_local(const std::shared_ptr<Unit>& unit,
                                                         const Spatial_reference_precision_descriptor& precision);
  /// The same systems and units with another descriptor.
  static std::shared_ptr<Spatial_reference> create_with_new_precision(
      const Spatial_reference& sr, const Spatial_reference_precision_descriptor& precision);

  static bool is_valid_horizontal_wkid(int wkid);
  static bool is_valid_vertical_wkid(int wkid);
  /// Whether create(wkt) makes a horizontal system of the text.
  static bool is_valid_spatial_reference_wkt(const char* wkt);

 protected:
  Spatial_reference() = default;
  // Owners destroy the implementation through the shared pointer that made it.
  ~Spatial_reference() = default;
  Spatial_reference(const Spatial_reference&) = default;
  Spatial_reference& operator=(const Spatial_reference&) = default;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
