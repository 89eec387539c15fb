// Geometry_walker: moves along one path of a multi-path by distances and
// tells where it is (point, direction, the piece covered by the last move).
// The path is walked part by part, a part being the stretch between two
// control points (vertices whose ID attribute is 1); with adjust, the
// distances of each part are stretched so that whole repeats of the pattern
// fit it. A walker belongs to the cursor that uses it, on that cursor's thread.
#pragma once

#include <memory>
#include <vector>

#include "cim_rasterizer/carto/dash_pattern.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Attribute_stream_of_dbl;
class Line;
class Multi_path_impl;
class Polyline;
class Segment;
}  // namespace Geometry
namespace Cim_rasterizer {

class Geometry_walker {
 public:
  /// What a move does when it runs past the end of the path.
  enum End_type : int {
    end_fails = 0,    // the move fails
    end_stops = 1,    // the position stops at the path's end
    end_extends = 2,  // the position goes on along the last segment's line
  };

  /// A position on the walked path. The segment is the walker's own, a
  /// straight line with the x, y of the position's segment: the committed
  /// position's, or that of the last position next_position computed
  /// (valid until the next such move); segment_index and remaining_segments
  /// say where it lies in the path and in its part.
  struct Position {
    const Geometry::Segment* segment = nullptr;
    double length = 0.0;    // the segment's planar length
    double distance = 0.0;  // along the segment from its start
    bool at_path_end = false;
    bool at_part_end = false;
    int segment_index = -1;       // within the path
    int remaining_segments = 0;   // of the part after this one
  };

  /// Told of the segments the walk loads, window by window: their index
  /// from `first`, the x, y of their ends (point i to point i + 1), their
  /// planar lengths and each length + k_tolerance, valid during the call. A
  /// forward walk over a path of lines loads each segment once, in order;
  /// another walk of the same path can follow it there instead of loading
  /// and measuring them again.
  class Window_listener {
   public:
    virtual void on_window(int first, const Geometry::Point_2D* points, const double* lengths, const double* limits,
                           int count) = 0;

   protected:
    ~Window_listener() = default;
  };

  /// How far a move may overshoot a segment's end and still count as inside
  /// it, and how near a part's end a position counts as at it (geometry units).
  static constexpr double k_tolerance = 1e-4;

  Geometry_walker();
  ~Geometry_walker();
  Geometry_walker(const Geometry_walker&) = delete;
  Geometry_walker& operator=(const Geometry_walker&) = delete;

  /// Starts walking path `path_index` of `geometry` with a copy of `pattern`,
  /// fitting it to each part when `adjust`; positioned at the start of the
  /// first part. False when the path has no segment (or does not exist).
  bool init(const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index, const Dash_pattern& pattern,
            bool adjust);

  // Moves of d pattern units (multiplied by the fitting ratio of the parts
  // they cross); each commits its result only when it succeeds. The forms
  // without an end type fail when the move runs past the path's end.

  bool next_point(double d);
  /// Also gives the point reached.
  bool next_point(double d, Geometry::Point_2D& p);
  /// Also gives the direction of the segment reached, radians (0 on a
  /// zero-length segment).
  bool next_point_and_angle(double d, Geometry::Point_2D& p, double& angle);
  /// Also gives the unit direction of the segment reached ((1, 0) on a
  /// zero-length segment), with `end` for a move past the path's end.
  bool next_point_and_angle(double d, Geometry::Point_2D& p, double& cos_a, double& sin_a, End_type end);
  /// The committed position's point and unit direction; false without a position.
  bool cur_point_and_angle(Geometry::Point_2D& p, double& cos_a, double& sin_a) const;

