#include <cmath>

#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// New Zealand map grid (New_Zealand_Map_Grid, 43040): the conformal grid
// of the published definition (Reilly, "A conformal mapping projection
// with minimum scale error", Survey Review 22(168), 1973; Department of
// Lands and Survey Technical Circular 1973/32): a real series from the
// latitude difference to the isometric latitude difference, then a complex
// polynomial of degree 6; back by a second polynomial as first guess, two
// Newton steps on the first and a real series to the latitude. Only a is
// read; no constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kTo_units_ = 2.0626480624709638;     // radians to 1e5 seconds of arc
constexpr double kFrom_units_ = 0.48481368110953593;  // and back

const double kA_[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                        -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
const pe_dcomp_t kB_[6] = {{0.7557853228, 0.0},       {0.249204646, 0.003371507}, {-0.001541739, 0.041058560},
                           {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
const pe_dcomp_t kC_[6] = {{1.3231270439, 0.0},       {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                           {-0.15094762, 0.18200602}, {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
const double kD_[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                       0.007317,     0.01220,      0.00394,     -0.0013};

// sum of c[k - 1] v^k for k = 1..count.
double real_series_(const double* c, int count, double v) {
  double sum = 0.0;
  for (int k = 1; k <= count; ++k) sum += c[k - 1] * std::pow(v, k);
  return sum;
}

// sum of factor(k) c[k - 1] z^(k - lower) for k = 1..6 (lower 0 or 1), the
// powers by repeated multiplication from 1.
template <typename Factor>
pe_dcomp_t complex_series_(const pe_dcomp_t* c, pe_dcomp_t z, int lower, Factor factor) {
  pe_dcomp_t sum = {0.0, 0.0};
  pe_dcomp_t power = {1.0, 0.0};
  for (int k = 1; k <= 6; ++k) {
    if (k > lower) power = pe_dcomp_mult(power, z);
    const double f = factor(k);
    if (f != 0.0) sum = pe_dcomp_add(sum, pe_dcomp_mult({f * c[k - 1].re, f * c[k - 1].im}, power));
  }
  return sum;
}

int pe_prj_new_zealand_map_grid_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                    double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = pe_delta(x - parm[Parm::Longitude_Of_Origin.slot]);
    const double dpsi = real_series_(kA_, 10, kTo_units_ * (y - parm[Parm::Latitude_Of_Origin.slot]));
    const pe_dcomp_t z = complex_series_(kB_, {dpsi, dl}, 0, [](int) { return 1.0; });
    x = a * z.im;
    y = a * z.re;
  });
}

int pe_prj_new_zealand_map_grid_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                    double*) {
  const double a = sphere[0];
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const pe_dcomp_t z = {y / a, x / a};
    pe_dcomp_t zeta = complex_series_(kC_, z, 0, [](int) { return 1.0; });
    for (int step = 0; step < 2; ++step) {
      const pe_dcomp_t num = pe_dcomp_add(z, complex_series_(kB_, zeta, 0, [](int k) { return k - 1.0; }));
      const pe_dcomp_t den = complex_series_(kB_, zeta, 1, [](int k) { return static_cast<double>(k); });
      zeta = pe_dcomp_div(num, den);
    }
    const double dphi = real_series_(kD_, 9, zeta.re);
    y = parm[Parm::Latitude_Of_Origin.slot] + kFrom_units_ * dphi;
    x = pe_delta(zeta.im + parm[Parm::Longitude_Of_Origin.slot]);
  });
}

const Methods::Parameter_check new_zealand_map_grid_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Longitude_Of_Origin, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_new_zealand_map_grid_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, new_zealand_map_grid_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_new_zealand_map_grid_vector = {43040,
                                                            "KALDO",
                                                            "10.2.1",
                                                            "New_Zealand_Map_Grid",
                                                            pe_prj_new_zealand_map_grid_fwd,
                                                            pe_prj_new_zealand_map_grid_inv,
                                                            nullptr,
                                                            pe_prj_new_zealand_map_grid_valid,
                                                            nullptr,
                                                            nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
