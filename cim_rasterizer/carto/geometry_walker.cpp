#include "cim_rasterizer/carto/geometry_walker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/line.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/storage/attribute_stream_of_dbl.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The smallest fitting ratio taken; a part far shorter than one pattern is
// walked unstretched instead of being shrunk to nothing.
constexpr double k_min_ratio = 0.01;

// Passes over whole segments, each entered at distance 0, while the rest d of
// a move (pattern units, `ratio` geometry units each) goes beyond them, at
// most n of them: the arithmetic of the walker's general step, with steps[j]
// the segment's length in pattern units (lengths[j] - 0 itself when unit,
// else (lengths[j] - 0) / ratio) and limits[j] its lengths[j] + k_tolerance.
// The general step's target adds the distance 0, which changes no
// comparison. With `collect`, the end ends[j] of each segment passed that has
// a length goes to `out` (which has room for n more); with `sum`, the length
// of each is added to `summed`, in order. Returns how many it passed.
template <bool unit, bool collect, bool sum>
int pass_over_(const double* lengths, const double* limits, const double* steps, const Geometry::Point_2D* ends, int n,
               double& d, double ratio, Geometry::Point_2D*& out, double& summed) {
  double rest = d, total = summed;
  Geometry::Point_2D* o = out;
  int j = 0;
  for (; j < n; ++j) {
    const double length = lengths[j];
    if ((unit ? rest : rest * ratio) <= limits[j]) break;
    rest -= unit ? length : steps[j];
    // A chain of its own beside rest's: it adds no latency to the loop.
    if (sum) total += length;
    if (collect) {
      // Stored always, kept only after a segment with a length: no branch
      // (a select of the next slot, fewer instructions than adding the test).
      *o = ends[j];
      o = 0.0 < length ? o + 1 : o;
    }
  }
  d = rest;
  out = o;
  if (sum) summed = total;
  return j;
}

// The vertices an x, y stream holds in the one block they start in (halved
// unsigned: neither count is negative).
size_t curve_room_(const Geometry::Attribute_stream_of_dbl& xy) {
  return size_t(std::min(xy.get_size(), xy.get_block_run(0))) / 2;
}

// The length of the path a walk on this thread last measured whole: a
// symbol's layers walk the same path one after the other (a dashed stroke,
// then markers fitted along it), and the second need not sum it again.
struct Measured_path {
  std::weak_ptr<Geometry::Multi_path> geometry;
  int state = 0;  // the geometry's state flag when measured
  int path_index = -1;
  double length = 0.0;
};

Measured_path& measured_path_() {
  thread_local Measured_path measured;
  return measured;
}

}  // namespace

Geometry_walker::Geometry_walker()
    : line_(std::make_unique<Geometry::Line>()), trial_line_(std::make_unique<Geometry::Line>()) {}

Geometry_walker::~Geometry_walker() = default;

bool Geometry_walker::init(const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index,
                           const Dash_pattern& pattern, bool adjust) {
  pattern_ = pattern;
  adjust_ = adjust;
  geometry_ = std::move(geometry);
  position_ = Position();
  ratio_ = 1.0;
  part_ends_at_path_end_ = false;
  segment_count_ = 0;
  last_segment_ = -1;
  positions_ = nullptr;
  window_count_ = 0;
  unfitted_ = !(adjust_ && pattern_.length() > 0.0);
  if (!geometry_ || path_index < 0 || path_index >= geometry_->get_path_count()) return false;
  path_index_ = path_index;
  path_start_ = geometry_->get_path_start(path_index);
  segment_count_ = geometry_->get_segment_count(path_index);
  last_segment_ = segment_count_ - 1;
  closed_ = geometry_->is_closed_path(path_index);
  has_ids_ = geometry_->has_attribute(Geometry::Vertex_description::id);
  summed_to_ = unfitted_ && !has_ids_ ? 0 : -1;
  summed_length_ = 0.0;
  length_remembered_ = false;
  segments_ = geometry_->query_segment_iterator();
  if (segments_.get_impl_()->has_only_lines_())
    positions_ = &static_cast<const Geometry::Attribute_stream_of_dbl&>(
        *geometry_->get_attribute_stream_ref(Geometry::Vertex_description::position));
  return start_part_(0);
}

