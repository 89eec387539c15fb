// Multi_path_impl: lengths, ring areas and OGC exterior-ring flags (cached),
// sub-lengths, points along paths, attribute interpolation, path envelopes,
// transformations, accelerators and the boundary. Cached sums use Kahan
// summation (W. Kahan, CACM 8(1), 1965).
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/transformation_2d.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/boundary.h"
#include "geometry/model/cache_mutexes.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/storage/attribute_stream_base.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"
#include "geometry/storage/kahan_summator.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Kahan = Math_utils::Kahan_summator;

// The squares may overflow here. Callers run inside measured_, which notices the non-finite result
// and repeats the whole measure on scaled coordinates, so no test is needed per segment.
double distance_(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Lengths and areas square coordinate differences: beyond about 1e154 a
// square overflows, and a compensated sum that meets an infinity is NaN.
// Where the plain measure is not finite it is taken again over the
// coordinates times 2^-k, which brings the largest below 2^480 (differences
// below 2^481, their squares and products below 2^963, sums of 2^31 of them
// finite), and scaled back by 2^k per length. A power of two scales
// exactly, so the value is the plain one as an unbounded exponent would
// give it: an ordinary double where the measure is one, ±inf where not.
constexpr int scaled_magnitude_exponent = 480;

// The identity counterpart of Scaled_xy. Both offer operator() and back(value, power), so one
// generic lambda serves for the plain pass and the scaled one.
struct Plain_xy {
  const Point_2D& operator()(const Point_2D& p) const { return p; }
  double back(double value, int) const { return value; }
};

// Multiplies coordinates by 2^-k on the way in and undoes it on the way out. With k = 3 the factor
// is 0.125, and a scaled area of 5 comes back as 5 * 2^6 = 320, a scaled length of 5 as 5 * 2^3 =
// 40.
struct Scaled_xy {
  explicit Scaled_xy(int exponent) : k(exponent), factor(std::ldexp(1.0, -exponent)) {}
  Point_2D operator()(const Point_2D& p) const { return Point_2D(p.x * factor, p.y * factor); }
  // A measure of the scaled coordinates of the given power of length
  // (1 for a length, 2 for an area), in the plain coordinates' units.
  double back(double value, int power) const { return std::ldexp(value, power * k); }
  int k;
  double factor;
};

// The measure over the plain coordinates, or over the scaled ones where
// that is not finite and the coordinates are finite but large.
template <class Measure>
double measured_(const Multi_path_impl& multipath, Measure measure) {
  // The measure may run twice, so it has to start from fresh sums on each call, and whatever it
  // stores must be overwritten, not accumulated, by the second run.
  const double plain = measure(Plain_xy{});
  if (std::isfinite(plain)) return plain;
  Envelope_2D e;
  multipath.query_envelope(e);
  const double m =
      std::max(std::max(std::fabs(e.xmin), std::fabs(e.xmax)), std::max(std::fabs(e.ymin), std::fabs(e.ymax)));
  // Written as a negated comparison so that a NaN m also ends here. Below the threshold scaling
  // could not help, and with an infinite coordinate no power of two would make the measure finite.
  if (!(m >= std::ldexp(1.0, scaled_magnitude_exponent)) || !std::isfinite(m)) return plain;
  // For m = 2^600 this gives k = 600 + 1 - 480 = 121, and the largest coordinate becomes 2^479. At
  // the threshold itself, m = 2^480, k is 1, so the coordinates are always scaled down, never up.
  return measure(Scaled_xy(std::ilogb(m) + 1 - scaled_magnitude_exponent));
}

template <class Scale>
double path_length_(const Multi_path_impl& multipath, const Attribute_stream_of_dbl* positions, int path, Scale scale) {
  Kahan sum(0.0);
  // The segment count decides whether there is a closing segment, and is tested before the stream
  // is dereferenced, so a path without segments never touches positions. Segments are measured as
  // straight lines between their vertices.
  const int count = multipath.get_segment_count(path);
  if (count == 0) return 0.0;
  const Attribute_stream_of_dbl& xy = *positions;
  const int start = multipath.get_path_start(path);
  const int last = multipath.get_path_end(path) - 1;
  Point_2D previous = scale(xy.read_point_2D(2 * start));
  for (int v = start + 1; v <= last; ++v) {
    const Point_2D& p = scale(xy.read_point_2D(2 * v));
    sum.add(distance_(previous, p));
    previous = p;
  }
  // The loop has added last - start segments. A closed path has one more: with 4 vertices the loop
  // adds 3 and the count is 4, so the segment back to the first vertex is added here.
  if (count > last - start) sum.add(distance_(previous, scale(xy.read_point_2D(2 * start))));  // closing segment
  return sum.get_result();
}

// The signed area of a ring: the trapezoids of its segments above the
// height of its first vertex.
template <class Scale>
double ring_area_(const Multi_path_impl& multipath, const Attribute_stream_of_dbl* positions, int path, Scale scale) {
  Kahan ring(0.0);
  const int count = multipath.get_segment_count(path);
  if (count == 0) return 0.0;
  const Attribute_stream_of_dbl& xy = *positions;
  const int start = multipath.get_path_start(path);
  const int last = multipath.get_path_end(path) - 1;
  // Heights are taken relative to this vertex so that a ring far from the x axis does not sum
  // large products that nearly cancel. The choice of base does not change the area, as the dx of a
  // closed ring add up to zero.
  const double y0 = scale(xy.read_point_2D(2 * start)).y;
  for (int k = 0; k < count; ++k) {
    const int sv = start + k;
    // The segment that starts at the last vertex ends at the first one.
    const int ev = sv == last ? start : sv + 1;
    const Point_2D& a = scale(xy.read_point_2D(2 * sv));
    const Point_2D& b = scale(xy.read_point_2D(2 * ev));
    const double dx = b.x - a.x;
    // Clockwise rings come out positive. For (0,0), (0,1), (1,1), (1,0) the two vertical segments
    // give 0 as dx is 0, the top one gives 0 + (1 - 0) * 1 = 1, and the bottom one 0 because its
    // height above y0 is 0: the area is +1. The reverse order gives -1.
    ring.add(dx * (b.y - a.y) * 0.5 + (a.y - y0) * dx);
  }
  return ring.get_result();
}

[[noreturn]] void invalid_call_() { throw std::runtime_error("invalid call"); }

// Asks for one entry beyond the number of paths. The two flag updates replace the stream only when
// it is absent or has fewer entries than there are paths, so a longer one stays in use.
std::shared_ptr<Attribute_stream_of_int_8> fresh_path_flags_(int paths) {
  return std::static_pointer_cast<Attribute_stream_of_int_8>(Attribute_stream_base::create_byte_stream(paths + 1, 0));
}

}  // namespace

