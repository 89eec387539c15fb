// Curve_rings: the rings of a geographic polygon as the geodetic area reads
// their edges, which is how the geodetic length measures them: each edge the
// curve between its two ends the shorter way round in longitude, whatever it
// spans in the coordinates. Stateless; the polygons it returns are the
// caller's. Any thread.
#pragma once

#include <memory>
#include <vector>

#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Polygon;

class Curve_rings {
 public:
  /// The polygon (longitude x, latitude y, in the geographic unit; `turn` is
  /// a whole turn in that unit, `unit_factor` its size in radians) with
  /// every edge redrawn the way it runs on the ellipsoid:
  /// - an edge spanning more than half a turn in its coordinates runs the
  ///   other way round (the vertices after it move by whole turns);
  /// - an edge of exactly half a turn runs, with over_poles (every curve
  ///   but the rhumb line), up a meridian over the pole its ends lean to and
  ///   down the other: it gets two vertices at that pole;
  /// - an edge with an end at a pole, or along a pole, turns about the pole
  ///   as its longitudes are written, and an edge of exactly a whole turn
  ///   (from -180 to 180 degrees, as a world-wide envelope has) goes once
  ///   round the world: both keep their coordinates;
  /// - a ring whose edges then add up to turns about the poles is closed
  ///   through the north pole at a vertex whose meridian no other edge
  ///   crosses (its first vertex when none is): it starts there and after
  ///   its last edge runs up the meridian to the pole, along the pole back
  ///   a turn and down to its start, one ring in the plane of degrees.
  ///   Such rings' indices go to `winding`.
  /// Null when no edge needed it (the polygon reads as it is drawn).
  static std::shared_ptr<Polygon> read(const Polygon& polygon, double turn, double unit_factor, bool over_poles,
                                       std::vector<int>* winding);

  /// Moves the closure that read() gave ring `path` (its last two vertices)
  /// to the south pole.
  static void close_through_south_pole(Polygon& polygon, int path, double unit_factor);

  /// The polygon with points along each edge's curve (spheroid a, e2;
  /// coordinates in the geographic unit of unit_factor radians): at least a
  /// midpoint on every edge that is not a meridian, a pole edge, of half a
  /// turn or more, and one point every `step` (in a's unit) along longer
  /// ones, so that the plane of degrees shows how the curves bend. The
  /// points lie on the curves: the area the curves enclose does not change.
  static std::shared_ptr<Polygon> densified(const Polygon& polygon, double a, double e2, Geodetic_curve::Type curve,
                                            double unit_factor, double step);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
