/*
 * Carries the calls of the record and function classes over to the C-style engine in namespace
 * Projection. Object wrappers are cast to engine pointers by rec_, PeDouble outputs are unwrapped
 * by out_, and bool flags become 1 or 0. PeGCSExtent and PePCSInfo build on engine structures, so
 * their members can pass this directly. Integer results are handed back as the engine gives them,
 * while the extent tests reduce them to bool. Coordinates and strings go through arrays that the
 * caller provides.
 */
#include "projection/wrappers/pe_records.h"

#include "projection/conversions/geog_geog.h"
#include "projection/conversions/geog_proj.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/loxodrome.h"
#include "projection/geodesy/normal_section.h"
#include "projection/notations/degrees.h"
#include "projection/notations/gars_georef.h"
#include "projection/notations/mgrs.h"
#include "projection/notations/utm.h"
#include "projection/wrappers/pe_objects.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

namespace P = Projection;

namespace {

// The wrapper classes and engine structures are unrelated types to the compiler, hence
// reinterpret_cast. It is valid only because a wrapper pointer is an engine object's address; null
// stays null. One overload per class keeps, say, a PeGeogcs from reaching a function that wants a
// projected system.
P::pe_projcs_t* rec_(PeProjcs* p) { return reinterpret_cast<P::pe_projcs_t*>(p); }
P::pe_geogcs_t* rec_(PeGeogcs* p) { return reinterpret_cast<P::pe_geogcs_t*>(p); }
P::pe_geogtran_t* rec_(PeGeogtran* p) { return reinterpret_cast<P::pe_geogtran_t*>(p); }
// Unwraps an output argument. The test is needed because taking the address of a member through a
// null pointer is undefined; a null output goes on to the engine as null.
double* out_(PeDouble* d) { return d != nullptr ? &d->value : nullptr; }

// The mode the short MGRS calls pass in both directions. Writing and reading must share it, so
// that strings are read back under the mode they were written with.
constexpr int kMgrs_fixed_lettering_ = 0x100;

}  // namespace

// PeGCSExtent
PeGCSExtent::PeGCSExtent(double left, double south, double right, double north)
    : PeGCSExtent(left, south, right, north, 0.0, PeDefs::PE_PI180) {}
// The braces fill the engine structure by position, so the order must follow its fields. All six
// are doubles, so a swap would compile unnoticed. The four-argument form above arrives here with
// prime meridian 0 and PE_PI180, about 0.01745 radians per unit, so its bounds are in degrees.
PeGCSExtent::PeGCSExtent(double left, double south, double right, double north, double primem_, double factor_)
    : P::pe_gcs_extent_t{left, south, right, north, primem_, factor_} {}
// Copies the whole engine structure; other is dereferenced without a test and must not be null.
PeGCSExtent::PeGCSExtent(const PeGCSExtent* other) : P::pe_gcs_extent_t(*other) {}
// Returns this so that the call can be used inside a larger expression.
PeGCSExtent* PeGCSExtent::clear() {
  P::pe_gcs_extent_clear(this);
  return this;
}
// Comparing with 1 makes any other answer false; a plain conversion to bool would turn a nonzero
// code such as -1 into true.
bool PeGCSExtent::isEmpty() const { return P::pe_gcs_extent_is_empty(this) == 1; }
bool PeGCSExtent::isWorld() const { return P::pe_gcs_extent_is_world(this) == 1; }
bool PeGCSExtent::isEqual(const PeGCSExtent* other) const { return P::pe_gcs_extent_eq(this, other) == 1; }
// The caller supplies the ellipsoid as axis and squared eccentricity, whereas the next function
// needs neither.
double PeGCSExtent::extentArea(double a, double e2) const { return P::pe_gcs_extent_area(this, a, e2); }
double PeGCSExtent::extentAreaWGS84() const { return P::pe_gcs_extent_area_wgs1984(this); }
// The engine takes the factor before the prime meridian.
int PeGCSExtent::gcs_extent_relation(double lon, double lat, double primem_, double factor_) const {
  // Swaps the last two arguments: a call ending in primem_ 0 and factor_ 0.01745 reaches the
  // engine as 0.01745, 0. Both are doubles, so the compiler would not notice a missing swap.
  return P::pe_gcs_extent_relation(this, lon, lat, factor_, primem_);
}
bool PeGCSExtent::gcs_extent_inside(double lon, double lat, double primem_, double factor_) const {
  // The same swap as above, but the answer is reduced to true for 1 and false for the rest.
  return P::pe_gcs_extent_inside(this, lon, lat, factor_, primem_) == 1;
}
int PeGCSExtent::gcs_extent_intersect(const PeGCSExtent* a, const PeGCSExtent* b, PeGCSExtent* result) {
  // The intersection goes into the caller's result, while a and b are only read; the return value
  // is the engine's answer, not a bool.
  return P::pe_gcs_extent_intersect(a, b, result);
}