void Geometry_walker::remember_path_length_(double length) const {
  Measured_path& measured = measured_path_();
  measured.geometry = geometry_;
  measured.state = geometry_->get_state_flag();
  measured.path_index = path_index_;
  measured.length = length;
}

void Geometry_walker::remember_summed_length_(double length) {
  if (length_remembered_) return;
  length_remembered_ = true;
  remember_path_length_(length);
}

bool Geometry_walker::recall_path_length_(double& length) const {
  const Measured_path& measured = measured_path_();
  if (measured.path_index != path_index_ || measured.geometry.lock() != geometry_ ||
      measured.state != geometry_->get_state_flag())
    return false;
  length = measured.length;
  return true;
}

bool Geometry_walker::is_control_point_(int vertex) const {
  return has_ids_ && geometry_->get_attribute_as_int(Geometry::Vertex_description::id, vertex, 0) == 1;
}

const Geometry::Point_2D& Geometry_walker::vertex_(int v) { return positions_->read_point_2D(2 * v); }

template <class Visit>
int Geometry_walker::scan_segments_(int first, int count, Visit visit) {
  const int stop = first + count;
  int k = first;
  if (__builtin_expect(!positions_, 0)) {
    segments_.reset_to_vertex(path_start_ + first, path_index_);
    for (; k < stop; ++k) {
      const Geometry::Segment& segment = *segments_.next_segment();
      const Geometry::Point_2D& start = segment.get_start_xy();
      const Geometry::Point_2D& end = segment.get_end_xy();
      if (!visit(k, start, end, get_length_2D(start, end))) return k - first + 1;
    }
    return count;
  }
  // Every segment but a closing one ends at the vertex after its start, and
  // those vertices lie in runs of contiguous storage.
  Geometry::Point_2D start = vertex_(path_start_ + first);
  const int open_stop = closed_ ? std::min(stop, last_segment_) : stop;
  while (k < open_stop) {
    const int v = path_start_ + k + 1;
    const Geometry::Point_2D* ends = &positions_->read_point_2D(2 * v);
    const int run = std::min(positions_->get_block_run(2 * v) / 2, open_stop - k);
    for (int i = 0; i < run; ++i, ++k) {
      const Geometry::Point_2D end = ends[i];
      if (!visit(k, start, end, get_length_2D(start, end))) return k - first + 1;
      start = end;
    }
  }
  if (k < stop) {  // the closing segment
    const Geometry::Point_2D end = vertex_(path_start_);
    visit(k, start, end, get_length_2D(start, end));
    ++k;
  }
  return k - first;
}

int Geometry_walker::load_window_points_(int k) {
  const int count = std::min(k_window, segment_count_ - k);
  window_base_ = window_points_;
  // Points k to k + count of the path: read in place where they lie in one
  // block of the storage, else copied over the block runs. The closing
  // segment of a closed path ends at the path's first vertex.
  const int from_stream = closed_ && k + count == segment_count_ ? count : count + 1;
  const int first = path_start_ + k;
  if (const int run = positions_->get_block_run(2 * first) / 2; from_stream == count + 1 && run >= from_stream) {
    window_base_ = &positions_->read_point_2D(2 * first);
    // The points two windows on are asked for while this one is walked: the
    // walk reads too unevenly for the hardware to fetch far enough ahead.
    const int ahead = std::min(run, std::min(3 * k_window + 1, segment_count_ - k + 1));
    for (int j = 2 * k_window + 1; j < ahead; j += 4) __builtin_prefetch(window_base_ + j);
  } else {
    for (int j = 0; j < from_stream; ++j) window_points_[j] = vertex_(first + j);
    if (from_stream == count) window_points_[count] = vertex_(path_start_);
  }
  return count;
}

void Geometry_walker::fill_window_(int k) {
  window_first_ = k;
  const int count = std::min(k_window, segment_count_ - k);
  window_base_ = window_points_;
  if (__builtin_expect(!positions_, 0)) {
    int n = 0;
    scan_segments_(k, count, [&](int, const Geometry::Point_2D& start, const Geometry::Point_2D& end, double length) {
      // The start again over the end before it: no branch for the first.
      window_points_[n] = start;
      window_points_[n + 1] = end;
      window_lengths_[n] = length;
      window_limits_[n] = length + k_tolerance;
      ++n;
      return true;
    });
    window_count_ = n;
  } else {
    load_window_points_(k);
    get_lengths_2D(window_base_, count, window_lengths_, k_tolerance, window_limits_);
    window_count_ = count;
  }
  steps_ratio_ = 0.0;
  if (listener_) listener_->on_window(k, window_base_, window_lengths_, window_limits_, window_count_);
}

