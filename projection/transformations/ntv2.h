#pragma once
// The NTv2 grid transformation: loading a grid into a transformation's
// constants and shifting points through its sub-grid tree, forward
// (interpolated shifts) and inverse (iterated to the point whose forward
// shift is the target). A grid in memory is read only and may be shared by
// threads; in file mode each node read holds the grid's mutex.

#include "projection/transformations/ntv2_grid.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;

// Reads the headers, refuses a grid whose validation finds an error, limits
// it to the extent and, with load set, reads the shifts (in seconds of
// arc) and closes the file; without it keeps the file open for per-node
// reads. 1 with the grid attached to the container (when one is given);
// -1 (a header, validation or data failure) or -2 (the extent leaves no
// sub-grid) with the grid closed.
int pe_ntv2_load(pe_constants_t* constants, pe_ntv2_t* grid, int load, const pe_gcs_extent_t* extent);
// Closes the container's grid and clears its data.
void pe_ntv2_unload(pe_constants_t* constants);

// n {longitude, latitude} pairs in radians shifted in place; the number
// shifted (points outside every sub-grid and its one-cell margin are left
// as they are). 0 for a null grid or coordinates, or n <= 0.
int pe_ntv2_fwd(pe_ntv2_t* grid, int n, double* coord);
int pe_ntv2_inv(pe_ntv2_t* grid, int n, double* coord);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
