/*
 * Builds the information record in two stages: the projection's own routine fills in the meridian,
 * poles and flags, then an optional domain box is added. The lookups that can fail come before the
 * allocation, so they return with nothing to free. A domain that cannot be found is no failure:
 * the record comes back without the domain flag.
 */
#include "projection/horizons/pcsinfo.h"

#include <cmath>

#include "projection/core/projlist.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon_support.h"
#include "projection/objects/projcs.h"
#include "projection/support/memory.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Through the engine's number text and back, as every stored extent is.
double as_written_(double value) {
  char buffer[32];
  return pe_atod(pe_dtoa(value, buffer, 16));
}

// Widens the extent by 100 metres and snaps it outward to a grid of about
// 100 metres (100 of the unit's own for units below a metre).
void round_domain_(double k, double min[2], double max[2]) {
  const double lg = std::log10(k);
  // With k = 1 the grid is 100; with k = 1000 lg is 3, p is -1 and the grid is 0.1 of the unit,
  // again 100 metres.
  const double p = lg < 0.0 ? 2.0 : 2.0 - std::floor(lg + 0.5);
  const double q = std::pow(10.0, p);
  for (int i = 0; i < 2; ++i) {
    // At k = 1 a minimum of 12345.6 becomes 12245.6 and then 12200; the same value as a maximum
    // becomes 12445.6 and then 12500.
    min[i] = as_written_(std::floor(((min[i] * k - 100.0) / k) / q) * q);
    max[i] = as_written_(std::ceil(((max[i] * k + 100.0) / k) / q) * q);
  }
}

}  // namespace

extern "C" {

pe_pcsinfo_t* pe_pcsinfo_generate_extended(pe_projcs_t* projcs, int mode) {
  Horizons::Setup setup;
  if (!Horizons::prepare(projcs, &setup)) return nullptr;
  const pe_projection_t* projection = pe_projcs_projection(projcs);
  pe_hzn_info_rtn info_routine = pe_projlist_get_infofunc(projection);
  if (info_routine == nullptr) return nullptr;
  auto* info = static_cast<pe_pcsinfo_t*>(pe_allocate_rtn(sizeof(pe_pcsinfo_t), 0, 0));
  if (info == nullptr) return nullptr;
  *info = pe_pcsinfo_t{};
  // pe_pcsinfo_del frees the half-filled record and supplies the null that is returned.
  if (info_routine(info, projcs, setup.sphere, setup.angular_factor, setup.parm) != 0) return pe_pcsinfo_del(info);
  if ((mode & 3) == 0) return info;

  double min[2] = {0.0, 0.0}, max[2] = {0.0, 0.0};
  pe_hzn_pcsminmax_rtn extent = pe_horzlist_get_pcsminmaxfunc(projection);
  int found = extent != nullptr ? extent(projcs, min, max) : 0;
  if (found == 0) found = pe_horizon_default_pcsminmax(projcs, min, max);
  if (found != 1) return info;
  if ((mode & 3) != 3) round_domain_(setup.linear_factor, min, max);
  info->domain_minx = min[0];
  info->domain_miny = min[1];
  info->domain_maxx = max[0];
  info->domain_maxy = max[1];
  info->flags |= PE_PCSINFO_DOMAIN_PRESENT;
  return info;
}

pe_pcsinfo_t* pe_pcsinfo_generate(pe_projcs_t* projcs) { return pe_pcsinfo_generate_extended(projcs, 1); }

pe_pcsinfo_t* pe_pcsinfo_del(pe_pcsinfo_t* info) {
  pe_deallocate_rtn(info, 0, 0);
  return nullptr;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