const double* Geometry_walker::window_steps_(double ratio) {
  if (!(steps_ratio_ == ratio)) {
    // (length - 0) / ratio is length / ratio for every length.
    get_quotients(window_lengths_, window_count_, ratio, steps_);
    steps_ratio_ = ratio;
  }
  return steps_;
}

int Geometry_walker::slot_(int k) {
  const int i = k - window_first_;
  if (unsigned(i) < unsigned(window_count_)) return i;
  fill_window_(k);
  return 0;
}

void Geometry_walker::load_line_(Geometry::Line& line, const Geometry::Point_2D& start,
                                 const Geometry::Point_2D& end) {
  line.set_start_xy(start);
  line.set_end_xy(end);
}

bool Geometry_walker::set_pos_at_next_part() { return start_part_(position_.segment_index + 1); }

bool Geometry_walker::start_part_(int first) {
  if (!geometry_ || first >= segment_count_) return false;
  // Parts after the first come only with IDs, or by set_pos_at_next_part,
  // which skips the rest of a segment: no sum of the lengths in order then.
  if (first != 0) summed_to_ = -1;
  const bool fitted = !unfitted_;
  // Count the part: up to a segment ending at a control point, or the path's end.
  double part_length = 0.0;
  int count = segment_count_ - first;
  int end_vertex = -1;
  part_ends_at_path_end_ = true;
  if (has_ids_ || fitted) {
    // Without IDs a part runs to the path's end: the loop only sums.
    if (!has_ids_) {
      // The part is the whole path (first is 0): measured by an earlier walk
      // of it, or in windows, summed in order as the roots are taken.
      if (first != 0 || !recall_path_length_(part_length)) {
        for (int k = first; k < segment_count_; k += k_window) {
          if (__builtin_expect(!positions_, 0)) {
            fill_window_(k);
            for (int i = 0; i < window_count_; ++i) part_length += window_lengths_[i];
          } else {
            const int n = load_window_points_(k);
            part_length = add_lengths_2D(part_length, window_base_, n);
          }
        }
        window_count_ = 0;
        if (first == 0) remember_path_length_(part_length);
      }
    } else {
      count = scan_segments_(first, count, [&](int k, const Geometry::Point_2D&, const Geometry::Point_2D&,
                                               double length) {
        part_length += length;
        if (k == last_segment_ || !is_control_point_(end_vertex_(k))) return true;
        part_ends_at_path_end_ = false;
        return false;
      });
    }
    end_vertex = end_vertex_(first + count - 1);
  }
  const int i = slot_(first);
  load_line_(*line_, slot_start_(i), slot_end_(i));
  Position& pos = position_;
  pos.segment = line_.get();
  pos.length = window_lengths_[i];
  pos.distance = 0.0;
  pos.at_path_end = false;
  pos.at_part_end = false;
  pos.segment_index = first;
  pos.remaining_segments = count - 1;
  if (!fitted) {
    ratio_ = 1.0;
    return true;
  }
  const double cp_offset = pattern_.control_point_offset();
  const double reserved = (is_control_point_(path_start_ + first) ? cp_offset : 0.0) +
                          (is_control_point_(end_vertex) ? cp_offset : 2.0 * pattern_.end_offset());
  // Whole repeats, kept as a double: the count can be beyond any integer.
  double repeats = std::floor((part_length - reserved) / pattern_.length() + 0.5);
  if (!(repeats >= 1.0)) repeats = reserved > 0.0 ? 0.0 : 1.0;
  ratio_ = part_length / (reserved + repeats * pattern_.length());
  if (ratio_ < k_min_ratio) ratio_ = 1.0;
  return true;
}

