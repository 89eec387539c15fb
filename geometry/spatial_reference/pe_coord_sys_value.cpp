/*
 * Holds an engine coordinate system and works out facts about it on first request: units, domain,
 * poles, horizons and replaced codes. Most getters look for a stored result under the mutex,
 * compute without it, then take it again to store, so threads may do the same work twice but agree
 * on the result. Horizons build on the unit sizes and the projection record, and are finished
 * before they are shared. A second class does the same for vertical systems, and a small array
 * class packs strings into C form.
 */
#include "geometry/spatial_reference/pe_coord_sys_value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/spatial_reference/angular_tolerances.h"
#include "geometry/spatial_reference/engine_factory.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/object_types.h"
#include "projection/geodesy/geodesic.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/objects/angunit.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/vertcs.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace PE = Projection;

namespace {

using Common::pi;
// Marks a pole that the projection cannot show, and a prime meridian not read yet.
const double nan_ = std::numeric_limits<double>::quiet_NaN();

// The null result doubles as the test for "not projected" in the getters below.
PE::pe_projcs_t* as_projcs(void* coordsys) {
  return PE::pe_object_type(coordsys) == PE::PE_TYPE_PROJCS ? static_cast<PE::pe_projcs_t*>(coordsys) : nullptr;
}

// Radians in one unit of the system, so pi / 180 for degrees.
double angular_factor(const void* geogcs) {
  return PE::pe_angunit_factor(PE::pe_geogcs_unit(static_cast<const PE::pe_geogcs_t*>(geogcs)));
}

// The old code of a value's latest code from the engine's code changes.
int old_code_of(int type, int latest) {
  if (latest < 1) return 0;
  int old_code = 0;
  // Negative codes become 0 because the callers take a negative stored value as "not computed
  // yet".
  if (Engine_factory::replaced_code(type, latest, &old_code)) return old_code < 0 ? 0 : old_code;
  return latest;
}

// Builds a horizon geometry from engine records; null when they hold none.
// Horizon records, freed when they have been read, also when reading them
// throws (a union of rings, a record of coordinates no geometry takes).
struct Horizon_records_deleter {
  // One call on the first record frees the whole array.
  void operator()(PE::pe_horizon_t* records) const { PE::pe_horizon_del(records); }
};
using Horizon_records = std::unique_ptr<PE::pe_horizon_t[], Horizon_records_deleter>;

std::shared_ptr<Geometry> ring_polygon(const PE::pe_horizon_t& record) {
  auto polygon = std::make_shared<Polygon>();
  // The last point of the record is left out, as a polygon path closes by itself: a record of five
  // points gives four vertices.
  const int n = record.size - 1;
  for (int i = 0; i < n; ++i) {
    const double x = record.coord[2 * i], y = record.coord[2 * i + 1];
    if (i == 0) {
      polygon->start_path(x, y);
    } else {
      polygon->line_to(x, y);
    }
  }
  return polygon;
}

Envelope_2D record_box(const PE::pe_horizon_t& record) {
  Envelope_2D box;
  // Merging every point makes the box independent of the order in which the corners are listed.
  for (int i = 0; i < record.size; ++i) box.merge(record.coord[2 * i], record.coord[2 * i + 1]);
  return box;
}

}  // namespace

// Atomic because the last owner of a value may let go of it on any thread.
std::atomic<int> PE_coord_sys_value::s_destruction_count{0};
std::atomic<int> PE_vertical_coord_sys_value::s_destruction_count{0};

std::string canonical_text_(const void* object) {
  char buf[PE::PE_BUFFER_LEN];
  // Terminated at the start in case nothing is written, and at the end in case the text fills the
  // buffer.
  buf[0] = '\0';
  PE::pe_object_to_string_len(const_cast<void*>(object), 0, PE::PE_BUFFER_LEN, buf);
  buf[PE::PE_BUFFER_LEN - 1] = '\0';
  return std::string(buf);
}

int coord_sys_text_hash_(const std::string& text) {
  uint32_t h = 5381;
  for (char c : text)
    h = (h * 33u + static_cast<uint32_t>(static_cast<int>(static_cast<signed char>(c)))) & 0x7FFFFFFFu;
  return static_cast<int>(h);
}

