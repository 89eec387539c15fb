#include "cim_rasterizer/carto/geometry_walker.h"

#include <cmath>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The smallest fitting ratio taken; a part far shorter than one pattern is
// walked unstretched instead of being shrunk to nothing.
constexpr double k_min_ratio = 0.01;

// The point at fraction f of the segment; its start exactly at 0.
Geometry::Point_2D point_at_(const Geometry::Segment& segment, double f) {
  if (f == 0.0) return segment.get_start_xy();
  if (f == 1.0) return segment.get_end_xy();
  Geometry::Point_2D p;
  segment.query_coord_2D(f, p);
  return p;
}

}  // namespace

Geometry_walker::Geometry_walker() : curve_(std::make_shared<Geometry::Polyline>()) {
  curve_->start_path(0.0, 0.0);
  curve_->line_to(1.0, 1.0);
}

bool Geometry_walker::init(std::shared_ptr<Geometry::Multi_path> geometry, int path_index,
                           const Dash_pattern& pattern, bool adjust) {
  pattern_ = pattern;
  adjust_ = adjust;
  geometry_ = std::move(geometry);
  position_ = Position();
  segment_index_ = -1;
  ratio_ = 1.0;
  part_ends_at_path_end_ = false;
  segment_count_ = 0;
  if (!geometry_ || path_index < 0 || path_index >= geometry_->get_path_count()) return false;
  path_index_ = path_index;
  path_start_ = geometry_->get_path_start(path_index);
  segment_count_ = geometry_->get_segment_count(path_index);
  has_ids_ = geometry_->has_attribute(Geometry::Vertex_description::id);
  segments_ = geometry_->query_segment_iterator();
  segments_.reset_to_path(path_index);
  segments_.next_path();
  return set_pos_at_next_part();
}

bool Geometry_walker::is_control_point_(int vertex) const {
  return has_ids_ && geometry_->get_attribute_as_int(Geometry::Vertex_description::id, vertex, 0) == 1;
}

const Geometry::Segment* Geometry_walker::take_next_segment_() {
  ++segment_index_;
  return segments_.next_segment();
}

double Geometry_walker::segment_length_(const Geometry::Segment& segment) const {
  const size_t in_part = size_t(segment_index_ - part_first_);
  return in_part < part_lengths_.size() ? part_lengths_[in_part] : get_length_2D(segment);
}

void Geometry_walker::restore_to_committed_() {
  if (segment_index_ == position_.segment_index) return;
  segments_.reset_to_vertex(path_start_ + position_.segment_index, path_index_);
  segment_index_ = position_.segment_index - 1;
  position_.segment = take_next_segment_();
}