// PePCSInfo
PePCSInfo* PePCSInfo::generate(PeProjcs* projcs, int flags) {
  // Casts down from the engine structure that PePCSInfo derives from. The memory was made by the
  // engine as that structure, so PePCSInfo must not gain data members or virtual functions. A null
  // result stays null.
  return static_cast<PePCSInfo*>(P::pe_pcsinfo_generate_extended(rec_(projcs), flags));
}
// The record came from the engine and must go back to it, not to the delete operator. The pointer
// must not be used after this call.
void PePCSInfo::Delete() { P::pe_pcsinfo_del(this); }

// PeHorizon
void PeHorizon::Delete(PeHorizon* array) { P::pe_horizon_del(array); }

// PeCSTransformations
int PeCSTransformations::geogToProj(PeProjcs* projcs, int n, double* coords) {
  // coords is the only array passed, so the results replace the input; keep a copy if the original
  // values are still needed.
  return P::pe_geog_to_proj(rec_(projcs), n, coords);
}
int PeCSTransformations::projToGeog(PeProjcs* projcs, int n, double* coords) {
  return P::pe_proj_to_geog(rec_(projcs), n, coords);
}
// Like projToGeog, with a center value handed on to the engine as its last argument.
int PeCSTransformations::projToGeogCenter(PeProjcs* projcs, int n, double* coords, double center) {
  return P::pe_proj_to_geog_center(rec_(projcs), n, coords, center);
}
int PeCSTransformations::projGeog(PeProjcs* projcs, int n, double* coords, int direction) {
  // Only 0 and 1 reach the engine. A direction of 2, for example, returns 0 at once and leaves
  // coords untouched.
  if (direction != 0 && direction != 1) return 0;
  return P::pe_proj_geog(rec_(projcs), n, coords, direction);
}

// PeGTTransformations
int PeGTTransformations::geogToGeog(PeGeogtran* geogtran, int n, double* coords, double* heights, int direction) {
  // Passes direction on as given; the two functions below fix it to 0 for the first system to the
  // second and to 1 for the way back.
  return P::pe_geog_to_geog(rec_(geogtran), n, coords, heights, direction);
}
int PeGTTransformations::geog1ToGeog2(PeGeogtran* geogtran, int n, double* coords, double* heights) {
  return geogToGeog(geogtran, n, coords, heights, 0);
}
int PeGTTransformations::geog2ToGeog1(PeGeogtran* geogtran, int n, double* coords, double* heights) {
  return geogToGeog(geogtran, n, coords, heights, 1);
}

// PeLineType
#define PELLTIDE_PE_LINE_KIND(KIND)                                                                               \
  void PeLineType::KIND##_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2,       \
                                   PeDouble* dist, PeDouble* az12, PeDouble* az21) {                              \
    P::pe_##KIND##_distance(a, e2, lon1, lat1, lon2, lat2, out_(dist), out_(az12), out_(az21));                   \
  }                                                                                                               \
  void PeLineType::KIND##_coordinate(double a, double e2, double lon1, double lat1, double dist, double az,       \
                                     PeDouble* lon2, PeDouble* lat2) {                                            \
    P::pe_##KIND##_coordinate(a, e2, lon1, lat1, dist, az, out_(lon2), out_(lat2));                               \
  }                                                                                                               \
  int PeLineType::KIND##_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2, \
                                         double* points, double spacing, int max_points) {                        \
    return P::pe_##KIND##_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points);            \
  }
// Each use defines three methods by pasting the kind into both names: geodesic gives
// geodesic_distance, which calls pe_geodesic_distance, and likewise the coordinate and
// densify_segment functions. The four uses make twelve methods. They end in function bodies, so no
// semicolon follows. A new kind needs matching declarations in PeLineType and three engine
// functions with the same signatures.
PELLTIDE_PE_LINE_KIND(geodesic)
PELLTIDE_PE_LINE_KIND(loxodrome)
PELLTIDE_PE_LINE_KIND(great_elliptic)
PELLTIDE_PE_LINE_KIND(normal_section)
#undef PELLTIDE_PE_LINE_KIND