int own_code_(const void* object) {
  const int code = PE::pe_object_code(object);
  if (code >= 1) return code;
  // An object without a code of its own may still carry one in its authority record; 0 means
  // neither has one.
  const int authority_code = PE::pe_authority_authcode(PE::pe_object_authority(const_cast<void*>(object)));
  return authority_code >= 1 ? authority_code : 0;
}

int latest_code_(const void* object) {
  const int code = own_code_(object);
  if (code >= 1) return code;
  // Searching the engine for a matching definition is the last resort, used only when the object
  // itself names no code.
  const int found = Engine_factory::code_of(object);
  return found >= 1 ? found : 0;
}

// PE_coord_sys_value

PE_coord_sys_value::PE_coord_sys_value(void* coordsys)
    : north_pole_(nan_, nan_), south_pole_(nan_, nan_), prime_meridian_(nan_), coordsys_(coordsys) {
  // Taken from the canonical text, so objects that the engine writes alike hash alike.
  hash_ = coord_sys_text_hash_(canonical_text_(coordsys_));
  latest_id_ = latest_code_(coordsys_);
  // The engine loads a projection's constants into the object on its first
  // conversion; the value is shared by every thread, so they are loaded here,
  // before anyone else sees it. Two threads converting at once would both
  // load them, one set lost. A failure stays recorded in the object.
  if (PE::pe_projcs_t* projcs = as_projcs(coordsys_)) {
    if (PE::pe_projcs_constants_status(projcs) == PE::PE_PROJCS_CONSTANTS_NONE) PE::pe_projcs_load_constants(projcs);
  }
}

PE_coord_sys_value::~PE_coord_sys_value() {
  PE::pe_pcsinfo_del(pcs_info_);
  // Records replaced by fuller ones are freed only here, so a pointer from get_PCS_info stays
  // valid as long as this value lives.
  for (auto* info : replaced_pcs_infos_) PE::pe_pcsinfo_del(info);
  PE::pe_object_del(coordsys_);
  s_destruction_count.fetch_add(1);
}

int PE_coord_sys_value::get_engine_type() const { return PE::pe_object_type(coordsys_); }

const void* PE_coord_sys_value::get_geogcs() const {
  if (auto* projcs = as_projcs(coordsys_)) return PE::pe_projcs_geogcs(projcs);
  // Any object that is not projected is returned itself, on the understanding that it is
  // geographic.
  return coordsys_;
}

int PE_coord_sys_value::get_old_ID() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (old_id_ >= 0) return old_id_;
  }
  // The lookup runs without the lock so that other getters need not wait for it. Racing threads
  // find the same code, so either store will do.
  const int old_id = old_code_of(get_engine_type(), latest_id_);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  old_id_ = old_id;
  return old_id;
}

PE::pe_pcsinfo_t* PE_coord_sys_value::get_PCS_info(bool with_domain) {
  auto* projcs = as_projcs(coordsys_);
  if (projcs == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A record with the domain serves both kinds of request; one without it is regenerated once a
  // caller asks for the domain.
  if (pcs_info_ != nullptr && (!with_domain || (pcs_info_->flags & PE::PE_PCSINFO_DOMAIN_PRESENT) != 0)) {
    return pcs_info_;
  }
  PE::pe_pcsinfo_t* info = PE::pe_pcsinfo_generate_extended(projcs, with_domain ? 1 : 0);
  // On failure the caller may get the earlier record without a domain, or null, so it has to test
  // the flag itself.
  if (info == nullptr) return pcs_info_;
  // Callers may still read the record they were given: keep it until the end.
  if (pcs_info_ != nullptr) replaced_pcs_infos_.push_back(pcs_info_);
  pcs_info_ = info;
  return pcs_info_;
}

double PE_coord_sys_value::get_one_degree_GCS_unit() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (one_degree_gcs_unit_ != 0.0) return one_degree_gcs_unit_;
  }
  // How many units make one degree: 1 for degrees, 200 / 180 = 1.111 for a unit of pi / 200
  // radians.
  double b = pi / (angular_factor(get_geogcs()) * 180.0);
  // Removes rounding noise, so that degree systems multiply by exactly 1.
  if (std::fabs(b - 1.0) < 1e-10) b = 1.0;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  one_degree_gcs_unit_ = b;
  return b;
}

