/*
 * Moves longitude/latitude arrays between two geographic systems by wrapping one datum method
 * routine in unit, meridian and latitude handling. pe_geog_to_geog gathers both systems' spheroids
 * and units, fills a parameter array according to the method code, brings the input side to
 * radians, calls the routine and converts the result to the output side's unit. The two named
 * directions are thin calls to it. Every refusal happens before the first coordinate is written,
 * which keeps the caller's array intact on those returns.
 */
#include "projection/conversions/geog_geog.h"

#include "common/numeric_constants.h"
#include "projection/core/methlist.h"
#include "projection/core/parmlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/spheroid.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double kArc_second_ = 4.84813681109536e-6;

constexpr int kLongitude_rotation_ = 9601;
constexpr int kNull_ = 109600;
constexpr int kNadcon_ = 9613;
constexpr int kNtv2_ = 9615;
constexpr int kHarn_ = 109613;

// The input or output side of one call.
struct Side_ {
  double factor;  // radians per unit
  double pm;      // prime meridian, radians east of Greenwich
  // Starts false and is turned on only in the general path, for a side whose meridian is not
  // Greenwich.
  bool shift;     // longitudes move to and from Greenwich on this side
};

Side_ side_of_(const pe_geogcs_t* geogcs) {
  return {pe_angunit_factor(pe_geogcs_unit(geogcs)),
          pe_primem_longitude(pe_geogcs_primem(geogcs)) * Common::radians_per_degree, false};
}

// Fills {a, e2}, deriving the squared eccentricity from the flattening: f = 1/298.257 gives (2 -
// f) * f = 0.006694, and a sphere with f = 0 gives 0.
void sphere_of_(const pe_geogcs_t* geogcs, double sphere[2]) {
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
  const double f = pe_spheroid_flattening(spheroid);
  sphere[0] = pe_spheroid_axis(spheroid);
  sphere[1] = (2.0 - f) * f;
}

// Limits rounding overshoot at the poles, so 1.6 becomes half_pi. NaN fails both comparisons and
// passes through unchanged.
double clamp_latitude_(double lat) {
  return lat > Common::half_pi ? Common::half_pi : lat < -Common::half_pi ? -Common::half_pi : lat;
}

// A grid that cannot be loaded leaves the transformation unusable; the
// caller gets -1 on every call and its coordinates untouched. Loading is
// retried only for states the loader retries itself.
bool grid_ready_(pe_geogtran_t* gt) {
  const int status = pe_geogtran_constants_status(gt);
  if (status == 1 || status == 2) return true;
  pe_parameter_t* const* parameters = pe_geogtran_parameters_ptr(gt);
  // Slot 15 acts as a switch: a value of exactly 0 passes load = 1, any other value passes 0.
  const int load = pe_parameter_value(parameters[15]) == 0.0 ? 1 : 0;
  return pe_geogtran_load_constants_with_extent(gt, load, nullptr) != 0;
}

