/*
 * Turns a path into an arrow outline by cutting shafts off it, offsetting them to both sides and
 * stringing the resulting vertices together. The cursor made by execute holds just the scaled
 * width and the arrow type, and process_path picks the construction from the type. Both
 * constructions measure the path, size the head, offset the shaft, derive the barbs from the ends
 * of the offsets and collect the vertices in one Outline. IDs travel with the vertices, so corners
 * on the offset sides must be marked before those sides are added. A failed step gives up the
 * whole path with a null result, before any outline is begun.
 */
#include "cim_rasterizer/carto/operator_arrow.h"

#include <cmath>
#include <utility>
#include <vector>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The crossed arrow's proportions: 2 + sqrt(3), 1 + sqrt(3), 1 + sqrt(3) / 2.
constexpr double k_crossed_head = 3.732050807568877;
constexpr double k_crossed_shaft = 2.732050807568877;
// Measured back from the tip in head lengths, the narrow sides stop at 2.73, cross here and reach
// the head's base at 1. This value is the mean of those two, so the crossing lies halfway between
// them.
constexpr double k_crossed_mid = 1.8660254037844386;

// The outline being built: vertices with their IDs.
class Outline {
 public:
  void add(const Geometry::Point_2D& p, bool control_point) {
    points_.push_back(p);
    ids_.push_back(control_point ? 1 : 0);
  }
  // Every vertex of `line` with its ID, forwards or backwards.
  void add_all(const Geometry::Polyline& line, bool forward) {
    // Vertices are numbered across the whole polyline, and only their positions are taken: the
    // outline joins them with straight segments.
    const int n = line.get_point_count();
    const bool has_ids = line.has_attribute(Geometry::Vertex_description::id);
    for (int k = 0; k < n; ++k) {
      const int i = forward ? k : n - 1 - k;
      add(line.get_xy(i), has_ids && line.get_attribute_as_int(Geometry::Vertex_description::id, i, 0) == 1);
    }
  }
  // Needs at least one vertex, as the first one starts the path.
  std::shared_ptr<Geometry::Polyline> to_polyline() const {
    auto out = std::make_shared<Geometry::Polyline>();
    out->start_path(points_.front());
    for (size_t i = 1; i < points_.size(); ++i) out->line_to(points_[i]);
    out->add_attribute(Geometry::Vertex_description::id);
    // With a single path, the position in the list is also the vertex index in the polyline.
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] != 0) out->set_attribute(Geometry::Vertex_description::id, int(i), 0, ids_[i]);
    return out;
  }

 private:
  // Parallel to ids_: entry i of both describes vertex i of the outline.
  std::vector<Geometry::Point_2D> points_;
  std::vector<int> ids_;
};

Geometry::Point_2D last_vertex_(const Geometry::Multi_path& geometry, int path) {
  // The path end is one past the path's last vertex.
  return geometry.get_xy(geometry.get_path_end(path) - 1);
}

}  // namespace

std::shared_ptr<Geometry::Geometry_cursor> Operator_arrow::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_arrow_cursor>(input, properties->get_as_double(1) * units,
                                                 properties->get_as_integer(0));
}

Operator_arrow_cursor::Operator_arrow_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double width,
                                             int arrow_type)
    : Path_geometry_cursor(std::move(input), false, true), width_(width), arrow_type_(arrow_type) {}

std::shared_ptr<Geometry::Geometry> Operator_arrow_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  switch (arrow_type_) {
    case block:
      return construct_simple_arrow(geometry, path_index, false);
    case crossed:
      return construct_crossed_arrow(geometry, path_index);
    default:
      return construct_simple_arrow(geometry, path_index, true);
  }
}

std::shared_ptr<Geometry::Polyline> Operator_arrow_cursor::construct_simple_arrow(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index, bool open) const {
  const double length = geometry->calculate_path_length_2D(path_index);
  // A width of 4 on a path of 20 gives a head of 4 and a shaft of 16; on a path of 6, both are 3.
  // The two cases meet at twice the width, so the head does not jump in size there.
  const double head = length < 2.0 * width_ ? length / 2.0 : width_;
  const double h = width_ / 2.0;
  const std::shared_ptr<Geometry::Polyline> shaft = get_sub_curve(*geometry, path_index, 0.0, length - head);
  const std::shared_ptr<Geometry::Polyline> a = construct_offset(shaft, h);
  const std::shared_ptr<Geometry::Polyline> b = construct_offset(shaft, -h);
  if (!a || !b) return nullptr;
  Geometry::Point_2D b1, b2;
  // The offsets already lie h from the centre line, so another h / 2 puts the barbs at three
  // quarters of the width: 3 for a width of 4.
  if (!construct_arrow_base_point(a, h / 2.0, b1) || !construct_arrow_base_point(b, -h / 2.0, b2)) return nullptr;
  // The shaft's start has corners only when a segment closes it; an open arrow leaves its two free
  // ends unmarked here.
  if (!open) {
    make_control_point(b, true);
    make_control_point(a, true);
  }
  Outline outline;
  // Up the left side, around the head by way of the tip, and back down the right side, hence the
  // reversed second offset.
  outline.add_all(*b, true);
  outline.add(b2, true);
  outline.add(last_vertex_(*geometry, path_index), true);
  outline.add(b1, true);
  outline.add_all(*a, false);
  if (!open) outline.add(b->get_xy(0), true);  // closed across the shaft's start
  return outline.to_polyline();
}

