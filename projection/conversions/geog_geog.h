#pragma once
// The datum conversion: arrays of n {longitude, latitude} pairs moved in
// place from one geographic coordinate system to another through a
// geographic transformation, forward (its first system to its second) or
// inverse. The input is in the angular unit of the input side's system and
// relative to its prime meridian; the output in those of the output side.
// Optional heights (n ellipsoidal heights in metres) are handed to the
// method, which reads but does not write them. No error record is written.
// Re-entrant for distinct transformations; a grid transformation is shared
// between threads only once its grid is loaded (the first call loads it
// without a lock).

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogtran_t;

// Direction 0 forward, any other inverse. The method routine's count; 0
// when the method lacks a pair of routines or a longitude rotation joins
// two different datums (nothing touched); -1 for a non-transformation, a
// null array, n < 0 or a grid that cannot be loaded, now or on an earlier
// call (nothing touched). Otherwise the output conversion always runs, so
// a routine that converted nothing leaves its input rescaled to the output
// unit.
int pe_geog_to_geog(pe_geogtran_t* geogtran, int n, double* coord, double* heights, int direction);
int pe_geog1_to_geog2(pe_geogtran_t* geogtran, int n, double* coord, double* heights);
int pe_geog2_to_geog1(pe_geogtran_t* geogtran, int n, double* coord, double* heights);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