double PE_coord_sys_value::get_one_meter_PCS_unit() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (one_meter_pcs_unit_ != 0.0) return one_meter_pcs_unit_;
  }
  auto* projcs = as_projcs(coordsys_);
  // A system that is not projected has no linear unit; it answers 0 and stores nothing.
  if (projcs == nullptr) return 0.0;
  // Units in one metre: a foot of 0.3048 m gives about 3.2808.
  const double value = 1.0 / PE::pe_linunit_factor(PE::pe_projcs_unit(projcs));
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  one_meter_pcs_unit_ = value;
  return value;
}

double PE_coord_sys_value::get_units_per_millimiter() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (units_per_millimeter_ != 0.0) return units_per_millimeter_;
  }
  double value;
  if (auto* projcs = as_projcs(coordsys_)) {
    value = 0.001 / PE::pe_linunit_factor(PE::pe_projcs_unit(projcs));
  } else {
    const auto* geogcs = static_cast<const PE::pe_geogcs_t*>(get_geogcs());
    const PE::pe_spheroid_t* spheroid = PE::pe_datum_spheroid(PE::pe_geogcs_datum(geogcs));
    const double a = PE::pe_spheroid_axis(spheroid);
    const double f = PE::pe_spheroid_flattening(spheroid);
    double lon = 0.0, lat = 0.0;
    // Walks 0.001 m due east from longitude 0, latitude 0 on the spheroid; (2 - f) * f is the
    // squared eccentricity. The end point comes back in radians.
    PE::pe_geodesic_coordinate(a, (2.0 - f) * f, 0.0, 0.0, 0.001, pi / 2.0, &lon, &lat);
    const double k = 1.0 / angular_factor(geogcs);
    // The length of that step in the system's own angular unit, about 9e-9 for degrees on an
    // earth-sized spheroid.
    value = std::sqrt((lon * k) * (lon * k) + (lat * k) * (lat * k));
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  units_per_millimeter_ = value;
  return value;
}

Envelope_2D PE_coord_sys_value::get_domain_xy() {
  const int type = get_engine_type();
  if (type == PE::PE_TYPE_GEOGCS) {
    // Wider than one turn of longitude on purpose of range: 400 degrees either way, or 444.4 in a
    // unit of pi / 200 radians.
    const double d = 400.0 * get_one_degree_GCS_unit();
    return Envelope_2D(-d, -d, d, d);
  }
  if (type != PE::PE_TYPE_PROJCS) throw_geometry_exception(Geometry_exception::internal_error);
  const PE::pe_pcsinfo_t* info = get_PCS_info(true);
  // The flag is tested again because get_PCS_info may fall back to a record without a domain.
  if (info != nullptr && (info->flags & PE::PE_PCSINFO_DOMAIN_PRESENT) != 0) {
    return Envelope_2D(info->domain_minx, info->domain_miny, info->domain_maxx, info->domain_maxy);
  }
  // A projection that states no domain gets a square that holds the whole
  // earth in any projection (40000 km either way), so grids stay usable.
  const double d = 4.0e7 * get_one_meter_PCS_unit();
  return Envelope_2D(-d, -d, d, d);
}

bool PE_coord_sys_value::is_pannable() {
  // Held across get_PCS_info, which locks the same mutex again; this works only because the mutex
  // is recursive.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (pannable_ < 0) {
    if (get_engine_type() == PE::PE_TYPE_GEOGCS) {
      pannable_ = 1;
    } else {
      const PE::pe_pcsinfo_t* info = get_PCS_info(false);
      // A record that cannot be generated counts as not pannable, and that answer is kept.
      pannable_ = info != nullptr && (info->more_flags & PE::PE_PCSINFO_PANNABLE_RECTANGLE) != 0 ? 1 : 0;
    }
  }
  return pannable_ == 1;
}

Point_2D PE_coord_sys_value::get_pole(bool south) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A separate flag is needed because NaN is also a valid final answer, for a pole that cannot
    // be shown.
    if (poles_computed_) return south ? south_pole_ : north_pole_;
  }
  Point_2D north(nan_, nan_), south_pt(nan_, nan_);
  if (auto* projcs = as_projcs(coordsys_)) {
    const PE::pe_pcsinfo_t* info = get_PCS_info(false);
    const double g = 90.0 * get_one_degree_GCS_unit();
    // Longitude and latitude pairs for the two poles, in the system's angular unit; the conversion
    // below overwrites them with projected coordinates.
    double coords[4] = {0.0, g, 0.0, -g};
    PE::pe_geog_to_proj(projcs, 2, coords);
    const int codes = info != nullptr ? info->pole_codes : 0;
    // Bits 0 and 1 speak for the north pole, bits 4 and 5 for the south: a code of 0x10 keeps the
    // south pole and leaves the north NaN.
    if ((codes & 0x3) != 0) north = Point_2D(coords[0], coords[1]);
    if (((codes >> 4) & 0x3) != 0) south_pt = Point_2D(coords[2], coords[3]);
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!poles_computed_) {
    north_pole_ = north;
    south_pole_ = south_pt;
    poles_computed_ = true;
  }
  return south ? south_pole_ : north_pole_;
}

