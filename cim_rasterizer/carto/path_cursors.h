// The path-by-path cursor bases of the carto operators: Path_geometry_cursor
// (effects: a geometry out per call of process_path) and
// Path_transformation_cursor (marker placements: a transformation out). Each
// holds its input cursor and the multi-path it is working on; a cursor
// belongs to the one thread that pulls it.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/transformation_cursor.h"
#include "geometry/model/geometry_cursor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Multi_path;
}  // namespace Geometry
namespace Cim_rasterizer {

/// Feeds every path of the accepted input geometries to process_path. An
/// empty geometry, a polyline without accept_polylines, a polygon or envelope
/// without accept_polygons, and every other type are skipped silently. An
/// envelope enters as a polygon of one ring (to_multi_path).
class Path_geometry_cursor : public Geometry::Geometry_cursor {
 public:
  Path_geometry_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool accept_polygons, bool accept_polylines);

  /// The next non-empty result of process_path, or empty when the input is exhausted.
  std::shared_ptr<Geometry::Geometry> next() override;
  /// Always -1.
  int get_geometry_ID() override { return geometry_ID_; }

 protected:
  /// The output for one path (empty: none, go on). While more_pending_ is
  /// set the next call is made with the same path index instead of the next
  /// one; the call sees it set and clears it when the path has no more
  /// output (it is false when a path is first given).
  virtual std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                           int path_index) = 0;

  bool more_pending_ = false;

 private:
  // Set once in the constructor.
  std::shared_ptr<Geometry::Geometry_cursor> input_;
  int geometry_ID_ = -1;
  bool accept_polygons_;
  bool accept_polylines_;
  // The multi-path being worked on; count and index are -1 without one.
  std::shared_ptr<Geometry::Multi_path> current_;
  int path_count_ = -1;
  int path_index_ = -1;
};

/// The same loop yielding placements. Only polylines (accept_polylines) and
/// polygons (accept_polygons) are taken, as they are: envelopes are skipped.
class Path_transformation_cursor : public Transformation_cursor {
 public:
  Path_transformation_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool accept_polygons,
                             bool accept_polylines);

  /// The next non-empty result of process_path, or empty when the input is exhausted.
  std::shared_ptr<Geometry::Transformation_2D> next() override;
  using Transformation_cursor::next;

 protected:
  /// The transformation of the next placement on the path, or empty when the
  /// path has no more; more_pending_ as in Path_geometry_cursor.
  virtual std::shared_ptr<Geometry::Transformation_2D> process_path(
      const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) = 0;

  bool more_pending_ = false;

 private:
  // Set once in the constructor.
  std::shared_ptr<Geometry::Geometry_cursor> input_;
  bool accept_polygons_;
  bool accept_polylines_;
  // The multi-path being worked on; count and index are -1 without one.
  std::shared_ptr<Geometry::Multi_path> current_;
  int path_count_ = -1;
  int path_index_ = -1;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
