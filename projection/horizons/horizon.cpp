/*
 * Allocates and frees horizon arrays and generates them for a coordinate system. Each projected
 * request prepares a Setup, fetches the matching routine from the projection and runs it on the
 * sphere and parameters. The resulting coordinates are then converted in place to the system's
 * units, so the array the routine allocated is the one the caller receives. A null from any step
 * passes through the conversion unchanged.
 */
#include "projection/horizons/horizon.h"

#include "projection/core/parameter_codes.h"
#include "projection/horizons/horizon_support.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Every point of every record, whatever its kind, through f(x, y).
template <typename F>
pe_horizon_t* convert_(pe_horizon_t* horizon, F f) {
  // Lets the entry points hand over a failed result without testing it first.
  if (horizon == nullptr || horizon[0].nump <= 0) return horizon;
  for (int r = 0; r < horizon[0].nump; ++r) {
    double* c = horizon[r].coord;
    for (int i = 0; c != nullptr && i < horizon[r].size; ++i) f(&c[2 * i], &c[2 * i + 1]);
  }
  return horizon;
}

using Routine_getter = pe_hzn_horizon_rtn (*)(const pe_projection_t*);

// Fills setup before the routine is looked up, because the callers take their unit factors and
// false origin from it after this returns.
pe_horizon_t* generate_(const void* coordsys, Routine_getter getter, Horizons::Setup* setup) {
  auto* projcs = static_cast<pe_projcs_t*>(const_cast<void*>(coordsys));
  if (!Horizons::prepare(projcs, setup)) return nullptr;
  pe_hzn_horizon_rtn routine = getter(pe_projcs_projection(projcs));
  if (routine == nullptr) return nullptr;
  double parm[16];
  for (int i = 0; i < 16; ++i) parm[i] = setup->parm[i];
  return routine(setup->sphere, parm);
}

}  // namespace

extern "C" {

pe_horizon_t* pe_horizon_allocate(int n) {
  if (n <= 0) return nullptr;
  auto* h = static_cast<pe_horizon_t*>(pe_allocate_rtn(static_cast<size_t>(n) * sizeof(pe_horizon_t), 0, 0));
  if (h == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) {
    // The count is stored in each record, but conversion and deletion read it from record 0, so it
    // must keep matching the allocation.
    h[i].nump = n;
    h[i].kind = PE_HORIZON_BOX;
    h[i].inclusive = 0;
    h[i].replicate = PE_HORIZON_REPLICATE_NONE;
    h[i].size = 0;
    h[i].coord = nullptr;
  }
  return h;
}

void pe_horizon_del(pe_horizon_t* horizon) {
  if (horizon == nullptr) return;
  // The points of each record are separate allocations and have to go before the array that holds
  // their pointers.
  for (int i = 0; i < horizon[0].nump; ++i) pe_deallocate_rtn(horizon[i].coord, 0, 0);
  pe_deallocate_rtn(horizon, 0, 0);
}

pe_horizon_t* pe_horizon_gcs_generate(const void* coordsys) {
  pe_horizon_t* horizon = nullptr;
  double factor = 1.0;
  if (pe_geogcs_p(coordsys) != 0) {
    const auto* geogcs = static_cast<const pe_geogcs_t*>(coordsys);
    const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
    const double f = pe_spheroid_flattening(spheroid);
    // The second element is the squared eccentricity, (2 - f) * f; a flattening of 0.00335281
    // gives about 0.00669438.
    const double sphere[2] = {pe_spheroid_axis(spheroid), (2.0 - f) * f};
    // All-zero parameters put the central meridian at 0, which places the cut at 180 degrees.
    const double parm[16] = {};
    factor = pe_angunit_factor(pe_geogcs_unit(geogcs));
    horizon = pe_horizon_gcs_normal_cylindrical(sphere, parm);
  } else if (pe_projcs_p(coordsys) != 0) {
    Horizons::Setup setup;
    horizon = generate_(coordsys, pe_projection_horizon_gcs, &setup);
    factor = setup.angular_factor;
  }
  // The factor is radians per unit, so dividing turns pi into 180 for a system in degrees.
  return convert_(horizon, [factor](double* x, double* y) {
    *x /= factor;
    *y /= factor;
  });
}

pe_horizon_t* pe_generate_horizon(const void* coordsys) { return pe_horizon_gcs_generate(coordsys); }

pe_horizon_t* pe_horizon_pcs_generate(pe_projcs_t* projcs) {
  Horizons::Setup setup;
  pe_horizon_t* horizon = generate_(projcs, pe_projection_horizon_pcs, &setup);
  const double k = setup.linear_factor, fe = setup.parm[Parm::False_Easting.slot],
               fn = setup.parm[Parm::False_Northing.slot];
  // The false origin is added before the unit division. With a false easting of 500000 and a unit
  // of 0.3048, x = 0 becomes about 1640419.95.
  return convert_(horizon, [=](double* x, double* y) {
    *x = (*x + fe) / k;
    *y = (*y + fn) / k;
  });
}

pe_horizon_t* pe_horizon_gcs_raster_generate(pe_projcs_t* projcs) {
  Horizons::Setup setup;
  pe_horizon_t* horizon = generate_(projcs, pe_projection_horizon_gcs_raster, &setup);
  const double factor = setup.angular_factor;
  return convert_(horizon, [factor](double* x, double* y) {
    *x /= factor;
    *y /= factor;
  });
}

pe_horizon_t* pe_horizon_pcs_raster_generate(pe_projcs_t* projcs) {
  Horizons::Setup setup;
  pe_horizon_t* horizon = generate_(projcs, pe_projection_horizon_pcs_raster, &setup);
  const double k = setup.linear_factor;
  return convert_(horizon, [k](double* x, double* y) {
    *x /= k;
    *y /= k;
  });
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
