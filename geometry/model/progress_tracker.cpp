#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

void Progress_tracker::assign(const Progress_tracker* other) {
  if (other == this) return;
  if (other == nullptr) {
    user_data_.reset();
    callback_ = nullptr;
    return;
  }
  user_data_ = other->user_data_;
  callback_ = other->callback_;
}

void geometry_progress(Progress_tracker* tracker) {
  if (tracker != nullptr) geometry_progress(*tracker);
}

void geometry_progress(const Progress_tracker& tracker) {
  if (tracker.get_callback() != nullptr) tracker.get_callback()(tracker.get_user_data());
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
