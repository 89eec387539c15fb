// Rasterized_geometry_2D: the coarse raster accelerator of the spatial index
// engine, as far as the geometry model uses it. The index engine defines the
// class; this header declares what the geometry model calls.
#pragma once

#include "geometry/envelope_2d.h"
#include "geometry/geometry_acceleration_degree.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;

class Rasterized_geometry_2D {
 public:
  /// Raster size in cells for a degree: 0 → 1024, 1 → 16384, 2 → 262144;
  /// any other degree throws Geometry_exception reason 0.
  static int raster_size_from_acceleration_degree(Geometry_acceleration_degree degree);

  /// An empty raster over `extent` for the x,y tolerance and requested size.
  Rasterized_geometry_2D(Envelope_2D extent, double tolerance, int raster_size);
  /// Frees all storage the raster holds.
  ~Rasterized_geometry_2D();

  /// Draws a geometry into the raster (segments as one-segment polylines,
  /// points as multipoints, envelopes as polygons; an empty geometry adds
  /// nothing); another type throws Geometry_exception reason 0.
  void add_geometry(Geometry const& geometry);
  /// Completes the raster after the last add_geometry; only then is it queried.
  void finish();

  double get_tolerance_xy() const;
  int get_requested_raster_size() const;
  /// Bytes the raster holds: its raster storage plus a fixed part.
  int estimate_memory_size() const;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
