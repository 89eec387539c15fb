#pragma once
// The UTM notation: a two-digit zone, a latitude band letter (or N or S for
// the hemisphere), a six-digit easting and a seven-digit northing in
// metres, for example «31N 166021 0000000». Only the UTM area, 80 S to
// 84 N, is written. Points are (longitude, latitude) pairs in the unit of
// the geographic system given (degrees and WGS 1984 for null). No state is
// kept; any thread.

#include <cstdint>

#include "projection/notations/notation_info.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;

// Mode bits.
constexpr int32_t PE_UTM_ADD_SPACES = 0x1;  // writer: a blank before each number
constexpr int32_t PE_UTM_USE_NS = 0x2;      // hemisphere letters instead of bands

// count points to strings (caller buffers of 19 characters; null entries
// skipped). A point outside 80 S .. 84 N leaves its string empty and is not
// counted. The number written; 0 for null points or strings or a negative
// count.
int pe_geog_to_utm(const pe_geogcs_t* gcs, int count, const double* points, int mode, char** strings);
// Each string to its point, (NaN, NaN) when it cannot be read (null and
// empty strings are skipped). The number read; 0 for null strings or
// points or a negative count.
int pe_utm_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, int mode, double* points);
// One string in the context's set-up: 0 read, -1 not (the point
// untouched). Text beyond 127 characters is not looked at.
int pe_not_utm_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
