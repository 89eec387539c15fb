/*
 * Implements the wrapper classes as a thin layer over the engine's object functions. A wrapper
 * pointer is the engine pointer under another type: a call casts this and its arguments to engine
 * records, runs an engine function and casts the result back, with no state held here. Macros
 * write the members that classes share, such as text conversion, cloning, deletion and comparison;
 * what is special to one class follows by hand. Engine answers turned into bool are tested for
 * exactly 1, and error details from the fromArgs functions are dropped.
 */
#include "projection/wrappers/pe_objects.h"

#include "projection/errors/errors.h"
#include "projection/horizons/horizon.h"
#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/support/numbers.h"
#include "projection/tables/unit_factors.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

namespace P = Projection;

namespace {

// A wrapper pointer as the engine's, and back.
template <class Record, class Wrapper>
Record* rec_(Wrapper* w) {
  // The address is unchanged and null stays null. Nothing checks that the object is of kind
  // Record, so the caller must name the type that fits. Record comes first in the template list
  // because it is named at the call, while Wrapper is deduced from the argument. With Record void
  // the pointer goes on untyped, as for the object, coordsys and hvdatum functions.
  return reinterpret_cast<Record*>(w);
}
template <class Wrapper, class Record>
Wrapper* pe_objects_wrap_(Record* r) {
  // Here Wrapper is the named type and Record the deduced one, which may be void. No wrapper is
  // allocated, so the result stands for the engine's object itself and is gone once that object is
  // freed.
  return reinterpret_cast<Wrapper*>(r);
}

// A slot array of wrapper pointers as the engine's (the same addresses).
P::pe_parameter_t** slots_(PeParameter** parameters) { return reinterpret_cast<P::pe_parameter_t**>(parameters); }

}  // namespace

