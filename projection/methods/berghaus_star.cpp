#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Berghaus star (Berghaus_Star, 43060): the hemisphere about the centre as
// an azimuthal equidistant disc, the other hemisphere cut into five arms of
// 72 degrees hung on the disc's rim, each a triangle ending at the opposite
// pole; parallels stay circles about the centre. Source: Snyder, "Flattening
// the Earth" (1993), p. 243. On a spheroid the star is drawn on the
// rectifying sphere with rectifying latitudes, so distances along the
// meridians from a polar centre are true. A polar centre is the basic form
// (the south one its mirror image); any other is turned to the north pole
// first. No constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kFifth_ = Common::pi / 5;  // half an arm
constexpr double kThree_fifths_ = 3 * Common::pi / 5;
constexpr double kArm_ = 2 * Common::pi / 5;

// The centre line of the arm holding the angle theta: the border at
// +-pi/5 or +-3pi/5 goes with the arm nearer 0.
double arm_(double theta) {
  const double t = std::fabs(theta);
  const double g = t <= kFifth_ ? 0.0 : (t <= kThree_fifths_ ? kArm_ : 2.0 * kArm_);
  return theta < 0.0 ? -g : g;
}

// The rectifying sphere of a spheroid record, with its latitude
// conversions; the record's own sphere when it is one.
struct Sphere_ {
  double r, e2;
  bool spherical;
  double block[PE_RECTIFYING_CONSTANTS];
  explicit Sphere_(const double sphere[2])
      : r(m::is_sphere(sphere) ? sphere[0] : pe_rect_r(sphere[0], sphere[1])),
        e2(sphere[1]),
        spherical(m::is_sphere(sphere)),
        block{} {
    if (!spherical) pe_mu_rectifying_constants(e2, block, 0);
  }
  double mu(double phi) const { return spherical ? phi : pe_phi_to_mu_wconst(e2, phi, block); }
  double phi(double mu) const { return spherical ? mu : pe_mu_to_phi_wconst(e2, mu, block); }
};

// The plane point, before the star's rotation, of longitude lambda from
// the centre at angular distance dist from it, on the sphere of radius r.
void star_point_(double r, double lambda, double dist, double* x, double* y) {
  const double rho = r * dist;
  if (dist <= Common::half_pi) {
    *x = rho * pe_sin(lambda);
    *y = -rho * pe_cos(lambda);
    return;
  }
  const double g = arm_(lambda);
  const double sg = pe_sin(g), cg = pe_cos(g), sl = pe_sin(lambda), cl = pe_cos(lambda);
  const double z = 2.0 * cg - cl;
  if (pe_eq(z, 0.0)) {
    // The meridian's segment runs along the x axis: the point on the
    // segment from the rim to the tip at the distance rho.
    const double px = r * Common::half_pi * sl, py = -r * Common::half_pi * cl;
    const double dx = Common::pi * r * sg - px, dy = -Common::pi * r * cg - py;
    const double qa = dx * dx + dy * dy, qb = 2.0 * (px * dx + py * dy), qc = px * px + py * py - rho * rho;
    const double t = (-qb + std::sqrt(std::fmax(0.0, qb * qb - 4.0 * qa * qc))) / (2.0 * qa);
    *x = px + t * dx;
    *y = py + t * dy;
    return;
  }
  const double delta = lambda - g;
  const double sd = pe_sin(delta);
  const double wn = sl - 2.0 * sg;
  const double xx = Common::pi * sd;
  const double w = 5.0 - 4.0 * pe_cos(delta);
  const double u = std::fmax(0.0, dist * dist * w - xx * xx);
  *y = (-Common::pi * wn * sd - std::sqrt(u) * z) * r / w;
  *x = (Common::pi * r * sd + wn * *y) / z;
}

// The longitude from the centre and the distance from it of an unrotated
// plane point.
void star_angles_(double r, double x, double y, double* lambda, double* dist) {
  const double q = r * Common::half_pi;
  *dist = pe_zabs(x, y) / q * Common::half_pi;
  const double theta = std::atan2(x, -y);
  if (*dist <= Common::half_pi) {
    *lambda = theta;
    return;
  }
  const double g = arm_(theta);
  const double f = Common::pi * r * pe_sin(g) - x;
  if (std::fabs(f) <= Common::negligible) {
    *lambda = theta;
    return;
  }
  // Where the line through the point and the arm's tip meets the rim.
  const double slope = (-Common::pi * r * pe_cos(g) - y) / f;
  const double k = 2.0 * pe_cos(g) + 2.0 * slope * pe_sin(g);
  const double s = std::sqrt(1.0 + slope * slope - k * k);
  const double c3 = std::acos((-k + slope * s) / (1.0 + slope * slope));
  const double c4 = std::acos((-k - slope * s) / (1.0 + slope * slope));
  const double c = std::fabs(g) <= Common::negligible ? (slope >= 0.0 ? c4 : c3) : (g < 0.0 ? c4 : c3);
  *lambda = pe_delta(x >= 0.0 ? Common::pi - c : c - Common::pi);
}

struct Rotation_ {
  double c, s;
  bool turned;
};
Rotation_ rotation_(const double parm[16]) {
  const double alpha = pe_delta(parm[Parm::XY_Plane_Rotation.slot]);
  return {pe_cos(alpha), pe_sin(alpha), !(alpha == 0.0 || std::fabs(alpha) <= Common::negligible)};
}

