// The interned holders of one engine coordinate system: PE_coord_sys_value
// (horizontal, geographic or projected) and PE_vertical_coord_sys_value. A
// value owns its engine object and computes the facts that geometry code asks
// for again and again (units, domain, poles, horizons, pannability) on first
// request, under its own recursive mutex, and keeps them for its life.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Projection {
extern "C" {
struct pe_pcsinfo_t;
struct pe_vertcs_t;
}
}  // namespace Projection

namespace Geometry {

class Geometry;

class PE_coord_sys_value {
 public:
  /// Takes ownership of coordsys, an engine geographic or projected system.
  explicit PE_coord_sys_value(void* coordsys);
  ~PE_coord_sys_value();
  PE_coord_sys_value(const PE_coord_sys_value&) = delete;
  PE_coord_sys_value& operator=(const PE_coord_sys_value&) = delete;

  void* get_coordsys() const { return coordsys_; }
  /// The engine type: 1 geographic, 2 projected.
  int get_engine_type() const;
  int get_hash() const { return hash_; }
  int get_latest_ID() const { return latest_id_; }
  int get_old_ID();

  /// The projected-CS info record (owned by the value), null for a
  /// non-projected system or when the engine has none.
  Projection::pe_pcsinfo_t* get_PCS_info(bool with_domain);
  double get_units_per_millimiter();
  double get_one_degree_GCS_unit();
  double get_one_meter_PCS_unit();
  Envelope_2D get_domain_xy();

  bool is_pannable();
  Point_2D get_pole(bool south);
  double get_prime_meridian();
  std::shared_ptr<Geometry> get_PCS_horizon();
  std::shared_ptr<Geometry> get_GCS_horizon();
  bool get_GCS_horison_is_inclusive();

  /// The geographic system: the object itself or a projected system's part.
  const void* get_geogcs() const;

  static std::atomic<int> s_destruction_count;

 private:
  std::recursive_mutex mutex_;
  std::shared_ptr<Geometry> pcs_horizon_;
  std::shared_ptr<Geometry> gcs_horizon_;
  bool gcs_horizon_inclusive_ = false;
  double one_meter_pcs_unit_ = 0.0;
  double one_degree_gcs_unit_ = 0.0;
  Point_2D north_pole_;
  Point_2D south_pole_;
  bool poles_computed_ = false;
  double prime_meridian_;
  double units_per_millimeter_ = 0.0;
  Projection::pe_pcsinfo_t* pcs_info_ = nullptr;
  std::vector<Projection::pe_pcsinfo_t*> replaced_pcs_infos_;
  int hash_ = 0;
  int latest_id_ = 0;
  int old_id_ = -1973;
  int pannable_ = -1;
  void* coordsys_;
};

class PE_vertical_coord_sys_value {
 public:
  /// Takes ownership of vertcs.
  explicit PE_vertical_coord_sys_value(Projection::pe_vertcs_t* vertcs);
  ~PE_vertical_coord_sys_value();
  PE_vertical_coord_sys_value(const PE_vertical_coord_sys_value&) = delete;
  PE_vertical_coord_sys_value& operator=(const PE_vertical_coord_sys_value&) = delete;

  Projection::pe_vertcs_t* get_vertcs() const { return vertcs_; }
  int get_hash() const { return hash_; }
  int get_latest_ID() const { return latest_id_; }
  int get_old_ID();
  double get_one_meter_unit();

  static std::atomic<int> s_destruction_count;

 private:
  std::recursive_mutex mutex_;
  double one_meter_unit_ = 0.0;
  int hash_ = 0;
  int latest_id_ = 0;
  int old_id_ = -1973;
  Projection::pe_vertcs_t* vertcs_;
};

/// An owned array of C strings for engine calls that take char**.
class PE_string_array {
 public:
  explicit PE_string_array(const std::vector<std::string>& strings);
  ~PE_string_array();
  PE_string_array(const PE_string_array&) = delete;
  PE_string_array& operator=(const PE_string_array&) = delete;
  char** get() const { return strings_; }
  int size() const { return count_; }

 private:
  char** strings_ = nullptr;
  char* buffer_ = nullptr;
  int count_ = 0;
};

/// The canonical text of an engine object (no AUTHORITY clauses).
std::string canonical_text_(const void* object);
/// 5381-seeded times-33 hash of a text read as signed chars.
int text_hash_(const std::string& text);
/// The object's own code: its header's, else its AUTHORITY clause's; 0 for
/// none.
int own_code_(const void* object);
/// The code of an object, else the code of an equal database object, else 0.
int latest_code_(const void* object);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
