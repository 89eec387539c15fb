// Spatial_reference_impl: the one implementation of Spatial_reference, and
// the four process-wide caches (by WKID and by canonical text, horizontal and
// vertical) through which every engine coordinate system is interned. The
// caches hold weak pointers; dead entries are reused or swept in batches.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/mutex.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_base;
class Geometry;
class Projection_transformation;

class Spatial_reference_impl final : public Spatial_reference {
 public:
  using Precision = Spatial_reference_precision_descriptor::Precision;

  Spatial_reference_impl() = default;

  // Spatial_reference
  double get_tolerance(Vertex_description::Semantics semantics) const override;
  Coordinate_system_type get_coordinate_system_type() const override;
  int get_ID() const override { return wkid_; }
  int get_latest_ID() const override;
  int get_old_ID() const override;
  int get_vertical_ID() const override { return vertical_wkid_; }
  int get_latest_vertical_ID() const override;
  int get_old_vertical_ID() const override;
  std::string get_text() const override;
  std::string get_text_extended(int verbosity) const override;
  std::shared_ptr<Unit> get_unit() const override { return horizontal_unit_; }
  std::shared_ptr<Unit> get_vertical_unit() const override { return vertical_unit_; }
  std::shared_ptr<Spatial_reference> get_GCS() const override;
  bool has_vertical_coordinate_system() const override { return vertical_ != nullptr; }
  // Coordinate notations (spatial_reference_notations.cpp).
  std::vector<std::string> to_military_grid(Mgrs_conversion_mode mode, int digits, bool rounding, bool add_spaces,
                                            const std::vector<Point_2D>& points) override;
  std::vector<Point_2D> from_military_grid(const std::vector<std::string>& strings, Mgrs_conversion_mode mode) override;
  std::vector<std::string> to_united_states_national_grid(int digits, bool rounding, bool add_spaces,
                                                          const std::vector<Point_2D>& points) override;
  std::vector<Point_2D> from_united_states_national_grid(const std::vector<std::string>& strings) override;
  std::vector<std::string> to_universal_transverse_mercator(Utm_conversion_mode_flags mode, bool add_spaces,
                                                            const std::vector<Point_2D>& points) override;
  std::vector<Point_2D> from_universal_transverse_mercator(Utm_conversion_mode_flags mode,
                                                           const std::vector<std::string>& strings) override;
  std::vector<std::string> to_world_geographic_reference(const std::vector<Point_2D>& points, int digits,
                                                         bool rounding) override;
  std::vector<Point_2D> from_world_geographic_reference(const std::vector<std::string>& strings) override;
  std::vector<std::string> to_global_area(const std::vector<Point_2D>& points) override;
  std::vector<Point_2D> from_global_area(const std::vector<std::string>& strings,
                                         Global_area_conversion_mode_flags mode) override;
  std::vector<std::string> to_degree_minute_second(const std::vector<Point_2D>& points, int digits) override;
  std::vector<Point_2D> from_degree_minute_second(const std::vector<std::string>& strings) override;
  std::vector<std::string> to_degree_decimal_minute(const std::vector<Point_2D>& points, int digits) override;
  std::vector<Point_2D> from_degree_decimal_minute(const std::vector<std::string>& strings) override;
  std::vector<std::string> to_decimal_degree(const std::vector<Point_2D>& points, int digits) override;
  std::vector<Point_2D> from_decimal_degree(const std::vector<std::string>& strings) override;
  // Geohashes (spatial_reference_geohash.cpp).
  Envelope_2D from_geohash_to_GCS_envelope(const std::string& geohash) const override;
  std::string to_geohash(const Point_2D& point, int precision) const override;
  std::string calculate_containing_geohash(const Envelope_2D& envelope) const override;
  std::vector<std::string> calculate_geohash_neighbours(const std::string& geohash) const override;
  bool is_pannable() const override;
  Envelope_2D get_pannable_extent() const override { return get_pannable_extent_(); }
  Envelope_2D get_full_world_extent() const override;
  void query_precision_descriptor(Spatial_reference_precision_descriptor& descriptor) const override;
  bool equals(const Spatial_reference& other) const override;
  bool equal_horizontal(const Spatial_reference& other) const override;
  bool equal_vertical(const Spatial_reference& other) const override;
  int get_hash_code() const override { return hash_code_; }
  void* get_pe_coordsys_copy() const override;
  void* get_pe_vertcs_copy() const override;
  double convergence_angle(const Point_2D& point) const override;

