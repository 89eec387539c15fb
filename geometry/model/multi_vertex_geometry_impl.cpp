/*
 * Keeps the vertices of a multipoint, polyline or polygon as one value stream per attribute, with
 * description_ giving each attribute its stream index and position at index 0. point_count_ is the
 * number of vertices in use and capacity_value_ the number the streams have room for, -1 meaning
 * it must be worked out again. Edits go through notify_modified, which sets dirty flags, drops the
 * accelerators and, where needed, has the streams grown. Const queries rebuild the cached envelope
 * when its flags are dirty and install it under st_cri_sec. Edits need exclusive access, while
 * those queries may run side by side.
 */
#include "geometry/model/multi_vertex_geometry_impl.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "geometry/core/envelope_3d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/cache_mutexes.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Semantics = Vertex_description::Semantics;

[[noreturn]] void throw_missing_attribute_() {
  throw std::logic_error("AttributeStream : Geometry does not have the attribute");
}

}  // namespace

// One mutex serves all storage objects and is held while a cached envelope is installed, copied or
// measured. The scan that builds an envelope runs before it is taken, so a large geometry does not
// hold up the others.
Recursive_cache_mutex Multi_vertex_geometry_impl::st_cri_sec;

// The default description arrives with a reference already counted for the caller, so none is
// added here; the destructor releases it.
Multi_vertex_geometry_impl::Multi_vertex_geometry_impl()
    : description_(Vertex_description_designer::get_default_description_2D()) {}

// d still belongs to the caller, so this object counts a reference of its own.
Multi_vertex_geometry_impl::Multi_vertex_geometry_impl(const Vertex_description* d) : description_(d) {
  intrusive_ptr_add_ref(d);
}

Multi_vertex_geometry_impl::~Multi_vertex_geometry_impl() {
  accelerators_.reset();
  Vertex_description_designer::release_vertex_description(description_);
}

// --- description --------------------------------------------------------------

void Multi_vertex_geometry_impl::assign_vertex_description(const Vertex_description* d) {
  // Descriptions are compared by address, here as in equals_ and copy_to_unsafe.
  if (d == description_) return;
  assign_vertex_description_impl_(d);
}

// Rearranges the stream pointers to the order of d without copying values. With a map of 0, -1, 1
// the old streams 0 and 1 become 0 and 2, and slot 1 stays null until the streams are verified.
// Streams whose attribute is not in d are dropped.
void Multi_vertex_geometry_impl::assign_vertex_description_impl_(const Vertex_description* d) {
  // notify_modified below touches again, but the mark set here makes that second call return, so
  // the change is counted once.
  touch_();
  if (!streams_.empty()) {
    std::array<int, Vertex_description::semantics_count> map;
    Vertex_description_designer::map_attributes(d, description_, map);
    Stream_list_ fresh;
    fresh.resize(d->get_attribute_count());
    for (int i = 0; i < d->get_attribute_count(); ++i) {
      const int old_i = map[static_cast<size_t>(i)];
      if (old_i >= 0) fresh[i] = streams_[old_i];
      // A capacity of -1 is below any point count, which forces the verification to visit all
      // slots and create the missing stream.
      if (!fresh[i]) capacity_value_ = -1;
    }
    streams_ = std::move(fresh);
  }
  // The old description is released only now because map_attributes still had to read it.
  intrusive_ptr_add_ref(d);
  Vertex_description_designer::release_vertex_description(description_);
  description_ = d;
  notify_modified(dirty_all);
}

void Multi_vertex_geometry_impl::merge_vertex_description(const Vertex_description* d) {
  // Nothing changes, and no cached state is lost, when the attributes of d are already present.
  if (d == description_ || description_->has_attributes_from(d)) return;
  merge_vertex_description_impl_(d);
}

