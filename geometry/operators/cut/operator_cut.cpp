/*
 * Runs the cut eagerly and serves the results through a cursor: execute derives the tolerance, and
 * the cursor's constructor picks the polyline or polygon method and fills results_. Polylines go
 * through Cutter, whose pieces are sorted by side code, while polygons go through
 * Topological_operations, whose faces are taken out of the cuttee one by one. In both, left and
 * right occupy the first two places of results_, and an empty list means that there is nothing to
 * hand out.
 */
#include "geometry/operators/cut/operator_cut.h"

#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/cut/cutter.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_cut_local::execute(bool consider_touch, const Geometry& cuttee,
                                                             const Polyline& cutter,
                                                             const std::shared_ptr<Spatial_reference>& sr,
                                                             Progress_tracker*) {
  Internal_utils::check_xy_range(cuttee);
  Internal_utils::check_xy_range(cutter);
  // The tolerance comes from the merged extent of both inputs, so cuttee and cutter are cracked
  // with one common value.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(
      sr.get(), Internal_utils::get_merged_extent(cuttee, cutter), false);
  return std::make_shared<OperatorCutCursor>(consider_touch, cuttee, cutter, tolerance);
}

OperatorCutCursor::OperatorCutCursor(bool consider_touch, const Geometry& cuttee, const Polyline& cutter,
                                     double tolerance)
    : tolerance_(tolerance) {
  // For other geometry types results_ stays empty, so the first next() already returns null.
  if (cuttee.get_geometry_type() == Geometry::polyline)
    cut_polyline_(consider_touch, static_cast<const Polyline&>(cuttee), cutter);
  else if (cuttee.get_geometry_type() == Geometry::polygon)
    cut_polygon_(cuttee, cutter);
}

std::shared_ptr<Geometry> OperatorCutCursor::next() {
  if (position_ + 1 >= results_.size()) {
    // Parking the position at the size keeps every later call in this branch. With three results
    // it goes 0, 1, 2, then stays at 3.
    position_ = results_.size();
    return nullptr;
  }
  return results_[++position_];
}

void OperatorCutCursor::cut_polyline_(bool consider_touch, const Polyline& cuttee, const Polyline& cutter) {
  auto left = std::make_shared<Polyline>(cuttee.get_description());
  auto right = std::make_shared<Polyline>(cuttee.get_description());
  auto uncut = std::make_shared<Polyline>(cuttee.get_description());
  results_.clear();
  // The list shares these two objects with the local pointers, so what the loop below adds to left
  // and right shows up in results_.
  results_.add(left);
  results_.add(right);

  Cutter::Pieces pieces;
  Cutter::cut_polyline(consider_touch, cuttee, cutter, tolerance_, pieces);
  for (const Operator_cut_local::Cut_pair& piece : pieces) {
    switch (piece.side) {
      case 0:
        left->add(*piece.geometry, false);
        break;
      case 1:
      case 2:
        // Stretches along the cutter, code 2, are counted with the right side.
        right->add(*piece.geometry, false);
        break;
      case 3:
        results_.add(piece.geometry);
        break;
      default:
        uncut->add(*piece.geometry, false);
        break;
    }
  }
  // This must be evaluated before uncut is added, because a size above 2 is the sign that
  // undetermined pieces exist.
  const bool cut_something = !left->is_empty() || !right->is_empty() || results_.size() > 2;
  if (!uncut->is_empty() && cut_something) results_.add(uncut);
  if (!cut_something) results_.clear();
  // The working shape holds the cutter's attributes too; the pieces keep
  // only the cuttee's.
  for (const std::shared_ptr<Multi_path>& result : results_)
    result->assign_vertex_description(cuttee.get_description());
}

void OperatorCutCursor::cut_polygon_(const Geometry& cuttee, const Polyline& cutter) {
  auto shape = std::make_shared<Edit_shape>();
  const int sides = shape->create_geometry_user_index();
  const int polygon = shape->add_geometry(cuttee);
  const int line = shape->add_geometry(cutter);
  Topological_operations ops;
  ops.set_edit_shape_crack_and_cluster(shape, tolerance_, nullptr);
  Dynamic_array<int, 10> cuts;
  // cut lists the resulting faces in cuts and marks each one's side in the sides index. Those
  // marks are 2 for left and 1 for right, unlike the codes of Cut_pair.
  ops.cut(sides, polygon, line, cuts);

  std::shared_ptr<Geometry> remaining = shape->get_geometry(polygon);
  auto left = std::make_shared<Polygon>(cuttee.get_description());
  auto right = std::make_shared<Polygon>(cuttee.get_description());
  results_.clear();
  results_.add(left);
  results_.add(right);

  // Each face is taken out of what is left of the cuttee, so that no part
  // goes to two results.
  const auto overlay = [&](const std::shared_ptr<Geometry>& a, int face, bool intersect) {
    auto pair = std::make_shared<Edit_shape>();
    const int ga = pair->add_geometry(*a);
    const int gb = pair->add_geometry(*shape->get_geometry(face));
    Topological_operations pair_ops;
    pair_ops.set_edit_shape(pair, nullptr);
    return pair->get_geometry(intersect ? pair_ops.intersection(ga, gb) : pair_ops.difference(ga, gb));
  };
  for (const int face : cuts) {
    // The intersection is taken before the face is subtracted. If a cuttee of area 10 has faces of
    // 6 and 5 that overlap by 1, the first yields 6, the second only 4, and nothing remains.
    const std::shared_ptr<Geometry> piece = overlay(remaining, face, true);
    if (piece->is_empty()) continue;
    switch (shape->get_geometry_user_index(face, sides)) {
      case 2:
        left->add(static_cast<const Multi_path&>(*piece), false);
        break;
      case 1:
        right->add(static_cast<const Multi_path&>(*piece), false);
        break;
      default:
        results_.add(std::static_pointer_cast<Multi_path>(piece));
        break;
    }
    remaining = overlay(remaining, face, false);
  }
  // What no face claimed goes last, and only if there were faces at all; otherwise it would be the
  // whole cuttee.
  if (!remaining->is_empty() && !cuts.empty()) results_.add(std::static_pointer_cast<Multi_path>(remaining));
  // With no face on either side the two empty polygons are withdrawn as well, so the cursor gives
  // null at once.
  if (left->is_empty() && right->is_empty()) results_.clear();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
