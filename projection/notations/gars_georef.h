#pragma once
// Two cell notations that need no projection: GARS (30-minute cells named
// by a three-digit longitude column and two latitude letters, split into
// 15-minute quadrants and 5-minute keypad cells, «361HN37») and GEOREF (15
// degree tiles and 1 degree cells named by four letters, then minutes of
// longitude and latitude, «NGAA0000»). Points are (longitude, latitude)
// pairs in the unit of the geographic system given (degrees for null).
// Pure functions on caller buffers; any thread.

#include "projection/notations/notation_info.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;

// count points to strings (caller buffers of 8 characters; null entries
// skipped). Latitudes beyond the poles and longitudes beyond +-180 are
// clamped. The number written; 0 for null points or strings or a negative
// count.
int pe_geog_to_gars(const pe_geogcs_t* gcs, int count, const double* points, char** strings);
// Each string to the south-west corner of its cell, or its centre for mode
// 1; (NaN, NaN) when it cannot be read. Five characters name a 30-minute
// cell, six a quadrant. The number read.
int pe_gars_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points);
// One string: 0 read, -1 not (the point untouched); only the first seven
// characters are looked at.
int pe_not_gars_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);

// count points to strings (caller buffers of 23 characters) with precision
// digits per axis (clamped to 2..9), the last digit to the nearest when
// nearest is set, else truncated. The number written.
int pe_geog_to_georef(const pe_geogcs_t* gcs, int count, const double* points, int precision, int nearest,
                      char** strings);
// Each string to the south-west corner of its cell; the number read.
int pe_georef_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);
// One string: 0 read, -1 not (the point untouched); only the first 63
// characters are looked at.
int pe_not_georef_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