void Multi_vertex_geometry_impl::add_attribute(Semantics semantics) {
  if (has_attribute(semantics)) return;
  // The merged description comes with a counted reference. assign_vertex_description takes its
  // own, so this one is given back afterwards; the two drop methods follow the same pattern.
  const Vertex_description* d = Vertex_description_designer::get_merged_vertex_description(description_, semantics);
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

void Multi_vertex_geometry_impl::drop_attribute(Semantics semantics) {
  if (!has_attribute(semantics)) return;
  const Vertex_description* d =
      Vertex_description_designer::remove_semantics_from_vertex_description(description_, semantics);
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

void Multi_vertex_geometry_impl::drop_all_attributes() {
  const Vertex_description* d = Vertex_description_designer::get_default_description_2D();
  assign_vertex_description(d);
  Vertex_description_designer::release_vertex_description(d);
}

// --- vertex access ------------------------------------------------------------

void Multi_vertex_geometry_impl::check_vertex_(int i) const {
  // The limit is the count in use, so spare capacity in the streams cannot be addressed.
  if (i < 0 || i >= point_count_) throw std::out_of_range("");
}

Point_3D Multi_vertex_geometry_impl::get_xyz(int i) const {
  check_vertex_(i);
  const Point_2D p = get_xy(i);
  const int z = description_->get_attribute_index(Semantics::z);
  const double zv = z < 0 ? Vertex_description::get_default_value(Semantics::z) : stream_(z).read_as_dbl(i);
  return Point_3D(p.x, p.y, zv);
}

double Multi_vertex_geometry_impl::get_attribute_as_dbl(Semantics semantics, int i, int ordinate) const {
  check_vertex_(i);
  const int n = components_(semantics);
  // Tested before the attribute is looked up, so a bad ordinate throws even where an absent
  // attribute would give its default.
  if (ordinate < 0 || ordinate >= n) throw std::out_of_range("");
  const int a = description_->get_attribute_index(semantics);
  if (a < 0) return Vertex_description::get_default_value(semantics);
  // Components of a vertex lie next to each other: with 2 components, ordinate 1 of vertex 3 is
  // value 7.
  return stream_(a).read_as_dbl(i * n + ordinate);
}

int Multi_vertex_geometry_impl::get_attribute_as_int(Semantics semantics, int i, int ordinate) const {
  // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(get_attribute_as_dbl(semantics, i, ordinate));
}

void Multi_vertex_geometry_impl::set_xy(int i, const Point_2D& p) {
  check_vertex_(i);
  xy_stream_().write(2 * i, p);
  notify_modified(dirty_coordinates);
}

void Multi_vertex_geometry_impl::set_xyz(int i, const Point_3D& p) {
  check_vertex_(i);
  // Can rebuild the stream list and move indices, so streams are fetched after it. Marking the
  // change before the writes is equivalent to marking it afterwards, since no reader may run
  // during an edit.
  add_attribute(Semantics::z);
  notify_modified(dirty_coordinates);
  xy_stream_().write(2 * i, Point_2D(p.x, p.y));
  stream_(description_->get_attribute_index(Semantics::z)).write_as_dbl(i, p.z);
}

void Multi_vertex_geometry_impl::set_attribute(Semantics semantics, int i, int ordinate, double value) {
  check_vertex_(i);
  const int n = components_(semantics);
  if (ordinate < 0 || ordinate >= n) throw std::out_of_range("");
  // Adds the attribute to the whole geometry, not just to vertex i. The index and ordinate were
  // checked first, so a rejected call does not widen the description.
  add_attribute(semantics);
  notify_modified(dirty_coordinates);
  stream_(description_->get_attribute_index(semantics)).write_as_dbl(i * n + ordinate, value);
}

void Multi_vertex_geometry_impl::set_attribute(Semantics semantics, int i, int ordinate, int value) {
  // A double holds any 32-bit int exactly, so the detour through double loses nothing.
  set_attribute(semantics, i, ordinate, static_cast<double>(value));
}

void Multi_vertex_geometry_impl::get_point_by_val(int i, Point& out) const {
  check_vertex_(i);
  // out takes on this geometry's description, so it ends up with exactly the attributes stored
  // here.
  out.assign_vertex_description(description_);
  out.set_xy(get_xy(i));
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    const int n = components_(s);
    for (int k = 0; k < n; ++k) out.set_attribute(s, k, stream_(a).read_as_dbl(i * n + k));
  }
}

void Multi_vertex_geometry_impl::set_point_by_val(int i, const Point& p) {
  check_vertex_(i);
  if (p.is_empty()) throw std::invalid_argument("set_point_by_val: the point is empty");
  const Vertex_description* pd = p.get_description();
  // Merged before the streams are fetched, since new attributes change the indices. The loop then
  // runs over the attributes of p: those p lacks keep their present value at vertex i, unlike in
  // Multi_point_impl::insert_point, where they get defaults.
  if (pd != description_) merge_vertex_description(pd);
  xy_stream_().write(2 * i, p.get_xy());
  for (int a = 1; a < pd->get_attribute_count(); ++a) {
    const Semantics s = pd->get_semantics(a);
    const int n = components_(s);
    Attribute_stream_base& stream = stream_(description_->get_attribute_index(s));
    for (int k = 0; k < n; ++k) stream.write_as_dbl(i * n + k, p.get_attribute_as_dbl(s, k));
  }
  notify_modified(dirty_coordinates);
}

// Blends all attributes linearly, position included: values 10 and 20 at t = 0.25 give 12.5. A t
// of 0 yields vertex i and 1 yields vertex j; t is not limited to that range.
void Multi_vertex_geometry_impl::interpolate_two_vertices_(int i, int j, double t, Point& out) const {
  check_vertex_(i);
  check_vertex_(j);
  out.assign_vertex_description(description_);
  for (int a = 0; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    const int n = components_(s);
    for (int k = 0; k < n; ++k)
      out.set_attribute(s, k, (1.0 - t) * stream_(a).read_as_dbl(i * n + k) + t * stream_(a).read_as_dbl(j * n + k));
  }
}

int Multi_vertex_geometry_impl::query_coordinates(Point_2D* dst, int dst_size, int begin, int end) const {
  if (end < 0) end = point_count_;
  // The range stops at the buffer size or at end, whichever comes first. With 10 vertices, begin
  // 8, end -1 and room for 4, last is 10: two points are copied and 10 is returned.
  const int last = std::min(begin + dst_size, end);
  if (begin < 0 || last < begin) throw std::invalid_argument("query_coordinates: the vertex range is not valid");
  // Returns before xy_stream_ is reached, as an empty geometry may hold no streams.
  if (point_count_ == 0) return last;
  // With vertices present, a begin equal to the point count throws, even if the range is empty.
  if (begin >= point_count_) throw std::invalid_argument("query_coordinates: the range starts past the last vertex");
  const Attribute_stream_of_dbl& xy = xy_stream_();
  for (int i = begin; i < last; ++i) dst[i - begin] = xy.read_point_2D(2 * i);
  return last;
}

int Multi_vertex_geometry_impl::query_coordinates(Point_3D* dst, int dst_size, int begin, int end) const {
  if (end < 0) end = point_count_;
  const int last = std::min(begin + dst_size, end);
  if (begin < 0 || last < begin) throw std::invalid_argument("query_coordinates: the vertex range is not valid");
  if (point_count_ == 0) return last;
  if (begin >= point_count_) throw std::invalid_argument("query_coordinates: the range starts past the last vertex");
  const Attribute_stream_of_dbl& xy = xy_stream_();
  // Looked up once for the whole range; a negative index means each point gets the default z.
  const int z = description_->get_attribute_index(Semantics::z);
  for (int i = begin; i < last; ++i) {
    const Point_2D& p = xy.read_point_2D(2 * i);
    dst[i - begin] =
        Point_3D(p.x, p.y, z < 0 ? Vertex_description::get_default_value(Semantics::z) : stream_(z).read_as_dbl(i));
  }
  return last;
}

// --- streams ------------------------------------------------------------------

void Multi_vertex_geometry_impl::throw_if_empty() const {
  if (point_count_ == 0) throw_geometry_exception(Geometry_exception::Reason::empty_geometry);
}

std::shared_ptr<Attribute_stream_base> Multi_vertex_geometry_impl::get_attribute_stream_ref(Semantics semantics) const {
  // An empty geometry throws here, before the attribute is even looked up.
  throw_if_empty();
  const int a = description_->get_attribute_index(semantics);
  if (a < 0) throw_missing_attribute_();
  return streams_[a];
}

bool Multi_vertex_geometry_impl::attribute_stream_is_allocated_(Semantics semantics) const {
  throw_if_empty();
  const int a = description_->get_attribute_index(semantics);
  // The size test covers a stream list that has not been set up yet.
  return a >= 0 && a < streams_.size() && streams_[a] != nullptr;
}

void Multi_vertex_geometry_impl::set_attribute_stream_ref(Semantics semantics,
                                                          const std::shared_ptr<Attribute_stream_base>& stream) {
  // Checked before add_attribute, so a stream of the wrong value type leaves the geometry
  // unchanged.
  if (stream && stream->get_persistence() != Vertex_description::get_persistence(semantics))
    throw std::invalid_argument("set_attribute_stream_ref: the stream's value type is not the attribute's");
  add_attribute(semantics);
  if (streams_.empty()) streams_.resize(description_->get_attribute_count());
  // The stream is shared with the caller; its values are not copied.
  streams_[description_->get_attribute_index(semantics)] = stream;
  notify_modified(dirty_coordinates);
}

// --- size ---------------------------------------------------------------------

void Multi_vertex_geometry_impl::resize_impl_(int n) {
  if (n == point_count_) return;
  point_count_ = n;
  // Beyond the capacity the wider mask makes notify_modified go on to grow the streams; within it,
  // only the count moves. Shrinking leaves the streams at their length, so growing back up to the
  // capacity needs no allocation.
  notify_modified(n > capacity_value_ ? dirty_all : dirty_coordinates);
}

// Makes room for n vertices without changing the point count or marking a change, as the vertices
// in use stay the same.
void Multi_vertex_geometry_impl::reserve_impl_(int n, bool rounded) {
  if (capacity_value_ >= n) {
    if (!rounded || streams_.empty() || !streams_[0]) return;
    Attribute_stream_of_dbl& xy = xy_stream_();
    // The capacity already suffices, so the xy stream is merely rounded up. If that gains whole
    // vertices, n becomes the larger number and the other streams are brought level below.
    xy.resize_rounded(2 * capacity_value_);
    if (xy.size() / 2 <= capacity_value_) return;
    n = xy.size() / 2;
  }
  if (streams_.empty()) streams_.resize(description_->get_attribute_count());
  if (!streams_[0]) streams_[0] = Attribute_stream_base::create_attribute_stream(Semantics::position, std::min(n, 10));
  Attribute_stream_of_dbl& xy = xy_stream_();
  if (rounded) {
    xy.resize_rounded(2 * n, 0.0);
    // Rounding may give more than was asked for, and the other streams must match it: if 20
    // doubles are rounded to 24, n goes from 10 to 12.
    n = xy.size() / 2;
  } else {
    xy.resize(2 * n, 0.0);
  }
  for (int a = 1; a < description_->get_attribute_count(); ++a) {
    const Semantics s = description_->get_semantics(a);
    auto& slot = streams_[a];
    if (slot)
      slot->resize(components_(s) * n, Vertex_description::get_default_value(s));
    else
      slot = Attribute_stream_base::create_attribute_stream(s, n);
  }
  // Recorded last, once each stream has room for n vertices.
  capacity_value_ = n;
}

void Multi_vertex_geometry_impl::set_empty_impl_() {
  point_count_ = 0;
  // The description stays. Without streams the old capacity no longer holds, and -1 makes the next
  // verification create new ones.
  capacity_value_ = -1;
  streams_.clear();
  notify_modified(dirty_all);
}

void Multi_vertex_geometry_impl::verify_all_streams_after_size_change_impl_() {
  // A capacity of -1 is below even a count of 0, so slots of an empty geometry are set up here
  // too.
  if (capacity_value_ < point_count_) {
    if (streams_.empty()) streams_.resize(description_->get_attribute_count());
    // By the rule below, 2 vertices get room for 3, 4 for 8, 100 for 200 and 300 for 400. The 4LL
    // keeps the product from overflowing int.
    const int pc = point_count_;
    // Amortised growth: 3 vertices, then twice the count up to 128, then 4/3.
    const int c = pc <= 3 ? 3 : pc <= 128 ? 2 * pc : static_cast<int>((4LL * pc + 2) / 3);
    // The capacity becomes that of the shortest stream. With 4 vertices, an xy stream that already
    // holds 12 is left alone, a missing z stream is created for 8, and the result is 8.
    int capacity = INT_MAX;
    for (int a = 0; a < description_->get_attribute_count(); ++a) {
      const Semantics s = description_->get_semantics(a);
      const int n = components_(s);
      auto& slot = streams_[a];
      int taken;
      if (!slot) {
        slot = Attribute_stream_base::create_attribute_stream(s, c);
        taken = c;
      } else if (slot->get_size() / n < pc) {
        slot->resize(c * n, Vertex_description::get_default_value(s));
        taken = c;
      } else {
        taken = slot->get_size() / n;
      }
      capacity = std::min(capacity, taken);
    }
    capacity_value_ = capacity;
  }
  // Lets the derived storage adjust its own data once the attribute streams fit; only then is the
  // flag cleared.
  verify_streams_after_size_change_extra_impl_();
  set_dirty_flag_protected_(dirty_verified_streams, false);
}

// --- notification and cached state --------------------------------------------

void Multi_vertex_geometry_impl::touch_() {
  int s = state_.load(std::memory_order_relaxed);
  // The sign bit is the change mark. While it is set, further edits are not counted, so many edits
  // between two calls of get_state_flag count as one. From an unmarked 5 the store below writes
  // 0x80000006, which get_state_flag returns as 6.
  if (s < 0) return;
  // Adds one to the 31-bit counter and sets the change mark; 0x7FFFFFFF wraps to 0.
  state_.store(static_cast<int>(static_cast<unsigned>(s) - 0x7FFFFFFFu), std::memory_order_relaxed);
}

int Multi_vertex_geometry_impl::get_state_flag() const {
  // Clears the mark and returns the counter in one atomic step. Two calls without an edit in
  // between return the same number.
  return state_.fetch_and(0x7FFFFFFF, std::memory_order_relaxed) & 0x7FFFFFFF;
}

// Sets or clears the bits of mask and returns the flags as they were before.
int Multi_vertex_geometry_impl::set_dirty_flag_protected_(int mask, bool set) const {
  int old = flags_.load(std::memory_order_acquire);
  // Bits already as asked: no read-modify-write, which would cost a locked
  // instruction on every edit of a geometry whose flags are already dirty.
  if ((old & mask) == (set ? mask : 0)) return old;
  // A failed exchange reloads old, so bits changed meanwhile by another thread are kept.
  while (!flags_.compare_exchange_weak(old, set ? (old | mask) : (old & ~mask), std::memory_order_acq_rel)) {
  }
  return old;
}

// Called for each edit. Accelerators are dropped on both paths because they were built from the
// earlier vertices. A mask without dirty_verified_streams stops after counting the change;
// otherwise the streams are checked and, if too short, grown.
void Multi_vertex_geometry_impl::notify_modified(int mask) {
  if (mask == dirty_everything) {
    // Distrusts the recorded capacity as well, so the check below measures each stream again.
    capacity_value_ = -1;
    notify_modified_all_impl_();
    set_dirty_flag_protected_(dirty_everything, true);
    accelerators_.reset();
  } else {
    set_dirty_flag_protected_(mask, true);
    accelerators_.reset();
    if ((mask & dirty_verified_streams) == 0) {
      touch_();
      return;
    }
  }
  if (has_dirty_flag_protected_(dirty_verified_streams)) verify_all_streams_after_size_change_impl_();
  touch_();
}

// Returns 2 for strongly simple, 1 for weakly simple and -1 when no usable result is recorded. A
// result counts only if it was found at a tolerance at least as large as the one asked for:
// recorded at 0.01 it answers a query for 0.001, but not the reverse.
int Multi_vertex_geometry_impl::get_is_simple(double tolerance, double& out_tolerance) const {
  int flags;
  double recorded;
  for (;;) {
    // Flags and tolerance are two separate atomics. An unchanged even sequence number around both
    // loads shows that they come from the same set_is_simple call.
    const int before = simple_sequence_.load(std::memory_order_acquire);
    if (before & 1) continue;  // a writer is between its two increments
    flags = flags_.load(std::memory_order_acquire);
    recorded = simple_tolerance_.load(std::memory_order_acquire);
    if (simple_sequence_.load(std::memory_order_acquire) == before) break;
  }
  if ((flags & dirty_is_simple) != 0 || (flags & is_weak_simple) == 0 || recorded < tolerance) {
    out_tolerance = 0.0;
    return -1;
  }
  out_tolerance = recorded;
  return (flags & is_strong_simple) != 0 ? 2 : 1;
}

// Records a simplicity result; it is const because the result is cached state. Kind -1 forgets it,
// and 0, 1 and 2 stand for not simple, weakly and strongly simple. Kind 1 without OGC_known, for
// example, clears dirty_is_simple and is_strong_simple, and sets is_weak_simple and
// dirty_OGC_flags.
void Multi_vertex_geometry_impl::set_is_simple(int kind, double tolerance, bool OGC_known) const {
  if (kind < -1 || kind > 2) throw_geometry_exception(Geometry_exception::Reason::internal_error);
  int set = 0, clear = 0;
  switch (kind) {
    case -1:
      set = dirty_is_simple | dirty_OGC_flags;
      break;
    case 0:
      clear = dirty_is_simple | is_weak_simple | is_strong_simple;
      break;
    case 1:
      clear = dirty_is_simple | is_strong_simple;
      set = is_weak_simple;
      break;
    default:
      clear = dirty_is_simple;
      set = is_weak_simple | is_strong_simple;
      break;
  }
  if (kind >= 0 && !OGC_known) set |= dirty_OGC_flags;

  // Take the sequence to odd (one writer at a time), publish, back to even.
  int seq = simple_sequence_.load(std::memory_order_relaxed);
  for (;;) {
    // A successful exchange leaves seq at its old even value: from 4 the shared number becomes 5
    // here and 6 at the end, so a reader that began at 4 tries again.
    if ((seq & 1) == 0 && simple_sequence_.compare_exchange_weak(seq, seq + 1, std::memory_order_acquire)) break;
    seq = simple_sequence_.load(std::memory_order_relaxed);
  }
  simple_tolerance_.store(tolerance, std::memory_order_release);
  int old = flags_.load(std::memory_order_relaxed);
  while (!flags_.compare_exchange_weak(old, (old & ~clear) | set, std::memory_order_acq_rel)) {
  }
  simple_sequence_.store(seq + 2, std::memory_order_release);
}

// --- envelope -----------------------------------------------------------------

Envelope_2D Multi_vertex_geometry_impl::update_xy_impl_(bool) const {
  Envelope_2D box;
  box.set_empty();
  // The finiteness of the vertices is recorded in the same pass: the first
  // relation of a fresh geometry reads both, and a second pass over its
  // vertices would cost as much as the box.
  bool non_finite = false;
  if (point_count_ > 0 && has_streams_()) {
    const Attribute_stream_of_dbl& xy = xy_stream_();
    // A vertex without an x (NaN) has no place: the box starts at the first
    // vertex with one, so a leading NaN does not leave the whole box empty.
    int i = 0;
    while (i < point_count_ && std::isnan(xy.read_point_2D(2 * i).x)) ++i;
    if (i < point_count_) {
      non_finite = i > 0;
      // i stays on this vertex, so the loop visits it again. The second merge changes nothing, and
      // it is there that this vertex gets its finiteness test.
      box.merge(xy.read_point_2D(2 * i));
      for (; i < point_count_; ++i) {
        const Point_2D p = xy.read_point_2D(2 * i);
        box.merge_ne(p);
        // NaN exactly when x or y is NaN or infinite; no branch.
        const double z = (p.x - p.x) + (p.y - p.y);
        // Infinity minus itself is NaN, and NaN is the one value unequal to itself. This depends
        // on IEEE arithmetic, so the code must not be built with options that assume finite math.
        non_finite |= z != z;
      }
    } else {
      non_finite = true;
    }
  }
  record_finite_xy_(non_finite);
  return box;
}

// True means that a NaN or infinite x or y was found, not that the vertices are finite.
bool Multi_vertex_geometry_impl::scan_finite_xy_() const {
  update_xy_impl_(true);
  return (flags_.load(std::memory_order_acquire) & non_finite_xy_found) != 0;
}

void Multi_vertex_geometry_impl::record_finite_xy_(bool non_finite) const {
  int old = flags_.load(std::memory_order_relaxed);
  // Both bits change in one exchange, so no reader can see the result marked as known while the
  // found bit is still the old one.
  while (!flags_.compare_exchange_weak(
      old, (old & ~(dirty_finite_xy | non_finite_xy_found)) | (non_finite ? non_finite_xy_found : 0),
      std::memory_order_acq_rel)) {
  }
}

void Multi_vertex_geometry_impl::clear_dirty_intervals_flag_(bool) const {
  // Clears both flags whatever was asked, since update_xy_impl_ is exact in either case and a
  // loose request therefore leaves an exact envelope.
  set_dirty_flag_protected_(dirty_exact_intervals | dirty_intervals, false);
}

void Multi_vertex_geometry_impl::update_all_dirty_intervals_(bool exact) const {
  const int stale = exact ? (dirty_exact_intervals | dirty_intervals) : dirty_intervals;
  if (!has_dirty_flag_protected_(stale)) return;

  // Built without the lock, so two threads may do the same work, but one result is installed. With
  // no vertices an empty envelope is installed, so that the queries have an object to read.
  auto fresh = std::make_unique<Envelope>(description_);
  if (point_count_ > 0) {
    fresh->set_envelope(update_xy_impl_(exact));
    for (int a = 1; a < description_->get_attribute_count(); ++a) {
      const Semantics s = description_->get_semantics(a);
      const int n = components_(s);
      const Attribute_stream_base& stream = stream_(a);
      for (int k = 0; k < n; ++k) {
        Envelope_1D interval;
        interval.set_empty();
        // Gathers the range of component k alone; the position was covered by the box above.
        for (int i = 0; i < point_count_; ++i) interval.merge(stream.read_as_dbl(i * n + k));
        fresh->set_interval(s, k, interval);
      }
    }
  }

  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  // Readers use cached_envelope_ after this method without holding the lock, so replacing one that
  // is already installed would destroy it under them.
  if (!has_dirty_flag_protected_(stale)) return;  // another thread installed one first
  cached_envelope_ = std::move(fresh);
  // Cleared after the install, so a thread that finds the flags clean also finds the envelope.
  clear_dirty_intervals_flag_(exact);
}

void Multi_vertex_geometry_impl::query_envelope(Envelope& out) const {
  update_all_dirty_intervals_(true);
  cached_envelope_->copy_to(out);
}

void Multi_vertex_geometry_impl::query_fresh_envelope_(Envelope_2D& out) const {
  update_all_dirty_intervals_(true);
  cached_envelope_->query_envelope(out);
}

void Multi_vertex_geometry_impl::query_envelope(Envelope_3D& out) const { query_envelope_3D_(out, true); }

void Multi_vertex_geometry_impl::query_loose_envelope(Envelope_2D& out) const {
  // An envelope with just dirty_exact_intervals set is accepted as it is.
  update_all_dirty_intervals_(false);
  cached_envelope_->query_envelope(out);
}

void Multi_vertex_geometry_impl::query_loose_envelope(Envelope_3D& out) const { query_envelope_3D_(out, false); }

void Multi_vertex_geometry_impl::query_envelope_3D_(Envelope_3D& out, bool exact) const {
  update_all_dirty_intervals_(exact);
  if (cached_envelope_->is_empty())
    out.set_empty();
  else
    cached_envelope_->query_envelope(out);
}

Envelope_1D Multi_vertex_geometry_impl::query_interval(Semantics semantics, int ordinate) const {
  Envelope_1D interval;
  interval.set_empty();
  // An empty geometry answers with an empty interval whatever the attribute, without building the
  // cache.
  if (point_count_ == 0) return interval;
  update_all_dirty_intervals_(true);
  return cached_envelope_->query_interval(semantics, ordinate);
}

void Multi_vertex_geometry_impl::SetEnvelopeForImport(const Envelope& e) {
  // The envelope is copied as a whole into the cache, so its attributes must be those of this
  // geometry.
  if (e.get_description() != description_)
    throw std::invalid_argument("SetEnvelopeForImport: the envelope's vertex description is not the geometry's");
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  if (!cached_envelope_) cached_envelope_ = std::make_unique<Envelope>(description_);
  e.copy_to(*cached_envelope_);
  // With both flags clear, queries return the given envelope without a scan until an edit marks it
  // stale.
  set_dirty_flag_protected_(dirty_exact_intervals | dirty_intervals, false);
}

// --- copy, compare, hash, memory ----------------------------------------------

void Multi_vertex_geometry_impl::copy_to(Geometry& target) const {
  if (static_cast<int>(target.get_geometry_type()) != static_cast<int>(get_geometry_type()))
    throw std::invalid_argument("wrong geometry type");
  auto* dst = static_cast<Multi_vertex_geometry_impl*>(target.get_impl_());
  // copy_to_unsafe clears the target's streams before it clones the source's, so copying onto
  // itself would lose the values.
  if (dst == this) return;
  copy_to_unsafe(*dst);
}

// Replaces the target's description, values and cached state with copies of this object's. The
// caller must have made sure that both are of the same kind and are different objects.
void Multi_vertex_geometry_impl::copy_to_unsafe(Multi_vertex_geometry_impl& target) const {
  target.accelerators_.reset();
  if (target.description_ != description_) {
    intrusive_ptr_add_ref(description_);
    Vertex_description_designer::release_vertex_description(target.description_);
    target.description_ = description_;
  }
  target.streams_.clear();

  Stream_list_ clones;
  clones.resize(streams_.size());
  for (int a = 0; a < streams_.size(); ++a)
    if (streams_[a])
      clones[a] = streams_[a]->restricted_clone(point_count_ * components_(description_->get_semantics(a)));
  target.point_count_ = point_count_;
  // The clones' lengths are not recorded; the next growth measures them.
  target.capacity_value_ = -1;

  double simple_tolerance = 0.0;
  // Read with tolerance 0 to accept a result found at any tolerance. It is passed on separately
  // because the flag word does not hold the tolerance.
  const int simple = get_is_simple(0.0, simple_tolerance);
  {
    // update_all_dirty_intervals_ installs the envelope and clears its flags under this lock, so
    // the flag word and the envelope copied here belong together.
    std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
    int word = flags_.load(std::memory_order_acquire);
    while (word != flags_.load(std::memory_order_acquire)) word = flags_.load(std::memory_order_acquire);
    target.flags_.store(word, std::memory_order_release);
    if (cached_envelope_) {
      if (!target.cached_envelope_) target.cached_envelope_ = std::make_unique<Envelope>(description_);
      cached_envelope_->copy_to(*target.cached_envelope_);
    } else {
      target.cached_envelope_.reset();
    }
  }
  // Comes after the flag word was overwritten. The false leaves dirty_OGC_flags set on the target,
  // so that result is not carried over.
  target.set_is_simple(simple, simple_tolerance, false);
  target.streams_ = std::move(clones);
  // Shared rather than rebuilt, as both sides hold the same vertices. A later edit resets the
  // pointer of the edited side alone.
  target.accelerators_ = accelerators_;
  try {
    copy_to_impl_(target);
  } catch (...) {
    // A failure in the derived part empties the target instead of leaving it half copied.
    target.set_empty();
    throw;
  }
}

void Multi_vertex_geometry_impl::apply_transformation(const Transformation_3D& t) {
  if (is_empty()) return;
  // Without a z, the vertices first get one, and the streams are fetched after that because the
  // list may have been rebuilt.
  add_attribute(Semantics::z);
  Attribute_stream_of_dbl& xy = xy_stream_();
  Attribute_stream_base& z = stream_(get_description()->get_attribute_index(Semantics::z));
  for (int v = 0, n = get_point_count(); v < n; ++v) {
    const Point_2D& p = xy.read_point_2D(2 * v);
    // All three coordinates are read before any is written, since each result can depend on all of
    // them.
    const Point_3D q = t.transform(Point_3D(p.x, p.y, z.read_as_dbl(v)));
    xy.write(2 * v, Point_2D(q.x, q.y));
    z.write_as_dbl(v, q.z);
  }
  notify_modified(dirty_coordinates);
}

bool Multi_vertex_geometry_impl::equals(const Geometry& other) const { return equals_(other, nullptr); }

bool Multi_vertex_geometry_impl::equals(const Geometry& other, double tolerance) const {
  return equals_(other, &tolerance);
}

// A null tolerance asks for exact equality. other must itself be a storage object, because a
// handle reports the same geometry type and the cast below cannot tell them apart.
bool Multi_vertex_geometry_impl::equals_(const Geometry& other, const double* tolerance) const {
  if (!is_multi_vertex(other.get_geometry_type())) return false;
  if (&other == this) return true;
  const auto& o = static_cast<const Multi_vertex_geometry_impl&>(other);
  if (o.description_ != description_ || o.point_count_ != point_count_) return false;
  if (point_count_ == 0) return true;
  for (int a = 0; a < description_->get_attribute_count(); ++a) {
    // Compares just the values in use, so differing spare capacity does not make two geometries
    // unequal.
    const int end = point_count_ * components_(description_->get_semantics(a));
    const bool same = tolerance != nullptr ? stream_(a).equals(o.stream_(a), 0, end, *tolerance)
                                           : stream_(a).equals(o.stream_(a), 0, end);
    if (!same) return false;
  }
  // The shared streams match; the derived storage now compares what it adds.
  return tolerance != nullptr ? equals_impl_tol_(o, *tolerance) : equals_impl_(o);
}

int Multi_vertex_geometry_impl::get_hash_code() const {
  // Starts from the attribute mask and feeds each stream's hash into the next. As in equals_,
  // values beyond the point count are left out.
  int h = description_->get_attribute_mask();
  if (point_count_ > 0)
    for (int a = 0; a < description_->get_attribute_count(); ++a)
      h = stream_(a).calculate_hash_impl(h, 0, point_count_ * components_(description_->get_semantics(a)));
  return h ^ get_hash_code_impl_();
}

int Multi_vertex_geometry_impl::estimate_memory_size() const {
  // The inline slots are inside the object; only a list moved out adds to it.
  const size_t listed = streams_.is_inline() ? 0 : static_cast<size_t>(streams_.capacity());
  size_t size = sizeof(Multi_vertex_geometry_impl) + listed * sizeof(streams_[0]);
  for (const auto& stream : streams_)
    if (stream) size += static_cast<size_t>(stream->estimate_memory_size());
  // Accelerators shared by copies are counted in full for each of them.
  if (accelerators_) size += static_cast<size_t>(accelerators_->estimate_memory_size());
  // Another thread may be installing the envelope at this moment, so it is read under the lock.
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  if (cached_envelope_) size += static_cast<size_t>(cached_envelope_->estimate_memory_size());
  return static_cast<int>(size);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