// --- lengths -----------------------------------------------------------------------

double Multi_path_impl::calculate_path_length_2D(int path) const {
  // A single path has no cache: each call walks its vertices again. The power 1 tells the scale
  // that the result is a length.
  const Attribute_stream_of_dbl* xy = positions_();
  return measured_(*this, [&](auto scale) { return scale.back(path_length_(*this, xy, path, scale), 1); });
}

// Several threads may find the flag dirty and sum at the same time, since the work is done without
// the lock. Each returns its own total, and the first to get the lock stores it.
double Multi_path_impl::calculate_length_2D() const {
  if (!has_dirty_flag_protected_(dirty_length_2D)) return cached_length_2D_;
  const Attribute_stream_of_dbl* xy = positions_();
  const double length = measured_(*this, [&](auto scale) {
    Kahan total(0.0);
    // Path lengths are added while still scaled and only the total is scaled back, so the
    // intermediate sums stay finite even where the plain ones overflow.
    for (int p = 0, n = get_path_count(); p < n; ++p) total.add(path_length_(*this, xy, p, scale));
    return scale.back(total.get_result(), 1);
  });
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  // Published once: a reader past the dirty check reads the cached value
  // without the lock, so a second computer must not write it again.
  if (!has_dirty_flag_protected_(dirty_length_2D)) return length;
  // The value has to be in place before the flag is cleared, because a clear flag sends readers
  // straight to cached_length_2D_.
  cached_length_2D_ = length;
  set_dirty_flag_protected_(dirty_length_2D, false);
  return length;
}

