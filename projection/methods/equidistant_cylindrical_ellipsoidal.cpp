/*
 * Maps longitude and latitude independently of each other, using the meridian series on an
 * ellipsoid and plain multiplication by the radius on a sphere. The constants routine prepares the
 * scales, and with_constants hands them to the forward and inverse routines, which test for a
 * sphere again because the block is then only one double long. Both directions share one set of
 * series constants.
 */
#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Equidistant cylindrical on the ellipsoid
// (Equidistant_Cylindrical_Ellipsoidal, 43061): x along the standard
// parallel's true length, y the meridian arc from the equator. Source:
// Snyder, USGS PP 1395, eqs. 12-1 to 12-3 with the ellipsoid's radius of the
// parallel and meridian distance (3-21). Constants: 0 a cos(phi1) (a when
// phi1 is negligible); on an ellipsoid also 1 w(phi1) (1 then), 2 the
// rectifying radius, 3..20 the rectifying latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Index where the rectifying latitude constants start. The constants routine writes them there and
// both directions read them from there, after the three scalars d[0] to d[2].
constexpr int kMu_block_ = 3;

int pe_prj_equidistant_cylindrical_ellipsoidal_constants(pe_constants_t* constants, const double sphere[2],
                                                         const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  // 21 is the three scalars plus the 18 series slots from kMu_block_ on; moving the block means
  // changing this count too.
  const int k = spherical ? 1 : 21;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0];
  const double phi1 = parm[Parm::Standard_Parallel_1.slot];
  // A parallel this close to the equator is treated as the equator itself, which makes the x scale
  // exactly a.
  const bool equator = std::fabs(phi1) <= Common::negligible;
  d[0] = equator ? a : a * std::cos(phi1);
  if (!spherical) {
    d[1] = equator ? 1.0 : pe_w(sphere[1], phi1);
    d[2] = pe_rect_r(a, sphere[1]);
    pe_mu_rectifying_constants(sphere[1], d + kMu_block_, 0);
  }
  return k;
}

int pe_prj_equidistant_cylindrical_ellipsoidal_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                                   int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_equidistant_cylindrical_ellipsoidal_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double e2 = sphere[1];
        const bool spherical = m::is_sphere(sphere);
        // d[1] exists only on an ellipsoid, so it must not be read for a sphere. With e2 = 0.0067
        // and a parallel at 60 degrees, w is about 0.9975 and ax = 0.5 a / 0.9975 = 0.501 a,
        // slightly more than the sphere's 0.5 a.
        const double ax = spherical ? d[0] : d[0] / d[1];
        for (int i = 0; i < 2 * n; i += 2) {
          coord[i] = ax * m::delta(coord[i] - parm[Parm::Central_Meridian.slot]);
          // The series turns the latitude into a rectifying latitude, which is proportional to the
          // arc from the equator; d[2] makes it a length.
          coord[i + 1] =
              spherical ? sphere[0] * coord[i + 1] : d[2] * pe_phi_to_mu_wconst(e2, coord[i + 1], d + kMu_block_);
        }
        return n;
      });
}

int pe_prj_equidistant_cylindrical_ellipsoidal_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                                   int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_equidistant_cylindrical_ellipsoidal_constants, sphere, parm, ivals, dvals,
                           [&](int32_t*, double* d) {
                             const double e2 = sphere[1];
                             const bool spherical = m::is_sphere(sphere);
                             for (int i = 0; i < 2 * n; i += 2) {
                               if (spherical) {
                                 coord[i] = m::delta(coord[i] / d[0] + parm[Parm::Central_Meridian.slot]);
                                 coord[i + 1] /= sphere[0];
                               } else {
                                 // Dividing by d[0] and multiplying by d[1] undoes the forward
                                 // scale d[0] / d[1].
                                 coord[i] = m::delta(coord[i] / d[0] * d[1] + parm[Parm::Central_Meridian.slot]);
                                 // Dividing by the rectifying radius must come first, as the
                                 // series expects an angle and not an arc length.
                                 coord[i + 1] = pe_mu_to_phi_wconst(e2, coord[i + 1] / d[2], d + kMu_block_);
                               }
                             }
                             return n;
                           });
}

int pe_prj_equidistant_cylindrical_ellipsoidal_valid(pe_parameter_t* const entries[16], const char* name,
                                                     pe_err_t* err) {
  return Methods::check_parameters(entries, Methods::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

// A const object at namespace scope stays local to its file unless an extern declaration precedes
// it; the extern "C" braces alone do not change that.
const pe_prj_vector_t pe_prj_equidistant_cylindrical_ellipsoidal_vector = {
    43061,
    "KALDO",
    "10.2.1",
    "Equidistant_Cylindrical_Ellipsoidal",
    pe_prj_equidistant_cylindrical_ellipsoidal_fwd,
    pe_prj_equidistant_cylindrical_ellipsoidal_inv,
    pe_prj_equidistant_cylindrical_ellipsoidal_constants,
    pe_prj_equidistant_cylindrical_ellipsoidal_valid,
    nullptr,
    nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