double PE_coord_sys_value::get_prime_meridian() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // NaN stands for "not read yet", since 0 is an ordinary longitude for a prime meridian.
  if (std::isnan(prime_meridian_)) {
    prime_meridian_ = PE::pe_primem_longitude(PE::pe_geogcs_primem(static_cast<const PE::pe_geogcs_t*>(get_geogcs())));
  }
  return prime_meridian_;
}

std::shared_ptr<Geometry> PE_coord_sys_value::get_PCS_horizon() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (pcs_horizon_) return pcs_horizon_;
  }
  auto* projcs = as_projcs(coordsys_);
  if (projcs == nullptr) return nullptr;
  get_PCS_info(false);
  const Horizon_records records(PE::pe_horizon_pcs_generate(projcs));
  if (records == nullptr) return nullptr;
  std::shared_ptr<Geometry> horizon;
  if (records[0].kind == PE::PE_HORIZON_BOX) {
    horizon = std::make_shared<Envelope>(record_box(records[0]));
  } else {
    // Searches from the end, so the last polygon record is used: with three records the order is
    // 2, 1, 0.
    for (int i = records[0].nump - 1; i >= 0; --i) {
      if (records[i].kind == PE::PE_HORIZON_POLYGON) {
        horizon = ring_polygon(records[i]);
        break;
      }
    }
  }
  // Nothing is stored in this case, so the next call tries again.
  if (!horizon) return nullptr;
  const PE::pe_pcsinfo_t* info = get_PCS_info(false);
  if (info != nullptr && (info->flags & PE::PE_PCSINFO_DENSIFICATION_NEEDED) != 0) {
    // Splits edges so that no segment is longer than 100 km, expressed in the projection's unit.
    horizon = Operator_densify_by_length::local()->execute(horizon, 100000.0 * get_one_meter_PCS_unit(), nullptr);
  }
  // Every vertex projected from this system is tested against the horizon;
  // the finest raster (about 0.25 MiB, a few ms once per system) leaves
  // the exact test a quarter of the points near the edge a medium one does.
  if (horizon->get_geometry_type() == Geometry::polygon) {
    Operator_intersection::local()->accelerate_geometry(*horizon, nullptr, acceleration_high);
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The first horizon stored wins and later threads drop theirs, so all callers share one object.
  // It is accelerated before this point because nobody else can see it yet.
  if (!pcs_horizon_) pcs_horizon_ = horizon;
  return pcs_horizon_;
}