// Length along the paths from one vertex to a later one, possibly in a later path; the gap between
// two paths adds nothing. With open paths of vertices 0 to 3 and 4 to 6, going from (0, 2) to (1,
// 1) means s = 2 and e = 5, and the segments 2-3 and 4-5 are summed.
double Multi_path_impl::calculate_sub_length_2D(int from_path, int from_vertex, int to_path, int to_vertex) const {
  const int s = get_path_start(from_path) + from_vertex;
  const int e = get_path_start(to_path) + to_vertex;
  // Past this check 0 <= s <= e < point count holds. Walking backwards is refused here; the
  // overload for a single path can wrap around a ring instead.
  if (s < 0 || e < s || e >= get_point_count()) invalid_call_();
  Segment_iterator_impl it(this);
  it.reset_to_vertex(s, from_path);
  double sum = 0.0;
  do {
    while (it.has_next_segment()) {
      const Segment* segment = it.next_segment();
      // Tested before the segment is added, for the two cases where the end is no segment's end on
      // the way: s == e, which gives 0, and an end at the first vertex of a later path.
      if (it.get_start_point_index() == e) return sum;
      sum += segment->calculate_length_2D();
      if (it.get_end_point_index() == e) return sum;
    }
  } while (it.next_path());
  return sum;
}

// Length within one path. If the end vertex comes before the start, the walk goes on through the
// closing segment: in a ring of 4 vertices, from 3 to 1 sums the segments 3-0 and 0-1 and stops
// when the next one starts at 1.
double Multi_path_impl::calculate_sub_length_2D(int path, int from_vertex, int to_vertex) const {
  const int start = get_path_start(path), end = get_path_end(path);
  const int s = start + from_vertex, e = start + to_vertex;
  if (s < start || s >= end || e < start || e >= end || s < 0 || e >= get_point_count()) invalid_call_();
  if (s == e) return 0.0;
  Segment_iterator_impl it(this);
  it.reset_to_vertex(s, path);
  if (e < s) {
    if (!is_closed_path(path)) throw std::runtime_error("cannot iterate across an open path");
    // A circulating iterator wraps from the closing segment to the first one and so has no natural
    // end. The loop below then relies on meeting e, which the range check has placed inside this
    // path.
    it.set_circulator(true);
  }
  double sum = 0.0;
  // When e lies after s, has_next_segment ends the walk if e is the last vertex of an open path,
  // as no segment starts there; in the other cases the break does.
  while (e < s || it.has_next_segment()) {
    const Segment* segment = it.next_segment();
    if (it.get_start_point_index() == e) break;
    sum += segment->calculate_length_2D();
  }
  return sum;
}

// --- areas and OGC structure -----------------------------------------------------

template <class Store>
double Multi_path_impl::measure_ring_areas_(Store store) const {
  const Attribute_stream_of_dbl* xy = positions_();
  // Only the total is tested for being finite. That covers each ring, since an infinite or NaN
  // ring area makes the total non-finite too. The areas are then all measured again, and store is
  // called a second time for each path with the value that counts.
  return measured_(*this, [&](auto scale) {
    Kahan total(0.0);
    for (int p = 0, n = get_path_count(); p < n; ++p) {
      const double area = ring_area_(*this, xy, p, scale);
      total.add(area);
      store(p, scale.back(area, 2));
    }
    return scale.back(total.get_result(), 2);
  });
}

// The variant without locks. It may replace ring_areas_ or rewrite it in place, so it needs
// exclusive access to the geometry; update_ring_areas_2D_protected_ is the one for concurrent
// readers.
void Multi_path_impl::update_ring_areas_2D() const {
  if (!has_dirty_flag_protected_(dirty_ring_areas_2D)) return;
  const int paths = get_path_count();
  if (!ring_areas_ || ring_areas_->size() != paths)
    ring_areas_ =
        std::static_pointer_cast<Attribute_stream_of_dbl>(Attribute_stream_base::create_double_stream(paths, 0.0));
  cached_area_2D_ = measure_ring_areas_([this](int p, double area) { ring_areas_->write(p, area); });
  set_dirty_flag_protected_(dirty_ring_areas_2D, false);
}

