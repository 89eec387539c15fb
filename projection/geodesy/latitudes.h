#pragma once
// Innermost spheroid mathematics of the projection engine: the engine's
// tolerance test, angle normalisation, radii of curvature, auxiliary latitudes,
// meridian arcs, geodetic <-> Earth-centred conversion and latitude-band areas.
// Pure functions, callable from any thread. Sources: Snyder, "Map Projections -
// A Working Manual" (USGS PP 1395), eqs. 3-1..3-21 and 14-18; Bowring (1976)
// for the Cartesian inverse; the series are Taylor expansions in e2 or in the
// third flattening n of those closed forms.
//
// A spheroid is passed as (a, e2): semi-major axis in any length unit (lengths
// in and out use it) and first eccentricity squared; e2 < 2^-48 is a sphere.
// Angles are radians. No function reports errors: undefined results are NaN.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// 1 when x == y or |x - y| <= (1 + (|x| + |y|)/2) * 2^-48; NaN equals nothing.
int pe_eq(double x, double y);

// The angle reduced to [-pi, pi] (pi and -pi stay as they are); NaN for
// NaN or infinite input.
double pe_delta(double angle);
// The angle reduced to [centre - pi, centre + pi].
double pe_delta_center(double angle, double centre);

// sqrt(1 - e2 sin^2 phi).
double pe_w(double e2, double phi);
// Meridian radius of curvature a (1 - e2) / w^3.
double pe_m(double a, double e2, double phi);
// Prime-vertical radius of curvature a / w.
double pe_n(double a, double e2, double phi);

// Auxiliary latitudes. Each returns its input unchanged for a sphere, for a
// latitude of 0 and at (or within pe_eq of) the pole of its sign; below
// e2 = 0.006884661117170036 truncated series (error below double precision),
// above closed forms, iterations or elliptic integrals.
double pe_phi_to_chi(double e2, double phi);  // conformal
double pe_chi_to_phi(double e2, double chi);
double pe_phi_to_beta(double e2, double phi);  // authalic
double pe_beta_to_phi(double e2, double beta);
double pe_phi_to_mu(double e2, double phi);  // rectifying
double pe_mu_to_phi(double e2, double mu);
// Parametric (reduced) latitude; a latitude beyond +-pi/2 is read as crossing
// the pole, so the result is always in [-pi/2, pi/2].
double pe_phi_to_eta(double e2, double phi);
double pe_eta_to_phi(double e2, double eta);
// Geocentric latitude, results in [-pi, pi].
double pe_phi_to_phig(double e2, double phi);
double pe_phig_to_phi(double e2, double phig);

// Radius of the sphere of equal surface; a for a sphere.
double pe_auth_r(double a, double e2);
// Rectifying radius (quarter meridian / (pi/2)); a for a sphere.
double pe_rect_r(double a, double e2);

// Signed meridian arc from the equator to phi (no sphere shortcut: e2 = 0
// gives a * phi).
double pe_q(double a, double e2, double phi);
// Meridian arc from the equator to the pole.
double pe_q90(double a, double e2);

// Geodetic (latitude first) to Earth-centred Cartesian coordinates.
void pe_curv_to_cart(double a, double e2, double phi, double lambda, double h, double* x, double* y, double* z);
// Earth-centred Cartesian to geodetic coordinates, two Bowring passes.
// Requires: the output pointers are valid.
void pe_cart_to_curv(double a, double e2, double x, double y, double z, double* phi, double* lambda, double* h);

// Area of the band between two latitudes (either order) over a longitude span
// |dlambda| (not reduced), in the square of a's unit.
double pe_lune_surface_area(double a, double e2, double phi1, double phi2, double dlambda);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
