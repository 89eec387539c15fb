// Multi_path_impl: layout, construction, path building, per-path queries,
// the point-to-path lookup, copying, equality and hashing.
#include "geometry/model/multi_path_impl.h"

#include <stdexcept>

#include "geometry/model/cache_mutexes.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The factory returns the base stream type and the cast is unchecked, so it relies on
// create_index_stream building an Attribute_stream_of_int32.
std::shared_ptr<Attribute_stream_of_int32> index_stream_(int size, int fill) {
  return std::static_pointer_cast<Attribute_stream_of_int32>(Attribute_stream_base::create_index_stream(size, fill));
}

std::shared_ptr<Attribute_stream_of_int_8> byte_stream_(int size, signed char fill) {
  return std::static_pointer_cast<Attribute_stream_of_int_8>(Attribute_stream_base::create_byte_stream(size, fill));
}

// Null stays null. That matters because a missing stream has a meaning here: without segment
// flags, get_segment_flags reports 1 for each vertex.
template <typename Stream>
std::shared_ptr<Stream> deep_copy_(const std::shared_ptr<Stream>& s) {
  return s ? std::static_pointer_cast<Stream>(s->clone()) : nullptr;
}

template <typename Stream>
int memory_of_(const std::shared_ptr<Stream>& s) {
  return s ? s->estimate_memory_size() : 0;
}

}  // namespace

// One lock shared by all instances. It guards the path flag bytes, whose exterior bit may be
// rewritten by a const call on another thread.
Cache_mutex Multi_path_impl::st_OGC_cri_sec;

Multi_path_impl::Multi_path_impl(bool polygon) : polygon_(polygon) {}

Multi_path_impl::Multi_path_impl(bool polygon, const Vertex_description* d)
    : Multi_vertex_geometry_impl(d), polygon_(polygon) {}

Multi_path_impl::~Multi_path_impl() = default;

const Attribute_stream_of_dbl* Multi_path_impl::positions_() const { return get_xy_stream_(); }

// Gives an empty storage of the same kind with the same vertex description; no vertices or paths
// are copied.
std::unique_ptr<Geometry> Multi_path_impl::create_instance() const {
  return std::make_unique<Multi_path_impl>(polygon_, get_description());
}

