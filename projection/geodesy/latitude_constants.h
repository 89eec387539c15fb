#pragma once
// The conformal, authalic and rectifying latitude conversions split in two:
// a constants routine, called once per spheroid, fills a caller-owned array
// with everything that depends on e2 alone, and the _wconst conversions
// evaluate one latitude from it. For every input they give the results of
// pe_phi_to_chi, pe_phi_to_beta, pe_phi_to_mu and their inverses (to
// rounding) when the array was filled for the same e2. Pure functions: a
// filled array may be read by any number of threads. Nothing allocates.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Sizes of the three arrays.
constexpr int PE_AUTHALIC_CONSTANTS = 18;
constexpr int PE_CONFORMAL_CONSTANTS = 16;
constexpr int PE_RECTIFYING_CONSTANTS = 17;

// Selector bits of the constants routines: 1 the forward conversion
// (geodetic to auxiliary), 2 the inverse; 0 asks for every slot.
//
// Slots 0-6 hold the forward series p0..p6 (in powers of cos 2x), 7-13 the
// inverse series, and from 14 on the closed-form quantities:
//   authalic:    14 e, 15 2e, 16 q/(1 - e2) at the pole, 17 (1 - e2)/2;
//   conformal:   14 e, 15 e/2;
//   rectifying:  14 e2/2, 15 E(e2), 16 1 - e2.
// Selector 0 fills every slot. Otherwise, below the series limit
// (0.006884661117170036), the series of the selected directions and nothing
// else; at or above it the closed-form slots alone. Slots not filled keep
// what the caller's array held.
void pe_beta_authalic_constants(double e2, double constants[18], int selector);
void pe_chi_conformal_constants(double e2, double constants[16], int selector);
void pe_mu_rectifying_constants(double e2, double constants[17], int selector);

// The conversions; a sphere (e2 < 2^-48), latitude 0 and the poles return the
// latitude unchanged without reading the array. Requires: the array was
// filled for this e2 with a selector covering the direction used.
double pe_phi_to_beta_wconst(double e2, double phi, const double constants[18]);
double pe_beta_to_phi_wconst(double e2, double beta, const double constants[18]);
double pe_phi_to_chi_wconst(double e2, double phi, const double constants[16]);
double pe_chi_to_phi_wconst(double e2, double chi, const double constants[16]);
double pe_phi_to_mu_wconst(double e2, double phi, const double constants[17]);
double pe_mu_to_phi_wconst(double e2, double mu, const double constants[17]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
