#pragma once
// The adjusted horizontal (planar) transformation methods: their method
// vectors and routines. Forward and inverse map n pairs {x, y} in place
// with the coefficients of an adjusted system and return n; 0 when n <= 0
// or, for an inverse, when the coefficients are singular (nothing is then
// changed). A zero projective denominator gives infinite or NaN values,
// untested. The array routines make a new default "Coefficients" array
// (the identity) owned by the caller, or null. Pure; any thread.

#include "projection/core/methlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

extern const pe_htm_vector_t pe_htm_affine_parametric_vector;
extern const pe_htm_vector_t pe_htm_2d_projective_parametric_vector;

// x' = c0 x + c1 y + c2, y' = c3 x + c4 y + c5.
int pe_htm_affine_parametric_fwd(void* object, const double* coefficients, int n, double* coord);
int pe_htm_affine_parametric_inv(void* object, const double* coefficients, int n, double* coord);
pe_array_t* pe_htm_affine_parametric_array(void);

// x' = (c0 x + c1 y + c2) / t, y' = (c3 x + c4 y + c5) / t with
// t = c6 x + c7 y + 1.
int pe_htm_2d_projective_parametric_fwd(void* object, const double* coefficients, int n, double* coord);
int pe_htm_2d_projective_parametric_inv(void* object, const double* coefficients, int n, double* coord);
pe_array_t* pe_htm_2d_projective_parametric_array(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
