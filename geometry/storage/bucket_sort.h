// Bucket_sort: sorts a stretch of an array of int handles by a double key that
// a helper computes per handle: linear-time distribution into equal-width
// buckets, each bucket finished by the helper's own comparison sort. The
// sorter owns only its scratch memory, kept between small sorts; one thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/scratch_memory.h"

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

  /// Reorders records[0, n) as sort would reorder handles to them:
  /// key_of(record) gives the key, less finishes each bucket (a strict weak
  /// order whose first criterion is the key). The same buckets and the same
  /// comparisons give the same order, ties included; the records move
  /// instead of handles, so that the finishing sort reads them side by side.
  /// The work is done in finer buckets, a bucket a record: where every
  /// record then precedes the next, that order is the only sorted one.
  template <typename Record, typename Key_of, typename Less>
  static void sort_records(Record* records, int n, Key_of key_of, Less less);
  /// The same, over a whole vector.
  template <typename Record, typename Allocator, typename Key_of, typename Less>
  static void sort_records(std::vector<Record, Allocator>& records, Key_of key_of, Less less) {
    sort_records(records.data(), int(records.size()), key_of, less);
  }

  /// Bytes of scratch memory held.
  int estimate_memory_size() const {
    return int(sizeof(*this)) + (buckets_.is_inline() ? 0 : buckets_.capacity() * int(sizeof(int))) +
           (keys_.is_inline() ? 0 : keys_.capacity() * int(sizeof(double))) + scratch_.estimate_memory_size();
  }

 private:
  static constexpr int min_bucketed_count_ = 32;
  static constexpr int max_buckets_ = 65536;
  static constexpr int kept_buckets_ = 100;
  // Finer buckets of more records than this are left to std::sort, so that
  // the insertion that finishes the others stays linear.
  static constexpr int crowded_bucket_ = 16;

  // The buckets of n keys from lo to hi, at most most_buckets: false where
  // there are none (the stretch then goes to the finishing sort whole).
  static bool layout_(int n, int most_buckets, double lo, double hi, int& count, double& width) {
    count = n < most_buckets ? n : most_buckets;
    width = (hi - lo) / double(count - 1);
    // Equal keys need no buckets; infinite keys or a range that overflows (or
    // a width that underflows) would give no finite bucket.
    return lo < hi && std::isfinite(width) && width > 0.0;
  }
  // The bucket of a key; NaN keys take the last bucket.
  static int bucket_of_(double key, double lo, double width, int count) {
    const double b = (key - lo) / width;
    if (!(b < double(count - 1))) return count - 1;
    return int(b);
  }
  // The least and the greatest key of the records (NaN keys skipped), out
  // of line: inlined, the bounds live on across calls, which clobber the
  // vector registers, so they sat on the stack and each step waited for
  // the store before it.
  template <typename Record, typename Key_of>
  __attribute__((noinline)) static std::pair<double, double> key_range_(const Record* records, int n, Key_of key_of) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < n; ++i) {
      const double key = key_of(records[i]);
      if (key < lo) lo = key;
      if (key > hi) hi = key;
    }
    return {lo, hi};
  }
  // Moves records into buckets of keys from lo by width, each bucket's in
  // their order, through copy (left holding them in their first order),
  // bucket (each one's bucket) and ends (each bucket's end, after).
  // Returns the most records a bucket takes.
  template <typename Record, typename Key_of>
  static int distribute_(Record* records, int n, Record* copy, int* bucket, int* ends, double lo, double width,
                         int count, Key_of key_of);
  int bucket_of_(double key) const { return bucket_of_(key, min_value_, bucket_width_, buckets_.size()); }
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
  int bucket_count;
  double width;
  if (!layout_(n, max_buckets_, lo, hi, bucket_count, width)) {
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

template <typename Record, typename Key_of>
int Bucket_sort::distribute_(Record* records, int n, Record* copy, int* bucket, int* ends, double lo, double width,
                             int count, Key_of key_of) {
  std::fill(ends, ends + count, 0);
  for (int i = 0; i < n; ++i) {
    const Record& r = records[i];
    bucket[i] = bucket_of_(key_of(r), lo, width, count);
    ++ends[bucket[i]];
    copy[i] = r;
  }
  int offset = 0;
  int most = 0;
  for (int b = 0; b < count; ++b) {
    const int c = ends[b];
    ends[b] = offset;
    offset += c;
    most = std::max(most, c);
  }
  for (int i = 0; i < n; ++i) records[ends[bucket[i]]++] = copy[i];
  return most;
}

template <typename Record, typename Key_of, typename Less>
void Bucket_sort::sort_records(Record* records, int n, Key_of key_of, Less less) {
  if (n < min_bucketed_count_) {
    std::sort(records, records + n, less);
    return;
  }
  const std::pair<double, double> range = key_range_(records, n, key_of);
  const double lo = range.first, hi = range.second;
  // The buckets that define the order of records neither precedes.
  int bucket_count;
  double width;
  if (!layout_(n, max_buckets_, lo, hi, bucket_count, width)) {
    std::sort(records, records + n, less);
    return;
  }
  // Where keys crowd (the y of long thin shapes, at their bends) one of
  // those held a hundred records and more, each compared and moved many
  // times over: the finer buckets hold one or two.
  int fine_count;
  double fine_width;
  if (!layout_(n, n, lo, hi, fine_count, fine_width)) {
    fine_count = bucket_count;
    fine_width = width;
  }
  // Scratch from the pool, written before it is read: no zero fill, and
  // pages that an earlier sort mapped already.
  Unfilled_scratch<int> ends = unfilled_scratch<int>(size_t(fine_count));
  Unfilled_scratch<int> bucket = unfilled_scratch<int>(size_t(n));
  Unfilled_scratch<Record> copy = unfilled_scratch<Record>(size_t(n));
  Record* const a = records;
  const int most = distribute_(a, n, copy.data(), bucket.data(), ends.data(), lo, fine_width, fine_count, key_of);
  if (most > crowded_bucket_) {
    int start = 0;
    for (int b = 0; b < fine_count; ++b) {
      const int stop = ends[b];
      if (stop - start > crowded_bucket_) std::sort(a + start, a + stop, less);
      start = stop;
    }
  }
  // A record moves within its bucket only: the keys of those before are
  // less. Each record is left preceding the next, or the loop stops.
  int i = 1;
  for (; i < n; ++i) {
    // Where the keys differ they decide.
    if (key_of(a[i - 1]) < key_of(a[i]) || less(a[i - 1], a[i])) continue;
    if (!less(a[i], a[i - 1])) break;
    const Record moved = a[i];
    int j = i;
    do {
      a[j] = a[j - 1];
      --j;
    } while (j > 0 && less(moved, a[j - 1]));
    a[j] = moved;
    if (j > 0 && !less(a[j - 1], moved)) break;
  }
  if (i == n) return;
  // Records neither precedes (equal, or a NaN): the comparison sort in the
  // coarser buckets places them its own way.
  std::copy(copy.begin(), copy.end(), a);
  distribute_(a, n, copy.data(), bucket.data(), ends.data(), lo, width, bucket_count, key_of);
  int start = 0;
  for (int b = 0; b < bucket_count; ++b) {
    const int stop = ends[b];
    if (stop - start > 1) std::sort(a + start, a + stop, less);
    start = stop;
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
