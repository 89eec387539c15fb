#pragma once
// Complex arithmetic of the projection engine in two families: pe_z* take the
// real and imaginary parts as separate doubles and write results through two
// pointers; pe_dcomp_* pass `pe_dcomp_t` by value. The family ends in Jacobi
// sn and E(am(z | m) | m) of a complex argument, used by the complex transverse
// Mercator. Pure functions, callable from any thread. Source: Abramowitz &
// Stegun 4.4-4.6 (elementary functions) and 16.21 (addition formulas); Smith,
// CACM 5 (1962) 435 for the scaled division.
//
// No division or logarithm is checked: a zero divisor or log 0 gives infinite
// or NaN parts.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// A complex value: real part, then imaginary part.
struct pe_dcomp_t {
  double re;
  double im;
};

// Overflow-safe modulus sqrt(x^2 + y^2).
double pe_zabs(double x, double y);
// Principal argument atan2(y, x); 0 for 0.
double pe_zarg(double x, double y);
void pe_zmul(double a, double b, double c, double d, double* re, double* im);
void pe_zinv(double a, double b, double* re, double* im);
void pe_zdiv(double a, double b, double c, double d, double* re, double* im);
void pe_zexp(double x, double y, double* re, double* im);
void pe_zlog(double x, double y, double* re, double* im);
// Principal root, cut along the negative real axis.
void pe_zsqrt(double x, double y, double* re, double* im);
void pe_zasin(double x, double y, double* re, double* im);
void pe_zatan(double x, double y, double* re, double* im);
void pe_ztanh(double x, double y, double* re, double* im);
void pe_zatanh(double x, double y, double* re, double* im);

double pe_dcomp_abs(pe_dcomp_t z);
double pe_dcomp_arg(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_add(pe_dcomp_t z1, pe_dcomp_t z2);
pe_dcomp_t pe_dcomp_sub(pe_dcomp_t z1, pe_dcomp_t z2);
pe_dcomp_t pe_dcomp_mult(pe_dcomp_t z1, pe_dcomp_t z2);
// Division with Smith's scaling.
pe_dcomp_t pe_dcomp_div(pe_dcomp_t z1, pe_dcomp_t z2);
pe_dcomp_t pe_dcomp_conjg(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_inv(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_exp(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_log(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_sqrt(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_sin(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_cos(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_tan(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_asin(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_atan(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_sinh(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_cosh(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_tanh(pe_dcomp_t z);
pe_dcomp_t pe_dcomp_atanh(pe_dcomp_t z);

// Jacobi sn(z | m); finite only for 0 <= m <= 1.
pe_dcomp_t pe_dcomp_sn(pe_dcomp_t z, double m);
// E(am(z | m) | m), the integral of dn^2 from 0 to z, taken at the principal
// amplitudes: agrees with pe_ziellint2 while |re z| <= K(m) and |im z| <= K(1 - m).
pe_dcomp_t pe_dcomp_iellint2(pe_dcomp_t z, double m);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
