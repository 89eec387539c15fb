#pragma once
// Special functions of the projection engine: guarded sine, cosine and tangent,
// the arithmetic-geometric mean, Carlson's symmetric elliptic integrals, the
// complete and incomplete integrals of the three kinds, the amplitude and the
// Jacobi elliptic functions for real and complex arguments. Pure functions,
// callable from any thread. Sources: Carlson, Numer. Algorithms 10 (1995), in
// the duplication arrangement of Numerical Recipes (2nd ed., 6.11);
// Abramowitz & Stegun 16.4 (descending Landen) and 16.21 (addition formulas).
//
// Every elliptic function takes the parameter m = k^2. Undefined values are
// the quiet NaN or signed infinity; nothing is reported.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Cosine and sine that give exact 0 and +-1 at (or within pe_eq of) quarter turns.
double pe_cos(double angle);
double pe_sin(double angle);
// Cosine (sine) that is exactly 0 within tolerance factor t of its zeros.
double pe_cos_eps(double angle, double t);
double pe_sin_eps(double angle, double t);
// Tangent, exactly +-1 at 45 degrees (within 2^-53) and +-infinity at +-90.
double pe_tan_eps(double angle, double t);

// Arithmetic-geometric mean over caller arrays a, b, c of `count` entries; the
// caller fills a[0] and b[0]. Returns the index i at which |c[i]| < 2^-48, or
// count - 1. c[0] is not touched.
int pe_agm(double* a, double* b, double* c, int count);

// Carlson's symmetric integrals R_F, R_D, R_C, R_J. Non-finite arguments give NaN.
double pe_rf(double x, double y, double z);
double pe_rd(double x, double y, double z);
double pe_rc(double x, double y);
double pe_rj(double x, double y, double z, double p);

// Complete integrals K(m), E(m), Pi(n | m); the second names call the first.
double pe_ellint1(double m);
double pe_elliptic1_complete(double m);
double pe_ellint2(double m);
double pe_elliptic2_complete(double m);
double pe_ellint3(double n, double m);
double pe_elliptic3_complete(double n, double m);

// Incomplete integrals F(phi | m), E(phi | m), Pi(n; phi | m), for any
// amplitude (whole quarter periods are unfolded).
double pe_iellint1amp(double phi, double m);
double pe_elliptic1(double phi, double m);
double pe_iellint2amp(double phi, double m);
double pe_elliptic2(double phi, double m);
double pe_iellint3amp(double n, double phi, double m);
double pe_elliptic3(double n, double phi, double m);

// The amplitude am(u | m), the phi with F(phi | m) = u.
double pe_iellint1(double u, double m);
// E(am(u | m) | m) and Pi(n; am(u | m) | m).
double pe_iellint2(double u, double m);
double pe_iellint3(double n, double u, double m);

// Jacobi elliptic functions of a real argument.
double pe_sn(double u, double m);
double pe_cn(double u, double m);
double pe_dn(double u, double m);
// sn by the arithmetic-geometric mean alone. Requires: m < 1, m != 0.
double pe_sn_agm(double u, double m);

// sn, cn, dn and E(am(z | m) | m) of z = x + iy, written to (re, im).
void pe_zsn(double x, double y, double m, double* re, double* im);
void pe_zcn(double x, double y, double m, double* re, double* im);
void pe_zdn(double x, double y, double m, double* re, double* im);
void pe_ziellint2(double x, double y, double m, double* re, double* im);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
