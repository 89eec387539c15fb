// Point-wise operations of Geometry::Attribute_stream_of_dbl.
#include "geometry/storage/attribute_stream_of_dbl.h"

#include <stdexcept>

#include "geometry/core/transformation_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

void Attribute_stream_of_dbl::insert(int index, const Point_2D& point, int valid_size) {
  insert_range(index, &point, 0, 1, true, valid_size);
}

void Attribute_stream_of_dbl::insert_range(int index, const Point_2D* points, int first, int count, bool forward,
                                           int valid_size) {
  // Runs before the count test, so a bad index or valid size throws even when there is nothing to
  // insert.
  check_insert_(index, valid_size);
  if (index % 2 != 0) throw std::invalid_argument("");
  if (count <= 0) return;
  // Sizes count doubles, not points: 3 points open a gap of 6 elements.
  open_gap_(index, 2 * count, valid_size);
  // The points' x, y pairs as doubles; reversed, each pair keeps its order.
  write_range(index, 2 * count, reinterpret_cast<const double*>(points + first), forward, 2);
}

void Attribute_stream_of_dbl::apply_transformation(const Transformation_2D& transformation, int start, int count) {
  if (start < 0 || start % 2 != 0) throw std::invalid_argument("");
  // Computed in 64 bits so a large count cannot overflow; start 4 with 3 points needs a size of at
  // least 10.
  if (static_cast<long long>(start) + 2LL * count > size()) throw std::invalid_argument("");
  if (count <= 0) return;
  // Start and block size are both even, so each run holds whole pairs and n / 2 loses nothing.
  impl_ref_().for_each_run_(start, 2 * count,
                            [&transformation](double* p, int n) { transformation.transform(p, n / 2, p); });
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
