// Segment_intersector: intersects two segments, or a segment and a point,
// within a tolerance, and cuts each input into consecutive result segments
// whose shared ends sit exactly at the snapped intersection positions. Only
// straight lines are supported. The intersector pools its part records and
// segment buffers for reuse; it belongs to one thread. Input segments belong
// to the caller and must outlive the intersect call; result segments belong
// to the intersector and stay valid until clear() and the next intersect.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Segment;
class Segment_buffer;

class Segment_intersector {
 public:
  /// One input or result segment with the values that decide where an
  /// intersection snaps: at t = 0 the start's rank and weight, at t = 1 the
  /// end's, anywhere else the interior rank with weight 1.
  struct Intersection_part {
    explicit Intersection_part(const Segment& s) : segment(&s) {}

    const Segment* segment;  // not owned; null while the part is pooled
    double start_weight = 1.0;
    double end_weight = 1.0;
    int start_rank = 0;
    int end_rank = 0;
    int interior_rank = 0;
  };

  Segment_intersector();
  ~Segment_intersector();
  Segment_intersector(const Segment_intersector&) = delete;
  Segment_intersector& operator=(const Segment_intersector&) = delete;

  /// Appends an input with default ranks and weights; returns its index.
  int push_segment(const Segment& segment);

  /// Replaces the snapping values of one input (unchecked index).
  void set_rank_and_weight(int input, double start_weight, int start_rank, double end_weight, int end_rank,
                           int interior_rank);

  /// Segment against segment: needs exactly two inputs. Fills both result
  /// lists and returns true when snapping moved an intersection by more than
  /// a hundredth of the tolerance. Unless skip_test, segments that are apart
  /// or share only exact end points give false and no results. Throws
  /// Geometry_exception internal_error for another input count, an input that
  /// is not a line, or inputs declared intersecting that do not intersect.
  /// Requires: |x| and |y| of every end at most
  /// Internal_utils::max_xy_magnitude (crack and cluster refuses larger
  /// ones); beyond it the differences of coordinates and their products
  /// overflow, and the test and the intersection disagree.
  bool intersect(double tolerance, bool skip_test);

  /// Segment against point: needs exactly one input. Fills result list 0 and
  /// the result point (the snapped point; the given point when it does not
  /// lie within the tolerance, unless skip_test). Throws as above.
  void intersect(double tolerance, const Point& point, int point_rank, double point_weight, bool skip_test);

  /// The number of pieces cut from input 0 (input 0) or input 1 (otherwise).
  int get_result_segment_count(int input) const;
  /// The i-th piece along the input's own direction (unchecked).
  const Segment& get_result_segment(int input, int i) const;
  const std::shared_ptr<Intersection_part>& get_result_part_(int input, int i) const;
  /// The snapped point of the last segment-point intersect.
  const Point& get_result_point() const { return result_point_; }

  /// Returns all parts to the pool and frees every buffer for reuse.
  void clear();

 private:
  using Part_list = Dynamic_array<std::shared_ptr<Intersection_part>, 10>;

  std::shared_ptr<Intersection_part> new_intersection_part_(const Segment& segment);
  Segment_buffer& new_segment_buffer_();
  void recycle_(std::shared_ptr<Intersection_part>& part);
  void recycle_(Part_list& list);
  // Cuts input at the count parameters, ascending, into result; piece ends
  // take the points order[j] of points.
  void cut_input_(const Intersection_part& input, const double* params, const int* order, int count,
                  const Point_2D* points, Part_list& result);

  Part_list inputs_;
  Part_list results_0_;
  Part_list results_1_;
  Part_list free_parts_;
  Dynamic_array<std::shared_ptr<Segment_buffer>, 10> buffers_;
  int buffers_in_use_ = 0;
  std::vector<double> params_0_;
  std::vector<double> params_1_;
  Point result_point_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
