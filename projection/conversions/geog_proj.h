#pragma once
// The conversion pipeline between a projected coordinate system and its own
// geographic system: arrays of n pairs converted in place, {longitude,
// latitude} in the geographic system's angular unit on one side and {x, y}
// in the projected system's linear unit (false origin included) on the
// other. The pipeline converts units, clamps latitudes, loads the
// projection's constants once per system and calls its routine on the
// whole array. No error record is written; callers decide from the count.
// Re-entrant for distinct systems; a system is shared between threads only
// once its constants are loaded (the first conversion stores them without a
// lock).

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_projcs_t;

// Geographic to projected. The forward routine's count (pairs it could not
// map are NaN and not counted); 0 when the projection has no forward
// routine or its constants fail to load (nothing touched); -1 for a
// non-system, a null array or n < 0 (nothing touched). When the routine
// converts nothing the input comes back in its unit, latitudes clamped to
// a quarter turn.
int pe_geog_to_proj(pe_projcs_t* projcs, int n, double* coord);
// Projected to geographic; the same results with the inverse routine. The
// longitudes come back within half a turn of centre (in the angular unit),
// or as the routine gives them when centre is negligible (|centre| in
// radians at most 2^-48). When the routine converts nothing the input comes
// back unchanged, up to rounding.
int pe_proj_to_geog_center(pe_projcs_t* projcs, int n, double* coord, double centre);
int pe_proj_to_geog(pe_projcs_t* projcs, int n, double* coord);
// Direction 1: pe_geog_to_proj; 0: pe_proj_to_geog; any other: 0, nothing
// touched.
int pe_proj_geog(pe_projcs_t* projcs, int n, double* coord, int direction);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