int pe_prj_berghaus_star_north_fwd(const double sphere[2], const double parm[16], int n, double* coord) {
  const Sphere_ s(sphere);
  const Rotation_ rot = rotation_(parm);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    double px, py;
    star_point_(s.r, pe_delta(x - parm[Parm::Central_Meridian.slot]), Common::half_pi - s.mu(y), &px, &py);
    x = px * rot.c - py * rot.s;
    y = px * rot.s + py * rot.c;
  });
}

int pe_prj_berghaus_star_north_inv(const double sphere[2], const double parm[16], int n, double* coord) {
  const Sphere_ s(sphere);
  const Rotation_ rot = rotation_(parm);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    double lambda = 0.0, dist = 0.0;
    if (!pe_eq(pe_zabs(x, y), 0.0)) {
      const double px = rot.turned ? rot.c * x + rot.s * y : x;
      const double py = rot.turned ? -rot.s * x + rot.c * y : y;
      star_angles_(s.r, px, py, &lambda, &dist);
    }
    x = pe_delta(lambda + parm[Parm::Central_Meridian.slot]);
    y = s.phi(Common::half_pi - dist);
  });
}

enum class Form_ { north, south, oblique };

Form_ form_(const double parm[16]) {
  if (pe_eq(parm[Parm::Latitude_Of_Origin.slot], Common::half_pi)) return Form_::north;
  if (pe_eq(parm[Parm::Latitude_Of_Origin.slot], -Common::half_pi)) return Form_::south;
  return Form_::oblique;
}

// The globe turned about the y axis by t (its cosine c and sine s).
void turn_(double r, double c, double s, double* lambda, double* phi) {
  double x, y, z, h;
  pe_curv_to_cart(r, 0.0, *phi, *lambda, 0.0, &x, &y, &z);
  pe_cart_to_curv(r, 0.0, x * c - z * s, y, x * s + z * c, phi, lambda, &h);
}

int pe_prj_berghaus_star_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const Sphere_ s(sphere);
  switch (form_(parm)) {
    case Form_::north:
      return pe_prj_berghaus_star_north_fwd(sphere, parm, n, coord);
    case Form_::south: {
      const Rotation_ rot = rotation_(parm);
      return m::each_pair(n, coord, [&](double& x, double& y) {
        double px, py;
        star_point_(s.r, pe_delta(Common::pi - pe_delta(x - parm[Parm::Central_Meridian.slot])),
                    Common::half_pi + s.mu(y), &px, &py);
        x = px * rot.c - py * rot.s;
        y = px * rot.s + py * rot.c;
      });
    }
    case Form_::oblique:
      break;
  }
  const double t = Common::half_pi - s.mu(parm[Parm::Latitude_Of_Origin.slot]);
  const double ct = pe_cos(t), st = pe_sin(t);
  m::each_pair(n, coord, [&](double& x, double& y) {
    double lambda = pe_delta(x - parm[Parm::Central_Meridian.slot]), mu = s.mu(y);
    turn_(s.r, ct, st, &lambda, &mu);
    x = lambda;
    y = mu;
  });
  double turned[16] = {};
  turned[Parm::XY_Plane_Rotation.slot] = parm[Parm::XY_Plane_Rotation.slot];
  const double on_sphere[2] = {s.r, 0.0};
  return pe_prj_berghaus_star_north_fwd(on_sphere, turned, n, coord);
}

int pe_prj_berghaus_star_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const Sphere_ s(sphere);
  switch (form_(parm)) {
    case Form_::north:
      return pe_prj_berghaus_star_north_inv(sphere, parm, n, coord);
    case Form_::south: {
      const Rotation_ rot = rotation_(parm);
      return m::each_pair(n, coord, [&](double& x, double& y) {
        if (pe_eq(pe_zabs(x, y), 0.0)) {
          x = pe_delta(Common::pi + parm[Parm::Central_Meridian.slot]);
          y = -Common::half_pi;
          return;
        }
        const double px = rot.turned ? rot.c * x + rot.s * y : x;
        const double py = rot.turned ? -rot.s * x + rot.c * y : y;
        double lambda, dist;
        star_angles_(s.r, px, py, &lambda, &dist);
        x = pe_delta(pe_delta(Common::pi - lambda) + parm[Parm::Central_Meridian.slot]);
        y = -s.phi(Common::half_pi - dist);
      });
    }
    case Form_::oblique:
      break;
  }
  double turned[16] = {};
  turned[Parm::XY_Plane_Rotation.slot] = parm[Parm::XY_Plane_Rotation.slot];
  const double on_sphere[2] = {s.r, 0.0};
  pe_prj_berghaus_star_north_inv(on_sphere, turned, n, coord);
  const double t = s.mu(parm[Parm::Latitude_Of_Origin.slot]) - Common::half_pi;
  const double c = pe_cos(t), sn = pe_sin(t);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    double lambda = x, mu = y;
    turn_(s.r, c, sn, &lambda, &mu);
    x = pe_delta(parm[Parm::Central_Meridian.slot] + lambda);
    y = s.phi(mu);
  });
}

const Methods::Parameter_check berghaus_star_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},      {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},     {Parm::XY_Plane_Rotation, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_berghaus_star_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, berghaus_star_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_berghaus_star_vector = {43060,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Berghaus_Star",
                                                     pe_prj_berghaus_star_fwd,
                                                     pe_prj_berghaus_star_inv,
                                                     nullptr,
                                                     pe_prj_berghaus_star_valid,
                                                     nullptr,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
