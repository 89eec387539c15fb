/*
 * Gives the engine's plain records a set of methods by deriving from them without adding data, so
 * fromObjptr and getObj can pass between record and wrapper by pointer alone. Extents and horizons
 * are checked at compile time to keep the record's size, and the information record is read by
 * unpacking bit fields from its code and flag members. The remaining operation classes hold just
 * static declarations: coordinates pass as flat arrays or scalars, and several scalar results come
 * back through PeDouble boxes.
 */
#pragma once
// The wrapper records and computation classes: the engine's geographic
// extent, projected-system information and horizon records (a wrapper's
// address is the record's), one-value out-parameter boxes, and classes of
// static operations forwarding to the engine's conversions, lines on the
// spheroid, spheroid formulas and coordinate notations. Nothing here keeps
// state or adds locking.

#include <cstdint>

#include "projection/geodesy/extents.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/pcsinfo.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

// Forward declarations are enough because these types appear here just as pointers in signatures;
// code that uses their members needs their own definitions.
class PeGeogcs;
class PeGeogtran;
class PeProjcs;

// A geographic extent: the engine's record with its constructors.
class PeGCSExtent : public Projection::pe_gcs_extent_t {
 public:
  // Leaves the starting state to clear(), so a new extent and a cleared one are alike.
  PeGCSExtent() { clear(); }
  // Bounds in degrees, Greenwich.
  PeGCSExtent(double left, double south, double right, double north);
  // Names the prime meridian and the unit factor explicitly, where the four-value form assumes
  // Greenwich and degrees.
  PeGCSExtent(double left, double south, double right, double north, double primem, double factor);
  // Makes a separate object, unlike fromObjptr, which views the given record. Being explicit, it
  // keeps a bare pointer from turning into a temporary extent.
  explicit PeGCSExtent(const PeGCSExtent* other);

  double getLLon() const { return llon; }
  double getSLat() const { return slat; }
  double getRLon() const { return rlon; }
  double getNLat() const { return nlat; }
  double getPrimem() const { return primem; }
  double getFactor() const { return factor; }
  // The comma expression assigns first and then yields this, so calls can be chained:
  // e->setLLon(-10)->setRLon(10) changes both bounds of one object. The setters neither check nor
  // reorder, so a left bound greater than the right one is stored as given.
  PeGCSExtent* setLLon(double v) { return llon = v, this; }
  PeGCSExtent* setSLat(double v) { return slat = v, this; }
  PeGCSExtent* setRLon(double v) { return rlon = v, this; }
  PeGCSExtent* setNLat(double v) { return nlat = v, this; }
  PeGCSExtent* setPrimem(double v) { return primem = v, this; }
  PeGCSExtent* setFactor(double v) { return factor = v, this; }
  PeGCSExtent* clear();

  Projection::pe_gcs_extent_t* getObj() { return this; }
  // Views the record in place: nothing is copied, the result lives no longer than the record, and
  // a null pointer stays null. The downcast relies on the wrapper adding no data members and no
  // virtual functions.
  static PeGCSExtent* fromObjptr(Projection::pe_gcs_extent_t* record) { return static_cast<PeGCSExtent*>(record); }

  bool isEmpty() const;
  bool isWorld() const;
  bool isEqual(const PeGCSExtent* other) const;
  double extentArea(double a, double e2) const;
  double extentAreaWGS84() const;
  // 0 outside, 4 inside, 1 on an edge, 3 on a corner.
  int gcs_extent_relation(double lon, double lat, double primem, double factor) const;
  // A bool cannot carry the edge and corner cases that gcs_extent_relation reports as separate
  // codes; use that one where touching the boundary matters.
  bool gcs_extent_inside(double lon, double lat, double primem, double factor) const;
  // result holds two extents.
  static int gcs_extent_intersect(const PeGCSExtent* a, const PeGCSExtent* b, PeGCSExtent* result);
};
// Stops the build when a change makes the wrapper larger than the record; the pointer from
// fromObjptr would then reach past the end of a plain record.
static_assert(sizeof(PeGCSExtent) == sizeof(Projection::pe_gcs_extent_t), "the wrapper is the record");