void Geometry_walker::write_curve_(Geometry::Polyline& curve, int first, const Geometry::Point_2D* vertices,
                                   int count) {
  const int existing = curve.get_point_count();
  const int overwritten = std::max(0, std::min(count, existing - first));
  if (overwritten > 0) {
    // Straight into the position stream's block runs (within its size: the
    // curve has those vertices), then one notification for all.
    const std::shared_ptr<Geometry::Attribute_stream_base> stream =
        curve.get_attribute_stream_ref(Geometry::Vertex_description::position);
    auto& xy = static_cast<Geometry::Attribute_stream_of_dbl&>(*stream);
    for (int i = 0; i < overwritten;) {
      auto* run = reinterpret_cast<Geometry::Point_2D*>(xy.get_element_address(2 * (first + i)));
      const int n = std::min(xy.get_block_run(2 * (first + i)) / 2, overwritten - i);
      std::copy(vertices + i, vertices + i + n, run);
      i += n;
    }
    curve.notify_modified();
  }
  for (int i = overwritten; i < count; ++i) curve.line_to(vertices[i]);
}

void Geometry_walker::collect_into_(Geometry::Multi_path_impl* curve) {
  collect_curve_ = curve;
  if (curve) {
    Geometry::Attribute_stream_of_dbl* xy = curve->get_xy_stream_();
    if (curve_room_(*xy) < k_least_room_) {
      curve->reserve_impl_(int(k_least_room_));
      xy = curve->get_xy_stream_();
    }
    if (curve_room_(*xy) >= k_least_room_) {
      collect_base_ = reinterpret_cast<Geometry::Point_2D*>(xy->get_element_address(0));
      collect_room_ = curve_room_(*xy);
      return;
    }
    collect_curve_ = nullptr;
  }
  if (covered_.size() < k_least_room_) covered_.resize(k_least_room_);
  collect_base_ = covered_.data();
  collect_room_ = covered_.size();
}

Geometry::Point_2D* Geometry_walker::room_(Geometry::Point_2D* out, const Geometry::Point_2D*& room_end) {
  const size_t used = size_t(out - collect_base_);
  if (collect_room_ - used < size_t(k_window + 2)) {
    const size_t wanted = 2 * (used + k_window + 2);
    Geometry::Attribute_stream_of_dbl* const xy = collect_curve_ ? collect_curve_->get_xy_stream_() : nullptr;
    if (xy && 2 * wanted <= size_t(xy->get_block_run(0))) {
      collect_curve_->reserve_impl_(int(wanted));
      collect_base_ = reinterpret_cast<Geometry::Point_2D*>(collect_curve_->get_xy_stream_()->get_element_address(0));
      collect_room_ = wanted;
    } else {
      // Beyond one block of the curve's storage the piece goes on in covered_.
      if (covered_.size() < wanted) covered_.resize(wanted);
      if (collect_curve_) std::copy(collect_base_, out, covered_.data());
      collect_curve_ = nullptr;
      collect_base_ = covered_.data();
      collect_room_ = covered_.size();
    }
    out = collect_base_ + used;
  }
  room_end = collect_base_ + (collect_room_ - (k_window + 2));
  return out;
}

bool Geometry_walker::next_position(double d, Position& pos, int* vertex_count, End_type end) {
  if (!vertex_count) return move_<false>(d, pos, end, *trial_line_);
  collect_into_(nullptr);
  const bool moved = move_<true>(d, pos, end, *trial_line_);
  if (!curve_) {
    curve_ = std::make_shared<Geometry::Polyline>();
    curve_->start_path(0.0, 0.0);
    curve_->line_to(1.0, 1.0);
  }
  write_curve_(*curve_, *vertex_count, covered_.data(), covered_count_);
  *vertex_count += covered_count_;
  return moved;
}

template <bool collect>
bool Geometry_walker::move_(double d, Position& pos, End_type end, Geometry::Line& line) {
  return unfitted_ ? walk_<collect, true>(d, pos, end, line) : walk_<collect, false>(d, pos, end, line);
}

template <bool unfitted>
inline __attribute__((always_inline)) Geometry_walker::Move_ Geometry_walker::start_move_() {
  Move_ m;
  m.length = position_.length;
  m.distance = position_.distance;
  m.at_part_end = position_.at_part_end;
  m.at_path_end = false;
  m.k = position_.segment_index;
  m.remaining = position_.remaining_segments;
  m.ratio = unfitted ? 1.0 : ratio_;
  m.i = slot_(m.k);
  // An unfitted walk in order from the path's start adds up the lengths of
  // the segments it leaves (summed_to_); a committed move keeps the sum.
  m.summing = unfitted && summed_to_ == m.k;
  m.summed = m.summing ? summed_length_ : 0.0;
  return m;
}

