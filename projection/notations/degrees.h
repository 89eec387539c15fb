#pragma once
// Degree notations: geographic coordinates written as decimal degrees (DD,
// «45.50N 120.25W»), degrees and decimal minutes (DDM, «45 30.00N 120
// 15.00W») or degrees, minutes and seconds (DMS, «45 30 00.00N 120 15
// 00.00W»), and read back from one free-form grammar of marks, hemisphere
// letters, signs and separators; packed degrees («DDD.MMSS») are read too.
// Points are (longitude, latitude) pairs in the unit of the geographic
// system given (degrees for null). Pure functions on caller buffers; any
// thread. Text is taken byte by byte.

#include "projection/notations/notation_info.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;

// Writers: count points to the count strings (caller buffers of 56
// characters; null entries skipped and not counted), precision decimals
// (clamped to 0..16) on the last field. Latitudes beyond the poles are
// written as 90, longitudes reduced to -180..180. The number written; 0
// for null points or strings or a negative count.
int pe_geog_to_dd(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings);
int pe_geog_to_ddm(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings);
int pe_geog_to_dms(const pe_geogcs_t* gcs, int count, const double* points, int precision, char** strings);

// Readers (the three are one): each string to its point, (NaN, NaN) when
// it cannot be read (null and empty strings are skipped). The number read;
// 0 for null strings or points or a negative count.
int pe_dms_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);
int pe_ddm_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);
int pe_dd_to_geog(const pe_geogcs_t* gcs, int count, const char* const* strings, double* points);

// One string, DD, DDM or DMS (or packed degrees), in the context's unit:
// 0 read, -1 not (the point untouched). Text of more than 255 characters
// is refused.
int pe_not_dms_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);
int pe_not_ddp_to_lat_lon(pe_not_info_t* info, const char* text, double point[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
