/*
 * Computes, for each world projection in the descriptor table, the valid area in longitude and
 * latitude, the valid area in projected coordinates, the coordinate-system info, the parameter
 * defaults and, where the row has one, the projected extent. A World_ row picks the method through
 * its enums, while its numeric code picks the formula in the switches of box_pcs_ and
 * horizon_gcs_. Cylindrical boxes come straight from closed formulas; the other outlines are built
 * as rings in radians relative to the central meridian and passed to project. Nothing here changes
 * shared state, as the rows are constants. Angles in parm are radians and lengths follow the unit
 * of the semi-major axis sph[0]; sph[1] is the squared eccentricity.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/routine_table.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/support/memory.h"

// Horizons of the projections that show the whole world with the central
// meridian in the middle: the normal cylindricals (boxes computed in
// metres), the pseudo-cylindrical and other world maps (world outlines
// through the forward routine), Goode's homolosine in its interrupted
// layouts and the auxiliary-sphere variants. One descriptor row per
// projection; the vector's routines are thunks over it.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

// Value of ln(tan(45 + phi/2)) for a unit radius. The southern and northern values differ in their
// last digits, so they are kept as two constants and neither is derived by negating the other.
constexpr double kMercator_south_ = -4.7413487603646916;  // spherical Mercator ordinate of -89 degrees
constexpr double kMercator_north_ = 4.741348760364697;

// Selects the branch of horizon_pcs_: box takes the closed formulas of box_pcs_, and the others
// build a ring that goes through the forward projection.
enum class Outline_ { box, point_poles, straight_poles, seven_points, goode };
// Selects the branch of info_. It is independent of Outline_: loximuthal_ pairs a straight_poles
// outline with the oval info.
enum class Info_ { oval, flat, rectangle, mercator, base, winkel_tripel, goode };
// Selects the branch of pcsminmax_. The values after oval are measured there on a centred copy, by
// projecting a few chosen points.
enum class Extent_ { none, box, oval, mercator, mercator_auxs, loximuthal, goode };

// One constant row per projection. The fields are filled by position through the row macro below,
// so a change of order here has to be made there too.
struct World_ {
  int32_t code;
  // Forward routines handed to project. Rows with the box outline carry them as well, but box_pcs_
  // does not read them.
  const pe_prj_vector_t* projection;
  Outline_ outline;
  // In radians. It keeps the outline just inside the -180 and 180 degree meridians, so that both
  // edges stay distinct when projected. For the seven-point ring it is the edge itself, for
  // example pi - 2e-13.
  double offset;      // o of the world outlines; the edge L of the seven-point ring
  double polar_step;  // straight-line poles: degrees within the break latitude of a pole
  double break_latitude;
  Info_ info;
  // Must be set when info is base and is null otherwise. info_ follows it without a null check.
  const World_* base;  // Info_::base
  int32_t extra[2];    // codes of the parameters defaulted beyond the false origin and central meridian; 0 none
  Extent_ extent;
};

// Below this threshold the ellipsoidal formulas are skipped. Several of them divide by the
// eccentricity or use series in it, so callers test this first.
bool world_sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

// Radius of the auxiliary sphere and the latitude a standard parallel
// stands for on it.
double aux_radius_(int32_t code, const double sph[2], const double parm[16], double* parallel) {
  // On the WGS84 ellipsoid, a = 6378137, type 0 gives 6378137, type 1 the semi-minor axis of about
  // 6356752.3, and types 2 and 3 the authalic radius of about 6371007.2. Any other type falls back
  // to a.
  const double a = sph[0], e2 = sph[1];
  int type = code_of(parm[Parm::Auxiliary_Sphere_Type.slot]);
  // Set before the early return for a sphere, so a caller that passes a pointer gets the parallel
  // on every path. Type 3 alone replaces it afterwards with its authalic latitude.
  if (parallel != nullptr) *parallel = parm[Parm::Standard_Parallel_1.slot];
  if (world_sphere_(sph)) return a;
  // The Miller caller asks for no parallel, and types 2 and 3 share one radius, so the type 3
  // latitude conversion is not needed for this code.
  if (code == 43103 && type == 3) type = 2;
  switch (type) {
    case 1:
      return a * std::sqrt(1.0 - e2);
    case 2:
      return pe_auth_r(a, e2);
    case 3:
      if (parallel != nullptr) *parallel = pe_phi_to_beta(e2, parm[Parm::Standard_Parallel_1.slot]);
      return pe_auth_r(a, e2);
    default:
      return a;
  }
}

// x is the half width. The sides are pulled in by kMeter_delta so that points on the box stay off
// the antimeridian, where the two edges of the map meet; ymin and ymax are used as given.
pe_horizon_t* world_rectangle_(double x, double ymin, double ymax) {
  return box(-x + kMeter_delta, ymin, x - kMeter_delta, ymax, PE_HORIZON_REPLICATE_NONE);
}

// Returns a box already in projected units, centred on the central meridian, without calling the
// forward routine. The result is null for a code without a case and for the equal-area cylindrical
// with a pole as its standard parallel.
pe_horizon_t* box_pcs_(const World_& w, const double sph[2], const double parm[16]) {
  const double a = sph[0], e2 = sph[1], phi1 = parm[Parm::Standard_Parallel_1.slot];
  switch (w.code) {
    case 43001:  // Plate_Carree
      // With a = 1 this is 6.2832 wide and 3.1416 high, one unit for each radian in both
      // directions.
      return world_rectangle_(Common::pi * a, -Common::half_pi * a, Common::half_pi * a);
    case 43002:  // Equidistant_Cylindrical
      return world_rectangle_(Common::pi * a * std::cos(phi1), -Common::half_pi * a, Common::half_pi * a);
    case 43102: {
      double p = 0.0;
      const double r = aux_radius_(w.code, sph, parm, &p);
      return world_rectangle_(Common::pi * r * std::cos(p), -Common::half_pi * r, Common::half_pi * r);
    }
    // The half height is the distance along a meridian from the equator to the pole, a quarter of
    // the circumference given by the rectifying radius. The half width is half the length of the
    // standard parallel.
    case 43061: {  // Equidistant_Cylindrical_Ellipsoidal
      // A standard parallel of practically zero gets exactly 1 for both the cosine and the
      // divisor, so the half width is pi * a without rounding from cos or pe_w.
      const bool zero = std::fabs(phi1) <= Common::negligible;
      const double divisor = world_sphere_(sph) || zero ? 1.0 : pe_w(e2, phi1);
      const double c = zero ? 1.0 : std::cos(phi1);
      const double y = Common::half_pi * (world_sphere_(sph) ? a : pe_rect_r(a, e2));
      return world_rectangle_(Common::pi * a * c / divisor, -y, y);
    }
    case 43003:
    case 43103: {  // Miller_Cylindrical and its auxiliary sphere
      const double r = w.code == 43003 ? a : aux_radius_(w.code, sph, parm, nullptr);
      // The Miller ordinate is ln(tan(45 + 0.4 phi)) / 0.8. At the pole that is ln(tan(81)) / 0.8
      // = 1.84273 / 0.8, or about 2.3034 radii. The two bounds carry slightly different last
      // digits on purpose of matching each sign separately, so do not fold them into one.
      return world_rectangle_(Common::pi * r, -1.842730034701113 * r / 0.8, 1.8427300347011126 * r / 0.8);
    }
    case 43016: {  // Gall_Stereographic
      // The pole lies at a * (1 + 1/sqrt(2)), about 1.7071 a. The factor just under one keeps the
      // edge a rounding step or so inside that value.
      const double y = 0.9999999999999999 * (a + a / std::sqrt(2.0));
      return world_rectangle_(Common::pi * a / std::sqrt(2.0), -y, y);
    }
    // On the sphere the half width is about 2.7207 a and the half height about 1.1547 a; their
    // product is pi * a * a whatever the parallel, which is the equal-area property.
    case 43017: {  // Behrmann: standard parallel 30 degrees
      constexpr double kCos30 = 0.8660254037844386, k30 = 0.5235987755982988;
      if (world_sphere_(sph)) return world_rectangle_(Common::pi * a * kCos30, -a / kCos30, a / kCos30);
      // e is a divisor two lines down. The sphere has already returned above, so it cannot be zero
      // here.
      const double e = std::sqrt(e2), k0 = kCos30 / pe_w(e2, k30);
      // The bracket is the authalic q at the pole. It tends to 2 as e tends to 0, which brings y
      // back to a / k0, the spherical form.
      const double y = (1.0 - (1.0 - e2) * std::log((1.0 - e) / (1.0 + e)) / (2.0 * e)) * a / (2.0 * k0);
      return world_rectangle_(Common::pi * a * k0, -y, y);
    }
    case 43034: {  // Cylindrical_Equal_Area
      // At a pole the cosine in the divisor of y vanishes and the map has no finite height, so
      // there is no box. The tolerant comparison also catches a parallel that misses the pole by
      // rounding.
      if (std::fabs(phi1) == Common::half_pi || pe_eq(std::fabs(phi1), Common::half_pi)) return nullptr;
      if (world_sphere_(sph)) {
        const double c = std::cos(phi1);
        return world_rectangle_(Common::pi * a * c, -a / c, a / c);
      }
      const double k0 = std::cos(phi1) / pe_w(e2, phi1), rq = pe_auth_r(a, e2);
      // rq * rq equals a * a * q / 2, so this is the same height as a * q / (2 * k0) in the
      // Behrmann case. The whole box then has the area 4 * pi * rq * rq of the authalic sphere.
      const double y = rq * rq / (a * k0);
      return world_rectangle_(Common::pi * a * k0, -y, y);
    }
    // The ordinate grows without bound towards the poles, so the box has to stop at a finite
    // latitude. At 89 degrees with the equator as standard parallel it reaches about 4.7413 a.
    case 43004: {  // Mercator, cut at +-89 degrees
      if (world_sphere_(sph)) {
        const double k = a * std::cos(phi1);
        return world_rectangle_(Common::pi * k, kMercator_south_ * k, kMercator_north_ * k);
      }
      const double k = a * std::cos(phi1) / pe_w(e2, phi1);
      // Goes through the conformal latitude chi and then uses the spherical formula. The limit of
      // 89 degrees stays geodetic, so y is slightly smaller than kMercator_north_ * k on an
      // ellipsoid.
      auto y = [&](double phi) { return k * std::log(std::tan(pe_phi_to_chi(e2, phi) / 2.0 + Common::quarter_pi)); };
      return world_rectangle_(Common::pi * k, y(-kDeg89), y(kDeg89));
    }
    case 43104: {
      double p = 0.0;
      const double r = aux_radius_(w.code, sph, parm, &p);
      // For type 3 both the radius and the parallel are the authalic ones; for the other types p
      // is the standard parallel as given.
      const double k = r * std::cos(p);
      return world_rectangle_(Common::pi * k, kMercator_south_ * k, kMercator_north_ * k);
    }
    default:
      return nullptr;
  }
}

// The normal-cylindrical box between the latitudes -limit and limit.
pe_horizon_t* cut_box_(double centre_meridian, double limit) {
  // cut is the meridian opposite the centre, where the map is split. A centre of 60 degrees gives
  // -120 and one of 0 gives 180.
  const double l = pe_delta(centre_meridian);
  const double cut = l > 0.0 ? l - Common::pi : l + Common::pi;
  // A NaN fails every comparison below and would reach the last return with NaN edges, so it gets
  // a box of zero width at longitude 0 instead.
  if (std::isnan(cut)) return box(0.0, -limit, 0.0, limit, PE_HORIZON_REPLICATE_NONE);
  // Centre at 180 degrees: the box runs from just over 0 to just under 360.
  if (std::fabs(cut) <= kHorizon_delta)
    return box(cut + kHorizon_delta, -limit, cut + Common::two_pi - kHorizon_delta, limit, PE_HORIZON_REPLICATE_WEST);
  // For a centre of 60 degrees the box runs from -120 to 240. The remaining case handles a
  // positive cut: a centre of -60 gives a cut of 120 and a box from -240 to 120. Each side is
  // drawn in by kHorizon_delta to leave the cut itself out.
  if (cut < -kHorizon_delta)
    return box(cut + kHorizon_delta, -limit, cut + Common::two_pi - kHorizon_delta, limit, PE_HORIZON_REPLICATE_BOTH);
  return box(cut - Common::two_pi + kHorizon_delta, -limit, cut - kHorizon_delta, limit, PE_HORIZON_REPLICATE_BOTH);
}

pe_horizon_t* mercator_auxs_gcs_(const double sph[2], const double parm[16]) {
  if (world_sphere_(sph) || code_of(parm[Parm::Auxiliary_Sphere_Type.slot]) != 3)
    return cut_box_(parm[Parm::Central_Meridian.slot], kDeg89);
  // Type 3 limits the authalic latitude; the box carries the geodetic one.
  double constants[18] = {};
  // Computed once and shared by the conversion to authalic latitude and the two conversions back;
  // all three must use the same constants and the same eccentricity.
  pe_beta_authalic_constants(sph[1], constants, 3);
  pe_horizon_t* h = cut_box_(parm[Parm::Central_Meridian.slot], pe_phi_to_beta_wconst(sph[1], kDeg89, constants));
  if (h != nullptr) {
    // Coordinates 1 and 3 are the southern and northern edges of the box; the longitudes in 0 and
    // 2 need no conversion.
    h->coord[1] = pe_beta_to_phi_wconst(sph[1], h->coord[1], constants);
    h->coord[3] = pe_beta_to_phi_wconst(sph[1], h->coord[3], constants);
  }
  return h;
}

// Any other value of the option means the uninterrupted map. The callers index their layout tables
// with the option minus one, so this test has to pass first.
bool interrupted_(const double parm[16]) {
  const int layout = code_of(parm[Parm::Option.slot]);
  return layout == 1 || layout == 2;
}

// A thin excluded strip of width 2 * 2e-7 along the meridian lambda: from
// pole to pole (part 0), over the northern (1) or the southern (-1) half.
bool strip_(pe_horizon_t* record, double lambda, int part) {
  // The counts must match the points written below. A full strip has 720 + 1 + 720 + 1 + 1 = 1443
  // and a half strip 1 + 359 + 1 + 360 + 1 = 722; the writer has no size to check against.
  const int size = part == 0 ? 1443 : 722;
  // Two doubles a point, so a full strip takes 1443 * 16 = 23088 bytes. The memory belongs to the
  // record and is released with the horizon by the caller.
  record->coord = static_cast<double*>(pe_allocate_rtn(static_cast<size_t>(size) * 2 * sizeof(double), 0, 0));
  if (record->coord == nullptr) return false;
  record->kind = PE_HORIZON_POLYGON;
  // Marks the inside of the ring as excluded, unlike the projected ring of goode_pcs_, which
  // encloses the valid area.
  record->inclusive = 0;
  record->size = size;
  record->replicate = std::fabs(lambda) <= kHorizon_delta ? PE_HORIZON_REPLICATE_BOTH
                      : lambda > kHorizon_delta           ? PE_HORIZON_REPLICATE_WEST
                                                          : PE_HORIZON_REPLICATE_EAST;
  const double e = kHorizon_delta, q = kQuarter_degree;
  Writer w{record->coord};
  auto put = [&w](double x, double y) { w.put(x, y); };
  if (part == 0) {
    // Runs up the western side and down the eastern one, clockwise. The poles are written as exact
    // constants, not as a multiple of the step, so rounding cannot push a point past them.
    for (int j = 0; j <= 719; ++j) put(lambda - e, -Common::half_pi + j * q);
    put(lambda - e, Common::half_pi);
    for (int j = 0; j <= 719; ++j) put(lambda + e, Common::half_pi - j * q);
    put(lambda + e, -Common::half_pi);
    put(lambda - e, -Common::half_pi);
  } else if (part > 0) {
    // The half strips narrow to one point on the equator. The equator is not cut there, so the
    // lobes stay joined along it.
    put(lambda, 0.0);
    for (int j = 1; j <= 359; ++j) put(lambda - e, j * q);
    put(lambda - e, Common::half_pi);
    for (int j = 0; j <= 359; ++j) put(lambda + e, Common::half_pi - j * q);
    put(lambda, 0.0);
  } else {
    put(lambda, 0.0);
    for (int j = 1; j <= 359; ++j) put(lambda + e, -j * q);
    put(lambda + e, -Common::half_pi);
    for (int j = 0; j <= 359; ++j) put(lambda - e, -Common::half_pi + j * q);
    put(lambda, 0.0);
  }
  return true;
}

pe_horizon_t* goode_gcs_(const double sph[2], const double parm[16]) {
  // Without interruptions the map has the same split at the antimeridian as the cylindricals and
  // needs no strips.
  if (!interrupted_(parm)) return pe_horizon_gcs_normal_cylindrical(sph, parm);
  struct Cut {
    double offset;
    int part;
  };
  // Offsets from the central meridian. The first entry is the antimeridian from pole to pole, the
  // rest are cuts of one hemisphere. They have to agree with the cuts in the table of goode_pcs_.
  static const Cut kLayouts[2][5] = {
      {{Common::pi, 0},
       {-40 * Common::radians_per_degree, 1},
       {-100 * Common::radians_per_degree, -1},
       {-20 * Common::radians_per_degree, -1},
       {80 * Common::radians_per_degree, -1}},
      {{Common::pi, 0},
       {-100 * Common::radians_per_degree, 1},
       {60 * Common::radians_per_degree, 1},
       {-60 * Common::radians_per_degree, -1},
       {100 * Common::radians_per_degree, -1}},
  };
  const Cut* cuts = kLayouts[code_of(parm[Parm::Option.slot]) - 1];
  const double centre = pe_delta(parm[Parm::Central_Meridian.slot]);
  pe_horizon_t* h = pe_horizon_allocate(5);
  if (h == nullptr) return nullptr;
  for (int r = 0; r < 5; ++r) {
    // With layout 1 and a centre of 30 degrees the northern cut falls at -10, and the antimeridian
    // at 210 is wrapped to -150. A failed strip discards the whole horizon, so the caller gets all
    // five records or null.
    if (!strip_(&h[r], pe_delta(centre + cuts[r].offset), cuts[r].part)) {
      pe_horizon_del(h);
      return nullptr;
    }
  }
  return h;
}

pe_horizon_t* goode_pcs_(const World_& w, const double sph[2], const double parm[16]) {
  if (!interrupted_(parm)) return project(pe_horizon_pcs_world_point_poles_setup(0.25, 2e-7), w.projection, sph, parm);
  // One leg of the ring. The sign of type tells the hemisphere: 1 and -1 run along a whole edge
  // meridian, 2 and -2 go to the equator and back around a cut. along is the meridian followed,
  // and start the longitude at which the pole is entered.
  struct Segment {
    int type;
    double along, start;  // degrees
  };
  // Longitudes are relative to the central meridian. Layout 1 climbs the western edge, rounds the
  // northern cut at -40, descends the eastern edge and then rounds the southern cuts at 80, -20
  // and -100. The legs must stay in this order to form one clockwise ring.
  static const Segment kLayouts[2][6] = {
      {{-1, -180, -160}, {2, -40, -100}, {1, 180, 30}, {-2, 80, 140}, {-2, -20, 20}, {-2, -100, -60}},
      {{-1, -180, -110}, {2, -100, -140}, {2, 60, -10}, {1, 180, 130}, {-2, 100, 140}, {-2, -60, 20}},
  };
  const Segment* segments = kLayouts[code_of(parm[Parm::Option.slot]) - 1];
  // Each of the six legs writes 720 points: the pole plus 719, or the pole plus 359 + 1 + 359
  // around a cut. With the closing point that is 6 * 720 + 1 = 4321.
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 4321);
  if (h == nullptr) return nullptr;
  const double e = kHorizon_delta, q = kQuarter_degree;
  Writer out{h->coord};
  auto put = [&out](double x, double y) { out.put(x, y); };
  for (int j = 0; j < 6; ++j) {
    const Segment& s = segments[j];
    const double a = s.along * Common::radians_per_degree;
    // A pole projects to a different point in each lobe, so its longitude must lie inside the lobe
    // about to be entered. In layout 1 the northern lobes use -100 and 30, on either side of the
    // cut at -40.
    put(s.start * Common::radians_per_degree, s.type > 0 ? Common::half_pi : -Common::half_pi);
    switch (s.type) {
      case -1:
        for (int k = 1; k <= 719; ++k) put(a + e, -Common::half_pi + k * q);
        break;
      case 1:
        for (int k = 1; k <= 719; ++k) put(a - e, Common::half_pi - k * q);
        break;
      case 2:
        // Comes down just west of the cut, touches it at the equator and goes back up just east of
        // it. The offset e puts the two sides in different lobes; on the cut itself they could not
        // be told apart.
        for (int k = 1; k <= 359; ++k) put(a - e, Common::half_pi - k * q);
        put(a, 0.0);
        for (int k = 1; k <= 359; ++k) put(a + e, k * q);
        break;
      default:
        for (int k = 1; k <= 359; ++k) put(a + e, -Common::half_pi + k * q);
        put(a, 0.0);
        for (int k = 1; k <= 359; ++k) put(a - e, -k * q);
        break;
    }
  }
  // Repeats the first point exactly, which closes the ring.
  put(segments[0].start * Common::radians_per_degree, -Common::half_pi);
  return project(h, w.projection, sph, parm);
}

// Three points on each side are enough because the meridians of the two maps that use this ring
// are straight lines broken at the equator. The seventh point closes the ring.
pe_horizon_t* seven_points_(double l) {
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 7);
  if (h == nullptr) return nullptr;
  const double points[14] = {-l, -Common::half_pi, -l, 0.0, -l, Common::half_pi,
                             l,  Common::half_pi,  l,  0.0, l,  -Common::half_pi,
                             -l, -Common::half_pi};
  for (int i = 0; i < 14; ++i) h->coord[i] = points[i];
  return h;
}

// Mercator and its auxiliary-sphere form stop short of the poles and the interrupted homolosine
// needs extra cuts; the other rows share the plain cylindrical horizon.
pe_horizon_t* horizon_gcs_(const World_& w, const double sph[2], const double parm[16]) {
  switch (w.code) {
    case 43004:
      return cut_box_(parm[Parm::Central_Meridian.slot], kDeg89);
    case 43104:
      return mercator_auxs_gcs_(sph, parm);
    case 43059:
      return goode_gcs_(sph, parm);
    default:
      return pe_horizon_gcs_normal_cylindrical(sph, parm);
  }
}

pe_horizon_t* horizon_pcs_(const World_& w, const double sph[2], const double parm[16]) {
  switch (w.outline) {
    case Outline_::box:
      return box_pcs_(w, sph, parm);
    case Outline_::point_poles:
      return project(pe_horizon_pcs_world_point_poles_setup(0.25, w.offset), w.projection, sph, parm);
    // The outline is sampled every quarter of a degree in longitude and latitude terms used by the
    // setup, then carried through the forward routine.
    case Outline_::straight_poles:
      return project(pe_horizon_pcs_world_straight_line_poles_setup(0.25, w.polar_step, w.break_latitude, w.offset),
                     w.projection, sph, parm);
    case Outline_::seven_points:
      return project(seven_points_(w.offset), w.projection, sph, parm);
    case Outline_::goode:
      return goode_pcs_(w, sph, parm);
  }
  return nullptr;
}

// Adds to the flags already in info, except for the bits that the goode branch clears. Lengths
// play no part, so sph is passed along without being used in a formula.
int info_(const World_& w, pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double angfactor,
          const double parm[16]) {
  constexpr uint8_t kHull = PE_PCSINFO_HORIZON_CONVEX_HULL, kWorld = PE_PCSINFO_ENTIRE_WORLD,
                    kVertical = PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL, kDensify = PE_PCSINFO_DENSIFICATION_NEEDED;
  switch (w.info) {
    case Info_::base:
      // The auxiliary-sphere row answers as its plain counterpart. The base rows do not use
      // Info_::base themselves, so this goes one level deep, and the inner call also fills in the
      // central meridian.
      return info_(*w.base, info, projcs, sph, angfactor, parm);
    case Info_::oval:
      info->pole_codes = 0x55;
      info->flags |= kHull | kWorld | kVertical;
      break;
    case Info_::flat:
      // Poles drawn as lines are coded 0x99 and poles drawn as points 0x55, as the Winkel Tripel
      // branch shows.
      info->pole_codes = 0x99;
      info->flags |= kHull | kWorld | kDensify | kVertical;
      break;
    case Info_::rectangle:
      info->pole_codes = 0x99;
      info->flags |= kHull | kWorld | kVertical;
      info->more_flags |= PE_PCSINFO_PANNABLE_RECTANGLE;
      break;
    case Info_::mercator:
      // The map ends at 89 degrees, so neither pole is on it and the entire-world flag is left
      // out.
      info->pole_codes = 0x00;
      info->flags |= kHull | kVertical;
      info->more_flags |= PE_PCSINFO_PANNABLE_RECTANGLE;
      break;
    case Info_::winkel_tripel: {
      // Poles on the edge: points when the standard parallel is a pole.
      const bool points = std::fabs(parm[Parm::Standard_Parallel_1.slot]) == Common::half_pi ||
                          pe_eq(std::fabs(parm[Parm::Standard_Parallel_1.slot]), Common::half_pi);
      info->pole_codes = points ? 0x55 : 0x99;
      info->flags |= kHull | kWorld | kVertical;
      if (!points) info->flags |= kDensify;
      break;
    }
    case Info_::goode:
      info->pole_codes = 0x55;
      if (interrupted_(parm)) {
        info->flags |= PE_PCSINFO_HORIZON_EDGE_DUPLICATED;
      } else {
        // Both bits are cleared explicitly because info may arrive with them set, and the option
        // of the homolosine decides the edge flag at run time.
        info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_EDGE_DUPLICATED);
      }
      info->flags |= kWorld;
      info->flags &= static_cast<uint8_t>(~kVertical);
      break;
  }
  // Converts radians to the angular unit of the coordinate system: 0.5235988 / 0.0174533 gives 30
  // for degrees.
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  return 0;
}

// An extra code of 0 passes through as an empty place in the list.
int defaults_(const World_& w, pe_parameter_t* out[16]) {
  return make_defaults(
      out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code, w.extra[0], w.extra[1]});
}

// The latitude at which the loximuthal map of central parallel phi0 is
// widest, by Newton's method.
double loximuthal_widest_(double phi0) {
  // psi is the isometric latitude, ln(tan(45 + phi/2)). The half width of the map at latitude c is
  // proportional to (c - phi0) / (psi(c) - psi0).
  const double psi0 = std::log(std::sqrt((1.0 + std::sin(phi0)) / (1.0 - std::sin(phi0))));
  // The width peaks where sec(c) equals the mean of sec between c and phi0. With sec(x) near 1 + x
  // * x / 2 this becomes phi0^2 + phi0 * c - 2 * c^2 = 0, whose root apart from phi0 itself is
  // -phi0 / 2. A central parallel of 40 degrees therefore starts at -20.
  double c = -phi0 / 2.0;
  for (int i = 0; i < 100; ++i) {
    const double s = std::sin(c), k = std::cos(c);
    const double psi = std::log(std::sqrt((1.0 + s) / (1.0 - s)));
    const double d = psi - psi0, e = c - phi0;
    // With f = e / d the step is f' / f''. Here f' = (k * d - e) / (k * d * d), and dividing it by
    // f'' leaves k / (s * e / (e - k * d) - 2 / d).
    const double next = c - k / (s * e / (e - k * d) - 2.0 / d);
    if (next == c || pe_eq(next, c)) break;
    c = next;
  }
  return c;
}

// Returns 0 when the copy cannot be made, and otherwise passes on the result of the helper that
// measures the extent.
int pcsminmax_(const World_& w, pe_projcs_t* projcs, double min[2], double max[2]) {
  switch (w.extent) {
    case Extent_::box:
      return pe_horizon_world_box_pcsminmax(projcs, min, max);
    case Extent_::oval:
      return pe_horizon_world_oval_pcsminmax(projcs, min, max);
    default:
      break;
  }
  // The points below use longitudes from -180 to 180, which fit a map centred on longitude 0.
  // Working on a copy leaves the caller's object unchanged; the copy is owned here and deleted
  // before the return.
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  double parm[16];
  pe_projcs_parm_array(copy, parm);
  double limit = kDeg89;
  if (w.extent == Extent_::mercator_auxs) {
    Setup setup;
    prepare(copy, &setup);
    pe_parameter_t* type = pe_projcs_parameters_ptr(copy)[Parm::Auxiliary_Sphere_Type.slot];
    // The limit changes only for a true ellipsoid with type 3, where 89 degrees is taken as an
    // authalic latitude and turned into the geodetic one. The parameter may be absent, hence the
    // null test.
    if (!world_sphere_(setup.sphere) && type != nullptr && code_of(pe_parameter_value(type)) == 3)
      limit = pe_beta_to_phi(setup.sphere[1], kDeg89);
  }
  int result = 1;
  if (w.extent == Extent_::loximuthal) {
    const double c = loximuthal_widest_(parm[Parm::Central_Parallel.slot]);
    // The poles give the range of y, and the two ends of the widest parallel give the range of x.
    double points[] = {0.0, Common::half_pi, 0.0, -Common::half_pi, Common::pi, c, -Common::pi, c};
    result = extent_of(copy, points, 4, min, max);
  } else if (w.extent == Extent_::goode) {
    // The equator is unbroken in each layout and is the widest line, so its ends give x and the
    // poles give y.
    double points[] = {-Common::pi, 0.0, 0.0, Common::half_pi, Common::pi, 0.0, 0.0, -Common::half_pi};
    result = extent_of(copy, points, 4, min, max);
  } else {
    // Two opposite corners are enough, since x depends on longitude alone and y on latitude alone.
    double points[] = {-Common::pi, -limit, Common::pi, limit};
    result = extent_of(copy, points, 2, min, max);
  }
  pe_projcs_del(copy);
  return result;
}

// pcsminmax_ has no case for none and would fall through to the Mercator corners, so this has to
// be tested before it. The equal-area cylindrical is the one row without an extent.
constexpr bool has_extent_(const World_& w) { return w.extent != Extent_::none; }

// Edge offsets in radians for the world outlines, chosen per row.
constexpr double kO13_ = 2e-13, kO12_ = 2.2e-12, kO9_ = 2e-9;
using O = Outline_;
using I = Info_;
using E = Extent_;

// Makes each row a constexpr object with static storage, so its address and a reference to it are
// usable at compile time. That also means a plain row must come before the auxiliary-sphere row
// that names it as base.
#define PELLTIDE_WORLD_ROW_(id, code, prj, outline, offset, pstep, brk, info, base, x0, x1, extent) \
  constexpr World_ id = {code, &prj, outline, offset, pstep, brk, info, base, {x0, x1}, extent};

PELLTIDE_WORLD_ROW_(plate_carree_, 43001, pe_prj_plate_carree_vector, O::box, 0, 0, 0, I::rectangle, nullptr, 0, 0,
                    E::box)
PELLTIDE_WORLD_ROW_(equidistant_cylindrical_, 43002, pe_prj_equidistant_cylindrical_vector, O::box, 0, 0, 0,
                    I::rectangle, nullptr, Parm::Standard_Parallel_1.code, 0, E::box)
PELLTIDE_WORLD_ROW_(miller_cylindrical_, 43003, pe_prj_miller_cylindrical_vector, O::box, 0, 0, 0, I::rectangle,
                    nullptr, 0, 0, E::box)
PELLTIDE_WORLD_ROW_(mercator_, 43004, pe_prj_mercator_vector, O::box, 0, 0, 0, I::mercator, nullptr,
                    Parm::Standard_Parallel_1.code, 0, E::mercator)
PELLTIDE_WORLD_ROW_(sinusoidal_, 43008, pe_prj_sinusoidal_vector, O::point_poles, kO13_, 0, 0, I::oval, nullptr, 0, 0,
                    E::oval)
PELLTIDE_WORLD_ROW_(mollweide_, 43009, pe_prj_mollweide_vector, O::point_poles, kO12_, 0, 0, I::oval, nullptr, 0, 0,
                    E::oval)
PELLTIDE_WORLD_ROW_(eckert_vi_, 43010, pe_prj_eckert_vi_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr, 0,
                    0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_v_, 43011, pe_prj_eckert_v_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr, 0, 0,
                    E::oval)
PELLTIDE_WORLD_ROW_(eckert_iv_, 43012, pe_prj_eckert_iv_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr, 0,
                    0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_iii_, 43013, pe_prj_eckert_iii_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr,
                    0, 0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_ii_, 43014, pe_prj_eckert_ii_vector, O::seven_points, Common::pi - kO13_, 0, 0, I::flat,
                    nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_i_, 43015, pe_prj_eckert_i_vector, O::seven_points, Common::pi - kO9_, 0, 0, I::flat,
                    nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(gall_stereographic_, 43016, pe_prj_gall_stereographic_vector, O::box, 0, 0, 0, I::rectangle,
                    nullptr, 0, 0, E::box)
PELLTIDE_WORLD_ROW_(behrmann_, 43017, pe_prj_behrmann_vector, O::box, 0, 0, 0, I::rectangle, nullptr, 0, 0, E::box)
PELLTIDE_WORLD_ROW_(winkel_i_, 43018, pe_prj_winkel_i_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr,
                    Parm::Standard_Parallel_1.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(winkel_ii_, 43019, pe_prj_winkel_ii_vector, O::straight_poles, kO9_, 0.1, 89, I::flat, nullptr,
                    Parm::Standard_Parallel_1.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(quartic_authalic_, 43022, pe_prj_quartic_authalic_vector, O::point_poles, kO9_, 0, 0, I::oval,
                    nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(loximuthal_, 43023, pe_prj_loximuthal_vector, O::straight_poles, kO9_, 0.01, 85, I::oval, nullptr,
                    Parm::Central_Parallel.code, 0, E::loximuthal)
PELLTIDE_WORLD_ROW_(van_der_grinten_i_, 43029, pe_prj_van_der_grinten_i_vector, O::point_poles, kO13_, 0, 0, I::oval,
                    nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(robinson_, 43030, pe_prj_robinson_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr, 0, 0,
                    E::oval)
PELLTIDE_WORLD_ROW_(cylindrical_eqarea_, 43034, pe_prj_cylindrical_eqarea_vector, O::box, 0, 0, 0, I::rectangle,
                    nullptr, Parm::Standard_Parallel_1.code, 0, E::none)
PELLTIDE_WORLD_ROW_(winkel_tripel_, 43042, pe_prj_winkel_tripel_vector, O::straight_poles, kO13_, 0.1, 89,
                    I::winkel_tripel, nullptr, Parm::Standard_Parallel_1.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(aitoff_, 43043, pe_prj_aitoff_vector, O::point_poles, kO13_, 0, 0, I::oval, nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(hammer_aitoff_, 43044, pe_prj_hammer_aitoff_vector, O::point_poles, kO13_, 0, 0, I::oval, nullptr,
                    0, 0, E::oval)
PELLTIDE_WORLD_ROW_(flat_polar_quartic_, 43045, pe_prj_flat_polar_quartic_vector, O::straight_poles, kO13_, 0.1, 89,
                    I::flat, nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(craster_parabolic_, 43046, pe_prj_craster_parabolic_vector, O::point_poles, kO9_, 0, 0, I::oval,
                    nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(times_, 43048, pe_prj_times_vector, O::straight_poles, kO13_, 0.1, 89, I::flat, nullptr, 0, 0,
                    E::oval)
PELLTIDE_WORLD_ROW_(robinson_brevlin_, 43057, pe_prj_robinson_brevlin_vector, O::straight_poles, kO13_, 0.1, 89,
                    I::flat, nullptr, 0, 0, E::oval)
PELLTIDE_WORLD_ROW_(goode_homolosine_, 43059, pe_prj_goode_homolosine_vector, O::goode, 0, 0, 0, I::goode, nullptr,
                    Parm::Option.code, 0, E::goode)
PELLTIDE_WORLD_ROW_(equidistant_cylindrical_ellipsoidal_, 43061, pe_prj_equidistant_cylindrical_ellipsoidal_vector,
                    O::box, 0, 0, 0, I::rectangle, nullptr, Parm::Standard_Parallel_1.code, 0, E::box)
PELLTIDE_WORLD_ROW_(equidistant_cylindrical_auxs_, 43102, pe_prj_equidistant_cylindrical_auxs_vector, O::box, 0, 0, 0,
                    I::base, &equidistant_cylindrical_, Parm::Standard_Parallel_1.code,
                    Parm::Auxiliary_Sphere_Type.code, E::box)
PELLTIDE_WORLD_ROW_(miller_cylindrical_auxs_, 43103, pe_prj_miller_cylindrical_auxs_vector, O::box, 0, 0, 0, I::base,
                    &miller_cylindrical_, Parm::Auxiliary_Sphere_Type.code, 0, E::box)
PELLTIDE_WORLD_ROW_(mercator_auxs_, 43104, pe_prj_mercator_auxs_vector, O::box, 0, 0, 0, I::base, &mercator_,
                    Parm::Standard_Parallel_1.code, Parm::Auxiliary_Sphere_Type.code, E::mercator_auxs)
PELLTIDE_WORLD_ROW_(mollweide_auxs_, 43109, pe_prj_mollweide_auxs_vector, O::point_poles, kO12_, 0, 0, I::base,
                    &mollweide_, Parm::Auxiliary_Sphere_Type.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_vi_auxs_, 43110, pe_prj_eckert_vi_auxs_vector, O::straight_poles, kO13_, 0.1, 89, I::base,
                    &eckert_vi_, Parm::Auxiliary_Sphere_Type.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(eckert_iv_auxs_, 43112, pe_prj_eckert_iv_auxs_vector, O::straight_poles, kO13_, 0.1, 89, I::base,
                    &eckert_iv_, Parm::Auxiliary_Sphere_Type.code, 0, E::oval)
PELLTIDE_WORLD_ROW_(van_der_grinten_i_auxs_, 43129, pe_prj_van_der_grinten_i_auxs_vector, O::point_poles, kO13_, 0, 0,
                    I::base, &van_der_grinten_i_, Parm::Auxiliary_Sphere_Type.code, 0, E::oval)

#undef PELLTIDE_WORLD_ROW_

}  // namespace

extern "C" {

// Each vector binds one row at compile time through the template argument, so no row has to be
// passed or looked up at run time. A const object at namespace scope is private to its source file
// unless an extern declaration comes first, so a new vector needs one in an included header.
const pe_hzn_vector_t pe_hzn_plate_carree_vector = Routines<World_, plate_carree_>::vector();
const pe_hzn_vector_t pe_hzn_equidistant_cylindrical_vector = Routines<World_, equidistant_cylindrical_>::vector();
const pe_hzn_vector_t pe_hzn_miller_cylindrical_vector = Routines<World_, miller_cylindrical_>::vector();
const pe_hzn_vector_t pe_hzn_mercator_vector = Routines<World_, mercator_>::vector();
const pe_hzn_vector_t pe_hzn_sinusoidal_vector = Routines<World_, sinusoidal_>::vector();
const pe_hzn_vector_t pe_hzn_mollweide_vector = Routines<World_, mollweide_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_vi_vector = Routines<World_, eckert_vi_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_v_vector = Routines<World_, eckert_v_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_iv_vector = Routines<World_, eckert_iv_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_iii_vector = Routines<World_, eckert_iii_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_ii_vector = Routines<World_, eckert_ii_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_i_vector = Routines<World_, eckert_i_>::vector();
const pe_hzn_vector_t pe_hzn_gall_stereographic_vector = Routines<World_, gall_stereographic_>::vector();
const pe_hzn_vector_t pe_hzn_behrmann_vector = Routines<World_, behrmann_>::vector();
const pe_hzn_vector_t pe_hzn_winkel_i_vector = Routines<World_, winkel_i_>::vector();
const pe_hzn_vector_t pe_hzn_winkel_ii_vector = Routines<World_, winkel_ii_>::vector();
const pe_hzn_vector_t pe_hzn_quartic_authalic_vector = Routines<World_, quartic_authalic_>::vector();
const pe_hzn_vector_t pe_hzn_loximuthal_vector = Routines<World_, loximuthal_>::vector();
const pe_hzn_vector_t pe_hzn_van_der_grinten_i_vector = Routines<World_, van_der_grinten_i_>::vector();
const pe_hzn_vector_t pe_hzn_robinson_vector = Routines<World_, robinson_>::vector();
const pe_hzn_vector_t pe_hzn_cylindrical_eqarea_vector = Routines<World_, cylindrical_eqarea_>::vector();
const pe_hzn_vector_t pe_hzn_winkel_tripel_vector = Routines<World_, winkel_tripel_>::vector();
const pe_hzn_vector_t pe_hzn_aitoff_vector = Routines<World_, aitoff_>::vector();
const pe_hzn_vector_t pe_hzn_hammer_aitoff_vector = Routines<World_, hammer_aitoff_>::vector();
const pe_hzn_vector_t pe_hzn_flat_polar_quartic_vector = Routines<World_, flat_polar_quartic_>::vector();
const pe_hzn_vector_t pe_hzn_craster_parabolic_vector = Routines<World_, craster_parabolic_>::vector();
const pe_hzn_vector_t pe_hzn_times_vector = Routines<World_, times_>::vector();
const pe_hzn_vector_t pe_hzn_robinson_brevlin_vector = Routines<World_, robinson_brevlin_>::vector();
const pe_hzn_vector_t pe_hzn_goode_homolosine_vector = Routines<World_, goode_homolosine_>::vector();
const pe_hzn_vector_t pe_hzn_equidistant_cylindrical_ellipsoidal_vector =
    Routines<World_, equidistant_cylindrical_ellipsoidal_>::vector();
const pe_hzn_vector_t pe_hzn_equidistant_cylindrical_auxs_vector =
    Routines<World_, equidistant_cylindrical_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_miller_cylindrical_auxs_vector = Routines<World_, miller_cylindrical_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_mercator_auxs_vector = Routines<World_, mercator_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_mollweide_auxs_vector = Routines<World_, mollweide_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_vi_auxs_vector = Routines<World_, eckert_vi_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_eckert_iv_auxs_vector = Routines<World_, eckert_iv_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_van_der_grinten_i_auxs_vector = Routines<World_, van_der_grinten_i_auxs_>::vector();

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