// The projected-system information record; made by generate, freed by
// Delete.
class PePCSInfo : public Projection::pe_pcsinfo_t {
 public:
  // Without a default constructor an unfilled record cannot be declared by accident; a pointer
  // comes from generate or, for an existing record, from fromObjptr.
  PePCSInfo() = delete;
  // Bits 0-1 of flags ask for the domain box; null without an information
  // routine.
  static PePCSInfo* generate(PeProjcs* projcs, int flags);
  // The short form passes 1, which sets bit 0, so the domain box is asked for.
  static PePCSInfo* generate(PeProjcs* projcs) { return generate(projcs, 1); }
  // Ends the record's life from inside a member call: neither this pointer nor one taken earlier
  // with getObj may be used afterwards.
  void Delete();

  double getCentralMeridian() const { return central_meridian; }
  double getDomainMinx() const { return domain_minx; }
  double getDomainMiny() const { return domain_miny; }
  double getDomainMaxx() const { return domain_maxx; }
  double getDomainMaxy() const { return domain_maxy; }
  // pole_codes packs four two-bit fields, lowest first: north location, north geometry, south
  // location, south geometry. With pole_codes 0x9C (binary 10 01 11 00) the four getters give 0,
  // 3, 1 and 2. The mask comes after the shift so that the neighbouring fields drop out.
  int getNorthPoleLocation() const { return pole_codes & 3; }
  int getNorthPoleGeometry() const { return (pole_codes >> 2) & 3; }
  int getSouthPoleLocation() const { return (pole_codes >> 4) & 3; }
  int getSouthPoleGeometry() const { return (pole_codes >> 6) & 3; }
  // The getters on flags read one bit each and give 0 or 1, not the raw mask. With flags 0x25
  // (bits 0, 2 and 5) isHorizonEdgeDuplicated, isEntireWorld and isDomainPresent give 1 and the
  // others 0.
  int isHorizonEdgeDuplicated() const { return flags & 1; }
  int isHorizonConvexHull() const { return (flags >> 1) & 1; }
  int isEntireWorld() const { return (flags >> 2) & 1; }
  int isDensificationNeeded() const { return (flags >> 3) & 1; }
  int isCentralMeridianVertical() const { return (flags >> 4) & 1; }
  // The four domain getters return their members whether or not this bit is set, so test it before
  // using the box.
  int isDomainPresent() const { return (flags >> 5) & 1; }
  int isPcsLineHorizonPresent() const { return (flags >> 6) & 1; }
  int isGcsHorizonMultiOverlap() const { return (flags >> 7) & 1; }
  // Bits 0 to 7 of flags are taken by the getters above; this answer comes from bit 0 of a second
  // member.
  int isPannableRectangle() const { return more_flags & 1; }

  Projection::pe_pcsinfo_t* getObj() { return this; }
  // The same in-place cast as for the extent; keep this class free of data members for it to hold.
  static PePCSInfo* fromObjptr(Projection::pe_pcsinfo_t* record) { return static_cast<PePCSInfo*>(record); }
};

// One element of a horizon array.
class PeHorizon : public Projection::pe_horizon_t {
 public:
  // The five zeros and the null pointer are matched to the record's members by position, so a
  // member added or moved in the record must be followed here.
  PeHorizon() : Projection::pe_horizon_t{0, 0, 0, 0, 0, nullptr} {}
  // Frees an array from the horizon members of PeProjcs.
  static void Delete(PeHorizon* array);
  int getNump() const { return nump; }
  int getKind() const { return kind; }
  int getInclusive() const { return inclusive; }
  int getReplicate() const { return replicate; }
  int getSize() const { return size; }
  // Hands out the record's own pointer, not a copy, so writing through it changes the horizon.
  double* getCoord() const { return coord; }
};
// Horizons are handled as arrays, so the size also sets the stride: a wrapper 8 bytes larger than
// the record would look for element 1 8 bytes too far and for element 2 16 bytes too far.
static_assert(sizeof(PeHorizon) == sizeof(Projection::pe_horizon_t), "the wrapper is the record");