void PeLineType::geodetic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                   PeDouble* dist, PeDouble* az12, PeDouble* az21, int linetype) {
  // The geodetic functions take the kind of line as a run-time argument, while those made by the
  // macro fix it by name.
  P::pe_geodetic_distance(a, e2, lon1, lat1, lon2, lat2, out_(dist), out_(az12), out_(az21), linetype);
}
void PeLineType::geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az,
                                     PeDouble* lon2, PeDouble* lat2, int linetype) {
  // The far point comes back through two separate outputs, longitude before latitude, the order
  // used for the inputs too.
  P::pe_geodetic_coordinate(a, e2, lon1, lat1, dist, az, out_(lon2), out_(lat2), linetype);
}
// max_points is the only limit that travels with points, so it must not exceed the room the caller
// has there.
int PeLineType::geodetic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                         double* points, double spacing, int max_points, int linetype) {
  return P::pe_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points, linetype);
}
// The line starts at lon1, lat1 with azimuth az, and the meridian lon is given, so the latitude is
// what comes back. az is an input; az1 and az2 are outputs.
void PeLineType::geodesic_longitude_intersect(double a, double e2, double lon1, double lat1, double az, double lon,
                                              PeDouble* lat, PeDouble* dist, PeDouble* az1, PeDouble* az2) {
  P::pe_geodesic_longitude_intersect(a, e2, lon1, lat1, az, lon, out_(lat), out_(dist), out_(az1), out_(az2));
}
// Here the latitude is fixed by the equator, so the longitude is the output and no target argument
// is needed.
void PeLineType::geodesic_equator_intersect(double a, double e2, double lon1, double lat1, double az, PeDouble* lon,
                                            PeDouble* dist, PeDouble* az1, PeDouble* az2) {
  P::pe_geodesic_equator_intersect(a, e2, lon1, lat1, az, out_(lon), out_(dist), out_(az1), out_(az2));
}

// PeMath
double PeMath::delta(double angle) { return P::pe_delta(angle); }
double PeMath::delta_center(double angle, double center) { return P::pe_delta_center(angle, center); }
double PeMath::w(double e2, double lat) { return P::pe_w(e2, lat); }
double PeMath::m(double a, double e2, double lat) { return P::pe_m(a, e2, lat); }
double PeMath::n(double a, double e2, double lat) { return P::pe_n(a, e2, lat); }
// This and rect_r take no latitude, so they give one radius for a whole ellipsoid.
double PeMath::auth_r(double a, double e2) { return P::pe_auth_r(a, e2); }
double PeMath::rect_r(double a, double e2) { return P::pe_rect_r(a, e2); }
// The conversions from here to phig_to_phi come in five pairs, one for each direction. They need
// e2 but no axis, as they turn angles into angles. Use the same e2 both ways, or a round trip
// won't return to the starting latitude.
double PeMath::phi_to_chi(double e2, double lat) { return P::pe_phi_to_chi(e2, lat); }
double PeMath::chi_to_phi(double e2, double lat) { return P::pe_chi_to_phi(e2, lat); }
double PeMath::phi_to_beta(double e2, double lat) { return P::pe_phi_to_beta(e2, lat); }
double PeMath::beta_to_phi(double e2, double lat) { return P::pe_beta_to_phi(e2, lat); }
double PeMath::phi_to_mu(double e2, double lat) { return P::pe_phi_to_mu(e2, lat); }
double PeMath::mu_to_phi(double e2, double lat) { return P::pe_mu_to_phi(e2, lat); }
double PeMath::phi_to_eta(double e2, double lat) { return P::pe_phi_to_eta(e2, lat); }
double PeMath::eta_to_phi(double e2, double lat) { return P::pe_eta_to_phi(e2, lat); }
double PeMath::phi_to_phig(double e2, double lat) { return P::pe_phi_to_phig(e2, lat); }
double PeMath::phig_to_phi(double e2, double lat) { return P::pe_phig_to_phi(e2, lat); }
double PeMath::q(double a, double e2, double lat) { return P::pe_q(a, e2, lat); }
double PeMath::q90(double a, double e2) { return P::pe_q90(a, e2); }
// The outputs are latitude first, then longitude, the reverse of the order in PeLineType. All are
// PeDouble pointers, so a mix-up compiles.
void PeMath::cart_to_curv(double a, double e2, double x, double y, double z, PeDouble* lat, PeDouble* lon,
                          PeDouble* h) {
  P::pe_cart_to_curv(a, e2, x, y, z, out_(lat), out_(lon), out_(h));
}
// Takes latitude before longitude as well, matching the output order of cart_to_curv, so its
// results can be fed straight back.
void PeMath::curv_to_cart(double a, double e2, double lat, double lon, double h, PeDouble* x, PeDouble* y,
                          PeDouble* z) {
  P::pe_curv_to_cart(a, e2, lat, lon, h, out_(x), out_(y), out_(z));
}
// Only the longitude difference matters, because an ellipsoid of revolution looks the same from
// each meridian.
double PeMath::lune_surface_area(double a, double e2, double lat1, double lat2, double dlon) {
  return P::pe_lune_surface_area(a, e2, lat1, lat2, dlon);
}