// Measures into a private vector, then publishes under st_cri_sec. The flag is tested three times:
// without the lock for the common clean case, under it before the work, and again afterwards in
// case another thread has published meanwhile.
void Multi_path_impl::update_ring_areas_2D_protected_() const {
  if (!has_dirty_flag_protected_(dirty_ring_areas_2D)) return;
  int paths;
  {
    std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
    if (!has_dirty_flag_protected_(dirty_ring_areas_2D)) return;
    paths = get_path_count();
  }
  // Computed outside the lock; concurrent readers obtain the same numbers.
  std::vector<double> areas(static_cast<size_t>(paths));
  const double total = measure_ring_areas_([&areas](int p, double area) { areas[static_cast<size_t>(p)] = area; });
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  if (!has_dirty_flag_protected_(dirty_ring_areas_2D)) return;
  // A reader past the dirty check reads the stream without the lock, so a
  // stream that may be in use is never resized: a fresh one replaces it.
  auto fresh =
      std::static_pointer_cast<Attribute_stream_of_dbl>(Attribute_stream_base::create_double_stream(paths, 0.0));
  for (int p = 0; p < paths; ++p) fresh->write(p, areas[static_cast<size_t>(p)]);
  ring_areas_ = std::move(fresh);
  cached_area_2D_ = total;
  // Cleared last, after both the stream and the total are set: calculate_area_2D and
  // calculate_ring_area_2D read them without a lock once the flag is clear.
  set_dirty_flag_protected_(dirty_ring_areas_2D, false);
}

double Multi_path_impl::calculate_area_2D() const {
  if (!polygon_) return 0.0;
  update_ring_areas_2D_protected_();
  return cached_area_2D_;
}

// The sign carries the orientation: positive for a clockwise ring, negative for the opposite one.
// Anything but a polygon gives 0 and leaves the caches alone.
double Multi_path_impl::calculate_ring_area_2D(int path) const {
  if (!polygon_) return 0.0;
  update_ring_areas_2D_protected_();
  return ring_areas_->read(path);
}

// Needs exclusive access, like update_ring_areas_2D, which it calls first because the flags are
// derived from the signs of the areas.
void Multi_path_impl::update_OGC_flags_unsafe_() const {
  if (!has_dirty_flag_protected_(dirty_OGC_flags)) return;
  update_ring_areas_2D();
  const int paths = get_path_count();
  if (!path_flags_ || path_flags_->size() < paths) path_flags_ = fresh_path_flags_(paths);
  for (int p = 0; p < paths; ++p) {
    // Strictly greater than zero, so a degenerate ring of area 0 is not exterior. Only the
    // path_exterior bit is set or cleared; the other bits of the path's byte keep their values.
    if (ring_areas_->read(p) > 0.0)
      path_flags_->set_bits(p, static_cast<signed char>(path_exterior));
    else
      path_flags_->clear_bits(p, static_cast<signed char>(path_exterior));
  }
  set_dirty_flag_protected_(dirty_OGC_flags, false);
}

// Locks are nested in one order, st_OGC_cri_sec outside and st_cri_sec inside. The first block
// therefore releases st_cri_sec before the OGC mutex is taken; holding it across that point would
// invite a deadlock with a thread that has the OGC mutex.
void Multi_path_impl::update_OGC_flags_protected_() const {
  if (!has_dirty_flag_protected_(dirty_OGC_flags)) return;
  {
    std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
    if (!has_dirty_flag_protected_(dirty_OGC_flags)) return;
  }
  // Done before the OGC mutex is taken, so the long computation does not hold up threads that only
  // read flags.
  update_ring_areas_2D_protected_();
  const int paths = get_path_count();
  std::lock_guard<std::mutex> ogc_lock(st_OGC_cri_sec);
  {
    std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
    // Another thread may have finished the flags while this one waited for the OGC mutex.
    if (!has_dirty_flag_protected_(dirty_OGC_flags)) return;
  }
  if (!path_flags_ || path_flags_->size() < paths) path_flags_ = fresh_path_flags_(paths);
  // Unlocked readers of the same bytes answer a polygon without reading
  // them (is_closed_path, has_non_linear_segments).
  for (int p = 0; p < paths; ++p) {
    if (ring_areas_->read(p) > 0.0)
      path_flags_->set_bits(p, static_cast<signed char>(path_exterior));
    else
      path_flags_->clear_bits(p, static_cast<signed char>(path_exterior));
  }
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  set_dirty_flag_protected_(dirty_OGC_flags, false);
}

bool Multi_path_impl::is_exterior_ring(int path) const {
  if (!polygon_) return false;
  update_OGC_flags_protected_();
  // Taken only after the update has returned: the update locks the same mutex, and a std::mutex
  // must not be locked twice by one thread. It keeps the read apart from a writer of the flags.
  std::lock_guard<std::mutex> ogc_lock(st_OGC_cri_sec);
  return (path_flags_->read(path) & path_exterior) != 0;
}

