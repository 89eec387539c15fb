/*
 * Pulls geometries from an input cursor and hands their paths one at a time to a derived class's
 * process_path, returning the first non-empty result. Both cursors run the same loop template and
 * differ in the result type and in which geometries they accept. The position is kept in members
 * passed by reference, so each call to next resumes where the last one stopped.
 */
#include "cim_rasterizer/carto/path_cursors.h"

#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The one loop of both cursors: paths of the current multi-path first (again
// with the same index while more is pending), then the next accepted input.
template <class Result, class Process, class Accept>
std::shared_ptr<Result> next_over_paths(Geometry::Geometry_cursor& input, std::shared_ptr<Geometry::Multi_path>& current,
                                        int& path_count, int& path_index, bool& more_pending, Process process,
                                        Accept accept) {
  for (;;) {
    while (current) {
      // While more is pending the same path goes again; the derived cursor
      // sees the flag set and clears it when the path is done.
      if (!more_pending) {
        // The index starts at -1, so three paths run as 0, 1, 2 and the multi-path is released on
        // the following round; one without paths is released at once.
        if (path_index >= path_count - 1) {
          current.reset();
          path_count = -1;
          path_index = -1;
          break;
        }
        ++path_index;
      }
      // An empty result does not end the path while more_pending is set: the same index is tried
      // again. A process_path that returns nothing must therefore clear the flag at some point, or
      // this loop never ends.
      if (std::shared_ptr<Result> result = process(current, path_index)) return result;
    }
    std::shared_ptr<Geometry::Geometry> geometry = input.next();
    if (!geometry) return nullptr;
    if (geometry->is_empty()) continue;
    current = accept(geometry);
    if (!current) continue;
    path_count = current->get_path_count();
    // The flag is always false here, because a multi-path is released only when nothing is
    // pending; the first round thus steps to index 0.
    path_index = -1;
  }
}

}  // namespace

Path_geometry_cursor::Path_geometry_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool accept_polygons,
                                           bool accept_polylines)
    : input_(std::move(input)), accept_polygons_(accept_polygons), accept_polylines_(accept_polylines) {}

std::shared_ptr<Geometry::Geometry> Path_geometry_cursor::next() {
  return next_over_paths<Geometry::Geometry>(
      *input_, current_, path_count_, path_index_, more_pending_,
      [this](const std::shared_ptr<Geometry::Multi_path>& path, int index) { return process_path(path, index); },
      [this](const std::shared_ptr<Geometry::Geometry>& geometry) -> std::shared_ptr<Geometry::Multi_path> {
        const int type = geometry->get_geometry_type();
        const bool accepted = type == Geometry::Geometry::polyline
                                  ? accept_polylines_
                                  : (type == Geometry::Geometry::polygon || type == Geometry::Geometry::envelope) &&
                                        accept_polygons_;
        // An empty pointer makes the loop move on to the next input geometry.
        return accepted ? to_multi_path(geometry) : nullptr;
      });
}

Path_transformation_cursor::Path_transformation_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                       bool accept_polygons, bool accept_polylines)
    : input_(std::move(input)), accept_polygons_(accept_polygons), accept_polylines_(accept_polylines) {}

std::shared_ptr<Geometry::Transformation_2D> Path_transformation_cursor::next() {
  return next_over_paths<Geometry::Transformation_2D>(
      *input_, current_, path_count_, path_index_, more_pending_,
      [this](const std::shared_ptr<Geometry::Multi_path>& path, int index) { return process_path(path, index); },
      [this](const std::shared_ptr<Geometry::Geometry>& geometry) -> std::shared_ptr<Geometry::Multi_path> {
        const int type = geometry->get_geometry_type();
        const bool accepted = (type == Geometry::Geometry::polyline && accept_polylines_) ||
                              (type == Geometry::Geometry::polygon && accept_polygons_);
        // The cast shares the input object instead of copying it, so process_path works on the
        // caller's geometry. It is valid because only polylines and polygons get this far.
        return accepted ? std::static_pointer_cast<Geometry::Multi_path>(geometry) : nullptr;
      });
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