// Storages are not cloned through this interface. A handle makes a new storage and fills it with
// copy_to.
std::unique_ptr<Geometry> Multi_path_impl::clone() const {
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

// Handles swap by exchanging their storage pointers, so swapping storage contents is refused.
void Multi_path_impl::swap(Geometry&) { throw_geometry_exception(Geometry_exception::Reason::internal_error); }

// Drops the path and segment streams instead of shrinking them, so later building allocates them
// again. The kind is kept, and so are the reusable points.
void Multi_path_impl::set_empty() {
  parameter_count_ = 0;
  start_pending_ = false;
  paths_.reset();
  path_flags_.reset();
  segment_flags_.reset();
  segment_param_index_.reset();
  segment_params_.reset();
  set_empty_impl_();
}

// The base figure already covers the base part of the object, so only the size difference between
// the two classes is added before the streams and points.
int Multi_path_impl::estimate_memory_size() const {
  int size = Multi_vertex_geometry_impl::estimate_memory_size() +
             static_cast<int>(sizeof(Multi_path_impl) - sizeof(Multi_vertex_geometry_impl));
  if (path_start_point_) size += path_start_point_->estimate_memory_size();
  if (scratch_point_) size += scratch_point_->estimate_memory_size();
  return size + memory_of_(ring_areas_) + memory_of_(paths_) + memory_of_(path_flags_) + memory_of_(segment_flags_) +
         memory_of_(segment_param_index_) + memory_of_(segment_params_);
}

// --- paths ---------------------------------------------------------------------

int Multi_path_impl::get_segment_count(int path) const {
  const int n = get_path_size(path);
  if (n <= 0) return 0;
  return is_closed_path(path) ? n : n - 1;
}

// In a polygon each vertex starts exactly one segment, since all rings are closed, so the point
// count is the answer without visiting paths.
int Multi_path_impl::get_segment_count() const {
  if (polygon_) return get_point_count();
  // Per path, so that an empty path counts no segment (not minus one).
  int count = 0;
  for (int p = 0, n = get_path_count(); p < n; ++p) count += get_segment_count(p);
  return count;
}

// Every ring of a polygon is closed. Its flag byte is not read: a const OGC
// update on another thread may be rewriting the exterior bit in it.
bool Multi_path_impl::is_closed_path(int path) const {
  return polygon_ || (path_flags_->read(path) & path_closed) != 0;
}

// Without parameters there is no curve, and the flag byte is not read (see
// is_closed_path).
bool Multi_path_impl::has_non_linear_segments(int path) const {
  return has_non_linear_segments_any_() && (path_flags_->read(path) & path_non_linear) != 0;
}

// True also for an open path whose first and last vertices coincide. The comparison is exact,
// without tolerance, and covers x and y only; an open path with no points gives false.
bool Multi_path_impl::is_closed_path_in_xy_plane(int path) const {
  if (is_closed_path(path)) return true;
  const int size = get_path_size(path);
  if (size <= 0) return false;
  const Point_2D a = get_xy(get_path_start(path));
  const Point_2D b = get_xy(get_path_end(path) - 1);
  return a.x == b.x && a.y == b.y;
}

int Multi_path_impl::get_segment_flags(int vertex) const { return segment_flags_ ? segment_flags_->read(vertex) : 1; }

// Tries the hint, then its neighbour, then a search, and remembers the answer. The requirement is
// that path starts never decrease. An empty path cannot match, because its start equals the next
// start.
int Multi_path_impl::get_path_index_from_point_index(int vertex, int hint) const {
  const int paths = get_path_count();
  // The remembered hint is shared by concurrent const callers and may be stale. It is checked
  // against the path starts before use and publishes no other data, so relaxed atomics are enough.
  if (hint == -1) hint = path_index_hint_.load(std::memory_order_relaxed);
  auto holds = [&](int p) { return get_path_start(p) <= vertex && vertex < get_path_start(p + 1); };
  int answer = -1;
  if (hint >= 0 && hint < paths) {
    if (holds(hint)) {
      answer = hint;
    } else {
      // Serves walks in vertex order. If the hint is path 2 covering vertices 20 to 29, vertex 30
      // is tried in path 3 and vertex 19 in path 1.
      const int neighbour = vertex >= get_path_start(hint) ? hint + 1 : hint - 1;
      if (neighbour >= 0 && neighbour < paths && holds(neighbour)) answer = neighbour;
    }
  }
  if (answer < 0) {
    if (paths <= 4) {
      // With starts 0, 4 and 9, vertex 7 fails against 4 and passes against 9, giving path 1. A
      // vertex at or past the end of the last path matches nothing and throws invalid_state.
      for (int p = 0; p < paths && answer < 0; ++p)
        if (vertex < get_path_start(p + 1)) answer = p;
      if (answer < 0) throw_geometry_exception(Geometry_exception::Reason::invalid_state);
    } else {
      // Take six paths of 10 points and vertex 37. The middle is path 2, and 37 is also past start
      // 30, so lo becomes 3. The next middle is path 4, whose start 40 is too high, so hi becomes
      // 3 and the loop ends with path 3.
      int lo = 0, hi = paths - 1;
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (vertex < get_path_start(mid)) {
          hi = mid - 1;
        } else {
          lo = mid + 1;
          if (vertex < get_path_start(lo)) {
            answer = mid;
            break;
          }
        }
      }
      if (answer < 0) answer = lo;
    }
  }
  path_index_hint_.store(answer, std::memory_order_relaxed);
  return answer;
}

// --- building ------------------------------------------------------------------

void Multi_path_impl::reserve(int count) {
  reserve_impl_(count);
  if (count >= 1) ensure_path_streams_();
}

// A single entry of 0 stands for no paths: paths_ holds one more entry than there are paths, the
// last being the total point count. The flag stream is kept at the same length.
void Multi_path_impl::ensure_path_streams_() {
  if (paths_) return;
  paths_ = index_stream_(1, 0);
  path_flags_ = byte_stream_(1, 0);
}

// Gives the pending point the storage's current description, reusing the object so that repeated
// starts do not allocate.
void Multi_path_impl::prepare_start_point_() {
  if (!path_start_point_)
    path_start_point_ = std::make_unique<Point>(get_description());
  else
    path_start_point_->assign_vertex_description(get_description());
  touch_();
}

void Multi_path_impl::start_path(double x, double y) {
  prepare_start_point_();
  path_start_point_->set_xy(x, y);
  start_pending_ = true;
}