int Multi_path_impl::get_OGC_polygon_count() const {
  if (!polygon_) return 0;
  const int paths = get_path_count();
  if (paths == 0) return 0;
  update_OGC_flags_protected_();
  std::lock_guard<std::mutex> ogc_lock(st_OGC_cri_sec);
  // The count is the number of exterior rings, that is, rings of positive area. Holes belong to
  // some exterior ring and add nothing.
  int count = 0;
  for (int p = 0; p < paths; ++p)
    if (path_flags_->read(p) & path_exterior) ++count;
  return count;
}

// --- other queries -------------------------------------------------------------------

int Multi_path_impl::get_highest_point_index(int path) const {
  const int start = get_path_start(path), end = get_path_end(path);
  // A path without vertices has no highest point; callers get -1.
  if (end <= start) return -1;
  double best_y = -std::numeric_limits<double>::infinity(), best_x = best_y;
  int best = -1;
  // Block run by block run: the OGC readers ask this of every ring they read.
  const Attribute_stream_of_dbl& xy = *positions_();
  for (int v = start; v < end;) {
    const double* p = xy.get_element_address(2 * v);
    // The run is counted in doubles, two per point, and the pointer is good only within one block.
    // The outer loop asks for a new address whenever a run ends before the path does.
    const int run_end = std::min(end, v + xy.get_block_run(2 * v) / 2);
    for (; v < run_end; ++v, p += 2) {
      // Among vertices of equal height the one with the greatest x wins: of (0,5) and (3,5) it is
      // the second. An exact duplicate does not replace the earlier index.
      if (p[1] > best_y || (!(p[1] < best_y) && p[0] > best_x)) {
        best_y = p[1];
        best_x = p[0];
        best = v;
      }
    }
  }
  return best;
}

// Puts the point at the given distance from the path's start into out and returns the index of the
// vertex where its segment starts. A result of -1 goes with an empty out. Distances past the end
// are clamped to the end of the path.
int Multi_path_impl::query_point_along_path(int path, double distance, Point& out) const {
  out.set_empty();
  if (get_point_count() == 0) return -1;
  if (path < 0 || path >= get_path_count()) throw std::invalid_argument("query_point_along_path");
  const int start = get_path_start(path), size = get_path_size(path);
  if (size <= 0) return -1;
  // Tested before the sign of the distance, so a path of one vertex answers with that vertex for
  // any distance.
  if (size == 1) {
    get_point_by_val(start, out);
    return start;
  }
  if (distance < 0.0) return -1;
  Segment_iterator_impl it(this);
  it.reset_to_vertex(start, path);
  Kahan sum(0.0);
  while (it.has_next_segment()) {
    const Segment* segment = it.next_segment();
    const double length = segment->calculate_length_2D();
    const double before = sum.get_result();
    sum.add(length);
    // With segments of length 3 and 4 and a distance of 5, the first sum, 3, falls short; the
    // second, 7, reaches it, so the point lies 5 - 3 = 2 along the second segment. A distance of
    // exactly 3 is answered by the end of the first.
    if (sum.get_result() >= distance) {
      // The minimum keeps rounding in the sums from asking for a point beyond the segment. A
      // segment of zero length has no parameter to solve for and answers with its start.
      const double t = length > 0.0 ? segment->length_to_t(std::min(length, distance - before)) : 0.0;
      segment->query_coord(t, out);
      return it.get_start_point_index();
    }
  }
  const int last = start + size - 1;
  // Past the end, a closed path ends where it began, and its last segment starts at the last
  // vertex. An open path ends at the last vertex, and its last segment starts one before.
  if (is_closed_path(path)) {
    get_point_by_val(start, out);
    return last;
  }
  get_point_by_val(last, out);
  return last - 1;
}

void Multi_path_impl::query_path_envelope(int path, Envelope_2D& out) const {
  if (path < 0 || path >= get_path_count()) throw std::invalid_argument("");
  out.set_empty();
  if (get_point_count() == 0) return;
  // Merging vertices gives the envelope only for straight segments, as a curve can bulge beyond
  // its end points.
  if (has_non_linear_segments(path)) throw_geometry_exception(Geometry_exception::Reason::not_implemented);
  for (int v = get_path_start(path), end = get_path_end(path); v < end; ++v) out.merge(get_xy(v));
}

// --- attribute interpolation -----------------------------------------------------------