template <bool collect, bool unfitted>
inline __attribute__((always_inline)) bool Geometry_walker::step_(Move_& m, double d, End_type end,
                                                                  Geometry::Point_2D*& out,
                                                                  const Geometry::Point_2D*& room_end) {
  for (;;) {
    if (collect && out > room_end) out = room_(out, room_end);
    // Unstretched, d needs neither the product nor the quotient (both exact
    // by 1), which takes their latency off every segment crossed.
    const bool unit = unfitted || m.ratio == 1.0;
    const double target = (unit ? d : d * m.ratio) + m.distance;
    if (target <= m.length + k_tolerance) {
      m.distance = target;
      if (collect)
        *out++ = m.length > 0.0 ? point_at_(slot_start_(m.i), slot_end_(m.i), target / m.length) : slot_start_(m.i);
      if (m.remaining == 0 && std::fabs(target - m.length) < k_tolerance) {
        m.at_part_end = true;
        m.at_path_end = part_ends_at_path_end_;
      }
      return true;
    }
    // No repeated vertex where the move starts at a segment's end or
    // crosses a zero-length segment.
    if (collect && m.distance < m.length) *out++ = slot_end_(m.i);
    d -= unit ? m.length - m.distance : (m.length - m.distance) / m.ratio;
    if (m.remaining > 0) {
      if (unfitted) m.summed += m.length;
      ++m.k;
      m.i = ++m.i < window_count_ ? m.i : slot_(m.k);
      m.length = window_lengths_[m.i];
      m.distance = 0.0;
      --m.remaining;
      // The segments of the window this move passes over whole.
      if (const int n = std::min(m.remaining, window_count_ - 1 - m.i); n > 0) {
        const double* const lengths = window_lengths_ + m.i;
        const double* const limits = window_limits_ + m.i;
        const int passed = unit ? pass_over_<true, collect, unfitted>(lengths, limits, lengths, &slot_end_(m.i), n, d,
                                                                      m.ratio, out, m.summed)
                                : pass_over_<false, collect, false>(lengths, limits, window_steps_(m.ratio) + m.i,
                                                                    &slot_end_(m.i), n, d, m.ratio, out, m.summed);
        m.i += passed;
        m.k += passed;
        m.remaining -= passed;
        m.length = window_lengths_[m.i];
      }
      continue;
    }
    if (m.k + 1 >= segment_count_) {
      if (m.summing) remember_summed_length_(m.summed + m.length);
      if (end == end_stops) {
        m.distance = m.length;
        m.at_path_end = true;
        m.at_part_end = true;
        return true;
      }
      if (end == end_extends) {
        m.distance = m.length + d;  // the rest of the move, unfitted
        m.at_part_end = true;
        return true;
      }
      if (collect) covered_count_ = int(out - collect_base_);
      return false;
    }
    start_part_(m.k + 1);
    m.length = position_.length;
    m.distance = 0.0;
    m.at_part_end = false;
    m.k = position_.segment_index;
    m.remaining = position_.remaining_segments;
    m.ratio = unfitted ? 1.0 : ratio_;
    m.i = slot_(m.k);
  }
}

template <bool unfitted>
inline __attribute__((always_inline)) void Geometry_walker::end_move_(const Move_& m, Position& pos,
                                                                      Geometry::Line& line) {
  if (m.summing) {
    if (m.k == last_segment_) remember_summed_length_(m.summed + m.length);
    if (&pos == &position_) {
      summed_length_ = m.summed;
      summed_to_ = m.k;
    }
  }
  load_line_(line, slot_start_(m.i), slot_end_(m.i));
  pos.segment = &line;
  pos.length = m.length;
  pos.distance = m.distance;
  pos.at_path_end = m.at_path_end;
  pos.at_part_end = m.at_part_end;
  pos.segment_index = m.k;
  pos.remaining_segments = m.remaining;
}

