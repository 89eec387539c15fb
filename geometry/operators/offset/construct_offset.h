// Construct_offset: the offset of one geometry. Each path becomes a ring of
// source points (an open path walked forward and back, its two ends capped
// by half circles); every vertex emits the offset points of its corner in
// the join style, marking with flag_fold the places where the offset folds
// back over itself because a segment is shorter than the distance or the
// turn is on the inner side; afterwards the loop at each fold is cut at the
// nearest crossing of ring segments around it. Lives for one call.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/offset/operator_offset.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Line;
class Multi_path;

class Construct_offset {
 public:
  struct Graphic_point {
    double x = 0, y = 0;
    int32_t next = -1, prev = -1;  // ring links while loops are removed
    uint32_t flags = 0;
    Graphic_point() = default;
    Graphic_point(double px, double py, uint32_t f) : x(px), y(py), flags(f) {}
    Point_2D xy() const { return Point_2D(x, y); }
  };
  static constexpr uint32_t flag_fold = 0x100;
  static constexpr uint32_t flag_path_end = 0x200;
  static constexpr uint32_t flag_return = 0x400;

  struct Intersection_info {
    double x = 0, y = 0;
    double t = 0, u = 0;     // the parameters along the two segments
    bool end_touch = false;  // the segments only touch at end points
  };

  /// The offset of `geometry` (see Operator_offset). A null geometry or one
  /// of dimension 0 throws std::invalid_argument (empty message); distance 0
  /// or an empty geometry returns the geometry itself.
  static std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, double distance,
                                           Operator_offset::Join_type join, double bevel_ratio, double flatten_error,
                                           Progress_tracker* tracker);

 private:
  Construct_offset(Progress_tracker* tracker, std::shared_ptr<Geometry> geometry, double distance, double flatten_error,
                   Operator_offset::Join_type join, double bevel_ratio);

  std::shared_ptr<Geometry> construct_offset_();
  std::shared_ptr<Geometry> offset_line_(const Line& line) const;
  std::shared_ptr<Geometry> offset_envelope_(const Envelope& envelope);
  std::shared_ptr<Geometry> offset_multi_path_(const Multi_path& multipath);
  void offset_path_(const Multi_path& multipath, int path);
  bool build_offset();
  // Emits the corner of source vertex e.
  void build_point(int e);
  // The outer side of a corner at p, by the kind of join: the half circle
  // around an open path's end, and the round, miter and square joins. D, B
  // and A are the directions to the previous and next points (A = B
  // unwrapped past D), J = D + pi/2.
  bool negligible_turn_(const Point_2D& p, const Point_2D& incoming, const Point_2D& outgoing) const;
  void add_end_cap_(const Point_2D& p, const Point_2D& incoming, const Point_2D& outgoing, double J, uint32_t flags,
                    int e);
  void add_round_join_(const Point_2D& p, double sweep, double J, uint32_t flags, int e);
  void add_miter_join_(const Point_2D& p, const Point_2D& prev, const Point_2D& next, const Point_2D& incoming,
                       const Point_2D& outgoing, double D, double A, uint32_t flags, int e);
  void add_square_join_(const Point_2D& p, double D, double B, uint32_t flags, int e);
  // The guarded add: checks the point against the source segment ending at
  // vertex e and resolves offsets that run backwards along a short segment.
  void add_point(const Point_2D& p, uint32_t flags, int e, int depth = 0);
  void add_point(const Point_2D& p, uint32_t flags);
  void add_part(int begin, int end);
  bool remove_bad_segs_fast();
  int delete_closed_seg(int a);
  int handle_closed_intersection(int x, int y);
  static bool find_intersection(const Point_2D& p1, const Point_2D& p2, const Point_2D& p3, const Point_2D& p4,
                                Intersection_info& info);
  static bool sect_graphic_rect(const Point_2D& p1, const Point_2D& p2, const Point_2D& p3, const Point_2D& p4);
  void compress_offset_array(int a);
  // The chord parameter 1 - (flatten_error / 2) / |d|, kept within [-1, 1].
  double chord_parameter_() const;

  Progress_tracker progress_tracker_;
  std::shared_ptr<Geometry> geometry_;
  double distance_;
  double flatten_error_;
  Operator_offset::Join_type join_;
  double bevel_ratio_;
  Dynamic_array<Graphic_point, 10> src_pts_;
  Dynamic_array<Graphic_point, 10> offset_pts_;
  std::shared_ptr<Multi_path> output_;
  double prev_angle_ = 0;  // from the vertex to its previous source point
  double next_angle_ = 0;  // from the vertex to its next source point
  // Points of the ring still linked while loops are removed.
  int ring_size_ = 0;
  Dynamic_array<Graphic_point, 10> scratch_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