void Multi_path_impl::start_path(const Point_3D& p) {
  prepare_start_point_();
  path_start_point_->set_xyz(p);
  // set_xyz can widen the pending point's description, so the storage takes that description back
  // before the point is written.
  assign_vertex_description(path_start_point_->get_description());
  start_pending_ = true;
}

void Multi_path_impl::start_path(const Point& p) {
  // Checked before anything changes, so a refused point leaves the pending start as it was.
  if (p.is_empty()) throw std::invalid_argument("");
  prepare_start_point_();
  *path_start_point_ = p;
  // The pending point now carries the description of p. Merging it makes those attributes part of
  // the storage before prepare_segment_ writes the point.
  merge_vertex_description(p.get_description());
  start_pending_ = true;
}

// Adds one path whose end is still 0; prepare_segment_ must fill in the end straight afterwards.
// Ring flags of a polygon are set to closed here, at creation.
void Multi_path_impl::append_path_entry_() {
  if (!paths_) {
    paths_ = index_stream_(2, 0);
    path_flags_ = byte_stream_(2, 0);
    if (polygon_) path_flags_->write(0, static_cast<signed char>(path_closed));
    return;
  }
  paths_->add(0);
  path_flags_->add(0);
  // After the add, the flag stream has one entry more than there are paths, so the new path sits
  // at size - 2. With two paths there are 3 entries and the new path is index 1.
  if (polygon_) path_flags_->write(path_flags_->size() - 2, static_cast<signed char>(path_closed));
}

// Makes room for n more vertices on the last path and leaves their coordinates to the caller. A
// pending start is turned into a real path here, which is why start_path alone adds no points.
void Multi_path_impl::prepare_segment_(int n) {
  if (get_point_count() == 0 && !start_pending_) start_path(0.0, 0.0);
  const bool was_pending = start_pending_;
  if (was_pending) {
    append_path_entry_();
    // The start point needs a vertex too. With 3 points stored and a pending start, line_to asks
    // for 1 and gets 2: the start goes to index 3, and line_to writes index 4.
    ++n;
  }
  const int old_count = get_point_count();
  // The last entry is both the end of the last path and the total from which
  // notify_modified_all_impl_ restores the point count, so it must agree with the new size.
  paths_->write(paths_->size() - 1, old_count + n);
  resize_impl_(old_count + n);
  if (was_pending) {
    set_point_by_val(old_count, *path_start_point_);
    start_pending_ = false;
  }
}

void Multi_path_impl::line_to(double x, double y) {
  prepare_segment_(1);
  set_xy(get_point_count() - 1, x, y);
}

void Multi_path_impl::line_to(const Point_3D& p) {
  prepare_segment_(1);
  set_xyz(get_point_count() - 1, p);
}

void Multi_path_impl::line_to(const Point& p) {
  prepare_segment_(1);
  set_point_by_val(get_point_count() - 1, p);
}

void Multi_path_impl::mark_closedness_changed_() {
  // The closing segment comes or goes: the length and simplicity change,
  // the vertices and so the envelope and ring areas do not.
  notify_modified(dirty_length_2D | dirty_is_simple);
}

// Closing adds no vertex: the closing line is implied between the last and first points of the
// path.
void Multi_path_impl::close_path_with_line() {
  throw_if_empty();
  start_pending_ = false;
  const int last = get_path_count() - 1;
  const bool was_closed = is_closed_path(last);
  path_flags_->set_bits(last, static_cast<signed char>(path_closed));
  // The closing segment is filed under the last vertex of the path. It is set to 1 and -1, the
  // values the streams use for a segment without curve parameters, so old curve data there is no
  // longer referenced.
  if (segment_flags_) {
    const int v = get_path_end(last) - 1;
    segment_flags_->write(v, 1);
    segment_param_index_->write(v, -1);
  }
  if (was_closed)
    touch_();
  else
    mark_closedness_changed_();
}

// Sets flags only, and reports the change once after the loop, and only if some path was open.
void Multi_path_impl::close_all_paths() {
  if (polygon_ || get_point_count() == 0) return;
  start_pending_ = false;
  bool changed = false;
  for (int p = 0, n = get_path_count(); p < n; ++p) {
    if (is_closed_path(p)) continue;
    path_flags_->set_bits(p, static_cast<signed char>(path_closed));
    changed = true;
  }
  if (changed) mark_closedness_changed_();
}

