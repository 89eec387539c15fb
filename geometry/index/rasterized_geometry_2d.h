// Rasterized_geometry_2D: a coarse 2-bit raster of a polygon or polyline
// that tells in near-constant time whether a point or an envelope is surely
// outside the geometry, surely inside a polygon's interior, or near its
// boundary, where only an exact test can decide. Interiors are scan-converted
// even-odd, boundaries painted as a band at least 1.5 cells wide on each side,
// and a pyramid of coarser levels bounds the cells an envelope query reads.
// The accelerator owns its raster; once finished it is immutable and may be
// queried from any number of threads.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry_acceleration_degree.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;

/// Query answers: 0 outside, 1 inside the polygon's interior, 2 undecided.
/// Calling order: construct; add_geometry one or more times; finish;
/// queries. A moved-from accelerator is empty and must not be used.
class Rasterized_geometry_2D {
 public:
  class Impl;

  /// Raster size for a degree: 0 gives 1024, 1 gives 16384, 2 gives 262144;
  /// any other degree throws Geometry_exception internal_error.
  static int raster_size_from_acceleration_degree(Geometry_acceleration_degree degree);

  /// An empty raster over extent (inflated by tolerance) for the x,y
  /// tolerance; raster_size is the byte size asked for level 0 (2 bits a
  /// cell, at least 64 x 64 cells), a cell never smaller than the tolerance.
  Rasterized_geometry_2D(Envelope_2D extent, double tolerance, int raster_size);
  Rasterized_geometry_2D(Rasterized_geometry_2D&& other) noexcept;
  Rasterized_geometry_2D& operator=(Rasterized_geometry_2D&& other) noexcept;
  /// Frees all storage the raster holds.
  ~Rasterized_geometry_2D();

  /// Draws a geometry into the raster: polygons (interior and boundary),
  /// polylines (boundary), segments as one-segment polylines, envelopes as
  /// polygons; an empty geometry, or one away from the extent, adds nothing.
  /// Points and multipoints near the extent, and other types, throw
  /// Geometry_exception internal_error; after finish, std::logic_error
  /// "calling add_geometry after finish".
  void add_geometry(const Geometry& geometry);
  /// Completes the raster after the last add_geometry; only then is it
  /// queried. A second call throws std::logic_error "duplicate call".
  void finish();

  /// 0, 1 or 2 for the point (x, y); 0 beyond the raster.
  int query_point_in_geometry(double x, double y) const;
  /// The same for every point within `reach` of (x, y) (the box of that
  /// half-width): 0 or 1 only where all of it lies in such cells, so the
  /// boundary is farther than reach (and the raster's tolerance) from the
  /// point. As cheap as the point alone unless the point is within reach of
  /// its cell's side.
  int query_point_in_geometry(double x, double y, double reach) const;
  /// Whether the last answers 0: no more work than the cell's where that
  /// is not outside.
  bool is_point_outside(double x, double y, double reach) const;
  /// 0, 1 or 2 for the envelope as a whole.
  int query_envelope_in_geometry(const Envelope_2D& envelope) const;
  /// The same for the envelope grown by reach: 0 or 1 only where no
  /// boundary lies within reach of it. The point and envelope queries with a
  /// reach cost no more than without where it is within the raster's
  /// tolerance (get_tolerance_xy), the width of its boundary band.
  int query_envelope_in_geometry(const Envelope_2D& envelope, double reach) const;

  double get_tolerance_xy() const;
  int get_requested_raster_size() const;
  /// Words of level 0.
  int get_raster_size() const;
  /// Bytes the raster holds: its raster storage plus a fixed part.
  int estimate_memory_size() const;

  /// Diagnostic only: writes level 0 as an uncompressed 32-bit bitmap file;
  /// false when the file cannot be written.
  bool dbg_save_to_bitmap(const char* path) const;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
