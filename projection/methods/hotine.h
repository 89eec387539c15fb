#pragma once
// The Hotine oblique Mercator engines: the ellipsoid mapped conformally
// onto an aposphere and that projected by an oblique Mercator along a
// central line, giving the unrectified coordinates {v, u} (v across the
// line, u along it from the natural origin). The azimuth engine takes the
// line through a centre with an azimuth there, the two-point engine through
// two points; both fill one constants layout of 29 doubles:
//   0 B, 1 ln E, 2 lambda0 (natural origin), 3 sin gamma0, 4 cos gamma0,
//   5 sin alpha, 6 cos alpha (the central line's azimuth at the centre),
//   7 u of the centre, 8 gamma0 / 2, 9 A / B, 10 B / A, 11..28 the
//   conformal latitude constants (16 of the 18 used).
// The routines follow the projection routine contract; forward turns
// {lambda, phi} into {v, u}, inverse back, with lambda in -pi..pi. With null
// dvals they compute what they need on the stack. Pure; any thread.

#include <cstdint>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/projlist.h"
#include "projection/methods/parameter_checks.h"

namespace Kaldo_pelltide {
namespace Projection {

// 2e-7 radians short of a pole: the latitude the two-point engine and its
// horizon take for a point at a pole, where the central line has no direction.
constexpr double kNear_pole_latitude = Common::half_pi - 2e-7;

extern "C" {

// Centre (slots 10, 11), azimuth (7) and scale factor (5); always 29, or -1
// when memory runs out.
int pe_prj_hotine_azimuth_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]);
int pe_prj_hotine_azimuth_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                              double* dvals);
int pe_prj_hotine_azimuth_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                              double* dvals);

// Two points (slots 8, 3 and 9, 4), the centre's latitude (11) and the
// scale factor; 29, or -1 for coinciding points, a central line that does
// not reach the centre's latitude (the container then ends empty) or no
// memory. With null dvals the conversions return 0 in those cases.
int pe_prj_hotine_two_point_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]);
int pe_prj_hotine_two_point_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals);
int pe_prj_hotine_two_point_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                                double* dvals);

}  // extern "C"

namespace Methods {
namespace Hotine {

constexpr int kConstants = 29;

// What both engines derive first, from the centre's latitude.
struct Centre_latitude {
  double phi, sin, cos;  // moved 2e-7 radians off a pole, with the sine and cosine used there
};
Centre_latitude centre_latitude(double phi_c);

struct Aposphere {
  double b;      // exponent of the conformal mapping onto the aposphere
  double aa;     // A, the aposphere's radius times the scale factor
  double psi_c;  // isometric latitude of the centre
  double d;      // D, at least 1
  double ln_e;   // ln E
};
// Fills the conformal latitude constants at block for the selected
// directions first (the forward one always among them).
Aposphere aposphere(const double sphere[2], double k0, const Centre_latitude& centre, double* block, int selector);

// ln tan(pi/4 + chi/2) of the conformal latitude chi of phi; 0 for 0.
double isometric(double e2, double phi, const double* block);

// The longitude from the natural origin to the centre along the central
// line whose azimuth at the natural origin is gamma0.
double centre_offset(const Aposphere& ap, double gamma0);

// dvals 0..10 of the central line through the natural origin lambda0 with
// azimuth gamma0 there, the centre at longitude lambda_c on it and the
// azimuth alpha there.
void store_line(double* d, const Aposphere& ap, double lambda0, double gamma0, double sin_alpha, double cos_alpha,
                double lambda_c);

// The rotation of the grid from the unrectified coordinates: by the
// central line's azimuth at the centre (dvals 5, 6), or by the rectified
// grid angle XY_Plane_Rotation (slot 14; 720 degrees stands for gamma0).
enum class Rotation { azimuth, grid_angle };
// Where u counts from: the natural origin, or the centre (dvals 7).
enum class Origin { natural, centre };

struct Form {
  pe_prj_const_rtn constants;
  pe_prj_fwd_rtn forward;
  pe_prj_inv_rtn inverse;
  Rotation rotation;
  Origin origin;
};

// The engine of the form on the given constants (or temporary ones from
// its constants routine; 0 and nothing converted when they cannot be made),
// then the rectification; the inverse rectifies back first.
int forward(const Form& form, const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
            double* dvals);
int inverse(const Form& form, const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
            double* dvals);

// Parameter checks in report order: the azimuth forms, the rectified skew
// orthomorphic forms (the azimuth forms' and XY_Plane_Rotation) and the
// two-point forms.
inline constexpr Parameter_check kAzimuth_checks[] = {
    {Parm::False_Easting, PE_ERR_WARNING},    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},     {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR}, {Parm::Azimuth, PE_ERR_ERROR},
};
inline constexpr Parameter_check kGrid_angle_checks[] = {
    {Parm::False_Easting, PE_ERR_WARNING},    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},     {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR}, {Parm::Azimuth, PE_ERR_ERROR},
    {Parm::XY_Plane_Rotation, PE_ERR_ERROR},
};
inline constexpr Parameter_check kTwo_point_checks[] = {
    {Parm::False_Easting, PE_ERR_WARNING},        {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},         {Parm::Longitude_Of_1st_Point, PE_ERR_ERROR},
    {Parm::Longitude_Of_2nd_Point, PE_ERR_ERROR}, {Parm::Latitude_Of_1st_Point, PE_ERR_ERROR},
    {Parm::Latitude_Of_2nd_Point, PE_ERR_ERROR},  {Parm::Latitude_Of_Center, PE_ERR_ERROR},
};

}  // namespace Hotine
}  // namespace Methods

}  // namespace Projection
}  // namespace Kaldo_pelltide
