#include "projection/objects/ogc_wkt1.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// What an OGC method's parameters need before the engine projection takes
// them.
enum class Reading_ {
  as_written,
  // latitude_of_center and longitude_of_center are the engine's
  // Latitude_Of_Origin and Central_Meridian
  centre_is_origin,
  // latitude_of_origin and central_meridian are the engine's
  // Latitude_Of_Center and Longitude_Of_Center
  origin_is_centre,
  // a rectified grid angle other than the azimuth makes it the engine's
  // rectified skew orthomorphic (engine is that projection's name)
  hotine,
  mercator_1sp,
  polar_stereographic,
  krovak,
};

struct Ogc_method_ {
  const char* ogc;     // as GDAL writes it
  const char* engine;  // the engine projection of another name, or null
  Reading_ reading;
  const char* skew;  // hotine: the engine projection with a rectified grid angle of its own
};

// The methods GDAL writes that the engine has under another name, or whose
// parameters it reads otherwise; every other OGC name the engine's synonym
// tables resolve. Source: OGC 01-009 (WKT1) and the OGC names GDAL writes.
const Ogc_method_ kMethods_[] = {
    {"Albers_Conic_Equal_Area", "Albers", Reading_::centre_is_origin, nullptr},
    {"Azimuthal_Equidistant", nullptr, Reading_::centre_is_origin, nullptr},
    {"Equidistant_Conic", nullptr, Reading_::centre_is_origin, nullptr},
    {"Equirectangular", "Equidistant_Cylindrical", Reading_::as_written, nullptr},
    {"Gnomonic", nullptr, Reading_::origin_is_centre, nullptr},
    {"Hotine_Oblique_Mercator", nullptr, Reading_::hotine, "Rectified_Skew_Orthomorphic_Natural_Origin"},
    {"Hotine_Oblique_Mercator_Azimuth_Center", nullptr, Reading_::hotine, "Rectified_Skew_Orthomorphic_Center"},
    {"Krovak", nullptr, Reading_::krovak, nullptr},
    {"Lambert_Azimuthal_Equal_Area", nullptr, Reading_::centre_is_origin, nullptr},
    {"Mercator_1SP", "Mercator", Reading_::mercator_1sp, nullptr},
    {"Miller_Cylindrical", nullptr, Reading_::centre_is_origin, nullptr},
    {"Orthographic", nullptr, Reading_::origin_is_centre, nullptr},
    {"Polar_Stereographic", "Stereographic", Reading_::polar_stereographic, nullptr},
    {"Robinson", nullptr, Reading_::centre_is_origin, nullptr},
    {"Sinusoidal", nullptr, Reading_::centre_is_origin, nullptr},
    {"VanDerGrinten", "Van_der_Grinten_I", Reading_::as_written, nullptr},
};

struct Ogc_parameter_ {
  const char* ogc;
  const char* engine;
};

const Ogc_parameter_ kParameters_[] = {
    {"latitude_of_point_1", "Latitude_Of_1st_Point"},
    {"latitude_of_point_2", "Latitude_Of_2nd_Point"},
    {"longitude_of_point_1", "Longitude_Of_1st_Point"},
    {"longitude_of_point_2", "Longitude_Of_2nd_Point"},
};

const Ogc_method_* method_(const char* name) {
  if (name == nullptr) return nullptr;
  for (const Ogc_method_& m : kMethods_)
    if (pe_strcmp_ci(name, m.ogc) == 0) return &m;
  return nullptr;
}

// Sets slot `target` from the parameter in slot `from`, under the target's
// name; nothing when the target is filled or the source empty.
void move_(pe_parameter_t* parameters[16], int from, Parameter_id target, pe_err_t* err) {
  if (parameters[from] == nullptr || parameters[target.slot] != nullptr) return;
  pe_parameter_t* moved =
      pe_parameter_new_parmlist(pe_parmlist_from_code(target.code), pe_parameter_value(parameters[from]), err);
  if (moved == nullptr) return;
  pe_parameter_del(parameters[from]);
  parameters[from] = nullptr;
  parameters[target.slot] = moved;
}

void set_(pe_parameter_t* parameters[16], Parameter_id parameter, double value, pe_err_t* err) {
  if (parameters[parameter.slot] == nullptr)
    parameters[parameter.slot] = pe_parameter_new_parmlist(pe_parmlist_from_code(parameter.code), value, err);
}

void drop_(pe_parameter_t* parameters[16], Parameter_id parameter) {
  pe_parameter_del(parameters[parameter.slot]);
  parameters[parameter.slot] = nullptr;
}

double radians_per_unit_(const pe_geogcs_t* geogcs) {
  const double factor = pe_angunit_factor(pe_geogcs_unit(geogcs));
  return factor > 0 ? factor : Common::radians_per_degree;
}