template <bool collect, bool unfitted>
bool Geometry_walker::walk_(double d, Position& pos, End_type end, Geometry::Line& line) {
  covered_count_ = 0;
  if (!position_.segment || position_.at_path_end) return false;
  Move_ m = start_move_<unfitted>();
  // The covered vertices go from collect_base_ on through `out`, with room
  // for a window's worth at every step (while out is not beyond room_end), so that
  // each is one store.
  Geometry::Point_2D* out = nullptr;
  const Geometry::Point_2D* room_end = nullptr;
  if (collect) {
    out = collect_base_;
    room_end = collect_base_ + (collect_room_ - (k_window + 2));
    *out++ = point_at_(slot_start_(m.i), slot_end_(m.i), m.length > 0.0 ? m.distance / m.length : 0.0);
  }
  if (!step_<collect, unfitted>(m, d, end, out, room_end)) return false;
  if (collect) covered_count_ = int(out - collect_base_);
  end_move_<unfitted>(m, pos, line);
  return true;
}

template <bool unfitted>
bool Geometry_walker::walk_piece_and_gap_(double d, double gap, bool& gap_moved) {
  gap_moved = false;
  covered_count_ = 0;
  if (!position_.segment || position_.at_path_end) return false;
  Move_ m = start_move_<unfitted>();
  Geometry::Point_2D* out = collect_base_;
  const Geometry::Point_2D* room_end = collect_base_ + (collect_room_ - (k_window + 2));
  *out++ = point_at_(slot_start_(m.i), slot_end_(m.i), m.length > 0.0 ? m.distance / m.length : 0.0);
  if (!step_<true, unfitted>(m, d, end_stops, out, room_end)) return false;
  covered_count_ = int(out - collect_base_);
  if (m.at_path_end) {
    end_move_<unfitted>(m, position_, *line_);
    return true;
  }
  // The gap goes on from the piece's end as start_move_ would read it back
  // once committed: m's slot is that of its segment, its ratio the part's,
  // and its sum the one committing keeps (summed_to_ is -1 or the committed
  // segment, so a move that did not sum from its start sums no further).
  // The piece's end is committed only when the gap fails; else the gap's
  // end replaces it, and both remember the same summed length.
  const Move_ piece_end = m;
  Geometry::Point_2D* no_out = nullptr;
  const Geometry::Point_2D* no_room_end = nullptr;
  if (!step_<false, unfitted>(m, gap, end_fails, no_out, no_room_end)) {
    end_move_<unfitted>(piece_end, position_, *line_);
    return true;
  }
  end_move_<unfitted>(m, position_, *line_);
  gap_moved = true;
  return true;
}

void Geometry_walker::unit_direction(const Geometry::Point_2D& start, const Geometry::Point_2D& end, double length,
                                     double& cos_a, double& sin_a) {
  if (!(length > 0.0)) {
    cos_a = 1.0;
    sin_a = 0.0;
    return;
  }
  cos_a = (end.x - start.x) / length;
  sin_a = (end.y - start.y) / length;
}

bool Geometry_walker::get_point(const Position& pos, Geometry::Point_2D& p) {
  if (!pos.segment) return false;
  p = point_along(pos.segment->get_start_xy(), pos.segment->get_end_xy(), pos.distance, pos.length);
  return pos.length != 0.0;
}

void Geometry_walker::get_angle(const Position& pos, double& angle) {
  if (!pos.segment || pos.segment->is_curve()) {
    angle = 0.0;
    return;
  }
  const Geometry::Point_2D& s = pos.segment->get_start_xy();
  const Geometry::Point_2D& e = pos.segment->get_end_xy();
  angle = std::atan2(e.y - s.y, e.x - s.x);
}

void Geometry_walker::get_angle(const Position& pos, double& cos_a, double& sin_a) {
  if (!pos.segment || pos.segment->is_curve()) {
    cos_a = 1.0;
    sin_a = 0.0;
    return;
  }
  unit_direction(pos.segment->get_start_xy(), pos.segment->get_end_xy(), pos.length, cos_a, sin_a);
}

// The committing moves write the committed position in place: a failed move
// writes nothing, and one into later parts leaves it at the last part's start.
bool Geometry_walker::next_point(double d) { return move_<false>(d, position_, end_fails, *line_); }

bool Geometry_walker::next_point(double d, Geometry::Point_2D& p) {
  if (!next_point(d)) return false;
  get_point(position_, p);
  return true;
}

