// Progress_tracker: the progress hook that long geometry operations call at
// each pass through geometry_progress. The callback runs synchronously on the
// operation's thread; a tracker is copied into the objects that use it.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker {
 public:
  using Callback = void (*)(const std::shared_ptr<void>& user_data);

  /// Reports to `callback` (may be null: reports nothing) with `user_data`.
  Progress_tracker(std::shared_ptr<void> user_data, Callback callback)
      : user_data_(std::move(user_data)), callback_(callback) {}
  /// A copy of `other`; a null `other` gives a tracker that reports nothing.
  explicit Progress_tracker(const Progress_tracker* other) { assign(other); }

  /// Takes the data (shared) and callback of `other`; null clears both.
  void assign(const Progress_tracker* other);

  const std::shared_ptr<void>& get_user_data() const { return user_data_; }
  Callback get_callback() const { return callback_; }

 private:
  std::shared_ptr<void> user_data_;
  Callback callback_ = nullptr;
};

/// Calls the tracker's callback with its data; nothing for a null tracker or
/// one without a callback.
void geometry_progress(Progress_tracker* tracker);
/// The same for a tracker known to exist.
void geometry_progress(const Progress_tracker& tracker);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
