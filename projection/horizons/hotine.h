#pragma once
// The shared horizon routines of the Hotine oblique Mercator family: the
// geographic horizon of the azimuth form (one excluded ring around the two
// oblique poles and the cut between them, or a box when the central line
// is the equator) and of the two-point form (turned into the azimuth form
// first), the projected outline before projection (slot 15 of parm: 0 the
// azimuth form, else the two-point form), the information routine of all
// six projections, and the azimuth form's constants under a second name.
// Arrays returned are new and owned by the caller (pe_horizon_del); null
// when they cannot be made. Re-entrant; no state is kept.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_horizon_t;
struct pe_pcsinfo_t;
struct pe_projcs_t;

pe_horizon_t* pe_hzn_hotine_azimuth_horizon_gcs(const double sph[2], const double parm[16]);
pe_horizon_t* pe_hzn_hotine_two_point_horizon_gcs(const double sph[2], const double parm[16]);
pe_horizon_t* pe_hzn_hotine_horizon_pcs(const double sph[2], const double parm[16]);
pe_horizon_t* pe_hzn_hotine_azimuth_horizon_pcs(const double sph[2], const double parm[16]);
pe_horizon_t* pe_hzn_hotine_two_point_horizon_pcs(const double sph[2], const double parm[16]);
// 0, or -1 when the system's geographic horizon cannot be made.
int pe_hzn_hotine_info(pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double angfactor,
                       const double parm[16]);
int pe_hzn_hotine_azimuth_constants(pe_constants_t* constants, const double sph[2], const double parm[16]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
