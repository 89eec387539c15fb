#pragma once
// Horizon records: the boxes and closed rings that bound the area where a
// coordinate system's projection is valid, in geographic coordinates (the
// geographic system's angular unit) or projected ones (the projected
// system's linear unit, false origin included), and the generation entry
// points that ask the projection for them and convert them to the system's
// units. Every array returned is a new allocation owned by the caller and
// freed with pe_horizon_del. Re-entrant; no state is kept.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_projcs_t;

// Record kinds.
constexpr int32_t PE_HORIZON_BOX = 0;      // (xmin, ymin), (xmax, ymax)
constexpr int32_t PE_HORIZON_POLYGON = 1;  // closed ring, last point repeats the first
constexpr int32_t PE_HORIZON_LINE = 2;     // two points inside the valid area, no boundary

// Replicate codes of a geographic record: the copies shifted by -2pi (1),
// +2pi (2) or both (3) also count.
constexpr int32_t PE_HORIZON_REPLICATE_NONE = 0;
constexpr int32_t PE_HORIZON_REPLICATE_WEST = 1;
constexpr int32_t PE_HORIZON_REPLICATE_EAST = 2;
constexpr int32_t PE_HORIZON_REPLICATE_BOTH = 3;

// One record of a horizon array; the records of one array lie in one
// allocation.
//   nump:      the number of records in the array, the same in each record;
//   kind:      one of the kinds above;
//   inclusive: 1 the inside is valid, 0 the inside is excluded;
//   replicate: a replicate code (projected records 0);
//   size:      the number of points of coord;
//   coord:     size (x, y) pairs, owned by the record (null when size is 0).
struct pe_horizon_t {
  int32_t nump;
  int32_t kind;
  int32_t inclusive;
  int32_t replicate;
  int32_t size;
  double* coord;
};

// n records, each with nump n, kind 0, inclusive 0, size 0 and no points
// (replicate left for the builder); null for n <= 0 or no memory.
pe_horizon_t* pe_horizon_allocate(int n);
// Frees an array with the points of all its records; null is ignored.
void pe_horizon_del(pe_horizon_t* horizon);

// The geographic horizon of a geographic system (the whole world cut at
// +-180 degrees) or of a projected one (its projection's routine), in the
// geographic system's angular unit; null for anything else, a projection
// without a routine or no memory. pe_generate_horizon is the same call.
pe_horizon_t* pe_horizon_gcs_generate(const void* coordsys);
pe_horizon_t* pe_generate_horizon(const void* coordsys);
// The projected horizon in the projected system's unit, false origin
// included; null when the projection has no routine.
pe_horizon_t* pe_horizon_pcs_generate(pe_projcs_t* projcs);
// The raster horizons; the projected one is only divided by the unit.
pe_horizon_t* pe_horizon_gcs_raster_generate(pe_projcs_t* projcs);
pe_horizon_t* pe_horizon_pcs_raster_generate(pe_projcs_t* projcs);

// The world box of a normal cylindrical projection in radians: one
// inclusive box cut 2e-7 radians inside the meridian opposite the central
// meridian (parm[2]), replicated to the sides the cut leaves open. Null
// when memory runs out.
pe_horizon_t* pe_horizon_gcs_normal_cylindrical(const double sphere[2], const double parm[16]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
