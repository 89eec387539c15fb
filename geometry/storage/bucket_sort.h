// Bucket_sort: sorts a stretch of an array of int handles by a double key that
// a helper computes per handle: linear-time distribution into equal-width
// buckets, each bucket finished by the helper's own comparison sort. The
// sorter owns only its scratch memory, kept between small sorts; one thread.
#pragma once

#include <cmath>
#include <limits>
#include <new>

#include "geometry/core/dynamic_array.h"
#include "geometry/storage/attribute_stream_of_int32.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// A Helper offers
///   double get_value(int handle): the key of a handle;
///   void user_sort(int begin, int end, Dynamic_array<int, 10>& handles):
///     a comparison sort of handles[begin, end) by key, which also orders
///     equal keys.
class Bucket_sort {
 public:
  Bucket_sort() : scratch_(0) {}

  /// Reorders handles[begin, end) so that their keys ascend; nothing outside
  /// the stretch is touched. Fewer than 32 handles, a single key value, an
  /// infinite key or a key range that overflows go straight to user_sort, and
  /// so does everything when the scratch memory cannot be had. A NaN key goes
  /// with the largest keys, where user_sort places it. What the helper throws
  /// passes through.
  template <typename Helper>
  void sort(Dynamic_array<int, 10>& handles, int begin, int end, Helper helper);

  /// Bytes of scratch memory held.
  int estimate_memory_size() const {
    return int(sizeof(*this)) + (buckets_.is_inline() ? 0 : buckets_.capacity() * int(sizeof(int))) +
           (keys_.is_inline() ? 0 : keys_.capacity() * int(sizeof(double))) + scratch_.estimate_memory_size();
  }

 private:
  static constexpr int min_bucketed_count_ = 32;
  static constexpr int max_buckets_ = 65536;
  static constexpr int kept_buckets_ = 100;

  // The bucket of a key; NaN keys take the last bucket.
  int bucket_of_(double key) const {
    const double b = (key - min_value_) / bucket_width_;
    if (!(b < double(buckets_.size() - 1))) return buckets_.size() - 1;
    return int(b);
  }
  void release_scratch_() {
    buckets_ = Dynamic_array<int, 10>();
    keys_ = Dynamic_array<double, 10>();
    scratch_.resize(0);
  }

  Dynamic_array<int, 10> buckets_;     // counters, then offsets, per bucket
  Attribute_stream_of_int32 scratch_;  // the stretch's handles in input order
  Dynamic_array<double, 10> keys_;     // their keys, in the same order
  double min_value_ = 0.0;
  double max_value_ = 0.0;
  double bucket_width_ = 0.0;
};

template <typename Helper>
void Bucket_sort::sort(Dynamic_array<int, 10>& handles, int begin, int end, Helper helper) {
  const int n = end - begin;
  if (n < min_bucketed_count_) {
    helper.user_sort(begin, end, handles);
    return;
  }
  // Each key is computed once, in input order, and kept for both passes
  // below: a key is typically a read from far away in memory.
  try {
    if (keys_.size() < n) keys_.resize(n);
  } catch (const std::bad_alloc&) {
    release_scratch_();
    helper.user_sort(begin, end, handles);
    return;
  }
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (int i = 0; i < n; ++i) {
    const double key = helper.get_value(handles[begin + i]);
    keys_[i] = key;
    if (key < lo) lo = key;
    if (key > hi) hi = key;
  }
  const int bucket_count = n < max_buckets_ ? n : max_buckets_;
  const double width = (hi - lo) / double(bucket_count - 1);
  // Equal keys need no buckets; infinite keys or a range that overflows (or
  // a width that underflows) would give no finite bucket.
  if (!(lo < hi) || !std::isfinite(width) || !(width > 0.0)) {
    helper.user_sort(begin, end, handles);
    return;
  }
  try {
    buckets_.resize(bucket_count, 0);
    if (scratch_.size() < n) scratch_.resize(n);
  } catch (const std::bad_alloc&) {
    release_scratch_();
    helper.user_sort(begin, end, handles);
    return;
  }
  for (int b = 0; b < bucket_count; ++b) buckets_[b] = 0;
  min_value_ = lo;
  max_value_ = hi;
  bucket_width_ = width;

  for (int i = 0; i < n; ++i) {
    ++buckets_[bucket_of_(keys_[i])];
    scratch_.write(i, handles[begin + i]);
  }
  int offset = 0;
  for (int b = 0; b < bucket_count; ++b) {
    const int count = buckets_[b];
    buckets_[b] = offset;
    offset += count;
  }
  for (int j = 0; j < n; ++j) handles[begin + buckets_[bucket_of_(keys_[j])]++] = scratch_.read(j);
  int start = 0;
  for (int b = 0; b < bucket_count; ++b) {
    const int stop = buckets_[b];
    if (stop > start) helper.user_sort(begin + start, begin + stop, handles);
    start = stop;
  }
  if (bucket_count > kept_buckets_) release_scratch_();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
