/*
 * Builds the list of parts in a record and trades it with another record by swapping vectors, so
 * no points are copied.
 */
#include "labeling/families/feature_data.h"

namespace Kaldo_pelltide {
namespace Labeling {

void Feature_data_::add_point(const Geometry::Point_2D& point) { geometry_.emplace_back(point); }

void Feature_data_::add_line(const std::vector<Geometry::Point_2D>& points) { geometry_.emplace_back(points); }

void Feature_data_::add_ring(const std::vector<Geometry::Point_2D>& points) {
  geometry_.emplace_back(points);
  std::vector<Geometry::Point_2D>& ring = geometry_.back().points;
  // An empty ring stays an empty part, and a ring of one point is not doubled.
  if (!ring.empty() && !same_point(ring.back(), ring.front())) {
    const Geometry::Point_2D first = ring.front();
    ring.push_back(first);
  }
}

void Feature_data_::swap_geometry(Feature_data& other) {
  geometry_.swap(dynamic_cast<Feature_data_&>(other).geometry_);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
