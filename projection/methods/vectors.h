#pragma once
// The projection vectors defined by the method files of this directory;
// the registry table lists them with the vectors of projections whose
// routines are not implemented yet.

#include "projection/methods/projlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

extern const pe_prj_vector_t pe_prj_aitoff_vector;
extern const pe_prj_vector_t pe_prj_albers_vector;
extern const pe_prj_vector_t pe_prj_behrmann_vector;
extern const pe_prj_vector_t pe_prj_craster_parabolic_vector;
extern const pe_prj_vector_t pe_prj_cylindrical_eqarea_vector;
extern const pe_prj_vector_t pe_prj_double_stereographic_vector;
extern const pe_prj_vector_t pe_prj_eckert_i_vector;
extern const pe_prj_vector_t pe_prj_eckert_ii_vector;
extern const pe_prj_vector_t pe_prj_eckert_iii_vector;
extern const pe_prj_vector_t pe_prj_eckert_iv_vector;
extern const pe_prj_vector_t pe_prj_eckert_v_vector;
extern const pe_prj_vector_t pe_prj_eckert_vi_vector;
extern const pe_prj_vector_t pe_prj_equidistant_conic_vector;
extern const pe_prj_vector_t pe_prj_equidistant_cylindrical_ellipsoidal_vector;
extern const pe_prj_vector_t pe_prj_equidistant_cylindrical_vector;
extern const pe_prj_vector_t pe_prj_flat_polar_quartic_vector;
extern const pe_prj_vector_t pe_prj_gall_stereographic_vector;
extern const pe_prj_vector_t pe_prj_gauss_kruger_vector;
extern const pe_prj_vector_t pe_prj_hammer_aitoff_vector;
extern const pe_prj_vector_t pe_prj_hotine_azimuth_center_vector;
extern const pe_prj_vector_t pe_prj_hotine_azimuth_natorigin_vector;
extern const pe_prj_vector_t pe_prj_hotine_two_point_center_vector;
extern const pe_prj_vector_t pe_prj_hotine_two_point_natorigin_vector;
extern const pe_prj_vector_t pe_prj_lambert_conformal_conic_vector;
extern const pe_prj_vector_t pe_prj_loximuthal_vector;
extern const pe_prj_vector_t pe_prj_mercator_auxs_vector;
extern const pe_prj_vector_t pe_prj_mercator_vector;
extern const pe_prj_vector_t pe_prj_miller_cylindrical_vector;
extern const pe_prj_vector_t pe_prj_mollweide_vector;
extern const pe_prj_vector_t pe_prj_plate_carree_vector;
extern const pe_prj_vector_t pe_prj_quartic_authalic_vector;
extern const pe_prj_vector_t pe_prj_rso_center_vector;
extern const pe_prj_vector_t pe_prj_rso_natorigin_vector;
extern const pe_prj_vector_t pe_prj_sinusoidal_vector;
extern const pe_prj_vector_t pe_prj_stereographic_north_pole_vector;
extern const pe_prj_vector_t pe_prj_stereographic_south_pole_vector;
extern const pe_prj_vector_t pe_prj_stereographic_vector;
extern const pe_prj_vector_t pe_prj_times_vector;
extern const pe_prj_vector_t pe_prj_transverse_mercator_complex_vector;
extern const pe_prj_vector_t pe_prj_transverse_mercator_vector;
extern const pe_prj_vector_t pe_prj_van_der_grinten_i_vector;
extern const pe_prj_vector_t pe_prj_winkel_i_vector;
extern const pe_prj_vector_t pe_prj_winkel_ii_vector;
extern const pe_prj_vector_t pe_prj_winkel_tripel_vector;

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
