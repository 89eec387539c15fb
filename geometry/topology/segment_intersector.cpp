/*
 * Finds where two lines, or a line and a point, meet, settles on one snapped position per meeting
 * place and cuts the inputs there. Inputs are pushed first, then given ranks and weights, because
 * intersect reads both to choose the position. Parameters along each line, 0 at its start and 1 at
 * its end, drive both the snapping and the cutting. clear() has to come before the next pair is
 * pushed, since inputs and results are only appended to.
 */
#include "geometry/topology/segment_intersector.h"

#include <utility>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/line.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr int scratch_parameter_count = 15;

struct Rank_and_weight {
  int rank;
  double weight;
};

// The comparisons are exact: t = 0.999999 counts as interior and gets weight 1, whatever the end's
// own weight is.
Rank_and_weight at(const Segment_intersector::Intersection_part& part, double t) {
  if (t == 0.0) return {part.start_rank, part.start_weight};
  if (t == 1.0) return {part.end_rank, part.end_weight};
  return {part.interior_rank, 1.0};
}

double squared_distance(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The snapped position of p (of rank/weight a) and q (of b): the point of the
// higher rank, or the weighted mean for equal ranks.
Point_2D snap(const Point_2D& p, Rank_and_weight a, const Point_2D& q, Rank_and_weight b) {
  if (a.rank > b.rank) return p;
  if (a.rank < b.rank) return q;
  // With weights 1 and 3 and x values 0 and 4, the mean is (1 * 0 + 3 * 4) / 4 = 3. Equal ranks
  // need weights whose sum is not zero.
  const double w = a.weight + b.weight;
  return Point_2D((a.weight * p.x + b.weight * q.x) / w, (a.weight * p.y + b.weight * q.y) / w);
}

// The type check has to precede the static_cast, which verifies nothing itself.
const Line& as_line(const Segment& s) {
  if (s.get_geometry_type() != Geometry::line) throw_geometry_exception(Geometry_exception::internal_error);
  return static_cast<const Line&>(s);
}

}  // namespace

Segment_intersector::Segment_intersector() = default;
Segment_intersector::~Segment_intersector() = default;

int Segment_intersector::push_segment(const Segment& segment) {
  inputs_.add(new_intersection_part_(segment));
  // Back to zeros on each push, so no parameter of an earlier pair remains.
  params_0_.assign(scratch_parameter_count, 0.0);
  params_1_.assign(scratch_parameter_count, 0.0);
  return inputs_.size() - 1;
}

void Segment_intersector::set_rank_and_weight(int input, double start_weight, int start_rank, double end_weight,
                                              int end_rank, int interior_rank) {
  Intersection_part& p = *inputs_[input];
  p.start_weight = start_weight;
  p.start_rank = start_rank;
  p.end_weight = end_weight;
  p.end_rank = end_rank;
  p.interior_rank = interior_rank;
}

bool Segment_intersector::intersect(double tolerance, bool skip_test) {
  if (inputs_.size() != 2) throw_geometry_exception(Geometry_exception::internal_error);
  const Intersection_part& in0 = *inputs_[0];
  const Intersection_part& in1 = *inputs_[1];
  // This returns before as_line, so inputs that fail the test give false even when they are not
  // lines.
  if (!skip_test && (in0.segment->is_intersecting_(*in1.segment, tolerance, true) & 5) == 0) return false;
  const Line& line0 = as_line(*in0.segment);
  const Line& line1 = as_line(*in1.segment);
  const int n = Line::intersect_line_line_(line0, line1, nullptr, &params_0_, &params_1_, tolerance);
  if (n == 0) throw_geometry_exception(Geometry_exception::internal_error);

  // Squared, to compare with squared distances: a tolerance of 1 gives 0.01 * 0.01 = 0.0001.
  const double threshold = (0.01 * tolerance) * (0.01 * tolerance);
  bool moved = false;
  Point_2D points[2];
  for (int i = 0; i < n; ++i) {
    const Rank_and_weight a = at(in0, params_0_[i]);
    const Rank_and_weight b = at(in1, params_1_[i]);
    const Point_2D p0 = line0.get_coord_2D(params_0_[i]);
    const Point_2D p1 = line1.get_coord_2D(params_1_[i]);
    points[i] = snap(p0, a, p1, b);
    // Equal ranks move both points to the mean, so both moves count; otherwise the lower rank
    // moves the whole way from one point to the other.
    const double shift =
        a.rank == b.rank ? squared_distance(points[i], p0) + squared_distance(points[i], p1) : squared_distance(p0, p1);
    if (shift > threshold) moved = true;
  }

  // cut_input_ needs ascending parameters. Input 0's are passed as returned, but input 1 may run
  // the opposite way: {0.75, 0.25} becomes {0.25, 0.75} with order {1, 0}, so each parameter keeps
  // its own point.
  int order[2] = {0, 1};
  cut_input_(in0, params_0_.data(), order, n, points, results_0_);
  double params_1[2] = {params_1_[0], n == 2 ? params_1_[1] : 0.0};
  if (n == 2 && params_1[0] > params_1[1]) {
    std::swap(params_1[0], params_1[1]);
    std::swap(order[0], order[1]);
  }
  cut_input_(in1, params_1, order, n, points, results_1_);
  return moved;
}