// The common members of a class over the engine functions of its type.
#define PELLTIDE_PE_WRAPPER_DEFINE(CLASS, TYPE, RECORD, DELETE, DELETE_RETURN)                                     \
  CLASS* CLASS::fromString(const char* text) { return pe_objects_wrap_<CLASS>(P::pe_##TYPE##_from_string(text)); } \
  CLASS* CLASS::fromString(const char* text, const char* authority) {                                              \
    return pe_objects_wrap_<CLASS>(P::pe_##TYPE##_from_string_auth(text, authority));                              \
  }                                                                                                                \
  CLASS* CLASS::clone() { return pe_objects_wrap_<CLASS>(P::pe_##TYPE##_clone(rec_<RECORD>(this))); }              \
  DELETE CLASS::Delete() { DELETE_RETURN P::pe_##TYPE##_del(rec_<RECORD>(this)); }                                 \
  char* CLASS::getName(char* buffer) { return P::pe_##TYPE##_name(rec_<RECORD>(this), buffer); }                   \
  int CLASS::getType() { return P::pe_##TYPE##_type(rec_<RECORD>(this)); }                                         \
  int CLASS::getID() { return P::pe_##TYPE##_dbid(rec_<RECORD>(this)); }                                           \
  int CLASS::getStatus() { return P::pe_##TYPE##_status(rec_<RECORD>(this)); }                                     \
  bool CLASS::isEqual(CLASS* other) {                                                                              \
    return other != nullptr && P::pe_##TYPE##_eq(rec_<RECORD>(this), rec_<RECORD>(other)) == 1;                    \
  }                                                                                                                \
  char* CLASS::toString(const char* authority, int options, char* buffer) {                                        \
    return P::pe_##TYPE##_to_string_auth_ext(rec_<RECORD>(this), authority, options, buffer);                      \
  }

// Code and authority through the type's functions (an authority has its own).
#define PELLTIDE_PE_WRAPPER_DEFINE_CODE(CLASS, TYPE, RECORD)                              \
  int CLASS::getCode() { return P::pe_##TYPE##_code(rec_<RECORD>(this)); }                \
  PeAuthority* CLASS::getAuth() {                                                         \
    return pe_objects_wrap_<PeAuthority>(P::pe_##TYPE##_authority(rec_<RECORD>(this)));   \
  }                                                                                       \
  void CLASS::setAuth(PeAuthority* authority) {                                           \
    P::pe_##TYPE##_authority_set(rec_<RECORD>(this), rec_<P::pe_authority_t>(authority)); \
  }

// The empty last argument stands where a return keyword would go, so together with void these
// classes get a Delete that gives nothing back.
#define PELLTIDE_PE_WRAPPER_DEFINE_ALL(CLASS, TYPE, RECORD) \
  PELLTIDE_PE_WRAPPER_DEFINE(CLASS, TYPE, RECORD, void, )   \
  PELLTIDE_PE_WRAPPER_DEFINE_CODE(CLASS, TYPE, RECORD)

// Deleting through PeObject passes the engine's int result on, hence int and return here. For
// PeDatum below, TYPE datum turns getName into a call of pe_datum_name, so a TYPE must match the
// middle of the engine's function names. In the isEqual members a null other gives false before
// the engine is asked, and only a result of 1 counts as equal. PeAuthority takes the first macro
// alone, since its code and authority members are written by hand after the list.
PELLTIDE_PE_WRAPPER_DEFINE(PeObject, object, void, int, return )
PELLTIDE_PE_WRAPPER_DEFINE_CODE(PeObject, object, void)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeCoordsys, coordsys, void)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeGeogcs, geogcs, P::pe_geogcs_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeProjcs, projcs, P::pe_projcs_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeHVDatum, hvdatum, void)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeDatum, datum, P::pe_datum_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeVertcs, vertcs, P::pe_vertcs_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeHVCoordsys, hvcoordsys, P::pe_hvcoordsys_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeSpheroid, spheroid, P::pe_spheroid_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PePrimem, primem, P::pe_primem_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeUnit, unit, P::pe_unit_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeLinunit, linunit, P::pe_linunit_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeAngunit, angunit, P::pe_angunit_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeAreaunit, areaunit, P::pe_areaunit_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeProjection, projection, P::pe_projection_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeMethod, method, P::pe_method_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeParameter, parameter, P::pe_parameter_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeGeogtran, geogtran, P::pe_geogtran_t)
PELLTIDE_PE_WRAPPER_DEFINE_ALL(PeMetadata, metadata, P::pe_metadata_t)
PELLTIDE_PE_WRAPPER_DEFINE(PeAuthority, authority, P::pe_authority_t, void, )

#undef PELLTIDE_PE_WRAPPER_DEFINE_ALL
#undef PELLTIDE_PE_WRAPPER_DEFINE_CODE
#undef PELLTIDE_PE_WRAPPER_DEFINE

// An authority names a code and has no authority of its own.
int PeAuthority::getCode() { return P::pe_authority_authcode(rec_<P::pe_authority_t>(this)); }
PeAuthority* PeAuthority::getAuth() { return nullptr; }
// The argument is ignored: it is neither kept nor freed, so it stays with the caller.
void PeAuthority::setAuth(PeAuthority*) {}
PeAuthority* PeAuthority::fromArgs(const char* name, int code, const char* version) {
  // The error record is local and is gone when the call returns, so the caller has just the
  // returned pointer to judge the outcome by. The other fromArgs functions work the same way.
  P::pe_err_t err;
  return pe_objects_wrap_<PeAuthority>(P::pe_authority_new_errext(name, code, version, &err));
}
char* PeAuthority::getVersion(char* buffer) { return P::pe_authority_version(rec_<P::pe_authority_t>(this), buffer); }

// PeObject
PeObject* PeObject::fromStringByType(int type, const char* text) {
  return pe_objects_wrap_<PeObject>(P::pe_object_from_string_by_type(type, text));
}
PeObject* PeObject::fromStringByType(int type, const char* text, const char* authority) {
  return pe_objects_wrap_<PeObject>(P::pe_object_from_string_auth_by_type(type, text, authority));
}

// Metadata of the systems.
#define PELLTIDE_PE_WRAPPER_METADATA(CLASS, TYPE, RECORD)                              \
  PeMetadata* CLASS::getMetadata() {                                                   \
    return pe_objects_wrap_<PeMetadata>(P::pe_##TYPE##_metadata(rec_<RECORD>(this)));  \
  }                                                                                    \
  void CLASS::setMetadata(PeMetadata* metadata) {                                      \
    P::pe_##TYPE##_metadata_set(rec_<RECORD>(this), rec_<P::pe_metadata_t>(metadata)); \
  }
// Each line gives a class its getMetadata and setMetadata, so TYPE geogcs calls pe_geogcs_metadata
// and pe_geogcs_metadata_set. PeCoordsys goes through the coordsys functions with an untyped
// pointer. The geographic transformation is in the list as well, though it is no coordinate
// system.
PELLTIDE_PE_WRAPPER_METADATA(PeCoordsys, coordsys, void)
PELLTIDE_PE_WRAPPER_METADATA(PeGeogcs, geogcs, P::pe_geogcs_t)
PELLTIDE_PE_WRAPPER_METADATA(PeProjcs, projcs, P::pe_projcs_t)
PELLTIDE_PE_WRAPPER_METADATA(PeVertcs, vertcs, P::pe_vertcs_t)
PELLTIDE_PE_WRAPPER_METADATA(PeHVCoordsys, hvcoordsys, P::pe_hvcoordsys_t)
PELLTIDE_PE_WRAPPER_METADATA(PeGeogtran, geogtran, P::pe_geogtran_t)
#undef PELLTIDE_PE_WRAPPER_METADATA

// PeGeogcs
PeGeogcs* PeGeogcs::fromArgs(const char* name, PeDatum* datum, PePrimem* primem, PeAngunit* unit) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeGeogcs>(P::pe_geogcs_new_errext(
      name, rec_<P::pe_datum_t>(datum), rec_<P::pe_primem_t>(primem), rec_<P::pe_angunit_t>(unit), &err));
}
// This overload stands beside the isEqual that the macro wrote for PeGeogcs. A PeGeogcs argument
// picks that one; a pointer typed as the general system lands here. The cast only relabels the
// pointer, with no look at its kind, before the engine compares the two as geographic systems.
// PeProjcs has the same pair.
bool PeGeogcs::isEqual(PeCoordsys* other) {
  return other != nullptr && P::pe_geogcs_eq(rec_<P::pe_geogcs_t>(this), rec_<P::pe_geogcs_t>(other)) == 1;
}
PeGeogcs* PeGeogcs::cloneAlterUnits(PeAngunit* unit) {
  return pe_objects_wrap_<PeGeogcs>(
      P::pe_geogcs_clone_alterunits(rec_<P::pe_geogcs_t>(this), rec_<P::pe_angunit_t>(unit)));
}
PeDatum* PeGeogcs::getDatum() { return pe_objects_wrap_<PeDatum>(P::pe_geogcs_datum(rec_<P::pe_geogcs_t>(this))); }
PePrimem* PeGeogcs::getPrimem() { return pe_objects_wrap_<PePrimem>(P::pe_geogcs_primem(rec_<P::pe_geogcs_t>(this))); }
PeAngunit* PeGeogcs::getUnit() { return pe_objects_wrap_<PeAngunit>(P::pe_geogcs_unit(rec_<P::pe_geogcs_t>(this))); }

// PeProjcs
PeProjcs* PeProjcs::fromArgs(const char* name, PeGeogcs* geogcs, PeProjection* projection, PeParameter* parameters[16],
                             PeLinunit* unit) {
  P::pe_err_t err;
  // The [16] in the declaration is not enforced, since an array parameter is a plain pointer to
  // the compiler, so the caller has to supply all 16 slots. slots_ passes the array's address on,
  // which makes the engine's slot 3 the same as parameters[3]. The same holds for the vertical
  // system, the transformation and the getDefaults calls.
  return pe_objects_wrap_<PeProjcs>(P::pe_projcs_new_errext(name, rec_<P::pe_geogcs_t>(geogcs),
                                                            rec_<P::pe_projection_t>(projection), slots_(parameters),
                                                            rec_<P::pe_linunit_t>(unit), &err));
}
bool PeProjcs::isEqual(PeCoordsys* other) {
  return other != nullptr && P::pe_projcs_eq(rec_<P::pe_projcs_t>(this), rec_<P::pe_projcs_t>(other)) == 1;
}
// Asks pe_projcs_eqnn instead of pe_projcs_eq, so it can give another answer than isEqual for the
// same pair. A null other is again false without an engine call.
bool PeProjcs::isEqualNoName(PeProjcs* other) {
  return other != nullptr && P::pe_projcs_eqnn(rec_<P::pe_projcs_t>(this), rec_<P::pe_projcs_t>(other)) == 1;
}
PeGeogcs* PeProjcs::getGeogcs() { return pe_objects_wrap_<PeGeogcs>(P::pe_projcs_geogcs(rec_<P::pe_projcs_t>(this))); }
PeProjection* PeProjcs::getProjection() {
  return pe_objects_wrap_<PeProjection>(P::pe_projcs_projection(rec_<P::pe_projcs_t>(this)));
}
PeParameter** PeProjcs::getParameters() {
  // The array is relabelled as a whole and not copied here: result[2] is slot 2 of the array the
  // engine handed out, and storing into it changes that array. PeVertcs and PeGeogtran expose
  // their parameters the same way.
  return reinterpret_cast<PeParameter**>(P::pe_projcs_parameters_ptr(rec_<P::pe_projcs_t>(this)));
}
PeLinunit* PeProjcs::getUnit() { return pe_objects_wrap_<PeLinunit>(P::pe_projcs_unit(rec_<P::pe_projcs_t>(this))); }
PeProjcs* PeProjcs::cloneAlterUnits(PeLinunit* linunit, PeAngunit* angunit) {
  // Two units are taken because a projected system has a linear unit of its own and an angular one
  // in its geographic system. The linear unit comes first.
  return pe_objects_wrap_<PeProjcs>(P::pe_projcs_clone_alterunits(
      rec_<P::pe_projcs_t>(this), rec_<P::pe_linunit_t>(linunit), rec_<P::pe_angunit_t>(angunit)));
}
PeHorizon* PeProjcs::horizonGcsGenerate() {
  // The four generators differ only in the engine function they call. A null result stays null
  // through the cast.
  return static_cast<PeHorizon*>(P::pe_horizon_gcs_generate(rec_<P::pe_projcs_t>(this)));
}
PeHorizon* PeProjcs::horizonPcsGenerate() {
  return static_cast<PeHorizon*>(P::pe_horizon_pcs_generate(rec_<P::pe_projcs_t>(this)));
}
PeHorizon* PeProjcs::horizonGcsRasterGenerate() {
  return static_cast<PeHorizon*>(P::pe_horizon_gcs_raster_generate(rec_<P::pe_projcs_t>(this)));
}
PeHorizon* PeProjcs::horizonPcsRasterGenerate() {
  return static_cast<PeHorizon*>(P::pe_horizon_pcs_raster_generate(rec_<P::pe_projcs_t>(this)));
}
// Only a result of 1 is reported as true; 0 and negative results both become false, so the return
// value does not tell them apart. unloadConstants is the counterpart, and getConstStatus passes
// the engine's status on as it is, without turning it into a bool.
bool PeProjcs::loadConstants() { return P::pe_projcs_load_constants(rec_<P::pe_projcs_t>(this)) == 1; }
void PeProjcs::unloadConstants() { P::pe_projcs_unload_constants(rec_<P::pe_projcs_t>(this)); }
int PeProjcs::getConstStatus() { return P::pe_projcs_constants_status(rec_<P::pe_projcs_t>(this)); }

// PeDatum
PeDatum* PeDatum::fromArgs(const char* name, PeSpheroid* spheroid) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeDatum>(P::pe_datum_new_errext(name, rec_<P::pe_spheroid_t>(spheroid), &err));
}
PeSpheroid* PeDatum::getSpheroid() {
  return pe_objects_wrap_<PeSpheroid>(P::pe_datum_spheroid(rec_<P::pe_datum_t>(this)));
}

// PeVertcs
PeVertcs* PeVertcs::fromArgs(const char* name, PeHVDatum* datum, PeParameter* parameters[16], PeLinunit* unit) {
  P::pe_err_t err;
  // The datum goes in without rec_, because a PeHVDatum is handled through an untyped pointer, as
  // in its common members, and converts to that by itself. The unit is a typed record and needs
  // the cast.
  return pe_objects_wrap_<PeVertcs>(
      P::pe_vertcs_new_errext(name, datum, slots_(parameters), rec_<P::pe_linunit_t>(unit), &err));
}
PeHVDatum* PeVertcs::getHVDatum() {
  return pe_objects_wrap_<PeHVDatum>(P::pe_vertcs_hvdatum(rec_<P::pe_vertcs_t>(this)));
}
PeParameter** PeVertcs::getParameters() {
  return reinterpret_cast<PeParameter**>(P::pe_vertcs_parameters_ptr(rec_<P::pe_vertcs_t>(this)));
}
PeLinunit* PeVertcs::getUnit() { return pe_objects_wrap_<PeLinunit>(P::pe_vertcs_unit(rec_<P::pe_vertcs_t>(this))); }
PeVertcs* PeVertcs::cloneAlterUnit(PeLinunit* unit) {
  // One unit is enough here, where PeProjcs takes two: a vertical system has the linear unit that
  // getUnit returns and no geographic system below it.
  return pe_objects_wrap_<PeVertcs>(
      P::pe_vertcs_clone_alterunits(rec_<P::pe_vertcs_t>(this), rec_<P::pe_linunit_t>(unit)));
}

// PeHVCoordsys
PeHVCoordsys* PeHVCoordsys::fromArgs(const char* name, PeCoordsys* coordsys, PeVertcs* vertcs) {
  P::pe_err_t err;
  // The coordinate system is passed uncast, like the datum of a vertical system, while vertcs is
  // cast to its record. getCoordsys later returns this part as a plain PeCoordsys, so a caller who
  // needs the exact class has to find out its type first.
  return pe_objects_wrap_<PeHVCoordsys>(
      P::pe_hvcoordsys_new_extended_errext(name, coordsys, rec_<P::pe_vertcs_t>(vertcs), &err));
}
PeCoordsys* PeHVCoordsys::getCoordsys() {
  return pe_objects_wrap_<PeCoordsys>(P::pe_hvcoordsys_coordsys(rec_<P::pe_hvcoordsys_t>(this)));
}
PeVertcs* PeHVCoordsys::getVertcs() {
  return pe_objects_wrap_<PeVertcs>(P::pe_hvcoordsys_vertcs(rec_<P::pe_hvcoordsys_t>(this)));
}

// PeSpheroid
PeSpheroid* PeSpheroid::fromArgs(const char* name, double axis, double flattening) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeSpheroid>(P::pe_spheroid_new_errext(name, axis, flattening, &err));
}
double PeSpheroid::getAxis() { return P::pe_spheroid_axis(rec_<P::pe_spheroid_t>(this)); }
double PeSpheroid::getFlattening() { return P::pe_spheroid_flattening(rec_<P::pe_spheroid_t>(this)); }
// By definition the squared eccentricity of an ellipsoid is f(2 - f) and its semiminor axis a(1 -
// f). With a = 6378137 and f = 1/298.257223563 these are about 0.00669438 and 6356752.314, which
// helps when checking values read here.
double PeSpheroid::getESquared() { return P::pe_spheroid_esquared(rec_<P::pe_spheroid_t>(this)); }
double PeSpheroid::getSemiminorAxis() { return P::pe_spheroid_semiminor_axis(rec_<P::pe_spheroid_t>(this)); }

// PePrimem
PePrimem* PePrimem::fromArgs(const char* name, double longitude) {
  P::pe_err_t err;
  return pe_objects_wrap_<PePrimem>(P::pe_primem_new_errext(name, longitude, &err));
}
double PePrimem::getLongitude() { return P::pe_primem_longitude(rec_<P::pe_primem_t>(this)); }

// The unit classes.
#define PELLTIDE_PE_WRAPPER_UNIT_DEFINE(CLASS, TYPE, RECORD)                                                           \
  CLASS* CLASS::fromArgs(const char* name, double factor) {                                                            \
    P::pe_err_t err;                                                                                                   \
    return pe_objects_wrap_<CLASS>(P::pe_##TYPE##_new_errext(name, factor, &err));                                     \
  }                                                                                                                    \
  CLASS* CLASS::fromArgs(const char* name, const char* display, const char* plural, const char* abbr, double factor) { \
    P::pe_err_t err;                                                                                                   \
    return pe_objects_wrap_<CLASS>(P::pe_##TYPE##_ext_utf8_new_errext(name, display, plural, abbr, factor, &err));     \
  }                                                                                                                    \
  char* CLASS::getDisplay(char* buffer) { return P::pe_##TYPE##_display(rec_<RECORD>(this), buffer); }                 \
  char* CLASS::getPlural(char* buffer) { return P::pe_##TYPE##_plural(rec_<RECORD>(this), buffer); }                   \
  char* CLASS::getAbbr(char* buffer) { return P::pe_##TYPE##_abbr(rec_<RECORD>(this), buffer); }                       \
  pe_uchar* CLASS::getDisplay(pe_uchar* buffer) { return P::pe_##TYPE##_udisplay(rec_<RECORD>(this), buffer); }        \
  pe_uchar* CLASS::getPlural(pe_uchar* buffer) { return P::pe_##TYPE##_uplural(rec_<RECORD>(this), buffer); }          \
  pe_uchar* CLASS::getAbbr(pe_uchar* buffer) { return P::pe_##TYPE##_uabbr(rec_<RECORD>(this), buffer); }              \
  double CLASS::getUnitFactor() { return P::pe_##TYPE##_factor(rec_<RECORD>(this)); }
// The type of the buffer alone picks between pe_unit_display and pe_unit_udisplay, so a bare
// nullptr fits both overloads and needs a cast to choose one. The short fromArgs gives just a name
// and a factor; the long one goes to the engine's utf8 function, so its display, plural and
// abbreviation texts are to be UTF-8.
PELLTIDE_PE_WRAPPER_UNIT_DEFINE(PeUnit, unit, P::pe_unit_t)
PELLTIDE_PE_WRAPPER_UNIT_DEFINE(PeLinunit, linunit, P::pe_linunit_t)
PELLTIDE_PE_WRAPPER_UNIT_DEFINE(PeAngunit, angunit, P::pe_angunit_t)
PELLTIDE_PE_WRAPPER_UNIT_DEFINE(PeAreaunit, areaunit, P::pe_areaunit_t)
#undef PELLTIDE_PE_WRAPPER_UNIT_DEFINE

// The static factors of a unit kind; a null first unit gives NaN.
#define PELLTIDE_PE_WRAPPER_UNIT_FACTORS(CLASS, KIND, TYPE, RECORD)                                       \
  double CLASS::get##KIND##unitFactorFromCode(int code) { return P::pe_##TYPE##_factor_from_code(code); } \
  double CLASS::get##KIND##unitConversionFactorFromCodes(int code1, int code2) {                          \
    return P::pe_##TYPE##_conversion_factor_from_codes(code1, code2);                                     \
  }                                                                                                       \
  double CLASS::get##KIND##unitConversionFactor(CLASS* unit1, CLASS* unit2) {                             \
    if (unit1 == nullptr) return P::pe_double_nan();                                                      \
    return P::pe_##TYPE##_conversion_factor(rec_<RECORD>(unit1), rec_<RECORD>(unit2));                    \
  }
PELLTIDE_PE_WRAPPER_UNIT_FACTORS(PeLinunit, Lin, linunit, P::pe_linunit_t)
PELLTIDE_PE_WRAPPER_UNIT_FACTORS(PeAngunit, Ang, angunit, P::pe_angunit_t)
PELLTIDE_PE_WRAPPER_UNIT_FACTORS(PeAreaunit, Area, areaunit, P::pe_areaunit_t)
#undef PELLTIDE_PE_WRAPPER_UNIT_FACTORS

bool PeLinunit::isEqual(PeUnit* other) {
  // Compares with a unit known only as a PeUnit by handing it over as a linear unit record; its
  // kind is not looked at here. A PeLinunit argument goes to the macro's overload instead.
  // PeAngunit has the same pair.
  return other != nullptr && P::pe_linunit_eq(rec_<P::pe_linunit_t>(this), rec_<P::pe_linunit_t>(other)) == 1;
}
int PeLinunit::getRefcode() { return P::pe_linunit_refcode(rec_<P::pe_linunit_t>(this)); }
bool PeAngunit::isEqual(PeUnit* other) {
  return other != nullptr && P::pe_angunit_eq(rec_<P::pe_angunit_t>(this), rec_<P::pe_angunit_t>(other)) == 1;
}
int PeAreaunit::getRefcode() { return P::pe_areaunit_refcode(rec_<P::pe_areaunit_t>(this)); }

// PeProjection and PeMethod: registry objects by name.
PeProjection* PeProjection::fromArgs(const char* name) {
  P::pe_err_t err;
  // Only the name is given; the three null arguments leave the rest to the engine.
  return pe_objects_wrap_<PeProjection>(P::pe_projection_new_errext(name, nullptr, nullptr, nullptr, &err));
}
int PeProjection::getDefaults(PeParameter* parameters[16]) {
  // The engine works on the caller's own array, so a parameter it puts in slot 2 is read back as
  // parameters[2]. The int result is passed on unchanged, not reduced to a bool.
  return P::pe_projection_defaults(rec_<P::pe_projection_t>(this), slots_(parameters));
}
// Without routines of its own the engine takes the registry's method of the
// name: the one thing a wrapper given a name alone can build.
PeMethod* PeMethod::fromArgs(const char* name) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeMethod>(P::pe_method_new_extended(name, nullptr, nullptr, nullptr, nullptr, &err));
}
int PeMethod::getDefaults(PeParameter* parameters[16]) {
  return P::pe_method_defaults(rec_<P::pe_method_t>(this), slots_(parameters));
}

// PeParameter
PeParameter* PeParameter::fromArgs(const char* name, double value) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeParameter>(P::pe_parameter_new_errext(name, value, &err));
}
double PeParameter::getValue() { return P::pe_parameter_value(rec_<P::pe_parameter_t>(this)); }
// Both setters act on the engine's parameter in place, so other holders of the same pointer see
// the new value or name. They return the engine's int as it is.
int PeParameter::setValue(double value) { return P::pe_parameter_value_set(rec_<P::pe_parameter_t>(this), value); }
int PeParameter::setName(const char* name) { return P::pe_parameter_name_set(rec_<P::pe_parameter_t>(this), name); }
int PeParameter::getIndex() { return P::pe_parameter_index(rec_<P::pe_parameter_t>(this)); }

// PeGeogtran
PeGeogtran* PeGeogtran::fromArgs(const char* name, PeGeogcs* from, PeGeogcs* to, PeMethod* method,
                                 PeParameter* parameters[16]) {
  P::pe_err_t err;
  // The order of from and to fixes the sense of the transformation: in a transformation list,
  // direction 0 runs from the first system to the second and 1 runs back.
  return pe_objects_wrap_<PeGeogtran>(P::pe_geogtran_new_errext(name, rec_<P::pe_geogcs_t>(from),
                                                                rec_<P::pe_geogcs_t>(to), rec_<P::pe_method_t>(method),
                                                                slots_(parameters), &err));
}
PeGeogcs* PeGeogtran::getGeogcs1() {
  return pe_objects_wrap_<PeGeogcs>(P::pe_geogtran_geogcs1(rec_<P::pe_geogtran_t>(this)));
}
PeGeogcs* PeGeogtran::getGeogcs2() {
  return pe_objects_wrap_<PeGeogcs>(P::pe_geogtran_geogcs2(rec_<P::pe_geogtran_t>(this)));
}
PeMethod* PeGeogtran::getMethod() {
  return pe_objects_wrap_<PeMethod>(P::pe_geogtran_method(rec_<P::pe_geogtran_t>(this)));
}
PeParameter** PeGeogtran::getParameters() {
  return reinterpret_cast<PeParameter**>(P::pe_geogtran_parameters_ptr(rec_<P::pe_geogtran_t>(this)));
}
bool PeGeogtran::loadConstants() { return P::pe_geogtran_load_constants(rec_<P::pe_geogtran_t>(this)) == 1; }
bool PeGeogtran::loadConstants(int flag, PeGCSExtent* extent) {
  // A non-zero flag is brought to 1, so 5 or -1 reaches the engine as 1, and 0 stays 0. The extent
  // needs no cast, because PeGCSExtent derives from the engine's extent record.
  return P::pe_geogtran_load_constants_with_extent(rec_<P::pe_geogtran_t>(this), flag != 0 ? 1 : 0, extent) == 1;
}
void PeGeogtran::unloadConstants() { P::pe_geogtran_unload_constants(rec_<P::pe_geogtran_t>(this)); }
int PeGeogtran::getConstStatus() { return P::pe_geogtran_constants_status(rec_<P::pe_geogtran_t>(this)); }

// PeMetadata
PeMetadata* PeMetadata::fromArgs(const char* name, PeGCSExtent* extent, double accuracy, int areacode) {
  P::pe_err_t err;
  return pe_objects_wrap_<PeMetadata>(P::pe_metadata_new_errext(name, extent, accuracy, areacode, &err));
}
PeGCSExtent* PeMetadata::getGCSExtent() {
  // Two casts are needed: const_cast drops the const of the engine's pointer, which static_cast
  // may not do, and static_cast then goes down from the extent record to the wrapper class. No
  // copy is made, so a change through the result changes the extent the engine pointed at, and
  // null stays null.
  return static_cast<PeGCSExtent*>(
      const_cast<P::pe_gcs_extent_t*>(P::pe_metadata_gcs_extent_ptr(rec_<P::pe_metadata_t>(this))));
}
// The accuracy and the area code come back as the engine gives them, with no test here for values
// that were never set.
double PeMetadata::getAccuracy() { return P::pe_metadata_accuracy(rec_<P::pe_metadata_t>(this)); }
int PeMetadata::getAreacode() { return P::pe_metadata_areacode(rec_<P::pe_metadata_t>(this)); }

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
