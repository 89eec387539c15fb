#include <cmath>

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

int layout_(const double parm[16]) { return static_cast<int>(parm[15] + 0.001); }

// Faces carrying the caps of a faced layout.
struct Faces_ {
  int north, south;
};
Faces_ faces_(int layout) {
  if (layout < 0) return {0, 0};
  if (layout <= 15) return {layout / 4, layout % 4};
  return {3, 3};
}

double face_centre_(int k) { return k * m::kHalf_pi - 3.0 * m::kQuarter_pi; }

// The centre of the quarter of longitudes holding dl.
double quarter_centre_(double dl) {
  if (dl >= 0.0) return dl <= m::kHalf_pi ? m::kQuarter_pi : 3.0 * m::kQuarter_pi;
  return dl >= -m::kHalf_pi ? -m::kQuarter_pi : -3.0 * m::kQuarter_pi;
}

bool equal_(double x, double y) { return x == y || pe_eq(x, y); }

// The offsets of a cap point from the pole point by the quarter of dl: b
// across the triangle, a towards the pole, v the hemisphere's sign.
void quarter_offsets_(double dl, double b, double a, double v, double* c, double* d) {
  const double q = quarter_centre_(dl);
  if (q == m::kQuarter_pi) {
    *c = b;
    *d = a;
  } else if (q > 0.0) {
    *c = -a * v;
    *d = b * v;
  } else if (q > -m::kHalf_pi) {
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
  const double delta = pe_delta(r_sign * theta - m::kQuarter_pi + q);
  const double s = quarter_centre_(delta);
  double theta2 = std::fabs(std::fmod(theta, m::kHalf_pi));
  if (theta2 > m::kQuarter_pi) theta2 -= m::kHalf_pi;
  const double r = std::sqrt(x * x + y * y);
  *phi = r_sign * (m::kHalf_pi - r * std::cos(theta2));
  if (m::at_limit(*phi)) {
    *lambda = m::kPi;
  } else {
    *lambda = pe_delta(s + (delta < s ? -1.0 : 1.0) * std::fabs(std::tan(theta2)) * m::kQuarter_pi + lambda0);
  }
}

int pe_prj_cube_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const int layout = layout_(parm);
  if (layout == 901 || layout == 902) {
    const double t = layout == 901 ? 1.0 : -1.0;
    const double x0 = layout == 901 ? -3.0 * m::kQuarter_pi : -m::kQuarter_pi;
    const double yp = t * m::kHalf_pi;
    return m::each_pair(n, coord, [&](double& x, double& y) {
      const double dl = pe_delta(x - parm[2]);
      const double phi = y;
      const double w = (dl - quarter_centre_(dl)) * std::fabs(yp - phi) / m::kQuarter_pi;
      double c, d;
      quarter_offsets_(dl, w, phi - yp, t, &c, &d);
      x = a * (layout == 901 ? x0 - c : x0 - d * t);
      y = a * (layout == 901 ? yp - d : yp + c * t);
    });
  }
  const Faces_ faces = faces_(layout);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = pe_delta(x - parm[2]);
    const double phi = y;
    if (phi >= -m::kQuarter_pi && phi <= m::kQuarter_pi) {
      x = a * dl;
      y = a * phi;
      return;
    }
    const double v = phi >= 0.0 ? 1.0 : -1.0;
    const double rho = m::kHalf_pi - std::fabs(phi);
    double c, d;
    quarter_offsets_(dl, rho * (dl - quarter_centre_(dl)) / m::kQuarter_pi, -v * rho, v, &c, &d);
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
    y = a * (dd + v * m::kHalf_pi);
  });
}

int pe_prj_cube_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  const int layout = layout_(parm);
  int converted = 0;
  if (layout == 901 || layout == 902) {
    const double t = layout == 901 ? 1.0 : -1.0;
    const double x0 = layout == 901 ? -3.0 * m::kQuarter_pi : -m::kQuarter_pi;
    const double yp = t * m::kHalf_pi;
    const double lo = x0 - m::kPi + kEdge_, hi = x0 + m::kPi - kEdge_;
    for (int i = 0; i < 2 * n; i += 2) {
      const double xx = coord[i] / a, yy = coord[i + 1] / a;
      if (!((xx > lo && xx < hi) || equal_(xx, lo) || equal_(xx, hi))) {
        coord[i] = coord[i + 1] = pe_double_nan();
        continue;
      }
      from_pole_(xx - x0, yy - yp, t, layout == 901 ? 0.0 : m::kHalf_pi, parm[2], &coord[i], &coord[i + 1]);
      ++converted;
    }
    return converted;
  }
  const Faces_ faces = faces_(layout);
  for (int i = 0; i < 2 * n; i += 2) {
    double xx = coord[i] / a;
    const double yy = coord[i + 1] / a;
    if (std::fabs(yy) <= m::kQuarter_pi || m::at_limit(yy, m::kQuarter_pi)) {
      if (std::fabs(xx) > m::kPi && m::at_limit(xx, m::kPi)) xx = std::copysign(m::kPi, xx);
      coord[i] = pe_delta(xx + parm[2]);
      coord[i + 1] = yy;
      ++converted;
      continue;
    }
    const double r_sign = yy >= 0.0 ? 1.0 : -1.0;
    const double t = (yy > 0.0 ? faces.north : faces.south) * m::kHalf_pi;
    const double u = t - m::kPi;
    if (!((xx >= u && xx <= u + m::kHalf_pi) || equal_(xx, u) || equal_(xx, u + m::kHalf_pi))) {
      coord[i] = coord[i + 1] = pe_double_nan();  // in the cap row beside the cap
      continue;
    }
    from_pole_(xx - (u + m::kQuarter_pi), yy - r_sign * m::kHalf_pi, r_sign, t, parm[2], &coord[i], &coord[i + 1]);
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
