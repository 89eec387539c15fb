#pragma once
// The vertical transformation method vectors, the height routines they
// share and the parameter routines of their parameter sets.

#include "projection/core/methlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_vtm_hdr_t;

extern const pe_vtm_vector_t pe_vtm_egm84_vector;
extern const pe_vtm_vector_t pe_vtm_egm84_ns_vector;
extern const pe_vtm_vector_t pe_vtm_egm96_vector;
extern const pe_vtm_vector_t pe_vtm_egm96_ns_vector;
extern const pe_vtm_vector_t pe_vtm_geoid_vector;
extern const pe_vtm_vector_t pe_vtm_vertcon_vector;
extern const pe_vtm_vector_t pe_vtm_vtgridfile_vector;
extern const pe_vtm_vector_t pe_vtm_vertical_offset_vector;
extern const pe_vtm_vector_t pe_vtm_vertical_offset_and_slope_vector;

// The grid height routine: each point inside the grid's box (longitudes
// brought to Greenwich and within 180 degrees of the grid's centre) gets
// the grid value N, h = (f1 h - N) f2 forward (direction 0) and
// h = (f2 h + N) f1 inverse for a grid of surface heights, the signs of N
// turned for a grid of corrections; points outside or on missing nodes
// keep their heights. The number changed; 0 before the grid is loaded,
// -1 on every call once its loading failed (heights untouched).
int pe_vtm_std_transform(pe_verttran_t* verttran, const double sphere[2], double unit_factor, double primem,
                         double f1, double f2, const double parm[16], int direction, int n, const double* coord,
                         double* heights);
// The grid value at a longitude and latitude in degrees inside the grid:
// 0 with the value stored, -1 when a node is missing, the header's
// interpolation type unknown or a read fails.
int pe_vtm_std_interpolate(const pe_vtm_hdr_t* hdr, double lon, double lat, double* value);
// The value in a block of nodes (row after row from the south-west, west
// to east; 2 x 2 for types 2 and 12, 3 x 3 for type 3, 4 x 4 for type 4)
// at fractions fx, fy of the block; 0 for null values or another type.
double pe_vtm_interpolate(int type, double fx, double fy, const double* values);
// The height routine over EGM96 grids with the natural-spline block steps.
int pe_vtm_egm96_ns_transform(const pe_vtm_hdr_t* hdr, double unit_factor, double primem, double f1, double f2,
                              int direction, int n, const double* coord, double* heights);
// The offset-and-slope heights; n, or 0 for null arrays or n <= 0.
int pe_vtm_vertical_offset_and_slope_apply(const double sphere[2], const double parm[16], double unit_factor, double f1,
                                           double f2, int direction, int n, const double* coord, double* heights);

}  // extern "C"

// Parameter routines of the vertical sets, as those of the geographic
// methods: the interpolated grid (slots 12, 15), the offset (0) and the
// offset and slope (0, 2, 6, 13, 14).
int pe_vtm_interpolated_dataset_parms(pe_parameter_t** parameters);
int pe_vtm_interpolated_dataset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_vtm_offset_parms(pe_parameter_t** parameters);
int pe_vtm_offset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);
int pe_vtm_offset_and_slope_parms(pe_parameter_t** parameters);
int pe_vtm_offset_and_slope_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err);

}  // namespace Projection
}  // namespace Kaldo_pelltide
