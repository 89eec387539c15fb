#pragma once
// Internal to the horizons: the horizon vector of one row of a family's
// table. A family file describes each projection by a constant row and
// defines, next to its row type, the free functions horizon_gcs_(row, sph,
// parm), horizon_pcs_(row, ...), info_(row, ...), defaults_(row, out) and
// pcsminmax_(row, ...), with has_extent_(row) telling whether the vector
// has the extent routine; the vector's routines are thunks that call them for
// that row (found through the row type), each run through the pe_ guard:
// what a routine throws becomes error 1 and its failure value (null, 0).
// Constant; any thread.

#include "projection/core/projlist.h"
#include "projection/errors/guard.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Horizons {

template <typename Row, const Row& R>
struct Routines {
  static pe_horizon_t* horizon_gcs(const double sph[2], const double parm[16]) {
    return guarded_call(nullptr, "pe_hzn_horizon_gcs", nullptr,
                        [&]() -> pe_horizon_t* { return horizon_gcs_(R, sph, parm); });
  }
  static pe_horizon_t* horizon_pcs(const double sph[2], const double parm[16]) {
    return guarded_call(nullptr, "pe_hzn_horizon_pcs", nullptr,
                        [&]() -> pe_horizon_t* { return horizon_pcs_(R, sph, parm); });
  }
  static int info(pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double angfactor,
                  const double parm[16]) {
    return guarded_call(nullptr, "pe_hzn_info", -1,
                        [&]() -> int { return info_(R, info, projcs, sph, angfactor, parm); });
  }
  static int defaults(pe_parameter_t* out[16]) {
    return guarded_call(nullptr, "pe_hzn_dflts", 0, [&]() -> int { return defaults_(R, out); });
  }
  static int pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
    return guarded_call(nullptr, "pe_hzn_pcsminmax", 0, [&]() -> int { return pcsminmax_(R, projcs, min, max); });
  }

  // The vector of the row's code, without raster routines.
  static constexpr pe_hzn_vector_t vector() {
    return {R.code, horizon_gcs, horizon_pcs, nullptr, nullptr, info, defaults, has_extent_(R) ? pcsminmax : nullptr};
  }
};

}  // namespace Horizons
}  // namespace Projection
}  // namespace Kaldo_pelltide