  // The road to and from the geographic system. Both need the reference to
  // be owned by a shared pointer (else std::bad_weak_ptr); each call makes a
  // new transformation.
  std::shared_ptr<Projection_transformation> get_SR_to_GCS_transform() const;
  std::shared_ptr<Projection_transformation> get_GCS_to_SR_transform() const;
  /// src converted into the first src.size() elements of dst; returns how
  /// many were converted (0 for an empty src, dst untouched). A dst shorter
  /// than src throws std::invalid_argument "coordsSrc.size() >
  /// coordsDst.size()", a local reference Geometry_exception reason 2. A
  /// geographic reference copies src into dst (dst gets src's size).
  int from_GCS(const std::vector<Point_2D>& src, std::vector<Point_2D>& dst) const;
  int to_GCS(const std::vector<Point_2D>& src, std::vector<Point_2D>& dst) const;

  // Precision and tolerance.
  /// A negative value throws std::invalid_argument "newValue < 0".
  void set_tolerance(Vertex_description::Semantics semantics, double new_value);
  void query_valid_coordinate_range(Envelope_2D& envelope) const;
  /// True unless other holds this very object.
  bool requires_re_simplify(const std::shared_ptr<Spatial_reference>& other) const;
  /// Moves values onto the grid (integer kinds only; without a grid values
  /// stay as they are).
  void snap_coordinates(Point_2D* points, unsigned count) const;
  void snap_attributes(Vertex_description::Semantics semantics, const std::shared_ptr<Attribute_stream_base>& stream,
                       int point_count) const;
  void snap_geometry(Geometry* geometry) const;

  // What the transformations and wrappers read.
  const std::shared_ptr<PE_coord_sys_value>& get_horizontal_value() const { return horizontal_; }
  const std::shared_ptr<PE_vertical_coord_sys_value>& get_vertical_value() const { return vertical_; }
  /// The horizontal unit's factor, 1.0 without a unit.
  double get_horz_unit_factor() const;
  static bool horizontal_equal_(const Spatial_reference_impl& a, const Spatial_reference_impl& b);
  static bool vertical_equal_(const Spatial_reference_impl& a, const Spatial_reference_impl& b);

  // Factories behind Spatial_reference's.
  static std::shared_ptr<Spatial_reference_impl> create_impl(int wkid);
  static std::shared_ptr<Spatial_reference_impl> create_impl(int wkid, int vertical_wkid);
  static std::shared_ptr<Spatial_reference_impl> create_impl(const std::string& wkt);
  static std::shared_ptr<Spatial_reference_impl> create_impl(const char* wkt);
  static std::shared_ptr<Spatial_reference_impl> create_impl(void* coordsys, void* vertcs, Precision precision,
                                                             bool use_cache);
  static std::shared_ptr<Spatial_reference_impl> CreateLocalImpl(const std::shared_ptr<Unit>& unit);
  static std::shared_ptr<Spatial_reference_impl> CreateLocalImpl(
      const std::shared_ptr<Unit>& unit, const Spatial_reference_precision_descriptor& precision);
  static std::shared_ptr<Spatial_reference_impl> create_with_new_precision_impl(
      const Spatial_reference_impl& sr, const Spatial_reference_precision_descriptor& precision);

