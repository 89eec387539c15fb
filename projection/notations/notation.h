#pragma once
// Reads a batch of coordinate strings whose notations are not stated:
// each string's notation is guessed from its shape (letters, digits and
// dots), restricted by option bits, and the string handed to the matching
// reader (degrees, packed degrees, MGRS or USNG, UTM, GARS, GEOREF). Points
// are (longitude, latitude) pairs in the unit of the geographic system
// given (degrees and WGS 1984 for null). No state is kept; any thread.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;

// Option bits (also the per-string modes).
constexpr int32_t PE_NOTATION_MGRS_NEW = 0x0001;     // with MGRS: the standard lettering
constexpr int32_t PE_NOTATION_MGRS_OLD = 0x0002;     // with MGRS: the old lettering
constexpr int32_t PE_NOTATION_UTM_NS = 0x0004;       // with UTM: hemisphere letters
constexpr int32_t PE_NOTATION_GARS_CENTER = 0x0008;  // with GARS: cell centres
constexpr int32_t PE_NOTATION_MGRS = 0x0100;
constexpr int32_t PE_NOTATION_USNG = 0x0200;
constexpr int32_t PE_NOTATION_UTM = 0x0400;
constexpr int32_t PE_NOTATION_GEOREF = 0x0800;
constexpr int32_t PE_NOTATION_GARS = 0x1000;
constexpr int32_t PE_NOTATION_DMS = 0x2000;  // DD, DDM and DMS
constexpr int32_t PE_NOTATION_DDP = 0x4000;  // packed degrees
// What options 0 stand for: MGRS, UTM, GEOREF, GARS and degrees.
constexpr int32_t PE_NOTATION_DEFAULT = 0x3D00;

// Reads count strings into points, (NaN, NaN) for each that cannot be
// read; modes (may be null) gives each string's options, 0 standing for
// options; statuses (may be null) receives 0 or -1 per string. Only the
// first 127 characters of a string are looked at. The number read; 0,
// writing nothing, for null strings or points or a negative count.
int pe_notation_convert(const pe_geogcs_t* gcs, int options, int count, const char* const* strings, const int* modes,
                        double* points, int32_t* statuses);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
