#pragma once
// MGRS and USNG: a UTM zone and latitude band (or a UPS polar band), two
// letters for the 100 km square and an even number of digits for the
// easting and northing within it, for example «31NAA6602100000». UTM
// between 80 S and 84 N with the Norway and Svalbard exceptions, UPS in the
// caps; the old 100 km lettering for the datums that use it. Points are
// (longitude, latitude) pairs in the unit of the geographic system given
// (degrees and WGS 1984 for null). No state is kept; any thread.

#include <cstdint>

#include "projection/notations/notation_info.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_datum_t;
struct pe_geogcs_t;
struct pe_spheroid_t;

// Mode bits.
constexpr int32_t PE_MGRS_NEW = 0x0100;         // standard 100 km lettering
constexpr int32_t PE_MGRS_OLD = 0x0200;         // old lettering (rows shifted by 10)
constexpr int32_t PE_MGRS_180_ZONE_1 = 0x1000;  // writer: +180 degrees in zone 01
constexpr int32_t PE_MGRS_USNG = 0x4000;        // " (NAD 27)" for NAD 1927 systems
constexpr int32_t PE_MGRS_ADD_SPACES = 0x8000;  // writer: blanks between the groups

// Writers: count points to strings (caller buffers of 34 characters; null
// entries skipped and not counted), precision digits per axis (clamped to
// 0..8), digits to the nearest unit when nearest is set, else truncated.
// Without PE_MGRS_NEW or PE_MGRS_OLD the lettering follows the datum. The
// number written; 0 for null points or strings or a negative count.
int pe_geog_to_mgrs_extended(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                             int mode, char** strings);
int pe_geog_to_mgrs(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                    char** strings);
int pe_geog_to_usng(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest, int spaces,
                    char** strings);

// Readers: each string to the south-west corner of its square, (NaN, NaN)
// when it cannot be read (null and empty strings are skipped). The number
// read; 0 for null strings or points or a negative count.
int pe_mgrs_to_geog_extended(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points);
int pe_mgrs_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);
int pe_usng_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);

// One string in the context's set-up: 0 read, -1 not (the point
// untouched). Text of more than 62 characters is refused.
int pe_not_mgrs_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);

// The lettering of a datum: old set for the mode's PE_MGRS_OLD or, in
// automatic mode, for the datums on Clarke 1866, Bessel and Clarke 1880
// spheroids that use it; clarke set for the Clarke 1866 ones.
void pe_mgrs_mode(const pe_datum_t* datum, const pe_spheroid_t* spheroid, int mode, int* old_lettering,
                  int* clarke_1866_datum);
// Legacy mode numbers to mode bits (1: new, 2: old, 9: automatic, 10:
// automatic with +180 in zone 01, 11 and 12 new and old with it).
int pe_mgrs_mode_fix(int mode);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