// The standard parallel at which Mercator's scale is k0 on the spheroid of
// geogcs: cos(phi) / sqrt(1 - e2 sin²(phi)) = k0 (EPSG Guidance Note 7-2,
// method 9804 against 9805), in the unit of geogcs; NaN for k0 above 1.
double mercator_parallel_(double k0, const pe_geogcs_t* geogcs) {
  const double f = pe_spheroid_flattening(pe_datum_spheroid(pe_geogcs_datum(geogcs)));
  const double e2 = (2 - f) * f;
  if (pe_eq(k0, 1)) return 0;
  if (!(k0 < 1 && k0 > 0)) return NAN;
  const double s2 = (1 - k0 * k0) / (1 - k0 * k0 * e2);
  return std::asin(std::sqrt(s2)) / radians_per_unit_(geogcs);
}

}  // namespace

extern "C" {

const char* pe_ogc_wkt1_projection_name(const char* name) {
  const Ogc_method_* m = method_(name);
  return m != nullptr ? m->engine : nullptr;
}

const char* pe_ogc_wkt1_parameter_name(const char* name) {
  if (name == nullptr) return nullptr;
  for (const Ogc_parameter_& p : kParameters_)
    if (pe_strcmp_ci(name, p.ogc) == 0) return p.engine;
  return nullptr;
}

int pe_ogc_wkt1_read_projcs(const char* written, const pe_geogcs_t* geogcs, pe_projection_t** projection,
                            pe_parameter_t* parameters[16], const char* name, const char* function, pe_err_t* err) {
  const Ogc_method_* m = method_(written);
  if (m == nullptr || *projection == nullptr) return 1;
  namespace P = Parm;
  switch (m->reading) {
    case Reading_::as_written:
      break;
    case Reading_::centre_is_origin:
      move_(parameters, P::Longitude_Of_Center.slot, P::Central_Meridian, err);
      move_(parameters, P::Latitude_Of_Center.slot, P::Latitude_Of_Origin, err);
      break;
    case Reading_::origin_is_centre:
      move_(parameters, P::Central_Meridian.slot, P::Longitude_Of_Center, err);
      move_(parameters, P::Latitude_Of_Origin.slot, P::Latitude_Of_Center, err);
      break;
    case Reading_::hotine: {
      const pe_parameter_t* gamma = parameters[P::XY_Plane_Rotation.slot];
      const pe_parameter_t* alpha = parameters[P::Azimuth.slot];
      if (gamma == nullptr || alpha == nullptr || pe_eq(pe_parameter_value(gamma), pe_parameter_value(alpha))) break;
      pe_projection_t* skew = pe_projlist_projection_from_name(m->skew, err);
      if (skew == nullptr) return 0;
      pe_projection_del(*projection);
      *projection = skew;
      break;
    }
    case Reading_::mercator_1sp: {
      // The scale on the equator, where the engine's Mercator takes the
      // parallel of true scale; the origin lies on the equator.
      if (parameters[P::Standard_Parallel_1.slot] != nullptr) break;
      const double k0 =
          parameters[P::Scale_Factor.slot] != nullptr ? pe_parameter_value(parameters[P::Scale_Factor.slot]) : 1.0;
      const double parallel = mercator_parallel_(k0, geogcs);
      if (std::isnan(parallel)) {
        pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 424, function, "%s: %s", name, "scale_factor");
        return 0;
      }
      set_(parameters, P::Standard_Parallel_1, parallel, err);
      drop_(parameters, P::Scale_Factor);
      drop_(parameters, P::Latitude_Of_Origin);
      break;
    }
    case Reading_::polar_stereographic: {
      // Variant A, centred on a pole with a scale factor there, is the
      // engine's polar Stereographic; variant B gives the latitude of true
      // scale as its latitude_of_origin.
      pe_parameter_t* latitude = parameters[P::Latitude_Of_Origin.slot];
      if (latitude == nullptr || parameters[P::Standard_Parallel_1.slot] != nullptr) break;
      const double phi = pe_parameter_value(latitude) * radians_per_unit_(geogcs);
      if (pe_eq(std::fabs(phi), Common::half_pi)) break;
      pe_projection_t* pole =
          pe_projlist_projection_from_name(phi > 0 ? "Stereographic_North_Pole" : "Stereographic_South_Pole", err);
      if (pole == nullptr) return 0;
      pe_projection_del(*projection);
      *projection = pole;
      move_(parameters, P::Latitude_Of_Origin.slot, P::Standard_Parallel_1, err);
      drop_(parameters, P::Scale_Factor);
      break;
    }
    case Reading_::krovak:
      // OGC's Krovak has no axis parameters: its coordinates are easting
      // and northing (negative in the Czech and Slovak republics), which the
      // engine's Krovak gives mirrored in x and turned a quarter turn.
      if (parameters[P::X_Scale.slot] != nullptr || parameters[P::Y_Scale.slot] != nullptr ||
          parameters[P::XY_Plane_Rotation.slot] != nullptr)
        break;
      set_(parameters, P::X_Scale, -1, err);
      set_(parameters, P::Y_Scale, 1, err);
      set_(parameters, P::XY_Plane_Rotation, 90 * Common::radians_per_degree / radians_per_unit_(geogcs), err);
      break;
  }
  return 1;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
