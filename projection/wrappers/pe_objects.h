/*
 * Lets C++ code handle projection engine objects through typed pointers, without a layer of
 * wrapper instances. A caller gets a pointer from fromString, fromArgs or fromObjptr, passes it to
 * the members or to other wrappers, and ends with Delete. Two macros stamp the shared members into
 * the classes, so each class repeats the names of its base with its own pointer type. Calls bind
 * to the static type of the pointer, which means the declared class, not the object, decides which
 * function runs. PeDefs supplies the numeric and text constants that go with these objects.
 */
#pragma once
// The wrapper classes of the engine's objects: one empty, non-polymorphic
// class per object type, whose pointers are the engine's object pointers
// (getObj and fromObjptr convert for free). Every member forwards to the
// engine function of its type; null wrapper arguments go on as null engine
// pointers, and equality and constant loading answer true only for an
// engine answer of 1. The classes hold no state and add no locking.

#include <cstdint>

#include "common/numeric_constants.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

// Declared ahead because the signatures below name these types before their definitions.
// PeGCSExtent and PeHorizon stay incomplete in this header, so code that does more than pass their
// pointers around needs their definition as well.
class PeAngunit;
class PeAuthority;
class PeCoordsys;
class PeDatum;
class PeGCSExtent;
class PeGeogcs;
class PeHorizon;
class PeHVDatum;
class PeLinunit;
class PeMetadata;
class PeMethod;
class PeParameter;
class PePrimem;
class PeProjection;
class PeSpheroid;
class PeUnit;
class PeVertcs;

using pe_uchar = Projection::pe_uchar;

// Constants of the engine.
class PeDefs {
 public:
  static constexpr double PE_PI = Common::pi;
  static constexpr double PE_PI2 = Common::half_pi;
  // The angles here are in radians: PE_PI3 is 60 degrees, PE_PI36 is 5 degrees and PE_2PI3 is 120
  // degrees.
  static constexpr double PE_PI3 = PE_PI / 3;
  static constexpr double PE_PI4 = Common::quarter_pi;
  static constexpr double PE_PI36 = PE_PI / 36;
  static constexpr double PE_2PI = Common::two_pi;
  static constexpr double PE_2PI3 = PE_PI * 2 / 3;
  // Multiply degrees by this to get radians, and radians by PE_180PI to get degrees; 90 * PE_PI180
  // gives PE_PI2 up to rounding.
  static constexpr double PE_PI180 = Common::radians_per_degree;
  static constexpr double PE_180PI = Common::degrees_per_radian;
  static constexpr double PE_SQRT2 = 1.41421356237309504880;
  static constexpr double PE_SQRT3 = 1.73205080756887729353;
  // A degree has 3600 arc seconds and a half turn 180 degrees, so this is pi / 648000, about
  // 4.848e-6 radians.
  static constexpr double PE_ARCSEC_TO_RAD = PE_PI / (180.0 * 3600.0);
  static constexpr double PE_PPM_TO_ONE = 1e-06;
  // Axis, flattening and squared eccentricity describe one ellipsoid and must change together.
  // With f = 0.00335281066, e2 = f * (2 - f) = 0.00669437999.
  static constexpr double PE_WGS84_A = 6378137.0;
  static constexpr double PE_WGS84_F = 0.0033528106647474805;
  static constexpr double PE_WGS84_E2 = 0.0066943799901413165;
  static constexpr double PE_EPS = Common::negligible;
  // Two to the power -52, about 2.22e-16, is the gap between 1.0 and the next double; PE_EPS53 is
  // half of it. The shift needs the LL suffix because a 32-bit int can't hold 1 << 52.
  static constexpr double PE_EPS52 = 1.0 / (1LL << 52);
  static constexpr double PE_EPS53 = 1.0 / (1LL << 53);
  // At the radius PE_WGS84_A, 2e-13 radians spans about 1.3e-6 metres, the same order as
  // PE_METER_DELTA, so angular and linear comparisons have similar strictness on the ground.
  static constexpr double PE_RADIAN_DELTA = 2e-13;
  static constexpr double PE_METER_DELTA = 1e-06;
  static constexpr double PE_HORIZON_DELTA = 2e-07;
  static constexpr double PE_ACCURACY_NONE = 999.0;

