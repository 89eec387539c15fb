#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Cube (Cube, 43055): the sphere of radius a unfolded onto the net of a
// cube with equirectangular faces: a band of four equatorial faces and a
// square cap above one face and below another, as Option (slot 15) picks:
// 0..15 as 4 N + S (north cap over face N, south cap under face S), 901
// and 902 the whole sphere in a square about the north or the south pole.
// Each cap quarter maps the longitude across a triangle and the distance
// from the pole along it. No constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kEdge_ = 2e-7;  // the pole layouts' margin on their side edges

int layout_(const double parm[16]) { return static_cast<int>(parm[Parm::Option.slot] + 0.001); }

// Faces carrying the caps of a faced layout.
struct Faces_ {
  int north, south;
};
Faces_ faces_(int layout) {
  if (layout < 0) return {0, 0};
  if (layout <= 15) return {layout / 4, layout % 4};
  return {3, 3};
}

double face_centre_(int k) { return k * Common::half_pi - 3.0 * Common::quarter_pi; }

// The centre of the quarter of longitudes holding dl.
double quarter_centre_(double dl) {
  if (dl >= 0.0) return dl <= Common::half_pi ? Common::quarter_pi : 3.0 * Common::quarter_pi;
  return dl >= -Common::half_pi ? -Common::quarter_pi : -3.0 * Common::quarter_pi;
}

bool equal_(double x, double y) { return x == y || pe_eq(x, y); }

// The offsets of a cap point from the pole point by the quarter of dl: b
// across the triangle, a towards the pole, v the hemisphere's sign.
void quarter_offsets_(double dl, double b, double a, double v, double* c, double* d) {
  const double q = quarter_centre_(dl);
  if (q == Common::quarter_pi) {
    *c = b;
    *d = a;
  } else if (q > 0.0) {
    *c = -a * v;
    *d = b * v;
  } else if (q > -Common::half_pi) {
    *c = a * v;
    *d = -b * v;
  } else {
    *c = -b;
    *d = -a;
  }
}

// The longitude and latitude of a point at (x, y) from a pole point:
// theta from the x axis, turned by q into the pole's quarters, r sign's
// latitude sign.
void from_pole_(double x, double y, double r_sign, double q, double lambda0, double* lambda, double* phi) {
  const double theta = std::atan2(y, x);
  const double delta = pe_delta(r_sign * theta - Common::quarter_pi + q);
  const double s = quarter_centre_(delta);
  double theta2 = std::fabs(std::fmod(theta, Common::half_pi));
  if (theta2 > Common::quarter_pi) theta2 -= Common::half_pi;
  const double r = std::sqrt(x * x + y * y);
  *phi = r_sign * (Common::half_pi - r * std::cos(theta2));
  if (m::at_limit(*phi)) {
    *lambda = Common::pi;
  } else {
    *lambda = pe_delta(s + (delta < s ? -1.0 : 1.0) * std::fabs(std::tan(theta2)) * Common::quarter_pi + lambda0);
  }
}

int pe_prj_cube_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const int layout = layout_(parm);
  if (layout == 901 || layout == 902) {
    const double t = layout == 901 ? 1.0 : -1.0;
    const double x0 = layout == 901 ? -3.0 * Common::quarter_pi : -Common::quarter_pi;
    const double yp = t * Common::half_pi;
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = pe_delta(x - parm[Parm::Central_Meridian.slot]);
      const double phi = y;
      const double w = (dl - quarter_centre_(dl)) * std::fabs(yp - phi) / Common::quarter_pi;
      double c, d;
      quarter_offsets_(dl, w, phi - yp, t, &c, &d);
      x = a * (layout == 901 ? x0 - c : x0 - d * t);
      y = a * (layout == 901 ? yp - d : yp + c * t);
    });
  }
  const Faces_ faces = faces_(layout);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = pe_delta(x - parm[Parm::Central_Meridian.slot]);
    const double phi = y;
    if (phi >= -Common::quarter_pi && phi <= Common::quarter_pi) {
      x = a * dl;
      y = a * phi;
      return;
    }
    const double v = phi >= 0.0 ? 1.0 : -1.0;
    const double rho = Common::half_pi - std::fabs(phi);
    double c, d;
    quarter_offsets_(dl, rho * (dl - quarter_centre_(dl)) / Common::quarter_pi, -v * rho, v, &c, &d);
    // Turned to the face that carries the cap.
    const int e = phi >= 0.0 ? faces.north : faces.south;
    double cc = c, dd = d;
    if (e == 3) {
      cc = d * v;
      dd = -c * v;
    } else if (e == 1) {
      cc = -d * v;
      dd = c * v;
    } else if (e == 0) {
      cc = -c;
      dd = -d;
    }
    x = a * (face_centre_(e) + cc);
    y = a * (dd + v * Common::half_pi);
  });
}

int pe_prj_cube_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  const int layout = layout_(parm);
  int converted = 0;
  if (layout == 901 || layout == 902) {
    const double t = layout == 901 ? 1.0 : -1.0;
    const double x0 = layout == 901 ? -3.0 * Common::quarter_pi : -Common::quarter_pi;
    const double yp = t * Common::half_pi;
    const double lo = x0 - Common::pi + kEdge_, hi = x0 + Common::pi - kEdge_;
    for (int i = 0; i < 2 * n; i += 2) {
      const double xx = coord[i] / a, yy = coord[i + 1] / a;
      if (!((xx > lo && xx < hi) || equal_(xx, lo) || equal_(xx, hi))) {
        coord[i] = coord[i + 1] = pe_double_nan();
        continue;
      }
      from_pole_(xx - x0, yy - yp, t, layout == 901 ? 0.0 : Common::half_pi, parm[Parm::Central_Meridian.slot],
                 &coord[i], &coord[i + 1]);
      ++converted;
    }
    return converted;
  }
  const Faces_ faces = faces_(layout);
  for (int i = 0; i < 2 * n; i += 2) {
    double xx = coord[i] / a;
    const double yy = coord[i + 1] / a;
    if (std::fabs(yy) <= Common::quarter_pi || m::at_limit(yy, Common::quarter_pi)) {
      if (std::fabs(xx) > Common::pi && m::at_limit(xx, Common::pi)) xx = std::copysign(Common::pi, xx);
      coord[i] = pe_delta(xx + parm[Parm::Central_Meridian.slot]);
      coord[i + 1] = yy;
      ++converted;
      continue;
    }
    const double r_sign = yy >= 0.0 ? 1.0 : -1.0;
    const double t = (yy > 0.0 ? faces.north : faces.south) * Common::half_pi;
    const double u = t - Common::pi;
    if (!((xx >= u && xx <= u + Common::half_pi) || equal_(xx, u) || equal_(xx, u + Common::half_pi))) {
      coord[i] = coord[i + 1] = pe_double_nan();  // in the cap row beside the cap
      continue;
    }
    from_pole_(xx - (u + Common::quarter_pi), yy - r_sign * Common::half_pi, r_sign, t,
               parm[Parm::Central_Meridian.slot], &coord[i], &coord[i + 1]);
    ++converted;
  }
  return converted;
}

int pe_prj_cube_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::option_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_cube_vector = {43055,           "KALDO", "10.2.1",          "Cube",  pe_prj_cube_fwd,
                                            pe_prj_cube_inv, nullptr, pe_prj_cube_valid, nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