std::shared_ptr<Geometry> PE_coord_sys_value::get_GCS_horizon() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (gcs_horizon_) return gcs_horizon_;
  }
  if (as_projcs(coordsys_) == nullptr) return nullptr;
  const Horizon_records records(PE::pe_horizon_gcs_generate(coordsys_));
  if (records == nullptr) return nullptr;
  const double g = get_one_degree_GCS_unit();
  const bool inclusive = records[0].inclusive > 0;
  std::shared_ptr<Geometry> horizon;
  if (records[0].kind == PE::PE_HORIZON_BOX) {
    Envelope_2D box = record_box(records[0]);
    // g * 180 / pi is one radian in the system's unit, which scales the tolerance to the box's
    // coordinates.
    const double eps = g * 180.0 / pi * horizon_tolerance_radians * 1e-7;
    // An edge a rounding error short of the pole would leave the pole itself outside the box.
    if (std::fabs(box.ymax - 90.0 * g) < eps) box.ymax = 90.0 * g;
    if (std::fabs(box.ymin + 90.0 * g) < eps) box.ymin = -90.0 * g;
    // A box wider than 370 degrees is widened so that longitude hardly limits anything: -200 to
    // 200 becomes -400 to 1400, while -180 to 180 stays.
    if (box.xmax - box.xmin > 370.0 * g) {
      box.xmin = -400.0 * g;
      box.xmax = 1400.0 * g;
    }
    horizon = std::make_shared<Envelope>(box);
  } else {
    const PE::pe_pcsinfo_t* info = get_PCS_info(false);
    const bool overlap = info != nullptr && (info->flags & PE::PE_PCSINFO_GCS_HORIZON_MULTI_OVERLAP) != 0;
    std::shared_ptr<Spatial_reference> gcs;
    // The system is needed only by the union below, so it is made only when rings overlap.
    if (overlap) {
      gcs = Spatial_reference_impl::create_impl(const_cast<void*>(get_geogcs()), nullptr,
                                                Spatial_reference_precision_descriptor::integer53, true);
    }
    auto all = std::make_shared<Polygon>();
    for (int i = 0; i < records[0].nump; ++i) {
      if (records[i].kind != PE::PE_HORIZON_POLYGON) continue;
      auto ring = ring_polygon(records[i]);
      if (overlap) {
        // Overlapping rings are merged one at a time, the first taken as it is. Rings that do not
        // overlap skip this work and become paths of one polygon.
        horizon = horizon ? Operator_union::local()->execute(horizon, ring, gcs, nullptr) : ring;
      } else {
        all->add_path(static_cast<const Polygon&>(*ring), 0, true);
      }
    }
    if (!overlap) horizon = all;
  }
  if (!horizon) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!gcs_horizon_) {
    gcs_horizon_ = horizon;
    // Stored under the same lock as the horizon, so the flag belongs to the horizon that was kept.
    gcs_horizon_inclusive_ = inclusive;
  }
  return gcs_horizon_;
}

bool PE_coord_sys_value::get_GCS_horison_is_inclusive() {
  // Called for its side effect: the flag is filled in only when the horizon is built.
  get_GCS_horizon();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return gcs_horizon_inclusive_;
}

// PE_vertical_coord_sys_value

PE_vertical_coord_sys_value::PE_vertical_coord_sys_value(PE::pe_vertcs_t* vertcs) : vertcs_(vertcs) {
  hash_ = coord_sys_text_hash_(canonical_text_(vertcs_));
  latest_id_ = latest_code_(vertcs_);
}

PE_vertical_coord_sys_value::~PE_vertical_coord_sys_value() {
  // The value owns the engine object it was given, so the caller must not delete it as well.
  PE::pe_object_del(vertcs_);
  s_destruction_count.fetch_add(1);
}

int PE_vertical_coord_sys_value::get_old_ID() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (old_id_ >= 0) return old_id_;
  }
  const int old_id = old_code_of(PE::PE_TYPE_VERTCS, latest_id_);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  old_id_ = old_id;
  return old_id;
}

double PE_vertical_coord_sys_value::get_one_meter_unit() {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (one_meter_unit_ != 0.0) return one_meter_unit_;
  }
  // Same rule as for projected units: a foot of 0.3048 m gives about 3.2808 units in a metre.
  const double value = 1.0 / PE::pe_linunit_factor(PE::pe_vertcs_unit(vertcs_));
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  one_meter_unit_ = value;
  return value;
}

// PE_string_array

PE_string_array::PE_string_array(const std::vector<std::string>& strings) {
  const size_t count = strings.size();
  size_t total = 0;
  for (const auto& s : strings) total += s.size() + 1;
  // At least one slot is requested, because malloc(0) may return null and would then look like a
  // failure.
  strings_ = static_cast<char**>(std::malloc((count > 0 ? count : 1) * sizeof(char*)));
  if (strings_ == nullptr) throw std::bad_alloc();
  buffer_ = static_cast<char*>(std::malloc(total > 0 ? total : 1));
  if (buffer_ == nullptr) {
    // The destructor does not run when a constructor throws, so the first block has to be freed by
    // hand.
    std::free(strings_);
    strings_ = nullptr;
    throw std::bad_alloc();
  }
  char* p = buffer_;
  for (size_t i = 0; i < count; ++i) {
    // The extra byte copies the terminator. For "ab" and "c" the buffer takes 3 + 2 = 5 bytes and
    // the pointers sit at offsets 0 and 3.
    std::memcpy(p, strings[i].c_str(), strings[i].size() + 1);
    strings_[i] = p;
    p += strings[i].size() + 1;
  }
  count_ = static_cast<int>(count);
}

PE_string_array::~PE_string_array() {
  // The pointers in strings_ lead into this one block, so they are not freed one by one.
  std::free(buffer_);
  std::free(strings_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