bool Geometry_walker::next_point_and_angle(double d, Geometry::Point_2D& p, double& angle) {
  if (!next_point(d, p)) return false;
  get_angle(position_, angle);
  return true;
}

bool Geometry_walker::next_point_and_angle(double d, Geometry::Point_2D& p, double& cos_a, double& sin_a,
                                           End_type end) {
  if (!move_<false>(d, position_, end, *line_)) return false;
  get_point(position_, p);
  get_angle(position_, cos_a, sin_a);
  return true;
}

bool Geometry_walker::cur_point_and_angle(Geometry::Point_2D& p, double& cos_a, double& sin_a) const {
  if (!position_.segment) return false;
  get_point(position_, p);
  get_angle(position_, cos_a, sin_a);
  return true;
}

void Geometry_walker::collect_into_new_curve_() {
  // The caller changed the last one (or there is none yet): it keeps it.
  curve_ = std::make_shared<Geometry::Polyline>();
  curve_->start_path(0.0, 0.0);
  curve_->line_to(0.0, 0.0);
  collect_into_(&static_cast<Geometry::Multi_path_impl&>(*curve_->Polyline::get_impl_()));
}

void Geometry_walker::collect_into_curve_() {
  // The storage itself, without the handle's virtual calls (nor the
  // storage's own, for its description): the curve is made here as a
  // polyline, and a polyline's storage is a multi-path's. As next_curve
  // leaves it (one path of x, y alone, room in one block) it is written as
  // it is; else collect_into_ makes room, or a new curve.
  Geometry::Multi_path_impl* const impl =
      curve_ ? &static_cast<Geometry::Multi_path_impl&>(*curve_->Polyline::get_impl_()) : nullptr;
  const bool one_path_of_xy = impl && impl->get_path_count() == 1 &&
                              impl->Multi_vertex_geometry_impl::get_description()->get_attribute_count() == 1;
  Geometry::Attribute_stream_of_dbl* const xy = one_path_of_xy ? impl->get_xy_stream_() : nullptr;
  if (__builtin_expect(xy && curve_room_(*xy) >= k_least_room_, 1)) {
    collect_curve_ = impl;
    collect_base_ = reinterpret_cast<Geometry::Point_2D*>(xy->get_element_address(0));
    collect_room_ = curve_room_(*xy);
  } else if (xy) {
    collect_into_(impl);
  } else {
    collect_into_new_curve_();
  }
}

std::shared_ptr<Geometry::Polyline> Geometry_walker::cut_curve_() {
  // A curve has two vertices at least; the move left room for more.
  if (covered_count_ == 1) collect_base_[covered_count_++] = collect_base_[0];
  const int count = covered_count_;
  if (Geometry::Multi_path_impl* const curve = collect_curve_) {
    // Written in place: the one path is cut to the piece, as line_to extends it.
    curve->get_path_starts_stream_()->write(1, count);
    if (curve->get_point_count() == count)
      curve->notify_modified(Geometry::Multi_vertex_geometry_impl::dirty_coordinates);
    else
      curve->resize_impl_(count);
    return curve_;
  }
  // A piece longer than a storage block, from covered_.
  write_curve_(*curve_, 0, covered_.data(), count);
  while (curve_->get_point_count() > count) curve_->remove_point(0, -1);
  return curve_;
}

std::shared_ptr<Geometry::Polyline> Geometry_walker::next_curve(double d) {
  if (d == 0.0) return nullptr;
  collect_into_curve_();
  if (!move_<true>(d, position_, end_stops, *line_)) return nullptr;
  return cut_curve_();
}

std::shared_ptr<Geometry::Polyline> Geometry_walker::next_curve_and_gap(double d, double gap, bool& gap_moved) {
  gap_moved = false;
  if (d == 0.0) return nullptr;
  collect_into_curve_();
  // The gap moves no vertex: the piece is cut after it.
  if (!(unfitted_ ? walk_piece_and_gap_<true>(d, gap, gap_moved) : walk_piece_and_gap_<false>(d, gap, gap_moved)))
    return nullptr;
  return cut_curve_();
}

Geometry::Point_2D Geometry_walker::get_path_end() const {
  if (!geometry_ || segment_count_ == 0) return Geometry::Point_2D();
  return geometry_->get_xy(geometry_->is_closed_path(path_index_) ? path_start_ : path_start_ + segment_count_);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
