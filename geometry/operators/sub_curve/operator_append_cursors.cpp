/*
 * Chains two cursors lazily: execute only stores them, and each next() pulls from the first until
 * it runs dry, then from the second.
 */
#include "geometry/operators/sub_curve/operator_append_cursors.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_append_cursors_local::execute(const std::shared_ptr<Geometry_cursor>& first,
                                                                        const std::shared_ptr<Geometry_cursor>& second,
                                                                        Progress_tracker*) {
  return std::make_shared<OperatorAppendCursor>(first, second);
}

std::shared_ptr<Geometry> OperatorAppendCursor::next() {
  if (reading_first_) {
    if (std::shared_ptr<Geometry> g = first_ ? first_->next() : nullptr) {
      geometry_ID_ = first_->get_geometry_ID();
      return g;
    }
    // Latched for good, so an exhausted first cursor is not pulled again. A null cursor counts as
    // an empty one.
    reading_first_ = false;
  }
  if (std::shared_ptr<Geometry> g = second_ ? second_->next() : nullptr) {
    geometry_ID_ = second_->get_geometry_ID();
    return g;
  }
  geometry_ID_ = -1;
  return nullptr;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