  // These are pointers to literals, so compare their text, not their addresses.
  static constexpr const char* PE_AUTHORITY_NONE = "!";
  static constexpr const char* PE_AUTHORITY_ANY = "*";
  static constexpr const char* PE_AUTHORITY_USER = "custom";
  static constexpr const char* PE_AUTHORITY_EPSG = "epsg";
  static constexpr const char* PE_AUTHORITY_KALDO = "kaldo";
  static constexpr const char* PE_VERSION_EPSG = "8.2.6";
  static constexpr const char* PE_VERSION_KALDO = "10.2.1";

// Pastes UPPER onto two prefixes: the GEOGCS row yields PE_NAME_GEOGCS = "geogcs" and
// PE_ABBR_GEOGCS = "gcs". The macro supplies its own semicolons, so the rows carry none.
#define PELLTIDE_PE_DEFS_TYPE(UPPER, NAME, ABBR)       \
  static constexpr const char* PE_NAME_##UPPER = NAME; \
  static constexpr const char* PE_ABBR_##UPPER = ABBR;
  PELLTIDE_PE_DEFS_TYPE(GEOGCS, "geogcs", "gcs")
  PELLTIDE_PE_DEFS_TYPE(PROJCS, "projcs", "pcs")
  PELLTIDE_PE_DEFS_TYPE(COORDSYS, "coordsys", "crs")
  PELLTIDE_PE_DEFS_TYPE(VERTCS, "vertcs", "vcs")
  PELLTIDE_PE_DEFS_TYPE(GEOXYZCS, "geoxyzcs", "xyz")
  PELLTIDE_PE_DEFS_TYPE(HVCOORDSYS, "hvcoordsys", "hvc")
  PELLTIDE_PE_DEFS_TYPE(DATUM, "datum", "dat")
  PELLTIDE_PE_DEFS_TYPE(VDATUM, "vdatum", "vdt")
  PELLTIDE_PE_DEFS_TYPE(HVDATUM, "hvdatum", "hvd")
  PELLTIDE_PE_DEFS_TYPE(GEOGTRAN, "geogtran", "gtf")
  PELLTIDE_PE_DEFS_TYPE(VERTTRAN, "verttran", "vtf")
  PELLTIDE_PE_DEFS_TYPE(LINUNIT, "linunit", "lin")
  PELLTIDE_PE_DEFS_TYPE(ANGUNIT, "angunit", "ang")
  PELLTIDE_PE_DEFS_TYPE(AREAUNIT, "areaunit", "are")
  PELLTIDE_PE_DEFS_TYPE(UNIT, "unit", "uni")
  PELLTIDE_PE_DEFS_TYPE(PRIMEM, "primem", "pri")
  PELLTIDE_PE_DEFS_TYPE(SPHEROID, "spheroid", "sph")
  PELLTIDE_PE_DEFS_TYPE(METHOD, "method", "mth")
  PELLTIDE_PE_DEFS_TYPE(HTMETHOD, "htmethod", "htm")
  PELLTIDE_PE_DEFS_TYPE(VTMETHOD, "vtmethod", "vtm")
  PELLTIDE_PE_DEFS_TYPE(PROJECTION, "projection", "prj")
  PELLTIDE_PE_DEFS_TYPE(PARAMETER, "parameter", "par")
  PELLTIDE_PE_DEFS_TYPE(AUTHORITY, "authority", "ath")
  PELLTIDE_PE_DEFS_TYPE(DISPNAME, "dispname", "dsp")
  PELLTIDE_PE_DEFS_TYPE(ADJHCS, "adjhcs", "adj")
  PELLTIDE_PE_DEFS_TYPE(ARRAY, "array", "arr")
  PELLTIDE_PE_DEFS_TYPE(AREAINFO, "areainfo", "inf")
  PELLTIDE_PE_DEFS_TYPE(DESCRIPTION, "description", "dsc")
  PELLTIDE_PE_DEFS_TYPE(METADATA, "metadata", "mda")
  PELLTIDE_PE_DEFS_TYPE(DEFSTRING, "defstring", "def")
#undef PELLTIDE_PE_DEFS_TYPE
};