bool Geometry_walker::set_pos_at_next_part() {
  const int first = segment_index_ + 1;
  if (!geometry_ || first >= segment_count_) return false;
  const bool fitted = adjust_ && pattern_.length() > 0.0;
  // Count the part: up to a segment ending at a control point, or the path's end.
  double part_length = 0.0;
  int count = segment_count_ - first;
  int end_vertex = -1;
  part_ends_at_path_end_ = true;
  part_first_ = first;
  part_lengths_.clear();
  if (has_ids_ || fitted) {
    part_lengths_.reserve(size_t(segment_count_ - first));  // at most the rest of the path
    count = 0;
    for (;;) {
      part_lengths_.push_back(get_length_2D(*take_next_segment_()));
      part_length += part_lengths_.back();
      ++count;
      end_vertex = segments_.get_end_point_index();
      if (segment_index_ == segment_count_ - 1) break;
      if (is_control_point_(end_vertex)) {
        part_ends_at_path_end_ = false;
        break;
      }
    }
    segments_.reset_to_vertex(path_start_ + first, path_index_);
    segment_index_ = first - 1;
  }
  Position& pos = position_;
  pos.segment = take_next_segment_();
  pos.length = segment_length_(*pos.segment);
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

void Geometry_walker::write_vertex_(int& count, const Geometry::Point_2D& p) {
  if (count < curve_->get_point_count()) curve_->set_xy(count, p);
  else curve_->line_to(p);
  ++count;
}

bool Geometry_walker::next_position(double d, Position& pos, int* vertex_count, End_type end) {
  if (!position_.segment || position_.at_path_end) return false;
  pos = position_;
  double f = pos.length > 0.0 ? pos.distance / pos.length : 0.0;
  const int first_vertex = vertex_count ? *vertex_count : 0;
  auto write = [&](const Geometry::Point_2D& p) {
    if (vertex_count) write_vertex_(*vertex_count, p);
  };
  auto write_start = [&] {
    if (vertex_count && *vertex_count == first_vertex) write(point_at_(*pos.segment, f));
  };
  for (;;) {
    const double target = d * ratio_ + pos.distance;
    if (target <= pos.length + k_tolerance) {
      pos.distance = target;
      if (vertex_count) {
        write_start();
        write(pos.length > 0.0 ? point_at_(*pos.segment, target / pos.length) : pos.segment->get_start_xy());
      }
      if (pos.remaining_segments == 0 && std::fabs(target - pos.length) < k_tolerance) {
        pos.at_part_end = true;
        pos.at_path_end = part_ends_at_path_end_;
      }
      return true;
    }
    if (vertex_count) {
      write_start();
      // No repeated vertex where the move starts at a segment's end or
      // crosses a zero-length segment.
      if (pos.distance < pos.length) write(pos.segment->get_end_xy());
    }
    d -= (pos.length - pos.distance) / ratio_;
    if (pos.remaining_segments > 0) {
      pos.segment = take_next_segment_();
      pos.length = segment_length_(*pos.segment);
      pos.distance = 0.0;
      pos.segment_index = segment_index_;
      --pos.remaining_segments;
      f = 0.0;
      continue;
    }
    if (segment_index_ + 1 >= segment_count_) {
      switch (end) {
        case end_stops:
          pos.distance = pos.length;
          pos.at_path_end = true;
          pos.at_part_end = true;
          return true;
        case end_extends:
          pos.distance = pos.length + d;  // the rest of the move, unfitted
          pos.at_part_end = true;
          return true;
        default:
          restore_to_committed_();
          return false;
      }
    }
    set_pos_at_next_part();
    pos = position_;
    f = 0.0;
  }
}

bool Geometry_walker::get_point(const Position& pos, Geometry::Point_2D& p) {
  if (!pos.segment) return false;
  if (pos.length == 0.0) {
    p = pos.segment->get_start_xy();
    return false;
  }
  p = point_at_(*pos.segment, pos.distance / pos.length);
  return true;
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
  if (!pos.segment || pos.segment->is_curve() || !(pos.length > 0.0)) {
    cos_a = 1.0;
    sin_a = 0.0;
    return;
  }
  const Geometry::Point_2D& s = pos.segment->get_start_xy();
  const Geometry::Point_2D& e = pos.segment->get_end_xy();
  cos_a = (e.x - s.x) / pos.length;
  sin_a = (e.y - s.y) / pos.length;
}

bool Geometry_walker::next_point(double d) {
  Position pos;
  if (!next_position(d, pos, nullptr, end_fails)) return false;
  position_ = pos;
  return true;
}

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
  Position pos;
  if (!next_position(d, pos, nullptr, end)) return false;
  position_ = pos;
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

std::shared_ptr<Geometry::Polyline> Geometry_walker::next_curve(double d) {
  if (d == 0.0) return nullptr;
  while (curve_->get_path_count() > 1) curve_->remove_path(curve_->get_path_count() - 1);
  int count = 0;
  Position pos;
  if (!next_position(d, pos, &count, end_stops)) return nullptr;
  position_ = pos;
  if (count == 1) write_vertex_(count, curve_->get_xy(0));  // a curve has two vertices at least
  while (curve_->get_point_count() > count) curve_->remove_point(0, -1);
  return curve_;
}

Geometry::Point_2D Geometry_walker::get_path_end() const {
  if (!geometry_ || segment_count_ == 0) return Geometry::Point_2D();
  return geometry_->get_xy(geometry_->is_closed_path(path_index_) ? path_start_ : path_start_ + segment_count_);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