void Multi_path_impl::add_envelope(const Envelope_2D& e, bool reverse) {
  start_path(e.xmin, e.ymin);
  if (reverse) {
    line_to(e.xmax, e.ymin);
    line_to(e.xmax, e.ymax);
    line_to(e.xmin, e.ymax);
  } else {
    line_to(e.xmin, e.ymax);
    line_to(e.xmax, e.ymax);
    line_to(e.xmax, e.ymin);
  }
  close_path_with_line();
}

// Unlike the Envelope_2D overload, this one takes whole corner points from the envelope, so
// attributes other than x and y can come along.
void Multi_path_impl::add_envelope(const Envelope& e, bool reverse) {
  if (e.is_empty()) return;
  if (!scratch_point_)
    scratch_point_ = std::make_unique<Point>(get_description());
  else
    scratch_point_->assign_vertex_description(get_description());
  for (int i = 0; i < 4; ++i) {
    // Reverse visits corners 3, 2, 1, 0, so the path also starts at a different corner, whereas
    // the Envelope_2D overload starts at the same one both ways.
    e.query_corner_by_val(reverse ? 3 - i : i, *scratch_point_);
    if (i == 0)
      start_path(*scratch_point_);
    else
      line_to(*scratch_point_);
  }
  close_path_with_line();
}

void Multi_path_impl::add_segment(const Segment& segment, bool start_new_path) {
  merge_vertex_description(segment.get_description());
  if (!scratch_point_) scratch_point_ = std::make_unique<Point>();
  if (segment.get_geometry_type() != Geometry_type::line)
    throw_geometry_exception(Geometry_exception::Reason::internal_error);
  // When the path is continued, the segment's start is not compared with the last vertex; a gap is
  // simply bridged by the new line.
  if (start_new_path || get_point_count() == 0) {
    segment.query_start(*scratch_point_);
    start_path(*scratch_point_);
  }
  segment.get_(1, *scratch_point_);
  line_to(*scratch_point_);
}

// --- segment data --------------------------------------------------------------

void Multi_path_impl::set_segment_data(std::shared_ptr<Attribute_stream_of_int32> parameter_index,
                                       std::shared_ptr<Attribute_stream_of_dbl> parameters,
                                       std::shared_ptr<Attribute_stream_of_int_8> segment_flags, int parameter_count) {
  // Takes the streams as given, without checking sizes. parameter_count must match the parameters
  // in use, because curve tests and comparisons go by that count and not by the stream length.
  segment_param_index_ = std::move(parameter_index);
  segment_params_ = std::move(parameters);
  segment_flags_ = std::move(segment_flags);
  parameter_count_ = parameter_count;
}

// Prepares the streams for count more parameters but leaves parameter_count_ alone. With 6 in use
// and a count of 4, the parameter stream gets 10 entries.
void Multi_path_impl::init_segment_data_(int count) {
  // The per-vertex streams follow the allocated capacity, as later size changes do, and fall back
  // to the point count when no capacity is reported.
  const int size = capacity_() > 0 ? capacity_() : get_point_count();
  if (!segment_param_index_) {
    segment_flags_ = byte_stream_(size, 1);
    segment_param_index_ = index_stream_(size, -1);
  }
  if (!segment_params_)
    segment_params_ = std::static_pointer_cast<Attribute_stream_of_dbl>(
        Attribute_stream_base::create_double_stream(parameter_count_ + count, 0.0));
  else
    segment_params_->resize(parameter_count_ + count, 0.0);
}

// --- hooks of the base storage ---------------------------------------------------

void Multi_path_impl::notify_modified_all_impl_() { set_point_count_(paths_ ? paths_->read(paths_->size() - 1) : 0); }

// Runs when the vertex storage changes size. The per-vertex segment streams must keep pace with
// it; new entries get 1 and -1, meaning no curve parameters.
void Multi_path_impl::verify_streams_after_size_change_extra_impl_() {
  ensure_path_streams_();
  if (segment_flags_) {
    const int capacity = capacity_();
    segment_flags_->resize(capacity, 1.0);
    segment_param_index_->resize(capacity, -1.0);
  }
}

// Without curves the loose and exact intervals are the same, so both flags are cleared. With
// curves, a loose calculation leaves the exact flag set.
void Multi_path_impl::clear_dirty_intervals_flag_(bool exact) const {
  set_dirty_flag_protected_(
      exact || parameter_count_ == 0 ? (dirty_exact_intervals | dirty_intervals) : dirty_intervals, false);
}

