#include "projection/horizons/horizon.h"

#include <cmath>

#include "projection/geodesy/latitudes.h"
#include "projection/horizons/horizon_support.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double kPi_ = 3.141592653589793;
constexpr double kTwo_pi_ = 6.283185307179586;
constexpr double kHalf_pi_ = 1.5707963267948966;
constexpr double kHorizon_delta_ = 2e-7;  // kept from a cut meridian

// Every point of every record, whatever its kind, through f(x, y).
template <typename F>
pe_horizon_t* convert_(pe_horizon_t* horizon, F f) {
  if (horizon == nullptr || horizon[0].nump <= 0) return horizon;
  for (int r = 0; r < horizon[0].nump; ++r) {
    double* c = horizon[r].coord;
    for (int i = 0; c != nullptr && i < horizon[r].size; ++i) f(&c[2 * i], &c[2 * i + 1]);
  }
  return horizon;
}

using Routine_getter = pe_hzn_horizon_rtn (*)(const pe_projection_t*);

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

namespace Horizons {

bool prepare(pe_projcs_t* projcs, Setup* setup) {
  if (pe_projcs_p(projcs) == 0) return false;
  pe_geogcs_t* geogcs = pe_projcs_geogcs(projcs);
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
  const double f = pe_spheroid_flattening(spheroid);
  setup->sphere[0] = pe_spheroid_axis(spheroid);
  setup->sphere[1] = (2.0 - f) * f;
  setup->angular_factor = pe_angunit_factor(pe_geogcs_unit(geogcs));
  setup->linear_factor = pe_linunit_factor(pe_projcs_unit(projcs));
  pe_projcs_parm_array(projcs, setup->parm);
  return true;
}

}  // namespace Horizons

extern "C" {

pe_horizon_t* pe_horizon_allocate(int n) {
  if (n <= 0) return nullptr;
  auto* h = static_cast<pe_horizon_t*>(pe_allocate_rtn(static_cast<size_t>(n) * sizeof(pe_horizon_t), 0, 0));
  if (h == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) {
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
  for (int i = 0; i < horizon[0].nump; ++i) pe_deallocate_rtn(horizon[i].coord, 0, 0);
  pe_deallocate_rtn(horizon, 0, 0);
}

pe_horizon_t* pe_horizon_gcs_normal_cylindrical(const double[2], const double parm[16]) {
  const double centre = pe_delta(parm[2]);
  const double cut = centre > 0.0 ? centre - kPi_ : centre + kPi_;
  double west = cut + kHorizon_delta_;
  double east = cut + kTwo_pi_ - kHorizon_delta_;
  int32_t replicate = PE_HORIZON_REPLICATE_BOTH;
  if (cut >= -kHorizon_delta_ && cut <= kHorizon_delta_) {
    replicate = PE_HORIZON_REPLICATE_WEST;
  } else if (cut > kHorizon_delta_) {
    west = cut - kTwo_pi_ + kHorizon_delta_;
    east = cut - kHorizon_delta_;
  }
  pe_horizon_t* h = pe_horizon_allocate(1);
  if (h == nullptr) return nullptr;
  h->coord = static_cast<double*>(pe_allocate_rtn(4 * sizeof(double), 0, 0));
  if (h->coord == nullptr) {
    pe_horizon_del(h);
    return nullptr;
  }
  h->kind = PE_HORIZON_BOX;
  h->inclusive = 1;
  h->replicate = replicate;
  h->size = 2;
  h->coord[0] = west;
  h->coord[1] = -kHalf_pi_;
  h->coord[2] = east;
  h->coord[3] = kHalf_pi_;
  return h;
}

pe_horizon_t* pe_horizon_gcs_generate(const void* coordsys) {
  pe_horizon_t* horizon = nullptr;
  double factor = 1.0;
  if (pe_geogcs_p(coordsys) != 0) {
    const auto* geogcs = static_cast<const pe_geogcs_t*>(coordsys);
    const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
    const double f = pe_spheroid_flattening(spheroid);
    const double sphere[2] = {pe_spheroid_axis(spheroid), (2.0 - f) * f};
    const double parm[16] = {};
    factor = pe_angunit_factor(pe_geogcs_unit(geogcs));
    horizon = pe_horizon_gcs_normal_cylindrical(sphere, parm);
  } else if (pe_projcs_p(coordsys) != 0) {
    Horizons::Setup setup;
    horizon = generate_(coordsys, pe_projection_horizon_gcs, &setup);
    factor = setup.angular_factor;
  }
  return convert_(horizon, [factor](double* x, double* y) {
    *x /= factor;
    *y /= factor;
  });
}

pe_horizon_t* pe_generate_horizon(const void* coordsys) { return pe_horizon_gcs_generate(coordsys); }

pe_horizon_t* pe_horizon_pcs_generate(pe_projcs_t* projcs) {
  Horizons::Setup setup;
  pe_horizon_t* horizon = generate_(projcs, pe_projection_horizon_pcs, &setup);
  const double k = setup.linear_factor, fe = setup.parm[0], fn = setup.parm[1];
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