// The notations.
int PeNotationDms::geog_to_dms(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings) {
  // strings holds pointers to buffers that the caller has allocated, one for each of the n points.
  // No buffer size is passed, so each must have room for the text at the chosen precision.
  return P::pe_geog_to_dms(rec_(gcs), n, coords, precision, strings);
}
int PeNotationDms::geog_to_ddm(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings) {
  return P::pe_geog_to_ddm(rec_(gcs), n, coords, precision, strings);
}
int PeNotationDms::geog_to_dd(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings) {
  return P::pe_geog_to_dd(rec_(gcs), n, coords, precision, strings);
}
// The readers reverse the roles: the strings are only read and coords receives the results. They
// take no precision, since the text itself carries its digits.
int PeNotationDms::dms_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  return P::pe_dms_to_geog(rec_(gcs), n, strings, coords);
}
int PeNotationDms::ddm_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  return P::pe_ddm_to_geog(rec_(gcs), n, strings, coords);
}
int PeNotationDms::dd_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  return P::pe_dd_to_geog(rec_(gcs), n, strings, coords);
}
int PeNotationMgrs::geog_to_mgrs_extended(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding,
                                          int mode, char** strings) {
  // The engine takes its flags as integers, so rounding goes on as exactly 1 or 0.
  return P::pe_geog_to_mgrs_extended(rec_(gcs), n, coords, precision, rounding ? 1 : 0, mode, strings);
}
// mode comes before the output array here and in the writer, so it sits after strings in this
// function but before strings in the other.
int PeNotationMgrs::mgrs_to_geog_extended(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords) {
  return P::pe_mgrs_to_geog_extended(rec_(gcs), n, strings, mode, coords);
}
int PeNotationMgrs::geog_to_mgrs(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding,
                                 char** strings) {
  // Goes through the extended form with mode 0x100; call that form directly to choose another
  // mode.
  return geog_to_mgrs_extended(gcs, n, coords, precision, rounding, kMgrs_fixed_lettering_, strings);
}
int PeNotationMgrs::mgrs_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  // Uses the same mode as geog_to_mgrs, which keeps the two short calls a matching pair.
  return mgrs_to_geog_extended(gcs, n, strings, kMgrs_fixed_lettering_, coords);
}
int PeNotationUsng::geog_to_usng(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding, bool spaces,
                                 char** strings) {
  // Two integer flags stand side by side, rounding first and then spaces; swapping them would
  // compile but change the text.
  return P::pe_geog_to_usng(rec_(gcs), n, coords, precision, rounding ? 1 : 0, spaces ? 1 : 0, strings);
}
int PeNotationUsng::usng_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  return P::pe_usng_to_geog(rec_(gcs), n, strings, coords);
}
int PeNotationUtm::geog_to_utm(PeGeogcs* gcs, int n, const double* coords, int mode, char** strings) {
  return P::pe_geog_to_utm(rec_(gcs), n, coords, mode, strings);
}
// Takes a mode like the writer does; a caller converting back should account for the mode the
// strings were written with.
int PeNotationUtm::utm_to_geog(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords) {
  return P::pe_utm_to_geog(rec_(gcs), n, strings, mode, coords);
}
int PeNotationGars::geog_to_gars(PeGeogcs* gcs, int n, const double* coords, char** strings) {
  return P::pe_geog_to_gars(rec_(gcs), n, coords, strings);
}
// Only the reading direction has a mode; geog_to_gars takes neither mode nor precision.
int PeNotationGars::gars_to_geog(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords) {
  return P::pe_gars_to_geog(rec_(gcs), n, strings, mode, coords);
}
int PeNotationGeoref::geog_to_georef(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding,
                                     char** strings) {
  return P::pe_geog_to_georef(rec_(gcs), n, coords, precision, rounding ? 1 : 0, strings);
}
// Needs neither the precision nor the rounding flag of the writer; n counts the strings to read.
int PeNotationGeoref::georef_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords) {
  return P::pe_georef_to_geog(rec_(gcs), n, strings, coords);
}

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