void Segment_intersector::intersect(double tolerance, const Point& point, int point_rank, double point_weight,
                                    bool skip_test) {
  // Set before the test, so an early return leaves the given point as the result.
  result_point_ = point;
  if (inputs_.size() != 1) throw_geometry_exception(Geometry_exception::internal_error);
  const Intersection_part& in = *inputs_[0];
  const Point_2D q = point.get_xy();
  if (!skip_test && !in.segment->is_intersecting_point_(q, tolerance, true)) return;
  const Line& line = as_line(*in.segment);
  const double t = line.get_closest_coordinate(q, false);
  const Point_2D x = snap(line.get_coord_2D(t), at(in, t), q, {point_rank, point_weight});
  const int order[1] = {0};
  cut_input_(in, &t, order, 1, &x, results_0_);
  result_point_.set_xy(x);
}

void Segment_intersector::cut_input_(const Intersection_part& input, const double* params, const int* order, int count,
                                     const Point_2D* points, Part_list& result) {
  double previous = 0.0;
  for (int j = 0; j <= count; ++j) {
    const double t = j < count ? params[j] : 1.0;
    // Skips pieces of no length. Parameters {0, 0.4} give the pieces 0 to 0.4 and 0.4 to 1; a
    // single parameter 1 gives one piece, 0 to 1.
    if (t == previous) continue;
    Segment_buffer& buffer = new_segment_buffer_();
    input.segment->cut(previous, t, buffer);
    Segment& piece = *buffer.get();
    // Neighbouring pieces get the same stored point, so their shared end matches exactly, free of
    // rounding in cut. The input's own start and end stay unless a parameter falls there.
    if (j > 0) piece.set_start_xy(points[order[j - 1]]);
    if (j < count) piece.set_end_xy(points[order[j]]);
    result.add(new_intersection_part_(piece));
    previous = t;
  }
}

int Segment_intersector::get_result_segment_count(int input) const {
  return input != 0 ? results_1_.size() : results_0_.size();
}

const Segment& Segment_intersector::get_result_segment(int input, int i) const {
  return *get_result_part_(input, i)->segment;
}

const std::shared_ptr<Segment_intersector::Intersection_part>& Segment_intersector::get_result_part_(int input,
                                                                                                     int i) const {
  return input != 0 ? results_1_[i] : results_0_[i];
}

void Segment_intersector::clear() {
  recycle_(inputs_);
  recycle_(results_0_);
  recycle_(results_1_);
  buffers_in_use_ = 0;
}

std::shared_ptr<Segment_intersector::Intersection_part> Segment_intersector::new_intersection_part_(
    const Segment& segment) {
  // A pooled part is overwritten whole below, so ranks and weights from its last use do not carry
  // over.
  if (free_parts_.empty()) return std::make_shared<Intersection_part>(segment);
  std::shared_ptr<Intersection_part> part = std::move(free_parts_.back());
  free_parts_.resize(free_parts_.size() - 1);
  *part = Intersection_part(segment);
  return part;
}

Segment_buffer& Segment_intersector::new_segment_buffer_() {
  // Buffers are held by pointer, so growing the array leaves the segments that result parts point
  // to in place.
  if (buffers_in_use_ == buffers_.size()) buffers_.add(std::make_shared<Segment_buffer>());
  return *buffers_[buffers_in_use_++];
}

// A shared_ptr copied from get_result_part_ and kept past clear() sees a null segment, and later
// whatever the reused part holds.
void Segment_intersector::recycle_(std::shared_ptr<Intersection_part>& part) {
  part->segment = nullptr;
  free_parts_.add(std::move(part));
}

void Segment_intersector::recycle_(Part_list& list) {
  for (auto& part : list) recycle_(part);
  list.clear();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