int Multi_path_impl::resolve_attribute_for_interpolation_(Semantics semantics) const {
  if (!has_attribute(semantics)) throw std::invalid_argument("does not have the given attribute");
  // A plain weighted mean fails for values that wrap: halfway between 350 and 10 degrees it gives
  // 180. Naming such an attribute is an error here, while the overloads that take all attributes
  // skip it.
  if (Vertex_description::get_interpolation(semantics) == Vertex_description::Interpolation::angular)
    throw std::invalid_argument("not implemented for the given semantics");
  return get_description()->get_attribute_index(semantics);
}

void Multi_path_impl::check_no_closed_paths_between_(int from_path, int to_path) const {
  // to_path itself is left out, so the last path may be closed.
  for (int p = from_path; p < to_path; ++p)
    if (is_closed_path(p)) throw std::invalid_argument("cannot interpolate across closed paths");
}

// Sets one component at the vertices between s and e by their distance from s. With a = 10, b = 20
// and a length of 4, a vertex 1 unit along gets 0.25 * 20 + 0.75 * 10 = 12.5. The length must be
// the nonzero sub-length from s to e.
void Multi_path_impl::interpolate_run_(int attribute, int component, int s, int e, double length) {
  const int n = Vertex_description::get_component_count(get_description()->get_semantics(attribute));
  Attribute_stream_base& stream = stream_(attribute);
  const double a = stream.read_as_dbl(s * n + component), b = stream.read_as_dbl(e * n + component);
  Segment_iterator_impl it(this);
  it.reset_to_vertex(s, get_path_index_from_point_index(s));
  double value = a, d = 0.0;
  do {
    bool first_in_path = true;
    while (it.has_next_segment()) {
      const Segment* segment = it.next_segment();
      // The first vertex of a later path takes the value reached at the end of the path before,
      // since the gap adds no distance. For s this writes back a.
      if (first_in_path) {
        if (it.get_start_point_index() == e) return;
        stream.write_as_dbl(it.get_start_point_index() * n + component, value);
        first_in_path = false;
      }
      // Leaves before writing, so the vertex e keeps its own value exactly and not a rounded copy
      // of b.
      if (it.get_end_point_index() == e) return;
      d += segment->calculate_length_2D();
      value = (d / length) * b + (1.0 - d / length) * a;
      // The closing segment ends at the path's first vertex, which already has its value.
      if (!it.is_closing_segment()) stream.write_as_dbl(it.get_end_point_index() * n + component, value);
    }
  } while (it.next_path());
}

// Does the same inside one path, wrapping around when e lies before s. Each value is written at a
// segment's start, and the walk returns on reaching e, so e is not written. It ends only if e lies
// in this path and differs from s; the callers' sub-length call and zero test see to that.
void Multi_path_impl::interpolate_ring_run_(int attribute, int component, int path, int s, int e, double length) {
  const int n = Vertex_description::get_component_count(get_description()->get_semantics(attribute));
  Attribute_stream_base& stream = stream_(attribute);
  const double a = stream.read_as_dbl(s * n + component), b = stream.read_as_dbl(e * n + component);
  Segment_iterator_impl it(this);
  it.reset_to_vertex(s, path);
  it.set_circulator(true);
  double value = a, d = 0.0;
  for (;;) {
    const Segment* segment = it.next_segment();
    stream.write_as_dbl(it.get_start_point_index() * n + component, value);
    d += segment->calculate_length_2D();
    value = (d / length) * b + (1.0 - d / length) * a;
    if (it.get_end_point_index() == e) return;
  }
}

void Multi_path_impl::interpolate_attributes(Semantics semantics, int from_path, int from_vertex, int to_path,
                                             int to_vertex) {
  if (semantics == Semantics::position) return;
  const int attribute = resolve_attribute_for_interpolation_(semantics);
  check_no_closed_paths_between_(from_path, to_path);
  const double length = calculate_sub_length_2D(from_path, from_vertex, to_path, to_vertex);
  // A zero length would divide by zero in the weights. Nothing has been written yet, so the
  // attributes stay as they were and no change is announced.
  if (length == 0.0) return;
  const int s = get_path_start(from_path) + from_vertex, e = get_path_start(to_path) + to_vertex;
  for (int k = 0, n = Vertex_description::get_component_count(semantics); k < n; ++k)
    interpolate_run_(attribute, k, s, e, length);
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::interpolate_attributes(int from_path, int from_vertex, int to_path, int to_vertex) {
  check_no_closed_paths_between_(from_path, to_path);
  const Vertex_description* d = get_description();
  // Attribute 0 is the position, so a count of 1 leaves nothing to interpolate; the loop below
  // starts at 1 for the same reason.
  if (d->get_attribute_count() == 1) return;
  const double length = calculate_sub_length_2D(from_path, from_vertex, to_path, to_vertex);
  if (length == 0.0) return;
  const int s = get_path_start(from_path) + from_vertex, e = get_path_start(to_path) + to_vertex;
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics sem = d->get_semantics(a);
    if (Vertex_description::get_interpolation(sem) == Vertex_description::Interpolation::angular) continue;
    for (int k = 0, n = Vertex_description::get_component_count(sem); k < n; ++k) interpolate_run_(a, k, s, e, length);
  }
  notify_modified(dirty_coordinates);
}

