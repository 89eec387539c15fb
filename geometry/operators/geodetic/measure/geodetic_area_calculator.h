// Geodetic_area_calculator: the working object of one geodetic area call.
// Loxodrome edges are integrated in closed form (the ellipsoidal zone area
// averaged over the isometric latitude along each rhumb line, with
// dilogarithms); every other curve kind is measured in an equal-area
// projection made for the polygon's extent, the planar area corrected edge by
// edge for the curve's departure from the chord and refined pass by pass
// until it settles. Made, used and dropped by one thread; it owns nothing
// but shared references.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/spatial_reference/geodetic_curve.h"
#include "projection/geodesy/geodesic.h"

namespace Kaldo_pelltide {
namespace Projection {
class Pe_geodesic_area_;
}
namespace Geometry {

class Edge_subdivision;
class Envelope_2D;
class Geometry;
class Polygon;
class Progress_tracker;
class Projection_transformation;
class Spatial_reference;

class Geodetic_area_calculator {
 public:
  /// Values of the eccentricity e used by every rhumb-line edge term.
  struct Loxodrome_area_constants {
    double e, one_plus_e, one_minus_e, one_minus_e2;
    double atanh_e_over_e;  // 1 for e = 0
    double half_q_pole;     // half the authalic function at the pole, ((1 - e²) atanh(e)/e + 1) / 2
    double quarter_pi, three_quarter_pi;
    explicit Loxodrome_area_constants(double e2);
  };

  /// Per-vertex values of a latitude φ (radians); s = sin φ, χ = asin(e s).
  /// A mirrored record stands for the latitude -φ.
  struct Loxodrome_area_variables {
    double s, one_plus_s, one_minus_s;
    double w;     // 1 - e² s²
    double p, m;  // sin(φ/2 + a), sin(φ/2 + b)
    double g, h;  // sin(χ/2 + a), sin(χ/2 + b)
    double l;     // ln(p / m), the spherical isometric latitude
    double t;     // ln(g / h) = atanh(e s)
    bool mirrored = false;
    /// Fills every field but the flag; a and b are π/4 and 3π/4.
    void initialize(double phi, double e, double a, double b);
    /// ψ = L - e T of the unmirrored latitude.
    double isometric(double e) const { return l - e * t; }
  };

  /// Requires an engine reference: a null or local sr throws
  /// std::invalid_argument (empty message).
  Geodetic_area_calculator(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve,
                           Progress_tracker* progress);
  ~Geodetic_area_calculator();

  /// The area of the geometry (see Operator_geodetic_area::execute).
  double calculate(const Geometry& geometry);

  /// The rhumb-line edge term divided by a²: the longitude difference times
  /// the mean of the zone function over the isometric latitude.
  static double loxodrome_area_(Loxodrome_area_constants constants, double from_lambda,
                                Loxodrome_area_variables from_vars, double to_lambda, Loxodrome_area_variables to_vars);

  /// The equal-area reference for an extent in the angular unit of gcs
  /// (radians here): azimuthal on the nearer pole beyond 45 degrees of
  /// latitude, cylindrical otherwise.
  static std::shared_ptr<Spatial_reference> get_equal_area_PCS_instance_(const std::shared_ptr<Spatial_reference>& gcs,
                                                                         const Envelope_2D& extent);

 private:
  double execute_polygon_geodetic_area_(const Polygon& polygon);
  // The signed loxodrome area of a polygon in the geographic unit.
  double loxodrome_area_(const Polygon& polygon) const;
  // The absolute area of a polygon in the geographic unit along the curve,
  // by the equal-area method, or for geodesics by the exact edge areas.
  double equal_area_(Polygon& polygon);
  // The absolute area of a polygon in radians with geodesic edges: the sum
  // of each edge's area down to the equator, in the plane of longitude and
  // latitude (an edge to or along a pole closes the zone up to it). False
  // where that reading does not hold (an edge spanning half a turn or more,
  // pole to pole off a meridian) or the spheroid is out of the series'
  // range: the equal-area method measures those.
  bool geodesic_area_(const Polygon& polygon, double* area) const;
  // The signed sum (clockwise positive) of one ring's edge terms, its
  // coordinates times scale in radians; false where geodesic_area_ is.
  static bool geodesic_ring_sum_(const Projection::Pe_geodesic_area_& geodesic, const Polygon& polygon, int path,
                                 double scale, double* sum);
  // A geographic polygon (in its unit) with its edges read as the curves
  // they are (Curve_rings::read), a ring about the poles closed through the
  // pole of the smaller region; null when it reads as drawn.
  std::shared_ptr<Polygon> read_as_curves_(const Polygon& polygon) const;

  // What every pass over one polygon shares: the equal-area reference, the
  // planar area there, each edge that gets a correction and their halving
  // trees.
  struct Prepared_polygon_ {
    struct Edge {
      Point_2D p, c;    // plane positions of the previous and current vertex
      double lon, lat;  // the previous vertex, radians
      double distance, azimuth;
      Projection::Pe_geodesic_line line;  // the edge's direct problem, when it is a geodesic
    };
    std::shared_ptr<Spatial_reference> equal_area;
    double area = 0;
    std::vector<Edge> edges;
    std::unique_ptr<Edge_subdivision> subdivision;
  };
  Prepared_polygon_ prepare_(const Polygon& polygon, const std::shared_ptr<Spatial_reference>& radians_gcs) const;
  // One pass over a polygon in radians with every corrected edge split at
  // least min_depth times.
  double execute_clipped_polygon_geodetic_area_(Prepared_polygon_& polygon, int min_depth) const;

  double a_ = 0;
  double e2_ = 0;
  std::shared_ptr<Spatial_reference> sr_;
  std::shared_ptr<Spatial_reference> gcs_;
  std::shared_ptr<Projection_transformation> transformation_;
  Geodetic_curve::Type curve_;
  Progress_tracker* progress_;  // not owned, may be null
  double to_radians_ = 1;       // radians per unit of the geographic reference
  Transformation_2D to_radians_transformation_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