// The members every object class has; DELETE is the result of Delete().
#define PELLTIDE_PE_WRAPPER_COMMON(CLASS, DELETE)                                                \
 public:                                                                                         \
  static CLASS* fromObjptr(void* p) { return static_cast<CLASS*>(p); }                           \
  static CLASS* fromString(const char* text);                                                    \
  static CLASS* fromString(const char* text, const char* authority);                             \
  CLASS* clone();                                                                                \
  DELETE Delete();                                                                               \
  char* getName(char* buffer);                                                                   \
  int getType();                                                                                 \
  int getID();                                                                                   \
  int getStatus();                                                                               \
  int getCode();                                                                                 \
  bool isEqual(CLASS* other);                                                                    \
  char* toString(const char* authority, int options, char* buffer);                              \
  char* toString(char* buffer) { return toString(nullptr, 0, buffer); }                          \
  char* toString(int options, char* buffer) { return toString(nullptr, options, buffer); }       \
  char* toString(const char* authority, char* buffer) { return toString(authority, 0, buffer); } \
  PeAuthority* getAuth();                                                                        \
  void setAuth(PeAuthority* authority);                                                          \
                                                                                                 \
 private:                                                                                        \
  CLASS() = delete;                                                                              \
  CLASS(const CLASS&) = delete;                                                                  \
  CLASS& operator=(const CLASS&) = delete;                                                       \
                                                                                                 \
 public:

// Any object; the members dispatch on the object's type.
class PeObject {
  // Delete returns int here, while the derived classes below return void. The macro opens with
  // public and ends with public again after its deleted constructors, so what follows it in a
  // class body is public. Those deleted constructors mean an object can only be reached through a
  // pointer. The toString overloads differ in their first argument: an int selects options, a text
  // selects the authority, and whatever is left out goes on as 0 or null.
  PELLTIDE_PE_WRAPPER_COMMON(PeObject, int)
  void* getObj() { return this; }
  // The type is known only at run time, so the result has the base type. To reach the members of a
  // specific class, check getType first and then use that class's fromObjptr, which casts without
  // any check.
  static PeObject* fromStringByType(int type, const char* text);
  static PeObject* fromStringByType(int type, const char* text, const char* authority);
};

class PeCoordsys : public PeObject {
  // Nothing is virtual, so Delete, clone or getMetadata called through a PeCoordsys pointer runs
  // the PeCoordsys version even when the object is a PeGeogcs or PeProjcs.
  PELLTIDE_PE_WRAPPER_COMMON(PeCoordsys, void)
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
};

class PeGeogcs : public PeCoordsys {
  PELLTIDE_PE_WRAPPER_COMMON(PeGeogcs, void)
  static PeGeogcs* fromArgs(const char* name, PeDatum* datum, PePrimem* primem, PeAngunit* unit);
  // The macro's isEqual(PeGeogcs*) hides the inherited overloads, so the base type is added back
  // to allow comparison with a PeProjcs or an unspecified PeCoordsys. A bare nullptr fits both
  // overloads equally and needs a cast.
  bool isEqual(PeCoordsys* other);
  PeGeogcs* cloneAlterUnits(PeAngunit* unit);
  PeDatum* getDatum();
  PePrimem* getPrimem();
  PeAngunit* getUnit();
  // Hides the PeCoordsys member of the same name; which one runs depends on the type of the
  // pointer used.
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
};

class PeProjcs : public PeCoordsys {
  PELLTIDE_PE_WRAPPER_COMMON(PeProjcs, void)
  static PeProjcs* fromArgs(const char* name, PeGeogcs* geogcs, PeProjection* projection, PeParameter* parameters[16],
                            PeLinunit* unit);
  // Needed for the same reason as in PeGeogcs: without it a PeProjcs could not be compared with a
  // PeCoordsys pointer.
  bool isEqual(PeCoordsys* other);
  bool isEqualNoName(PeProjcs* other);
  PeGeogcs* getGeogcs();
  PeProjection* getProjection();
  // The pointer carries no length; the arrays that fromArgs takes are declared with 16 slots.
  PeParameter** getParameters();
  PeLinunit* getUnit();
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
  // Takes the linear unit first, then the angular one. The two unit classes don't convert to each
  // other, so swapped arguments fail to compile.
  PeProjcs* cloneAlterUnits(PeLinunit* linunit, PeAngunit* angunit);
  // Horizon arrays, freed with PeHorizon::Delete.
  PeHorizon* horizonGcsGenerate();
  PeHorizon* horizonPcsGenerate();
  PeHorizon* horizonGcsRasterGenerate();
  PeHorizon* horizonPcsRasterGenerate();
  bool loadConstants();
  void unloadConstants();
  int getConstStatus();
};