// One-value out-parameters.
class PeDouble {
 public:
  // The member initialiser makes the box start at 0.0, so one that a call leaves unwritten still
  // reads as a defined value.
  PeDouble() = default;
  explicit PeDouble(double v) : value(v) {}
  double getValue() const { return value; }
  void setValue(double v) { value = v; }
  double value = 0.0;
};
class PeInteger {
 public:
  PeInteger() = default;
  explicit PeInteger(int32_t v) : value(v) {}
  int32_t getValue() const { return value; }
  void setValue(int32_t v) { value = v; }
  int32_t value = 0;
};

// Projecting and unprojecting (x, y) pairs in place.
class PeCSTransformations {
 public:
  // n counts pairs, not doubles: n = 3 means six values, x0, y0, x1, y1, x2, y2. Results overwrite
  // the input, so keep a copy if the originals are still needed.
  static int geogToProj(PeProjcs* projcs, int n, double* coords);
  static int projToGeog(PeProjcs* projcs, int n, double* coords);
  static int projToGeogCenter(PeProjcs* projcs, int n, double* coords, double center);
  // direction 1 projects, 0 unprojects; any other does nothing and gives 0.
  static int projGeog(PeProjcs* projcs, int n, double* coords, int direction);
};

// Datum transformation of (longitude, latitude) pairs in place, with
// optional heights; direction 0 from the first system to the second.
class PeGTTransformations {
 public:
  // Heights have their own array instead of being interleaved, so coords keeps two values a point
  // with or without them. The direction codes differ from projGeog, where 1 is the forward way.
  static int geogToGeog(PeGeogtran* geogtran, int n, double* coords, double* heights, int direction);
  static int geog1ToGeog2(PeGeogtran* geogtran, int n, double* coords, double* heights);
  static int geog2ToGeog1(PeGeogtran* geogtran, int n, double* coords, double* heights);
};

// Lines on the spheroid (a, e2); points in radians.
class PeLineType {
 public:
// Declares the three operations of one line type; ## pastes the kind into each name, so geodesic
// gives geodesic_distance, geodesic_coordinate and geodesic_densify_segment. The last declaration
// brings its own semicolon, so the uses below take none.
#define PELLTIDE_PE_LINE_KIND(KIND)                                                                                    \
  static void KIND##_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, PeDouble* dist, \
                              PeDouble* az12, PeDouble* az21);                                                         \
  static void KIND##_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, PeDouble* lon2, \
                                PeDouble* lat2);                                                                       \
  static int KIND##_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,           \
                                    double* points, double spacing, int max_points);
  // Four uses declare twelve functions; the macro is undefined right after them so that its name
  // does not reach including files.
  PELLTIDE_PE_LINE_KIND(geodesic)
  PELLTIDE_PE_LINE_KIND(loxodrome)
  PELLTIDE_PE_LINE_KIND(great_elliptic)
  PELLTIDE_PE_LINE_KIND(normal_section)
#undef PELLTIDE_PE_LINE_KIND
  // linetype 0 geodesic, 1 loxodrome, 2 great elliptic, 3 normal section.
  static void geodetic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, PeDouble* dist,
                                PeDouble* az12, PeDouble* az21, int linetype);
  // The reverse of geodetic_distance: distance and azimuth go in and the end point comes out. Use
  // the same linetype in both for the results to correspond.
  static void geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, PeDouble* lon2,
                                  PeDouble* lat2, int linetype);
  // max_points counts points while the array is of doubles, so the caller's array needs room for
  // the coordinates of that many points.
  static int geodetic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                      double* points, double spacing, int max_points, int linetype);
  static void geodesic_longitude_intersect(double a, double e2, double lon1, double lat1, double az, double lon,
                                           PeDouble* lat, PeDouble* dist, PeDouble* az1, PeDouble* az2);
  // On the equator the latitude is known to be 0, so the longitude is a result here, where
  // geodesic_longitude_intersect takes it as input.
  static void geodesic_equator_intersect(double a, double e2, double lon1, double lat1, double az, PeDouble* lon,
                                         PeDouble* dist, PeDouble* az1, PeDouble* az2);
};

