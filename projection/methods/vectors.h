#pragma once
// The projection vectors defined by the method files of this directory,
// one per projection of the registry, which lists them in its table.

#include "projection/core/projlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

extern const pe_prj_vector_t pe_prj_aitoff_vector;
extern const pe_prj_vector_t pe_prj_albers_vector;
extern const pe_prj_vector_t pe_prj_azimuthal_equidistant_auxs_vector;
extern const pe_prj_vector_t pe_prj_azimuthal_equidistant_vector;
extern const pe_prj_vector_t pe_prj_behrmann_vector;
extern const pe_prj_vector_t pe_prj_berghaus_star_vector;
extern const pe_prj_vector_t pe_prj_bonne_vector;
// Cassini: EPSG's forward series to the fifth power of the longitude
// difference (4 mm from the exact projection at 4 degrees from the central
// meridian, kilometres beyond 25); its inverse inverts that series to 1e-8
// m, NaN and not counted where it does not settle (far out).
extern const pe_prj_vector_t pe_prj_cassini_vector;
extern const pe_prj_vector_t pe_prj_craster_parabolic_vector;
extern const pe_prj_vector_t pe_prj_cube_vector;
extern const pe_prj_vector_t pe_prj_cylindrical_eqarea_vector;
extern const pe_prj_vector_t pe_prj_double_stereographic_vector;
extern const pe_prj_vector_t pe_prj_eckert_i_vector;
extern const pe_prj_vector_t pe_prj_eckert_ii_vector;
extern const pe_prj_vector_t pe_prj_eckert_iii_vector;
extern const pe_prj_vector_t pe_prj_eckert_iv_auxs_vector;
extern const pe_prj_vector_t pe_prj_eckert_iv_vector;
extern const pe_prj_vector_t pe_prj_eckert_v_vector;
extern const pe_prj_vector_t pe_prj_eckert_vi_auxs_vector;
extern const pe_prj_vector_t pe_prj_eckert_vi_vector;
extern const pe_prj_vector_t pe_prj_equidistant_conic_vector;
extern const pe_prj_vector_t pe_prj_equidistant_cylindrical_auxs_vector;
extern const pe_prj_vector_t pe_prj_equidistant_cylindrical_ellipsoidal_vector;
extern const pe_prj_vector_t pe_prj_equidistant_cylindrical_vector;
extern const pe_prj_vector_t pe_prj_flat_polar_quartic_vector;
extern const pe_prj_vector_t pe_prj_fuller_vector;
extern const pe_prj_vector_t pe_prj_gall_stereographic_vector;
// Gauss_Kruger and Transverse_Mercator on an ellipsoid: the power series of
// the zones within 6 degrees of the central meridian (4.4e-4 m from the
// exact projection at 6), Krueger's series to n^8 beyond (1e-7 m up to 60
// degrees of arc on the conformal sphere, 1e-4 m at 70); beyond 70 degrees
// of arc a point is NaN and not counted, both ways.
extern const pe_prj_vector_t pe_prj_gauss_kruger_vector;
extern const pe_prj_vector_t pe_prj_gnomonic_auxs_vector;
extern const pe_prj_vector_t pe_prj_gnomonic_vector;
extern const pe_prj_vector_t pe_prj_goode_homolosine_vector;
extern const pe_prj_vector_t pe_prj_hammer_aitoff_vector;
extern const pe_prj_vector_t pe_prj_hotine_azimuth_center_vector;
extern const pe_prj_vector_t pe_prj_hotine_azimuth_natorigin_vector;
extern const pe_prj_vector_t pe_prj_hotine_two_point_center_vector;
extern const pe_prj_vector_t pe_prj_hotine_two_point_natorigin_vector;
extern const pe_prj_vector_t pe_prj_igac_plano_cartesiano_vector;
extern const pe_prj_vector_t pe_prj_krovak_vector;
extern const pe_prj_vector_t pe_prj_laborde_vector;
extern const pe_prj_vector_t pe_prj_lambert_azimuthal_eqarea_auxs_vector;
extern const pe_prj_vector_t pe_prj_lambert_azimuthal_eqarea_vector;
extern const pe_prj_vector_t pe_prj_lambert_conformal_conic_vector;
extern const pe_prj_vector_t pe_prj_local_vector;
extern const pe_prj_vector_t pe_prj_loximuthal_vector;
extern const pe_prj_vector_t pe_prj_mercator_auxs_vector;
extern const pe_prj_vector_t pe_prj_mercator_vector;
extern const pe_prj_vector_t pe_prj_miller_cylindrical_auxs_vector;
extern const pe_prj_vector_t pe_prj_miller_cylindrical_vector;
extern const pe_prj_vector_t pe_prj_mollweide_auxs_vector;
extern const pe_prj_vector_t pe_prj_mollweide_vector;
extern const pe_prj_vector_t pe_prj_new_zealand_map_grid_vector;
extern const pe_prj_vector_t pe_prj_ney_vector;
extern const pe_prj_vector_t pe_prj_orthographic_auxs_vector;
extern const pe_prj_vector_t pe_prj_orthographic_vector;
extern const pe_prj_vector_t pe_prj_plate_carree_vector;
extern const pe_prj_vector_t pe_prj_polyconic_vector;
extern const pe_prj_vector_t pe_prj_quartic_authalic_vector;
extern const pe_prj_vector_t pe_prj_robinson_brevlin_vector;
extern const pe_prj_vector_t pe_prj_robinson_vector;
extern const pe_prj_vector_t pe_prj_rso_center_vector;
extern const pe_prj_vector_t pe_prj_rso_natorigin_vector;
extern const pe_prj_vector_t pe_prj_sinusoidal_vector;
extern const pe_prj_vector_t pe_prj_stereographic_auxs_vector;
extern const pe_prj_vector_t pe_prj_stereographic_north_pole_vector;
extern const pe_prj_vector_t pe_prj_stereographic_south_pole_vector;
extern const pe_prj_vector_t pe_prj_stereographic_vector;
extern const pe_prj_vector_t pe_prj_times_vector;
extern const pe_prj_vector_t pe_prj_transverse_mercator_complex_vector;
extern const pe_prj_vector_t pe_prj_transverse_mercator_vector;
extern const pe_prj_vector_t pe_prj_two_point_equidistant_vector;
extern const pe_prj_vector_t pe_prj_van_der_grinten_i_auxs_vector;
extern const pe_prj_vector_t pe_prj_van_der_grinten_i_vector;
extern const pe_prj_vector_t pe_prj_vertical_near_side_perspective_vector;
extern const pe_prj_vector_t pe_prj_winkel_i_vector;
extern const pe_prj_vector_t pe_prj_winkel_ii_vector;
extern const pe_prj_vector_t pe_prj_winkel_tripel_vector;

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