  /// Moves d (stopping at the path's end) and returns a curve polyline of the
  /// walker's holding the piece covered, one path. The curve is the walker's
  /// and stays as it is until the next call; that or a later call refills it
  /// (copy it to keep it). Empty when d is 0 or the walk is at its end.
  std::shared_ptr<Geometry::Polyline> next_curve(double d);
  /// next_curve(d) and then, unless the piece ends at the path's end, the
  /// gap after it: next_point(gap), whose result goes to `gap_moved` (false
  /// also when no gap was moved). One call for a dash and its gap.
  std::shared_ptr<Geometry::Polyline> next_curve_and_gap(double d, double gap, bool& gap_moved);

  bool is_path_end() const { return position_.at_path_end; }
  /// The last point of the walked path; for a closed path its first vertex.
  Geometry::Point_2D get_path_end() const;

  // Lower level.

  /// Computes a move of d into `pos` without committing it (a move that
  /// crosses into later parts does leave the walker at the start of the last
  /// part it reached). With `vertex_count`, writes the covered vertices into
  /// the curve polyline from number *vertex_count on and counts them.
  bool next_position(double d, Position& pos, int* vertex_count, End_type end);
  /// The point at pos.distance along its segment (beyond the ends on the
  /// segment's line). False without a segment or on a zero-length one (the
  /// point is then the segment's start).
  static bool get_point(const Position& pos, Geometry::Point_2D& p);
  static void get_angle(const Position& pos, double& angle);
  static void get_angle(const Position& pos, double& cos_a, double& sin_a);
  /// get_point and get_angle (unit direction) of a position `distance` along
  /// the line segment from start to end, `length` long.
  static Geometry::Point_2D point_along(const Geometry::Point_2D& start, const Geometry::Point_2D& end,
                                        double distance, double length) {
    return length == 0.0 ? start : point_at_(start, end, distance / length);
  }
  static void unit_direction(const Geometry::Point_2D& start, const Geometry::Point_2D& end, double length,
                             double& cos_a, double& sin_a);
  /// Moves to the start of the next part and computes its fitting ratio;
  /// false when the path has no further segment.
  bool set_pos_at_next_part();

  /// Geometry length per pattern unit in the current part.
  double ratio() const { return ratio_; }

  /// Tells `listener` (empty: no one) of the windows loaded from now on.
  void set_window_listener(Window_listener* listener) { listener_ = listener; }
  /// Whether the walked path is one part of lines read from the position
  /// stream (no control points): the walks a listener can follow.
  bool walks_one_part_of_lines() const { return positions_ && !has_ids_ && segment_count_ > 0; }
  int segment_count() const { return segment_count_; }
  bool is_closed() const { return closed_; }

