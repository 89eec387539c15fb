/*
 * Cuts the stretch between two distances along a multipath into a new polyline. One running
 * length, acc, and one segment iterator pass through three stages: skipping to the start,
 * finishing the path where it lies, then taking later paths until the end distance. Distances run
 * on across paths, and gaps between paths add nothing.
 */
#include "geometry/operators/sub_curve/operator_sub_curve.h"

#include <stdexcept>

#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Multi_path> Operator_sub_curve_local::get_sub_curve(const std::shared_ptr<Multi_path>& multipath,
                                                                    double from_distance, double to_distance,
                                                                    bool as_ratio) {
  if (from_distance > to_distance) throw std::invalid_argument("fromDistance is greater than toDistance");
  const Multi_path& src = *multipath;
  Internal_utils::check_xy_range(src);
  const double length = src.calculate_length_2D();
  if (as_ratio) {
    from_distance *= length;
    to_distance *= length;
  }
  if (from_distance <= 0 && to_distance >= length) {
    // A polyline wanted whole is handed back as the same object, not a copy, so changes to the
    // result reach the source.
    if (src.get_geometry_type() == Geometry::polyline) return multipath;
    auto whole = std::make_shared<Polyline>(src.get_description());
    for (int ring = 0; ring < src.get_path_count(); ++ring) whole->add_path(src, ring, true);
    static_cast<Multi_path_impl*>(whole->get_impl_())->open_all_paths_and_duplicate_start_vertex();
    return whole;
  }
  if (from_distance < 0) from_distance = 0;

  auto result = std::make_shared<Polyline>(src.get_description());
  Segment_buffer piece;
  const auto add_piece = [&](const Segment& segment, double t0, double t1, bool start_new_path) {
    segment.cut(t0, t1, piece);
    result->add_segment(*piece.get(), start_new_path);
  };
  double acc = 0;
  Multi_path::Segment_iterator it = src.query_segment_iterator();
  // The start: skip whole paths, then whole segments, before from_distance.
  bool started = false;
  // With segments of 4 and 6 and a stretch from 5 to 8, the first segment is skipped (acc = 4) and
  // the second is cut from 1/6 to 4/6.
  while (!started && it.next_path()) {
    const double path_length = src.calculate_path_length_2D(it.get_path_index());
    if (acc + path_length <= from_distance) {
      acc += path_length;
      continue;
    }
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const double h = segment.calculate_length_2D();
      if (acc + h <= from_distance) {
        acc += h;
        continue;
      }
      // h is above zero here: acc never exceeds from_distance in this stage, so a zero-length
      // segment is always skipped above.
      const double t0 = (from_distance - acc) / h;
      if (acc + h >= to_distance) {
        add_piece(segment, t0, (to_distance - acc) / h, true);
        return result;
      }
      add_piece(segment, t0, 1, true);
      acc += h;
      started = true;
      break;
    }
  }
  // A start at or beyond the total length gives an empty polyline.
  if (!started) return result;
  // The rest of the path reached.
  while (it.has_next_segment()) {
    const Segment& segment = *it.next_segment();
    const double h = segment.calculate_length_2D();
    if (acc + h < to_distance) {
      result->add_segment(segment, false);
      acc += h;
      continue;
    }
    // A segment ending exactly at to_distance also lands here, cut at 1, so later paths are not
    // visited.
    add_piece(segment, 0, (to_distance - acc) / h, false);
    return result;
  }
  // The following paths.
  while (it.next_path()) {
    const int path = it.get_path_index();
    const double path_length = src.calculate_path_length_2D(path);
    if (acc + path_length <= to_distance) {
      result->add_path(src, path, true);
      acc += path_length;
      continue;
    }
    bool first = true;
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const double h = segment.calculate_length_2D();
      if (acc + h <= to_distance) {
        result->add_segment(segment, first);
        first = false;
        acc += h;
        continue;
      }
      const double t = (to_distance - acc) / h;
      // When the previous path ended exactly at to_distance, t is 0 and no degenerate path is
      // started.
      if (t > 0) add_piece(segment, 0, t, first);
      return result;
    }
    // Reached only if the segment lengths sum to slightly less than the path length that was
    // tested; the end lies in this path, so no later one is taken.
    return result;
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