// A horizontal or vertical datum.
class PeHVDatum : public PeObject {
  // PeDatum derives from this class, so a PeDatum pointer can be passed as the datum of
  // PeVertcs::fromArgs. A vertical datum has no class of its own here and is held as a plain
  // PeHVDatum.
  PELLTIDE_PE_WRAPPER_COMMON(PeHVDatum, void)
};

class PeDatum : public PeHVDatum {
  PELLTIDE_PE_WRAPPER_COMMON(PeDatum, void)
  static PeDatum* fromArgs(const char* name, PeSpheroid* spheroid);
  PeSpheroid* getSpheroid();
};

// Derives from PeObject, not from PeCoordsys, so a vertical system isn't accepted where a
// PeCoordsys is expected. PeHVCoordsys below therefore takes the two parts as separate arguments.
class PeVertcs : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeVertcs, void)
  static PeVertcs* fromArgs(const char* name, PeHVDatum* datum, PeParameter* parameters[16], PeLinunit* unit);
  // Gives the common datum type, because the datum may be horizontal or vertical; test its type
  // before casting to PeDatum.
  PeHVDatum* getHVDatum();
  PeParameter** getParameters();
  PeLinunit* getUnit();
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
  PeVertcs* cloneAlterUnit(PeLinunit* unit);
};

class PeHVCoordsys : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeHVCoordsys, void)
  static PeHVCoordsys* fromArgs(const char* name, PeCoordsys* coordsys, PeVertcs* vertcs);
  PeCoordsys* getCoordsys();
  PeVertcs* getVertcs();
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
};

class PeSpheroid : public PeObject {
  // Axis and flattening fix the whole shape, with b = a * (1 - f) and e2 = f * (2 - f). An axis of
  // 6378137 and f = 0.00335281066 give a semiminor axis of about 6356752.314.
  PELLTIDE_PE_WRAPPER_COMMON(PeSpheroid, void)
  static PeSpheroid* fromArgs(const char* name, double axis, double flattening);
  double getAxis();
  double getFlattening();
  double getESquared();
  double getSemiminorAxis();
};

class PePrimem : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PePrimem, void)
  static PePrimem* fromArgs(const char* name, double longitude);
  double getLongitude();
};

// The display texts and factor every unit class has.
#define PELLTIDE_PE_WRAPPER_UNIT(CLASS)                                                                               \
  static CLASS* fromArgs(const char* name, double factor);                                                            \
  static CLASS* fromArgs(const char* name, const char* display, const char* plural, const char* abbr, double factor); \
  char* getDisplay(char* buffer);                                                                                     \
  char* getPlural(char* buffer);                                                                                      \
  char* getAbbr(char* buffer);                                                                                        \
  pe_uchar* getDisplay(pe_uchar* buffer);                                                                             \
  pe_uchar* getPlural(pe_uchar* buffer);                                                                              \
  pe_uchar* getAbbr(pe_uchar* buffer);                                                                                \
  double getUnitFactor();

class PeUnit : public PeObject {
  // The buffer's type selects the text overload, char or pe_uchar, so a bare nullptr is ambiguous.
  // No buffer size is passed, so the caller must provide enough room.
  PELLTIDE_PE_WRAPPER_COMMON(PeUnit, void)
  PELLTIDE_PE_WRAPPER_UNIT(PeUnit)
};

