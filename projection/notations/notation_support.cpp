/*
 * Manages the life of a parse context and supplies the zone arithmetic and digit and letter
 * helpers used around it. A context is initialised, given the caller's system, optionally given a
 * cache, and then passed to zone_setup for each string that needs a projection; info_release ends
 * it. The spheroid must be in place before the first zone_setup, since the constants are computed
 * from it while both the held set-up and the cache are matched by zone and hemisphere alone.
 */
#include "projection/notations/notation_support.h"

#include <cmath>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/support/memory.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Overwrites the pointers without freeing them, so a context that holds a set-up needs
// info_release first.
int pe_not_info_init(pe_not_info_t* info) {
  std::memset(static_cast<void*>(info), 0, sizeof(*info));
  info->zone = -1;
  info->hemisphere = -1;
  info->unit_factor = Common::radians_per_degree;
  info->sphere[0] = Notations::kWgs84_a;
  info->sphere[1] = Notations::kWgs84_e2;
  return 0;
}

}  // extern "C"

namespace Notations {

const char kBands[] = "CDEFGHJKLMNPQRSTUVWX";

System system_of(const void* gcs) {
  System s;
  if (pe_geogcs_p(gcs) == 0) return s;
  const auto* g = static_cast<const pe_geogcs_t*>(gcs);
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(g));
  const double f = pe_spheroid_flattening(spheroid);
  s.valid = true;
  s.unit_factor = pe_angunit_factor(pe_geogcs_unit(g));
  s.sphere[0] = pe_spheroid_axis(spheroid);
  // Squared eccentricity from the flattening; a sphere, with f = 0, gives 0.
  s.sphere[1] = f * (2.0 - f);
  char name[80];
  s.nad_1927 = std::strstr(pe_geogcs_name(g, name), "1927") != nullptr;
  return s;
}

void apply_system(pe_not_info_t* info, const System& system) {
  if (!system.valid) return;
  info->unit_factor = system.unit_factor;
  info->sphere[0] = system.sphere[0];
  info->sphere[1] = system.sphere[1];
  info->nad_1927 = system.nad_1927 ? 1 : 0;
}

int read_batch(pe_not_info_t* info, int count, const char* const* strings, double* points, Parser parser) {
  if (points == nullptr || strings == nullptr || count < 0) return 0;
  int read = 0;
  for (int i = 0; i < count; ++i) {
    points[2 * i] = points[2 * i + 1] = pe_double_nan();
    if (strings[i] == nullptr || strings[i][0] == '\0') continue;
    if (parser(info, strings[i], &points[2 * i]) == 0) ++read;
  }
  return read;
}

double unit_factor_of(const void* gcs) {
  if (gcs == nullptr) return Common::radians_per_degree;
  return pe_angunit_factor(pe_geogcs_p(gcs) != 0 ? pe_geogcs_unit(static_cast<const pe_geogcs_t*>(gcs)) : nullptr);
}

// The correction is made in place, so that later steps see at most a quarter turn. NaN fails both
// comparisons.
bool writable_latitude(double* phi) {
  if (std::fabs(*phi) <= Common::half_pi) return true;
  if (pe_eq(std::fabs(*phi), Common::half_pi) == 0) return false;  // NaN too
  *phi = *phi > 0 ? Common::half_pi : -Common::half_pi;
  return true;
}

// Degrees are returned as they came, without rounding from a conversion. For gradians (pi/200), 90
// becomes 100.
double from_degrees(double degrees, double unit_factor) {
  if (unit_factor == Common::radians_per_degree || pe_eq(unit_factor, Common::radians_per_degree) != 0) return degrees;
  return degrees * Common::radians_per_degree / unit_factor;
}

namespace {

// The constants by hemisphere and zone key (0 the south cap, 1..60 the UTM
// zones, 61 the north cap).
struct Zone_cache_ {
  pe_constants_t* constants[2][62];
};

// Zone 31 gives 31, kPolar_north gives 61 and kPolar_south gives 0.
int cache_key_(int zone) { return zone > 0 ? zone : zone == kPolar_north ? 61 : 0; }

// Leaves info->constants pointing at freed memory if it came from the cache; info_release clears
// it straight afterwards.
void free_cache_(pe_not_info_t* info) {
  auto* cache = static_cast<Zone_cache_*>(info->zone_cache);
  if (cache == nullptr) return;
  for (auto& hemisphere : cache->constants)
    for (pe_constants_t* c : hemisphere) pe_constants_del(c);
  pe_deallocate_rtn(cache, 0, 0);
  info->zone_cache = nullptr;
}

}  // namespace

// Belongs before the first zone_setup: once a cache is present, info->constants counts as the
// cache's and is no longer freed on its own.
void use_zone_cache(pe_not_info_t* info) {
  if (info->zone_cache != nullptr) return;
  auto* cache = static_cast<Zone_cache_*>(pe_allocate_rtn(sizeof(Zone_cache_), 0, 0));
  if (cache == nullptr) return;
  for (auto& hemisphere : cache->constants)
    for (pe_constants_t*& c : hemisphere) c = nullptr;
  info->zone_cache = cache;
}

void info_release(pe_not_info_t* info) {
  pe_projection_del(info->projection);
  // Must be tested before free_cache_, which nulls zone_cache; in the other order cached constants
  // would be deleted twice.
  if (info->zone_cache == nullptr) pe_constants_del(info->constants);
  free_cache_(info);
  info->projection = nullptr;
  info->constants = nullptr;
  info->inverse = nullptr;
  info->constfunc = nullptr;
  info->projection_code = 0;
  info->ivals = nullptr;
  info->dvals = nullptr;
  info->zone = -1;
  info->hemisphere = -1;
}