// The target must be a Multi_path_impl, as the cast is unchecked. Its polygon_ is not written, so
// it keeps its own kind.
void Multi_path_impl::copy_to_impl_(Multi_vertex_geometry_impl& target_base) const {
  auto& target = static_cast<Multi_path_impl&>(target_base);
  target.parameter_count_ = parameter_count_;
  // A pending start is not copied. The copy needs its own start_path before a line_to can begin a
  // new path at a chosen point.
  target.start_pending_ = false;
  target.paths_ = deep_copy_(paths_);
  {
    // The block releases this lock before st_cri_sec is taken below, so the two are not held
    // together here.
    std::lock_guard<std::mutex> lock(st_OGC_cri_sec);
    target.path_flags_ = deep_copy_(path_flags_);
  }
  target.segment_param_index_ = deep_copy_(segment_param_index_);
  target.segment_flags_ = deep_copy_(segment_flags_);
  target.segment_params_ = deep_copy_(segment_params_);
  // Cached measures may be filled in by const calls, so they are read under the cache lock.
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  target.cached_length_2D_ = cached_length_2D_;
  target.cached_area_2D_ = cached_area_2D_;
  // The decision reads the target's dirty flag, so that flag must be settled before this hook
  // runs. Stale areas are dropped, not copied.
  target.ring_areas_ = target.has_dirty_flag_protected_(dirty_ring_areas_2D) ? nullptr : deep_copy_(ring_areas_);
}

bool Multi_path_impl::equal_paths_(const Multi_path_impl& other) const {
  const int paths = get_path_count();
  if (paths != other.get_path_count()) return false;
  // Compares paths + 1 entries so that the end of the last path is included.
  if (paths_ && !paths_->equals(*other.paths_, 0, paths + 1)) return false;
  // Polygon flags are left out: the rings are all closed, and the exterior bit depends on whether
  // the const update has run, not on the shape.
  if (!polygon_ && path_flags_) {
    std::lock_guard<std::mutex> lock(st_OGC_cri_sec);
    if (!path_flags_->equals(*other.path_flags_, 0, paths)) return false;
  }
  return true;
}

bool Multi_path_impl::equals_impl_(const Multi_vertex_geometry_impl& other_base) const {
  const auto& other = static_cast<const Multi_path_impl&>(other_base);
  if (!equal_paths_(other)) return false;
  // The presence of segment streams counts: when just one side has them, the result is unequal.
  // When neither has, equal paths are enough.
  const bool mine = segment_flags_ || segment_param_index_ || segment_params_;
  const bool theirs = other.segment_flags_ || other.segment_param_index_ || other.segment_params_;
  if (!mine && !theirs) return true;
  if (!segment_flags_ || !other.segment_flags_ || !segment_param_index_ || !other.segment_param_index_ ||
      !segment_params_ || !other.segment_params_)
    return false;
  const int points = get_point_count();
  return segment_flags_->equals(*other.segment_flags_, 0, points) &&
         segment_param_index_->equals(*other.segment_param_index_, 0, points) &&
         parameter_count_ == other.parameter_count_ &&
         segment_params_->equals(*other.segment_params_, 0, parameter_count_);
}

// The tolerance is unused here because paths and flags are integers and must match exactly.
bool Multi_path_impl::equals_impl_tol_(const Multi_vertex_geometry_impl& other_base, double) const {
  const auto& other = static_cast<const Multi_path_impl&>(other_base);
  if (!equal_paths_(other)) return false;
  if ((segment_flags_ == nullptr) != (other.segment_flags_ == nullptr)) return false;
  if (segment_flags_ && !segment_flags_->equals(*other.segment_flags_, 0, get_point_count())) return false;
  // No curve can be stored, so beyond their presence there are no curve
  // parameters to compare.
  return (parameter_count_ >= 1) == (other.parameter_count_ >= 1);
}

// Mixes in path starts only. Geometries that differ just in closedness or segment data get the
// same value from this hook, which a hash allows; equality tells them apart.
int Multi_path_impl::get_hash_code_impl_() const {
  constexpr int seed = 0x9871235;
  if (get_point_count() == 0 || !paths_) return seed;
  return paths_->calculate_hash_impl(seed, 0, paths_->size());
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