// Stays inside one path, so a closed path is welcome here. calculate_sub_length_2D checks the
// vertex range and throws if the run would have to wrap around an open path.
void Multi_path_impl::interpolate_attributes(Semantics semantics, int path, int from_vertex, int to_vertex) {
  if (semantics == Semantics::position) return;
  const int attribute = resolve_attribute_for_interpolation_(semantics);
  const double length = calculate_sub_length_2D(path, from_vertex, to_vertex);
  if (length == 0.0) return;
  const int s = get_path_start(path) + from_vertex, e = get_path_start(path) + to_vertex;
  for (int k = 0, n = Vertex_description::get_component_count(semantics); k < n; ++k)
    interpolate_ring_run_(attribute, k, path, s, e, length);
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::interpolate_attributes(int path, int from_vertex, int to_vertex) {
  const Vertex_description* d = get_description();
  if (d->get_attribute_count() == 1) return;
  const double length = calculate_sub_length_2D(path, from_vertex, to_vertex);
  if (length == 0.0) return;
  const int s = get_path_start(path) + from_vertex, e = get_path_start(path) + to_vertex;
  // One sub-length serves all attributes, because writing them does not move any vertex.
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics sem = d->get_semantics(a);
    if (Vertex_description::get_interpolation(sem) == Vertex_description::Interpolation::angular) continue;
    for (int k = 0, n = Vertex_description::get_component_count(sem); k < n; ++k)
      interpolate_ring_run_(a, k, path, s, e, length);
  }
  notify_modified(dirty_coordinates);
}

// --- transformations -------------------------------------------------------------------

void Multi_path_impl::apply_transformation(const Transformation_2D& t, int path) {
  if (get_point_count() == 0) return;
  // An exact identity returns before notify_modified, so the cached measures are not marked dirty
  // for nothing.
  if (t.xx == 1.0 && t.yy == 1.0 && t.xy == 0.0 && t.yx == 0.0 && t.xd == 0.0 && t.yd == 0.0) return;
  // A negative path means the whole geometry.
  const int start = path < 0 ? 0 : get_path_start(path);
  const int count = path < 0 ? get_point_count() : get_path_size(path);
  // The offset is in doubles, hence 2 * start, but the count is in points.
  xy_stream_().apply_transformation(t, 2 * start, count);
  notify_modified(dirty_coordinates);
}

void Multi_path_impl::apply_transformation(const Transformation_3D& t) {
  if (get_point_count() == 0) return;
  // The base class transforms z along with x and y, so the attribute has to exist before it runs.
  add_attribute(Semantics::z);
  if (parameter_count_ > 0) throw_geometry_exception(Geometry_exception::Reason::bad_argument);
  Multi_vertex_geometry_impl::apply_transformation(t);
}

// --- accelerators and boundary -----------------------------------------------------------

Geometry_accelerators& Multi_path_impl::accelerators_holder_() {
  // A reference to the stored pointer, not a copy, so that the holder made on first use stays with
  // the geometry and later builds add to the same one.
  std::shared_ptr<Geometry_accelerators>& holder = accelerators_ref_();
  if (!holder) holder = std::make_shared<Geometry_accelerators>();
  return *holder;
}

// The degree has no influence on the quad tree, and the result is true whenever the build returns.
bool Multi_path_impl::build_quad_tree_accelerator_(Geometry_acceleration_degree) {
  accelerators_holder_().build_quad_tree_(*this);
  return true;
}

bool Multi_path_impl::build_rasterized_geometry_accelerator_(double tolerance, Geometry_acceleration_degree degree) {
  accelerators_holder_().build_rasterized_geometry_(*this, tolerance, degree);
  return true;
}

std::unique_ptr<Geometry> Multi_path_impl::get_boundary() const { return Boundary::calculate(*this, nullptr); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