class PeLinunit : public PeUnit {
  // The macros redeclare fromArgs, fromString and clone, so they yield PeLinunit pointers instead
  // of PeUnit ones.
  PELLTIDE_PE_WRAPPER_COMMON(PeLinunit, void)
  PELLTIDE_PE_WRAPPER_UNIT(PeLinunit)
  bool isEqual(PeUnit* other);
  int getRefcode();
  // Static lookups that work from unit codes alone, with no unit object to create or delete.
  static double getLinunitFactorFromCode(int code);
  static double getLinunitConversionFactorFromCodes(int code1, int code2);
  // NaN when unit1 is null.
  static double getLinunitConversionFactor(PeLinunit* unit1, PeLinunit* unit2);
};

class PeAngunit : public PeUnit {
  PELLTIDE_PE_WRAPPER_COMMON(PeAngunit, void)
  PELLTIDE_PE_WRAPPER_UNIT(PeAngunit)
  bool isEqual(PeUnit* other);
  // The angular counterparts of the PeLinunit functions; codes of the two kinds go to separate
  // functions because an int carries no unit kind.
  static double getAngunitFactorFromCode(int code);
  static double getAngunitConversionFactorFromCodes(int code1, int code2);
  static double getAngunitConversionFactor(PeAngunit* unit1, PeAngunit* unit2);
};

// Has the same unit members as PeUnit but derives from PeObject, so an area unit can't be passed
// as a PeUnit pointer or compared with one.
class PeAreaunit : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeAreaunit, void)
  PELLTIDE_PE_WRAPPER_UNIT(PeAreaunit)
  int getRefcode();
  static double getAreaunitFactorFromCode(int code);
  static double getAreaunitConversionFactorFromCodes(int code1, int code2);
  static double getAreaunitConversionFactor(PeAreaunit* unit1, PeAreaunit* unit2);
};
#undef PELLTIDE_PE_WRAPPER_UNIT

class PeProjection : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeProjection, void)
  // The registry's projection of that name, or null.
  static PeProjection* fromArgs(const char* name);
  // Clears the 16 slots and fills those the projection uses with new
  // parameters holding its defaults, owned by the caller.
  int getDefaults(PeParameter* parameters[16]);
};

class PeMethod : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeMethod, void)
  // The registry's method of that name, or null.
  static PeMethod* fromArgs(const char* name);
  // The 16 in an array parameter isn't enforced by the compiler, which sees only a pointer; the
  // caller must really provide 16 slots.
  int getDefaults(PeParameter* parameters[16]);
};

class PeParameter : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeParameter, void)
  static PeParameter* fromArgs(const char* name, double value);
  double getValue();
  // Changes the object behind the pointer, so other holders of the same pointer see the new value;
  // clone first to keep the old one.
  int setValue(double value);
  int setName(const char* name);
  int getIndex();
};

class PeGeogtran : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeGeogtran, void)
  static PeGeogtran* fromArgs(const char* name, PeGeogcs* from, PeGeogcs* to, PeMethod* method,
                              PeParameter* parameters[16]);
  PeGeogcs* getGeogcs1();
  PeGeogcs* getGeogcs2();
  PeMethod* getMethod();
  PeParameter** getParameters();
  PeMetadata* getMetadata();
  void setMetadata(PeMetadata* metadata);
  bool loadConstants();
  // This overload adds a flag and an extent to the plain call; both forms share unloadConstants
  // and getConstStatus.
  bool loadConstants(int flag, PeGCSExtent* extent);
  void unloadConstants();
  int getConstStatus();
};

class PeAuthority : public PeObject {
  // An authority is itself an object, so it also receives getAuth and setAuth from the macro.
  PELLTIDE_PE_WRAPPER_COMMON(PeAuthority, void)
  static PeAuthority* fromArgs(const char* name, int code, const char* version);
  // As with getName, no size is passed, so the buffer must have room for the text and its
  // terminator.
  char* getVersion(char* buffer);
};

class PeMetadata : public PeObject {
  PELLTIDE_PE_WRAPPER_COMMON(PeMetadata, void)
  static PeMetadata* fromArgs(const char* name, PeGCSExtent* extent, double accuracy, int areacode);
  PeGCSExtent* getGCSExtent();
  double getAccuracy();
  int getAreacode();
};

#undef PELLTIDE_PE_WRAPPER_COMMON

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