  // Interning.
  static std::shared_ptr<PE_coord_sys_value> cache_(int wkid);
  static std::shared_ptr<PE_coord_sys_value> cache_(const std::string& wkt);
  static std::shared_ptr<PE_coord_sys_value> cache_(const char* wkt);
  static std::shared_ptr<PE_coord_sys_value> cache_(void* coordsys);
  /// The value of a code the engine has, interned as cache_(int) does; null
  /// for a code it does not have.
  static std::shared_ptr<PE_coord_sys_value> known_value_(int wkid);
  static std::shared_ptr<PE_vertical_coord_sys_value> cache_vertical_(int wkid);
  static std::shared_ptr<PE_vertical_coord_sys_value> cache_vertical_(const std::string& wkt);
  static std::shared_ptr<PE_vertical_coord_sys_value> cache_vertical_(const char* wkt);
  static std::shared_ptr<PE_vertical_coord_sys_value> cache_(Projection::pe_vertcs_t* vertcs);
  static void initialize_caches() PELLTIDE_EXCLUDES(st_crisec_cache);
  static bool caches_initialized_() PELLTIDE_EXCLUDES(st_crisec_cache);
  /// Entries in the horizontal and vertical text caches, dead ones included.
  static size_t text_cache_size_(bool vertical);

  // Descriptors.
  static void init_SRPD_(Spatial_reference_precision_descriptor& descriptor);
  static void init_SRPD_(Spatial_reference_precision_descriptor& descriptor, PE_coord_sys_value& horizontal,
                         PE_vertical_coord_sys_value* vertical, Precision precision);
  static void init_SRPD_for_local_cs_(Spatial_reference_precision_descriptor& descriptor, Unit* unit,
                                      Precision precision);

 private:
  template <typename Value>
  using Weak_map_by_id = std::unordered_map<int, std::weak_ptr<Value>>;
  template <typename Value>
  using Weak_map_by_text = std::unordered_map<std::string, std::weak_ptr<Value>>;

  void set_horz_proj_(const std::shared_ptr<PE_coord_sys_value>& value);
  void set_vert_proj_(const std::shared_ptr<PE_vertical_coord_sys_value>& value);
  // Known elsewhere as _CalculateHashCode.
  void calculate_hash_code_();
  std::vector<Point_2D> from_degree_minute_second_impl_(const std::vector<std::string>& strings);
  Envelope_2D get_pannable_extent_() const;
  static std::shared_ptr<Spatial_reference_impl> from_values_(
      const std::shared_ptr<PE_coord_sys_value>& horizontal,
      const std::shared_ptr<PE_vertical_coord_sys_value>& vertical, Precision precision);
  static void cleanup_caches_from_dead_weed_() PELLTIDE_REQUIRES(st_crisec_cache);

  mutable std::recursive_mutex mutex_;
  std::shared_ptr<PE_coord_sys_value> horizontal_;
  std::shared_ptr<PE_vertical_coord_sys_value> vertical_;
  Spatial_reference_precision_descriptor descriptor_;
  std::shared_ptr<Unit> horizontal_unit_;
  std::shared_ptr<Unit> vertical_unit_;
  int wkid_ = 0;
  int vertical_wkid_ = 0;
  mutable std::shared_ptr<Spatial_reference> gcs_;
  int hash_code_ = 0;

  // The process-wide interning caches, reached from any thread (the map's
  // pulse, worker and label threads create spatial references): made once
  // by initialize_caches, then read, filled and swept only under
  // st_crisec_cache. Nothing run while it is held takes it again: engine
  // objects are built and texts made outside it, and the values a sweep
  // drops are dead already.
  static Common::Mutex st_crisec_cache;
  static std::shared_ptr<Weak_map_by_id<PE_coord_sys_value>> st_WKID_to_PE PELLTIDE_GUARDED_BY(st_crisec_cache);
  static std::shared_ptr<Weak_map_by_id<PE_vertical_coord_sys_value>> st_WKID_to_vert_PE
      PELLTIDE_GUARDED_BY(st_crisec_cache);
  static std::shared_ptr<Weak_map_by_text<PE_coord_sys_value>> st_WKT_to_PE PELLTIDE_GUARDED_BY(st_crisec_cache);
  static std::shared_ptr<Weak_map_by_text<PE_vertical_coord_sys_value>> st_WKT_to_vert_PE
      PELLTIDE_GUARDED_BY(st_crisec_cache);
  static bool st_caches_initialized PELLTIDE_GUARDED_BY(st_crisec_cache);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
