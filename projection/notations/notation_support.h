#pragma once
// Internal to the notations: what the readers and writers share. The unit
// and spheroid of the caller's geographic system, the UTM and UPS set-ups
// in a parse context (made once per zone and hemisphere), fixed-width digit
// output, and the letter tables. Pure functions on caller records; any
// thread.

#include <cstdint>

#include "common/numeric_constants.h"
#include "projection/notations/notation_info.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Notations {

constexpr double kWgs84_a = 6378137.0;
constexpr double kWgs84_e2 = 0.006694379990141317;
constexpr int kPolar_north = -2;  // zone keys of the UPS caps
constexpr int kPolar_south = -1;

// The latitude bands, 8 degrees from 80 S (X is 12).
extern const char kBands[];  // "CDEFGHJKLMNPQRSTUVWX"

// What a notation takes from a geographic system (null or another object:
// degrees and WGS 1984): the unit factor, the spheroid and whether its name
// holds "1927". valid is false for no geographic system.
struct System {
  bool valid = false;
  double unit_factor = Common::radians_per_degree;
  double sphere[2] = {kWgs84_a, kWgs84_e2};
  bool nad_1927 = false;
};
System system_of(const void* gcs);

// Gives the context the system's unit, spheroid and "1927" flag (nothing
// for no system).
void apply_system(pe_not_info_t* info, const System& system);

// A reader of one string: 0 read, -1 not.
using Parser = int (*)(pe_not_info_t*, const char*, double*);
// Each of count strings through parser into its point, (NaN, NaN) when
// null, empty or not read; the number read. 0 for null strings or points or
// a negative count.
int read_batch(pe_not_info_t* info, int count, const char* const* strings, double* points, Parser parser);

// Radians per unit: pi/180 for null, else the system's unit (1.0 for an
// object that is no geographic system).
double unit_factor_of(const void* gcs);

// Value in degrees in the caller's unit (unchanged for degrees).
double from_degrees(double degrees, double unit_factor);

// A latitude in radians that a writer can name: true within the poles, and
// for one beyond a pole by rounding only (pe_eq), which becomes the pole.
// A latitude farther out, or NaN, gives false: no notation names it, so the
// writer leaves that string empty and does not count it.
bool writable_latitude(double* phi);

// Gives a context a cache of constants by zone and hemisphere, which the
// batch calls keep for the whole call: a batch of points anywhere then
// computes each zone's constants once. Without it (no memory) every change
// of zone makes new constants.
void use_zone_cache(pe_not_info_t* info);
// Sets up the context's projection for the UTM zone 1..60, or the polar
// cap kPolar_north / kPolar_south, and the hemisphere, unless that is the
// set-up it holds: the projection (43006 or 43026) made only when the code
// changes, the parameters, and the zone's constants (from the cache, else
// new). 0 when set up; -1 when the registry gives no projection, routine or
// constants (the context then holds no set-up).
int zone_setup(pe_not_info_t* info, int zone, int north);
// Frees the context's set-up and cache.
void info_release(pe_not_info_t* info);

// The UTM zone of a point in degrees, with the Norway and Svalbard
// exceptions; latitudes within 80 S .. 84 N.
int utm_zone(double lon_deg, double lat_deg);
// The band letter of a latitude in degrees within 80 S .. 84 N.
char utm_band(double lat_deg);

// v nudged away from 0 by 5 units of its 16th significant digit, so that
// a truncation of it is not spoiled by a representation error.
double nudge(double v);

// Writes value (0 <= value < 10^width) with `width` digits, leading zeros
// kept; returns the end of the text.
char* write_digits(char* out, long long value, int width);

// Index of c in table (NUL ended), or -1.
int index_of(const char* table, char c);

// The index of every byte in one table, -1 for the others: a constant
// lookup for the readers' letter tables.
class Letter_index {
 public:
  explicit Letter_index(const char* table);
  int operator()(char c) const { return index_[static_cast<unsigned char>(c)]; }

 private:
  signed char index_[256];
};

}  // namespace Notations
}  // namespace Projection
}  // namespace Kaldo_pelltide