// The general path: the transformation's own values, converted to the
// units the methods take.
void read_parameters_(pe_geogtran_t* gt, int code, double parm[PE_PARM_MAX]) {
  pe_parameter_t* const* parameters = pe_geogtran_parameters_ptr(gt);
  for (int i = 0; i < PE_PARM_MAX; ++i) parm[i] = pe_parameter_value(parameters[i]);
  switch (code) {
    case 9606:    // Position_Vector
    case 9607:    // Coordinate_Frame
    case 9636:    // Molodensky_Badekas
    case 109607:  // Bursa_Wolf
      // Slots 3 to 5 go from arc seconds to radians, so 2 becomes about 9.696e-6. Slots 0 to 2
      // stay as stored.
      for (int slot = 3; slot <= 5; ++slot) parm[slot] *= kArc_second_;
      // Parts per million become a plain ratio: 2.5 turns into 2.5e-6.
      parm[6] *= 1e-6;
      break;
    case 9619:  // Geographic_2D_Offset
      parm[10] *= kArc_second_;
      parm[11] *= kArc_second_;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

int pe_geog_to_geog(pe_geogtran_t* gt, int n, double* coord, double* heights, int direction) {
  if (!pe_geogtran_p(gt) || coord == nullptr || n < 0) return -1;
  const pe_geogcs_t* geogcs1 = pe_geogtran_geogcs1(gt);
  const pe_geogcs_t* geogcs2 = pe_geogtran_geogcs2(gt);
  const pe_method_t* method = pe_geogtran_method(gt);
  const pe_mth_fwd_rtn forward_ext = pe_method_forward_ext(method);
  const pe_mth_fwd_rtn inverse_ext = pe_method_inverse_ext(method);
  const pe_mth_plain_rtn forward = pe_method_forward(method);
  const pe_mth_plain_rtn inverse = pe_method_inverse(method);
  // One complete pair is required, not just the routine for the requested direction. This also
  // guarantees that the plain routine chosen below is non-null whenever the extended one is null.
  if (!(forward_ext != nullptr && inverse_ext != nullptr) && !(forward != nullptr && inverse != nullptr)) return 0;

  double sphere1[2];
  double sphere2[2];
  sphere_of_(geogcs1, sphere1);
  sphere_of_(geogcs2, sphere2);
  Side_ side1 = side_of_(geogcs1);
  Side_ side2 = side_of_(geogcs2);
  // Zeroed because the null and grid methods never fill it; their routines receive sixteen zeros.
  double parm[PE_PARM_MAX] = {};

  const int code = pe_method_code(method);
  switch (code) {
    case kLongitude_rotation_:
      if (!pe_datum_eq(pe_geogcs_datum(geogcs1), pe_geogcs_datum(geogcs2))) return 0;
      // Always the input meridian minus the output meridian, in radians, so the sign already
      // follows the direction. From a meridian at 2.5 degrees to Greenwich it is +2.5 degrees. The
      // shift flags stay false here because this slot carries the meridian difference.
      parm[5] = direction == 0 ? side1.pm - side2.pm : side2.pm - side1.pm;
      break;
    case kNull_:
      break;
    case kNadcon_:
    case kNtv2_:
    case kHarn_:
      if (!grid_ready_(gt)) return -1;
      break;
    default:
      read_parameters_(gt, code, parm);
      // General methods work on Greenwich longitudes, so a side on another meridian is shifted on
      // the way in or out.
      side1.shift = side1.pm != 0.0;
      side2.shift = side2.pm != 0.0;
      break;
  }

  const Side_& from = direction == 0 ? side1 : side2;
  const Side_& to = direction == 0 ? side2 : side1;
  for (int i = 0; i < 2 * n; i += 2) {
    const double lon = coord[i] * from.factor;
    // With degrees and a meridian at 2.5, an input of 10 becomes 12.5 degrees, or 0.21817 radians,
    // before the routine sees it.
    coord[i] = from.shift ? pe_delta(lon + from.pm) : lon;
    coord[i + 1] = clamp_latitude_(coord[i + 1] * from.factor);
  }
  // The extended routine wins when both forms exist, since only it receives the transformation
  // itself and so can reach a loaded grid.
  const pe_mth_fwd_rtn ext = direction == 0 ? forward_ext : inverse_ext;
  int result;
  if (ext != nullptr) {
    result = ext(gt, sphere1, sphere2, parm, n, coord, heights);
  } else {
    const pe_mth_plain_rtn plain = direction == 0 ? forward : inverse;
    result = plain(sphere1, sphere2, parm, nullptr, n, coord, heights, nullptr, nullptr, nullptr);
  }
  for (int i = 0; i < 2 * n; i += 2) {
    // Mirrors the input step in reverse order: the meridian is removed while still in radians,
    // then the unit is divided out. It runs whatever the result was, because the array is in
    // radians by now.
    const double lon = to.shift ? pe_delta(coord[i] - to.pm) : coord[i];
    coord[i] = lon / to.factor;
    coord[i + 1] = clamp_latitude_(coord[i + 1]) / to.factor;
  }
  return result;
}

int pe_geog1_to_geog2(pe_geogtran_t* gt, int n, double* coord, double* heights) {
  return pe_geog_to_geog(gt, n, coord, heights, 0);
}

int pe_geog2_to_geog1(pe_geogtran_t* gt, int n, double* coord, double* heights) {
  return pe_geog_to_geog(gt, n, coord, heights, 1);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