 private:
  bool is_control_point_(int vertex) const;
  // The vertex segment k of the path ends at (the path's first for the
  // closing segment of a closed path).
  int end_vertex_(int k) const { return k == last_segment_ && closed_ ? path_start_ : path_start_ + k + 1; }
  // Calls visit(k, start, end, length) for the segments k = first, first +
  // 1, … of the path with the x, y of their ends and their get_length_2D, at
  // most `count` of them, until visit returns false; returns how many it
  // visited. The x, y are read from the geometry's positions, through the
  // segment iterator when the geometry may hold other segments than lines
  // (so that those fail as the iterator fails).
  template <class Visit>
  int scan_segments_(int first, int count, Visit visit);
  // Vertex v of the path from the position stream.
  const Geometry::Point_2D& vertex_(int v);
  // Fills the window from segment k on (Requires: k is a segment).
  void fill_window_(int k);
  // The points of the window from segment k on into window_base_, without
  // their lengths; returns the window's segment count. Requires: k is a
  // segment and the x, y come from the position stream.
  int load_window_points_(int k);
  // The lengths of the window's segments in pattern units of `ratio`
  // geometry units: (length - 0) / ratio, the step of a move entering a
  // segment at its start; computed for the whole window at the first need.
  const double* window_steps_(double ratio);
  // The window slot of segment k, filling the window there when needed.
  int slot_(int k);
  // The x, y of the ends of the segment in slot i.
  const Geometry::Point_2D& slot_start_(int i) const { return window_base_[i]; }
  const Geometry::Point_2D& slot_end_(int i) const { return window_base_[i + 1]; }
  // The part starting at segment `first` becomes the committed position,
  // with its fitting ratio; false when the path has no such segment.
  bool start_part_(int first);
  // The move of next_position, with `collect` writing the covered vertices
  // from collect_base_ on (covered_count_ of them, also when it fails;
  // collect_into_ first); on success
  // `line` holds the segment of the position reached and pos points at it.
  template <bool collect>
  bool move_(double d, Position& pos, End_type end, Geometry::Line& line);
  // The move itself; `unfitted` when no part is fitted, so that every ratio
  // is 1 and the move needs none of the ratio's arithmetic.
  template <bool collect, bool unfitted>
  bool walk_(double d, Position& pos, End_type end, Geometry::Line& line);
  // A move in progress: the position and the ratio in scalars, so that the
  // loop over the segments keeps them in registers and the result is stored
  // field by field (no copy of a record just written in pieces). i is the
  // window slot of segment k; `summing` when the move adds up the lengths of
  // the segments it leaves to summed (summed_to_).
  struct Move_ {
    double length, distance, ratio, summed;
    int k, remaining, i;
    bool at_part_end, at_path_end, summing;
  };
  // The committed position as a move starts from it. Requires: a position
  // not at the path's end.
  template <bool unfitted>
  Move_ start_move_();
  // The rest of the move: d from m on, with end for the path's end; a
  // collecting one writes its vertices through out. False when it fails
  // (covered_count_ then set).
  template <bool collect, bool unfitted>
  bool step_(Move_& m, double d, End_type end, Geometry::Point_2D*& out, const Geometry::Point_2D*& room_end);
  // A successful move's result into pos, its segment into line.
  template <bool unfitted>
  void end_move_(const Move_& m, Position& pos, Geometry::Line& line);
  // The two moves of next_curve_and_gap, committed one after the other.
  template <bool unfitted>
  bool walk_piece_and_gap_(double d, double gap, bool& gap_moved);
  // next_curve's curve ready for a collecting move, and cut to the piece after it.
  void collect_into_curve_();
  std::shared_ptr<Geometry::Polyline> cut_curve_();
  // A collecting move writes its vertices from collect_base_ on: straight
  // into the storage of `curve` (one path of x, y alone: next_curve's), given
  // room for k_least_room_ vertices there, or without one (or when that
  // storage cannot hold them in one block) into covered_.
  void collect_into_(Geometry::Multi_path_impl* curve);
  // collect_into_ a new curve_ (whoever holds the last one keeps it).
  void collect_into_new_curve_();
  // `out` in the collecting storage, which then has room for k_window + 2
  // vertices from it on; so has every point up to room_end, which it sets. A
  // piece outgrowing the curve's block goes on in covered_.
  Geometry::Point_2D* room_(Geometry::Point_2D* out, const Geometry::Point_2D*& room_end);
  static void load_line_(Geometry::Line& line, const Geometry::Point_2D& start, const Geometry::Point_2D& end);
  // The point at fraction f from start to end; the ends exactly at 0 and 1.
  // Interpolated from the nearer end as Line::query_coord_2D_ does: start +
  // (end - start) f up to one half, else end + (end - start) (-(1 - f)), which
  // is its end - (end - start) (1 - f) bit for bit; there f - 1 is -(1 - f),
  // both exact. The end and the factor are picked without a branch: which end
  // is nearer is a coin toss from one piece to the next, and a branch on it
  // went the wrong way half the time.
  static Geometry::Point_2D point_at_(const Geometry::Point_2D& start, const Geometry::Point_2D& end, double f) {
    if (f == 0.0) return start;
    if (f == 1.0) return end;
    const bool from_end = f > 0.5;
    const Geometry::Point_2D& base = from_end ? end : start;
    const double factor = f - double(from_end);
    return Geometry::Point_2D(base.x + (end.x - start.x) * factor, base.y + (end.y - start.y) * factor);
  }
  // Writes `vertices` into `curve` from vertex number `first` on:
  // overwriting the vertices it has, appending the rest.
  static void write_curve_(Geometry::Polyline& curve, int first, const Geometry::Point_2D* vertices, int count);

