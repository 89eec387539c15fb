#pragma once
// The geographic transformation method vectors defined by the method files
// of this directory, and the parameter routines shared by the methods that
// take one parameter set, grid rows included.

#include "projection/core/methlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Bursa_Wolf, Coordinate_Frame and Position_Vector (and Molodensky_Badekas
// about its origin) turn by the exact rotation matrix, where EPSG defines
// 9606 and 9607 by the small-angle one: answers differ from EPSG's formula
// in the second order of the rotations (0.28 m for rotations of 71", a
// centimetre or two for those of 5" to 10"); see bursa_wolf.cpp.
extern const pe_mth_vector_t pe_mth_bursa_wolf_vector;
extern const pe_mth_vector_t pe_mth_coordinate_frame_vector;
extern const pe_mth_vector_t pe_mth_geocentric_translation_vector;
extern const pe_mth_vector_t pe_mth_geographic_2d_offset_vector;
extern const pe_mth_vector_t pe_mth_harn_vector;
extern const pe_mth_vector_t pe_mth_longitude_rotation_vector;
extern const pe_mth_vector_t pe_mth_molodensky_vector;
extern const pe_mth_vector_t pe_mth_molodensky_abridged_vector;
extern const pe_mth_vector_t pe_mth_molodensky_badekas_vector;
extern const pe_mth_vector_t pe_mth_nadcon_vector;
extern const pe_mth_vector_t pe_mth_ntv2_vector;
extern const pe_mth_vector_t pe_mth_null_vector;
extern const pe_mth_vector_t pe_mth_position_vector_vector;
extern const pe_mth_vector_t pe_mth_unit_change_vector;

}  // extern "C"

// The parameter routines by the parameter set a method takes: the three translations (slots 0-2), the seven
// of a similarity (0-6), those and the rotation origin (0-9), the two
// offsets (10, 11) and the grid-file parameter (15). _parms fills the
// set's slots with the table defaults and gives the count made; _valid
// records error 347 (the transformation's name as function, the
// parameter's name as value) for each empty slot of the set and gives 0
// when any was, else 1.
int pe_mth_translation_parms(pe_parameter_t** parameters);
int pe_mth_translation_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_mth_similarity_parms(pe_parameter_t** parameters);
int pe_mth_similarity_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_mth_rotation_origin_parms(pe_parameter_t** parameters);
int pe_mth_rotation_origin_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_mth_offset_parms(pe_parameter_t** parameters);
int pe_mth_offset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_mth_dataset_parms(pe_parameter_t** parameters);
int pe_mth_dataset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
// 1: an equation needs no files.
int pe_mth_equation_usable(pe_parameter_t* const* parameters);
// 1 when the grid files named by slot 15 are under the data home: both
// shift files ("los", "las") in "nadcon" (any case) or "harn" (exact
// names), each method trying its own directory first; the "gsb" file in
// "ntv2" (any case). 0 without a grid name.
int pe_mth_nadcon_usable(pe_parameter_t* const* parameters);
int pe_mth_harn_usable(pe_parameter_t* const* parameters);
int pe_mth_ntv2_usable(pe_parameter_t* const* parameters);

}  // namespace Projection
}  // namespace Kaldo_pelltide
