#include "cim_rasterizer/carto/curve_functions.h"

#include <cmath>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/offset/operator_offset.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

std::shared_ptr<Geometry::Multi_path> to_multi_path(const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry) return nullptr;
  if (geometry->get_geometry_type() == Geometry::Geometry::envelope) {
    Geometry::Envelope_2D box;
    geometry->query_envelope(box);
    auto ring = std::make_shared<Geometry::Polygon>();
    ring->start_path(box.xmin, box.ymin);
    ring->line_to(box.xmin, box.ymax);
    ring->line_to(box.xmax, box.ymax);
    ring->line_to(box.xmax, box.ymin);
    return ring;
  }
  return std::dynamic_pointer_cast<Geometry::Multi_path>(geometry);
}

double get_length_2D(const Geometry::Segment& segment) {
  return get_length_2D(segment.get_start_xy(), segment.get_end_xy());
}

double get_angle(const Geometry::Segment& segment, double /*t*/) {
  const Geometry::Point_2D& start = segment.get_start_xy();
  const Geometry::Point_2D& end = segment.get_end_xy();
  return std::atan2(end.y - start.y, end.x - start.x);
}

bool get_point_along(const Geometry::Multi_path& geometry, int path, double distance, Geometry::Point_2D& point) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return false;
  double accumulated = 0.0;
  while (segments.has_next_segment()) {
    const Geometry::Segment& segment = *segments.next_segment();
    const double length = segment.calculate_length_2D();
    if (length == 0.0) continue;
    if (accumulated + length > distance) {
      segment.query_coord_2D((distance - accumulated) / length, point);
      return true;
    }
    accumulated += length;
  }
  return false;
}

bool append_sub_curve(Geometry::Multi_path& out, const Geometry::Multi_path& geometry, int path, double from,
                      double to) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return true;
  double accumulated = 0.0;
  bool collecting = false;
  bool started = false;  // a piece that cannot be cut leaves the path to the next one
  auto append = [&](const Geometry::Segment& piece) {
    out.add_segment(piece, !started);
    started = true;
  };
  while (segments.has_next_segment()) {
    const Geometry::Segment& segment = *segments.next_segment();
    const double length = segment.calculate_length_2D();
    if (length == 0.0) continue;
    if (!collecting) {
      if (from < accumulated + length) {
        const bool ends_here = accumulated + length > to;
        const std::shared_ptr<Geometry::Segment> piece =
            segment.cut((from - accumulated) / length, ends_here ? (to - accumulated) / length : 1.0);
        if (piece) append(*piece);
        if (ends_here) return true;
        collecting = true;
      }
    } else if (accumulated + length > to) {
      const std::shared_ptr<Geometry::Segment> piece = segment.cut(0.0, (to - accumulated) / length);
      if (piece) append(*piece);
      return true;
    } else {
      append(segment);
    }
    accumulated += length;
  }
  return true;
}

std::shared_ptr<Geometry::Polyline> get_sub_curve(const Geometry::Multi_path& geometry, int path, double from,
                                                  double to) {
  auto out = std::make_shared<Geometry::Polyline>();
  append_sub_curve(*out, geometry, path, from, to);
  return out;
}

std::shared_ptr<Geometry::Multi_path> copy_path(const Geometry::Multi_path& geometry, int path) {
  std::shared_ptr<Geometry::Multi_path> copy;
  switch (geometry.get_geometry_type()) {
    case Geometry::Geometry::polyline:
      copy = std::make_shared<Geometry::Polyline>();
      break;
    case Geometry::Geometry::polygon:
      copy = std::make_shared<Geometry::Polygon>();
      break;
    default:
      return nullptr;
  }
  copy->add_path(geometry, path, true);
  return copy;
}

std::shared_ptr<Geometry::Multi_path> offset_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                  double distance, int join) {
  const std::shared_ptr<Geometry::Operator> op =
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_offset);
  const std::shared_ptr<Geometry::Geometry> result = static_cast<Geometry::Operator_offset&>(*op).execute(
      geometry, nullptr, distance, Geometry::Operator_offset::Join_type(join), 4.0, 0.03, nullptr);
  if (!result || result->is_empty()) return nullptr;
  return std::dynamic_pointer_cast<Geometry::Multi_path>(result);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