  // The curve polyline: next_position writes into it, and next_curve returns
  // it, its vertices written in place by the move and its one path then cut
  // to the piece's count; made at the first need.
  std::shared_ptr<Geometry::Polyline> curve_;
  // The segments positions point at: that of the committed position, and
  // that of the last position next_position computed without committing it.
  std::unique_ptr<Geometry::Line> line_;
  std::unique_ptr<Geometry::Line> trial_line_;
  Dash_pattern pattern_;
  bool adjust_ = true;
  bool unfitted_ = false;  // no part is fitted: every ratio is 1
  bool part_ends_at_path_end_ = false;
  double ratio_ = 1.0;
  // The walked path. Its x, y are read from the position stream when every
  // segment of the geometry is a line, else through the segment iterator.
  std::shared_ptr<Geometry::Multi_path> geometry_;
  const Geometry::Attribute_stream_of_dbl* positions_ = nullptr;
  // The segments the moves cross, filled ahead in one tight loop: segments
  // window_first_ to window_first_ + window_count_ - 1 of the path (none
  // when the count is 0), segment i of the window from point i to point
  // i + 1 of window_base_, with length i. The points are the geometry's own
  // where they lie in one storage block, else copied into window_points_.
  static constexpr int k_window = 64;
  // The room a collecting move starts with: twice what a step may need.
  static constexpr size_t k_least_room_ = 2 * (k_window + 2);
  int window_first_ = 0;
  int window_count_ = 0;
  const Geometry::Point_2D* window_base_ = window_points_;
  Geometry::Point_2D window_points_[k_window + 1];
  double window_lengths_[k_window];
  // Each length + k_tolerance, the farthest a move may go and stay in the
  // segment: added once per window, not on every pass over the segment.
  double window_limits_[k_window];
  // The steps of window_steps_ for the ratio steps_ratio_ (0: none, as no
  // ratio is 0).
  double steps_ratio_ = 0.0;
  double steps_[k_window];
  Geometry::Multi_path::Segment_iterator segments_;
  Window_listener* listener_ = nullptr;
  int path_index_ = -1;
  int path_start_ = 0;     // the path's first vertex
  int segment_count_ = 0;  // of the path
  int last_segment_ = -1;  // segment_count_ - 1
  bool closed_ = false;
  bool has_ids_ = false;   // whether the geometry holds an ID attribute
  Position position_;      // the committed position
  // The vertices covered by a collecting move: covered_count_ of them from
  // collect_base_ on, which has room for collect_room_. That is the storage
  // of collect_curve_ when the move writes a curve in place, else covered_.
  Geometry::Point_2D* collect_base_ = nullptr;
  size_t collect_room_ = 0;
  Geometry::Multi_path_impl* collect_curve_ = nullptr;
  std::vector<Geometry::Point_2D> covered_;
  int covered_count_ = 0;
  // An unfitted walk over a path without IDs adds up the lengths of the
  // segments its committed moves leave, in order from segment 0: while
  // summed_to_ is the committed position's segment (-1: not summed, or no
  // longer in order), summed_length_ is the sum of the segments before it.
  // Once a move reaches the last segment, the sum with that one is the
  // path's length as a fitted walk sums it, bit for bit, and is left for one
  // (once per walk: length_remembered_).
  int summed_to_ = -1;
  double summed_length_ = 0.0;
  bool length_remembered_ = false;
  void remember_summed_length_(double length);
  // The walked path's length, summed as start_part_ sums a part that runs
  // over the whole path, for later walks of the same path on this thread
  // while the geometry is unchanged (by its state flag).
  void remember_path_length_(double length) const;
  // Whether a length is remembered for the walked path; sets it.
  bool recall_path_length_(double& length) const;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