int zone_setup(pe_not_info_t* info, int zone, int north) {
  // The constants are tested as well because a fresh context has zone -1, which is also the key of
  // the south cap.
  if (info->constants != nullptr && info->zone == zone && info->hemisphere == north) return 0;
  const int code = zone > 0 ? 43006 : 43026;
  if (info->projection == nullptr || info->projection_code != code) {
    pe_projection_del(info->projection);
    info->projection = pe_projlist_projection_from_code(code, nullptr);
    info->projection_code = info->projection != nullptr ? code : 0;
    info->inverse = pe_projection_inverse(info->projection);
    info->constfunc = pe_projection_constfunc(info->projection);
  }
  for (double& p : info->parm) p = 0.0;
  if (zone > 0) {
    info->parm[0] = 500000.0;
    info->parm[1] = north != 0 ? 0.0 : 10000000.0;
    // Central meridian: zone 31 gives 3 degrees east, zone 1 gives -177.
    info->parm[2] = ((zone - 31) * 6 + 3) * Common::radians_per_degree;
    info->parm[5] = 0.9996;
  } else {
    info->parm[0] = 2000000.0;
    info->parm[1] = 2000000.0;
    info->parm[5] = 0.994;
    // The pole follows north and not the zone key, so callers must pass a pair that agrees.
    info->parm[6] = north != 0 ? Common::half_pi : -Common::half_pi;
  }
  auto* cache = static_cast<Zone_cache_*>(info->zone_cache);
  // Without a cache the context owns the previous constants and frees them here; with one they
  // stay in their slot for a return to that zone.
  if (cache == nullptr) pe_constants_del(info->constants);
  info->constants = nullptr;
  if (info->projection == nullptr || info->constfunc == nullptr || info->inverse == nullptr ||
      pe_projection_forward(info->projection) == nullptr) {
    // Drops the cache too, so later calls on this context work without one.
    info_release(info);
    return -1;
  }
  pe_constants_t** slot = cache != nullptr ? &cache->constants[north != 0 ? 1 : 0][cache_key_(zone)] : nullptr;
  if (slot != nullptr && *slot != nullptr) {
    info->constants = *slot;
  } else {
    info->constants = pe_constants_new();
    if (info->constants == nullptr || info->constfunc(info->constants, info->sphere, info->parm) < 0) {
      // Deleted here and cleared before info_release, which would leave them alone when there is a
      // cache and delete them again when there is none.
      pe_constants_del(info->constants);
      info->constants = nullptr;
      info_release(info);
      return -1;
    }
    if (slot != nullptr) *slot = info->constants;
  }
  info->ivals = pe_constants_ivals(info->constants);
  info->dvals = pe_constants_dvals(info->constants);
  // Recorded last, so that the early return above matches only a finished set-up.
  info->zone = zone;
  info->hemisphere = north;
  return 0;
}

// Longitude 3 gives 183 / 6 = 30.5, hence zone 31; longitude 180 gives 61, which is clamped to 60.
int utm_zone(double lon_deg, double lat_deg) {
  int zone = static_cast<int>((lon_deg + 180.0) / 6.0) + 1;
  if (zone > 60) zone = 60;
  if (zone < 1) zone = 1;
  // Norway: at latitude 60, longitude 5 moves from zone 31 to 32.
  if (lat_deg >= 56.0 && lat_deg < 64.0 && zone == 31 && lon_deg >= 3.0) zone = 32;
  // Svalbard has no zones 32, 34 and 36: at latitude 78, longitude 10 moves from 32 to 33. The
  // results are odd, so no later test applies to them.
  if (lat_deg >= 72.0 && lat_deg <= 84.0) {
    if (zone == 32) zone = lon_deg < 9.0 ? 31 : 33;
    if (zone == 34) zone = lon_deg < 21.0 ? 33 : 35;
    if (zone == 36) zone = lon_deg < 33.0 ? 35 : 37;
  }
  return zone;
}

// Latitude 0 gives 80 / 8 = 10, the letter N. Latitude 83 gives 20, and the clamp keeps it in X.
char utm_band(double lat_deg) {
  int band = static_cast<int>((lat_deg + 80.0) * 0.125);
  if (band > 19) band = 19;
  if (band < 0) band = 0;
  return kBands[band];
}

double nudge(double v) {
  // Zero and infinity have no finite logarithm to cast to an integer.
  if (v == 0.0 || !std::isfinite(v)) return v;
  // For 500000 the exponent is 5, so 5e-11 is added.
  const int k = static_cast<int>(std::log10(std::fabs(v)));
  return v + (v >= 0.0 ? 5.0 : -5.0) * std::pow(10.0, k - 16);
}

// Fills from the right, so 42 in width 5 becomes 00042. No NUL is written; the caller ends the
// text.
char* write_digits(char* out, long long value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

Letter_index::Letter_index(const char* table) {
  for (signed char& i : index_) i = -1;
  // Runs backwards so that the first of any repeated letters wins, as in index_of.
  for (int i = static_cast<int>(std::strlen(table)) - 1; i >= 0; --i)
    index_[static_cast<unsigned char>(table[i])] = static_cast<signed char>(i);
}

int index_of(const char* table, char c) {
  // strchr would find the table's own terminator and return its length as an index.
  if (c == '\0') return -1;
  const char* p = std::strchr(table, c);
  return p != nullptr ? static_cast<int>(p - table) : -1;
}

}  // namespace Notations
}  // namespace Projection
}  // namespace Kaldo_pelltide