// Spheroid formulas; angles in radians.
class PeMath {
 public:
  static double delta(double angle);
  static double delta_center(double angle, double center);
  static double w(double e2, double lat);
  static double m(double a, double e2, double lat);
  static double n(double a, double e2, double lat);
  static double auth_r(double a, double e2);
  static double rect_r(double a, double e2);
  // The latitude conversions come in inverse pairs. The parameter is called lat in both
  // directions, so in the _to_phi forms it holds the converted latitude, not the geodetic one. No
  // axis is passed, since these latitudes depend on the spheroid's shape and not on its size.
  static double phi_to_chi(double e2, double lat);
  static double chi_to_phi(double e2, double lat);
  static double phi_to_beta(double e2, double lat);
  static double beta_to_phi(double e2, double lat);
  static double phi_to_mu(double e2, double lat);
  static double mu_to_phi(double e2, double lat);
  static double phi_to_eta(double e2, double lat);
  static double eta_to_phi(double e2, double lat);
  static double phi_to_phig(double e2, double lat);
  static double phig_to_phi(double e2, double lat);
  static double q(double a, double e2, double lat);
  static double q90(double a, double e2);
  // Latitude comes before longitude in both Cartesian conversions, whereas the line functions and
  // the coordinate arrays put longitude first; swapped arguments still compile because their types
  // are the same.
  static void cart_to_curv(double a, double e2, double x, double y, double z, PeDouble* lat, PeDouble* lon,
                           PeDouble* h);
  static void curv_to_cart(double a, double e2, double lat, double lon, double h, PeDouble* x, PeDouble* y,
                           PeDouble* z);
  // Takes the width in longitude, not two longitudes: a band from 10 to 40 degrees and one from
  // 100 to 130 both pass pi/6.
  static double lune_surface_area(double a, double e2, double lat1, double lat2, double dlon);
};

// Coordinate notations of n (longitude, latitude) pairs or strings.
class PeNotationDms {
 public:
  // For n pairs, coords holds 2 * n doubles and strings n entries. The input side is const in each
  // direction: coords when writing text, strings when reading it.
  static int geog_to_dms(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings);
  static int geog_to_ddm(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings);
  static int geog_to_dd(PeGeogcs* gcs, int n, const double* coords, int precision, char** strings);
  static int dms_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
  static int ddm_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
  static int dd_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
};
class PeNotationMgrs {
 public:
  static int geog_to_mgrs_extended(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding, int mode,
                                   char** strings);
  static int mgrs_to_geog_extended(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords);
  // The extended forms with the lettering fixed (mode 0x100).
  static int geog_to_mgrs(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding, char** strings);
  // Pairs with geog_to_mgrs, which fixes the same lettering; text written by the extended form in
  // another mode should be read by the extended form in that mode.
  static int mgrs_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
};
class PeNotationUsng {
 public:
  static int geog_to_usng(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding, bool spaces,
                          char** strings);
  static int usng_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
};
class PeNotationUtm {
 public:
  static int geog_to_utm(PeGeogcs* gcs, int n, const double* coords, int mode, char** strings);
  static int utm_to_geog(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords);
};
class PeNotationGars {
 public:
  // A GARS reference names a cell from a fixed grid, so there is no precision argument as there is
  // for Georef.
  static int geog_to_gars(PeGeogcs* gcs, int n, const double* coords, char** strings);
  static int gars_to_geog(PeGeogcs* gcs, int n, const char* const* strings, int mode, double* coords);
};
class PeNotationGeoref {
 public:
  static int geog_to_georef(PeGeogcs* gcs, int n, const double* coords, int precision, bool rounding, char** strings);
  static int georef_to_geog(PeGeogcs* gcs, int n, const char* const* strings, double* coords);
};

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