std::shared_ptr<Geometry::Polyline> Operator_arrow_cursor::construct_crossed_arrow(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) const {
  const double length = geometry->calculate_path_length_2D(path_index);
  // The limit leaves the first shaft at least one head long. With width 10, a path of 100 has head
  // 10, and its first shaft ends near 72.7, the crossing is near 81.3 and the head's base at 90.
  const double head = length < k_crossed_head * width_ ? length / k_crossed_head : width_;
  const double h = width_ / 2.0;
  const std::shared_ptr<Geometry::Polyline> shaft1 =
      get_sub_curve(*geometry, path_index, 0.0, length - k_crossed_shaft * head);
  const std::shared_ptr<Geometry::Polyline> shaft2 = get_sub_curve(*geometry, path_index, 0.0, length - head);
  const std::shared_ptr<Geometry::Polyline> a1 = construct_offset(shaft1, h);
  const std::shared_ptr<Geometry::Polyline> b1 = construct_offset(shaft1, -h);
  const std::shared_ptr<Geometry::Polyline> a2 = construct_offset(shaft2, h);
  const std::shared_ptr<Geometry::Polyline> b2 = construct_offset(shaft2, -h);
  if (!a1 || !b1 || !a2 || !b2) return nullptr;
  Geometry::Point_2D barb_right, barb_left, mid;
  if (!construct_arrow_base_point(a2, h / 2.0, barb_right) || !construct_arrow_base_point(b2, -h / 2.0, barb_left))
    return nullptr;
  if (!get_point_along(*geometry, path_index, length - k_crossed_mid * head, mid)) return nullptr;
  // Marks where each side leaves the shaft for the crossing; add_all then carries the marks into
  // the outline.
  make_control_point(a1, false);
  make_control_point(b1, false);
  // The right side crosses through mid to the left at the head's base, and back.
  Outline outline;
  outline.add_all(*a1, true);
  outline.add(mid, true);
  // Of the longer shaft's offsets, only the end vertices enter the outline; the rest served to
  // find them and the barbs.
  outline.add(b2->get_xy(b2->get_point_count() - 1), false);
  outline.add(barb_left, true);
  outline.add(last_vertex_(*geometry, path_index), true);
  outline.add(barb_right, true);
  outline.add(a2->get_xy(a2->get_point_count() - 1), false);
  outline.add(mid, true);
  outline.add_all(*b1, false);
  return outline.to_polyline();
}

std::shared_ptr<Geometry::Polyline> Operator_arrow_cursor::construct_offset(std::shared_ptr<Geometry::Polyline> polyline,
                                                                            double distance) {
  if (!polyline || polyline->is_empty()) return nullptr;
  // The cast also yields null when the offset is not a polyline, which callers treat as a failure.
  return std::dynamic_pointer_cast<Geometry::Polyline>(offset_path(polyline, distance, 0));
}

bool Operator_arrow_cursor::construct_arrow_base_point(std::shared_ptr<Geometry::Polyline> polyline, double d,
                                                       Geometry::Point_2D& point) {
  if (!polyline || polyline->get_path_count() == 0) return false;
  const int path = polyline->get_path_count() - 1;
  const int first = polyline->get_path_start(path);
  const Geometry::Point_2D end = polyline->get_xy(polyline->get_path_end(path) - 1);
  // The end stays fixed while the start moves back past vertices that coincide with it, so
  // repeated final points still give a direction.
  for (int i = polyline->get_path_end(path) - 2; i >= first; --i) {
    const Geometry::Point_2D start = polyline->get_xy(i);
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    // Written this way round, the test also skips a NaN length, and the division below never sees
    // zero.
    if (!(length > 0.0)) continue;
    const double ux = (end.x - start.x) / length, uy = (end.y - start.y) / length;
    // The direction turned clockwise: an end at (10, 0) reached along (1, 0) with d = 2 gives (10,
    // -2).
    point = Geometry::Point_2D(end.x + d * uy, end.y - d * ux);
    return true;
  }
  return false;
}

void Operator_arrow_cursor::make_control_point(std::shared_ptr<Geometry::Polyline> polyline, bool at_start) {
  polyline->add_attribute(Geometry::Vertex_description::id);
  // An open path of n vertices has n - 1 segments, so the segment count is the index of its last
  // vertex.
  polyline->set_attribute(Geometry::Vertex_description::id, at_start ? 0 : polyline->get_segment_count(), 0, 1);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
