#pragma once
// The parse context every notation reader shares: the caller's spheroid,
// angular unit and reading options, and the UTM or UPS projection set up
// for the zone of the last string read, so that a batch in one zone is set
// up once. The record is the caller's (a local of the reading call); the
// reader that set up a projection in it frees it with pe_not_info_free.

#include <cstdint>

#include "projection/core/projlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_projection_t;

//   projection, constants: the cached set-up (owned; null when none);
//   inverse, constfunc:    its routines;
//   projection_code:       0 none, 43006 (transverse Mercator) or 43026
//                          (stereographic);
//   ivals, dvals:          the arrays of constants;
//   unit_factor:           radians per angular unit of the caller's system;
//   sphere:                {a, e2} handed to the routines;
//   parm:                  the set-up's parameters (slots 0, 1, 2, 5, 6);
//   zone:                  1..60 UTM, -2 north polar, -1 south polar; -1
//                          after pe_not_info_init;
//   hemisphere:            1 north, 0 south; -1 after pe_not_info_init;
//   the flags:             GARS cell centres, UTM hemisphere letters, a
//                          system whose name holds "1927", MGRS read as
//                          USNG, old MGRS lettering, a Clarke 1866 datum;
//   zone_cache:            null, or (set by the batch calls) the constants
//                          of every zone and hemisphere set up so far in
//                          the call, which then own the constants above.
struct pe_not_info_t {
  pe_projection_t* projection;
  pe_constants_t* constants;
  pe_prj_inv_rtn inverse;
  pe_prj_const_rtn constfunc;
  int32_t projection_code;
  int32_t* ivals;
  double* dvals;
  double unit_factor;
  double sphere[2];
  double parm[16];
  int32_t zone;
  int32_t hemisphere;
  int32_t gars_center;
  int32_t utm_hemisphere_letters;
  int32_t nad_1927;
  int32_t usng;
  int32_t old_lettering;
  int32_t clarke_1866_datum;
  void* zone_cache;
};

// Zeroes the record, then zone and hemisphere -1, degrees and WGS 1984.
// Returns 0.
int pe_not_info_init(pe_not_info_t* info);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
